// A message box for tallowin-cli that shows the logic layers' line breaks (CR LF, or a lone CR)
// as the terminal's own, so that a carriage return never overwrites the line it ends.
#pragma once

#include <string>

#include "cli/context.h"

namespace cli {

// Every line break of text becomes one "\n".
std::string TerminalLines(const std::string& text);

class LineBreakAsk : public lx::Ask {
public:
  explicit LineBreakAsk(Context& ctx) : inner_(ctx) {}
  lx::MsgAnswer Show(const std::string& text, const std::string& caption, lx::MsgKind kind,
                     lx::MsgButtons buttons) override {
    return inner_.Show(TerminalLines(text), caption, kind, buttons);
  }

private:
  CliAsk inner_;
};

} // namespace cli
