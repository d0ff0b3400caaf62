// Argument splitting and the standard-error message box of tallowin-cli.
#include "cli/context.h"

#include <algorithm>
#include <ostream>

#include "lx/charset.h"
#include "lx/error.h"

namespace cli {

std::string TerminalText(const std::string& ansi) {
  std::string shown;
  shown.reserve(ansi.size());
  for (std::size_t i = 0; i < ansi.size(); ++i) {
    const auto c = static_cast<unsigned char>(ansi[i]);
    if (c == '\r') {
      if (i + 1 >= ansi.size() || ansi[i + 1] != '\n') shown += '\n';
    } else if (c == '\n' || c == '\t') {
      shown += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 ||
               c == 0x9D) {
      shown += '?'; // controls, and the codes Windows-1252 leaves to the C1 controls
    } else {
      shown += static_cast<char>(c);
    }
  }
  return lx::AnsiToUtf8(shown);
}

lx::MsgAnswer CliAsk::Show(const std::string& text, const std::string& caption, lx::MsgKind,
                           lx::MsgButtons buttons) {
  std::string shown = TerminalText(caption) + ": " + TerminalText(text);
  switch (buttons) {
  case lx::MsgButtons::Ok: ctx_.err << shown << '\n'; return lx::MsgAnswer::Ok;
  case lx::MsgButtons::OkCancel:
    if (ctx_.passphrases.Interactive())
      return ctx_.passphrases.Confirm(shown, false).value_or(false) ? lx::MsgAnswer::Ok
                                                                    : lx::MsgAnswer::Cancel;
    ctx_.err << shown << '\n';
    return lx::MsgAnswer::Cancel;
  case lx::MsgButtons::YesNo:
  case lx::MsgButtons::YesNoCancel:
    if (ctx_.passphrases.Interactive()) {
      const bool mayCancel = buttons == lx::MsgButtons::YesNoCancel;
      const std::optional<bool> yes = ctx_.passphrases.Confirm(shown, mayCancel);
      if (!yes) return mayCancel ? lx::MsgAnswer::Cancel : lx::MsgAnswer::No;
      return *yes ? lx::MsgAnswer::Yes : lx::MsgAnswer::No;
    }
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
