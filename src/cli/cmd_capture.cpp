// Sending the form over the browser bridge's socket and waiting for the program's answer, which
// comes once the user has closed the account editor.
#include "cli/cmd_capture.h"

#include <unistd.h>

#include <iterator>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "cli/program_connection.h"
#include "integration/browser_messages.h"
#include "integration/browser_socket.h"
#include "integration/capture_command.h"
#include "integration/json_fields.h"
#include "lx/environment.h"
#include "lx/secure_wipe.h"

namespace cli {

namespace m = integration::browser_messages;

int CaptureCommand(Context& ctx) {
  ParsedArgs args = ParseArgs(ctx.args, {}, {});
  if (!args.positional.empty()) throw UsageError("capture reads the form on standard input");
  std::string command;
  // One byte past the limit tells a command that is too large.
  command.reserve(4096);
  for (char c; command.size() <= integration::kMaxCaptureCommand && ctx.in.get(c);)
    command += c;
  // Checked here too, so that a form the program would refuse is not sent at all.
  const integration::TCaptureReading reading = integration::ReadCaptureCommand(command);
  if (!reading.Form) {
    lx::WipeString(command);
    ctx.err << reading.Error << '\n';
    return 1;
  }
  const auto path = integration::BrowserSocketPath(lx::ProcessEnvironment());
  const int fd = path ? integration::ConnectToProgram(*path) : -1;
  if (fd < 0) {
    lx::WipeString(command);
    ctx.err << "Tallowin is not running: nothing was handed over.\n";
    return 1;
  }
  nlohmann::json request = {{m::kType, m::kTypeCapture}, {m::kId, 1}, {m::kCommand, command}};
  lx::WipeString(command);
  std::string line = request.dump() + '\n';
  lx::WipeString(request[m::kCommand].get_ref<std::string&>());
  const bool sent = SendAll(fd, line);
  lx::WipeString(line);
  // The answer comes when the user has closed the editor, however long that takes.
  const auto answer = sent ? ReadLine(fd) : std::nullopt;
  ::close(fd);
  if (!answer) {
    ctx.err << "Tallowin closed the connection before it answered.\n";
    return 1;
  }
  const nlohmann::json reply = nlohmann::json::parse(*answer, nullptr, false);
  if (reply.is_object() && integration::BoolField(reply, m::kAccepted)) return 0;
  const std::string why =
      reply.is_object() ? integration::StringField(reply, m::kMessage) : std::string();
  ctx.err << TerminalText(why.empty() ? "Tallowin did not take the form." : why) << '\n';
  return 1;
}

} // namespace cli
