// Reading the bridge's requests, serving them in turn and writing their answers.
#include "integration/browser_requests.h"

#include <nlohmann/json.hpp>

#include "integration/browser_messages.h"
#include "integration/json_fields.h"
#include "lx/charset.h"
#include "lx/secure_wipe.h"

namespace integration {

namespace m = browser_messages;

namespace {

constexpr const char* kNotRunning = "Tallowin cannot take this now: its main window is not open.";

std::string Line(const nlohmann::json& message) {
  // Text the program passes on is UTF-8 already; anything else is replaced, never thrown on.
  return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The secret leaves as the answer's text: the JSON copy is wiped once written.
void Reply(const TBrowserRequests::Answer& answer, nlohmann::json message) {
  std::string line = Line(message);
  if (message.contains(m::kValue)) lx::WipeString(message[m::kValue].get_ref<std::string&>());
  answer(line);
  lx::WipeString(line);
}

// Copies the text of a clip request, answers, and wipes the request's copy of the text.
void ServeClip(IBrowserRequestTarget* target, nlohmann::json& message, long long id,
               const TBrowserRequests::Answer& answer, TRequestOrigin origin) {
  nlohmann::json reply = {{m::kType, m::kTypeClipped}, {m::kId, id}, {m::kAccepted, false}};
  const auto value = message.find(m::kValue);
  const bool hasText =
      value != message.end() && value->is_string() && !value->get_ref<const std::string&>().empty();
  const long long seconds = IntegerField(message, m::kSeconds);
  if (origin == TRequestOrigin::BrowserHost) {
    // A page that could steer its add-on would otherwise fill the user's clipboard at will.
    reply[m::kMessage] = "Tallowin takes text for the clipboard from its command line only.";
  } else if (!hasText || seconds < 1 || seconds > m::kMaxClipSeconds) {
    reply[m::kMessage] = "Tallowin cannot read this request.";
  } else if (!target) {
    reply[m::kMessage] = kNotRunning;
  } else {
    const std::string why =
        target->CopyToClipboard(value->get_ref<const std::string&>(), static_cast<int>(seconds));
    if (why.empty())
      reply[m::kAccepted] = true;
    else
      reply[m::kMessage] = why;
  }
  if (value != message.end() && value->is_string()) lx::WipeString(value->get_ref<std::string&>());
  Reply(answer, std::move(reply));
}

} // namespace

bool TBrowserRequests::Receive(std::string_view line, const Answer& answer, TRequestOrigin origin) {
  nlohmann::json message = nlohmann::json::parse(line, nullptr, false);
  if (!message.is_object() || !message.contains(m::kType) || !message[m::kType].is_string())
    return false;
  const std::string& type = message[m::kType].get_ref<const std::string&>();
  if (type != m::kTypeCapture && type != m::kTypeFill && type != m::kTypeClip) return false;
  const long long id = IntegerField(message, m::kId);

  if (type == m::kTypeClip) {
    ServeClip(target_, message, id, answer, origin);
    return true;
  }

  if (type == m::kTypeCapture) {
    const auto command = message.find(m::kCommand);
    if (command == message.end() || !command->is_string()) {
      Reply(answer, {{m::kType, m::kTypeCaptured},
                     {m::kId, id},
                     {m::kAccepted, false},
                     {m::kMessage, "The request holds no form."}});
      return true;
    }
    captures_.push_back({id, command->get<std::string>(), answer});
    ServeCaptures();
    return true;
  }

  const std::string field = StringField(message, m::kField);
  const std::string url = StringField(message, m::kUrl);
  nlohmann::json reply = {{m::kType, m::kTypeFilled}, {m::kId, id}, {m::kUrl, url}};
  const auto ansiUrl = lx::Utf8ToAnsi(url);
  if ((field != m::kFieldUserName && field != m::kFieldPassphrase) || !ansiUrl) {
    reply[m::kMessage] = "Tallowin cannot read this request.";
  } else if (!target_) {
    reply[m::kMessage] = kNotRunning;
  } else {
    const TFillField which =
        field == m::kFieldUserName ? TFillField::Username : TFillField::Passphrase;
    TFillAnswer found = target_->FillRequest(which, *ansiUrl);
    if (found.Value) {
      reply[m::kValue] = lx::AnsiToUtf8(*found.Value);
      lx::WipeString(*found.Value);
    } else {
      reply[m::kMessage] = found.Message;
    }
    Reply(answer, std::move(reply));
    // The page is not kept waiting for a message box.
    target_->FillAnswered(which, found.Message);
    return true;
  }
  Reply(answer, std::move(reply));
  return true;
}

void TBrowserRequests::ServeCaptures() {
  // An editor is open: the capture waits for it (this runs again when it closes).
  if (serving_) return;
  serving_ = true;
  while (!captures_.empty()) {
    TCapture capture = std::move(captures_.front());
    captures_.pop_front();
    nlohmann::json reply = {{m::kType, m::kTypeCaptured}, {m::kId, capture.Id}};
    TCaptureReading reading = ReadCaptureCommand(capture.Command);
    lx::WipeString(capture.Command);
    if (!reading.Form) {
      reply[m::kAccepted] = false;
      reply[m::kMessage] = reading.Error;
    } else if (!target_) {
      reply[m::kAccepted] = false;
      reply[m::kMessage] = kNotRunning;
    } else {
      try {
        target_->AddCapturedAccount(*reading.Form);
      } catch (...) {
        // The editor's own messages have said what went wrong; the sender only learns it ended.
      }
      lx::WipeString(reading.Form->Password);
      // Accepted whatever the user did in the editor.
      reply[m::kAccepted] = true;
    }
    Reply(capture.Reply, std::move(reply));
  }
  serving_ = false;
}

} // namespace integration
