// Argument splitting and the standard-error message box of tallowin-cli.
#include "cli/context.h"

#include <algorithm>
#include <ostream>

#include "lx/charset.h"
#include "lx/error.h"

namespace cli {

std::string TerminalLines(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r')
      shown += text[i];
    else if (i + 1 >= text.size() || text[i + 1] != '\n')
      shown += '\n';
  }
  return shown;
}

lx::MsgAnswer CliAsk::Show(const std::string& text, const std::string& caption, lx::MsgKind,
                           lx::MsgButtons buttons) {
  std::string shown = lx::AnsiToUtf8(caption) + ": " + lx::AnsiToUtf8(TerminalLines(text));
  switch (buttons) {
  case lx::MsgButtons::Ok: ctx_.err << shown << '\n'; return lx::MsgAnswer::Ok;
  case lx::MsgButtons::OkCancel:
    if (ctx_.passphrases.Interactive())
      return ctx_.passphrases.Confirm(shown) ? lx::MsgAnswer::Ok : lx::MsgAnswer::Cancel;
    ctx_.err << shown << '\n';
    return lx::MsgAnswer::Cancel;
  case lx::MsgButtons::YesNo:
  case lx::MsgButtons::YesNoCancel:
    if (ctx_.passphrases.Interactive())
      return ctx_.passphrases.Confirm(shown) ? lx::MsgAnswer::Yes : lx::MsgAnswer::No;
    ctx_.err << shown << '\n';
    return buttons == lx::MsgButtons::YesNo ? lx::MsgAnswer::No : lx::MsgAnswer::Cancel;
  }
  return lx::MsgAnswer::Cancel;
}

bool ParsedArgs::Has(const std::string& name) const {
  return std::any_of(options.begin(), options.end(), [&](auto& o) { return o.first == name; });
}

std::optional<std::string> ParsedArgs::Value(const std::string& name) const {
  for (auto it = options.rbegin(); it != options.rend(); ++it)
    if (it->first == name) return it->second;
  return std::nullopt;
}

ParsedArgs ParseArgs(const std::vector<std::string>& args,
                     const std::vector<std::string>& valueOptions,
                     const std::vector<std::string>& flagOptions) {
  auto listed = [](const std::vector<std::string>& list, const std::string& n) {
    return std::find(list.begin(), list.end(), n) != list.end();
  };
  ParsedArgs parsed;
  bool onlyPositional = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (onlyPositional || a.size() < 3 || a.compare(0, 2, "--") != 0) {
      if (a == "--") {
        onlyPositional = true;
        continue;
      }
      parsed.positional.push_back(a);
      continue;
    }
    std::string name = a.substr(2), value;
    auto eq = name.find('=');
    bool inlineValue = eq != std::string::npos;
    if (inlineValue) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    if (listed(valueOptions, name)) {
      if (!inlineValue) {
        if (i + 1 >= args.size()) throw lx::Error("Option --" + name + " needs a value");
        value = args[++i];
      }
    } else if (!listed(flagOptions, name) || inlineValue) {
      throw lx::Error("Unknown option --" + name);
    }
    parsed.options.emplace_back(name, value);
  }
  return parsed;
}

} // namespace cli
