// Argument splitting and the standard-error message box of tallowin-cli.
#include "cli/context.h"

#include <algorithm>
#include <charconv>
#include <ostream>

#include "lx/charset.h"
#include "lx/error.h"

namespace cli {

namespace {

// The length of the valid UTF-8 sequence of two or more bytes at text[i], or 0; cp receives the
// character it encodes.
std::size_t SequenceLength(std::string_view text, std::size_t i, char32_t& cp) {
  // The lead byte fixes the length and holds the first payload bits. 0xC0 and 0xC1 are left out
  // because they could only begin overlong two-byte forms, and leads above 0xF4 would exceed
  // U+10FFFF.
  const auto c = static_cast<unsigned char>(text[i]);
  std::size_t len;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2, cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3, cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4, cp = c & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off at the end of the text gives 0.
  if (i + len > text.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto cc = static_cast<unsigned char>(text[i + k]);
    // Each continuation byte must look like 10xxxxxx and adds six bits. For C3 A9, cp starts at 3
    // and becomes 3 << 6 | 0x29 = 0xE9.
    if ((cc & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (cc & 0x3F);
  }
  // The lowest code point each length may encode rejects overlong forms (E0 80 80 decodes to 0,
  // below 0x800). Surrogates and values above U+10FFFF are rejected as well.
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

} // namespace

std::string TerminalText(std::string_view utf8) {
  std::string shown;
  shown.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // A CR followed by LF adds nothing here, and the LF is kept on the next pass; a lone CR
    // becomes "\n".
    if (c == '\r') {
      if (i + 1 >= utf8.size() || utf8[i + 1] != '\n') shown += '\n';
    } else if (c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7F)) {
      shown += static_cast<char>(c);
    } else if (char32_t cp; const std::size_t len = c >= 0x80 ? SequenceLength(utf8, i, cp) : 0) {
      // A C1 control is one character, so it becomes one "?".
      if (cp < 0xA0)
        shown += '?';
      else
        shown.append(utf8.substr(i, len));
      i += len;
      continue;
    } else {
      // Reached by C0 controls other than tab, LF and CR, by DEL and by every byte that starts no
      // valid sequence.
      shown += '?';
    }
    ++i;
  }
  return shown;
}

// The codes Windows-1252 leaves unassigned convert to C1 controls, which TerminalText replaces.
std::string AnsiTerminalText(lx::AnsiStringView ansi) { return TerminalText(lx::AnsiToUtf8(ansi)); }

// A script always takes the cautious answer, whatever button a person's Enter would press.
lx::MsgAnswer CliAsk::Present(const std::string& text, const std::string& caption, lx::MsgKind,
                              lx::MsgButtons buttons, lx::MsgAnswer) {
  // Both the caption and the text come from the logic layers, so both are made safe.
  std::string shown = TerminalText(caption) + ": " + TerminalText(text);
  switch (buttons) {
  // A box with only OK is just printed; there is nothing to choose.
  case lx::MsgButtons::Ok: ctx_.err << shown << '\n'; return lx::MsgAnswer::Ok;
  case lx::MsgButtons::OkCancel:
    // Only a person is asked; no answer, or "no", gives Cancel.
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
      // When Confirm gives nothing, a Yes/No/Cancel box answers Cancel and a Yes/No box answers
      // No.
      if (!yes) return mayCancel ? lx::MsgAnswer::Cancel : lx::MsgAnswer::No;
      return *yes ? lx::MsgAnswer::Yes : lx::MsgAnswer::No;
    }
    ctx_.err << shown << '\n';
    // Without a person the question is printed, and the answer is No, or Cancel for the other
    // boxes.
    return buttons == lx::MsgButtons::YesNo ? lx::MsgAnswer::No : lx::MsgAnswer::Cancel;
  }
  // Reached only by a buttons value outside the cases above.
  return lx::MsgAnswer::Cancel;
}

bool ParsedArgs::Has(const std::string& name) const {
  // Counts flags and value options alike, however often they were given.
  return std::any_of(options.begin(), options.end(), [&](auto& o) { return o.first == name; });
}

std::optional<std::string> ParsedArgs::Value(const std::string& name) const {
  // Searches from the end so the last occurrence wins: "--field name --field url" gives "url".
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
    // Arguments shorter than 3 or not starting with "--" are positional, so "-" and "-x" land
    // here. Every "--" is dropped and makes the rest positional, so a "--json" after it is taken
    // as a file name.
    if (onlyPositional || a.size() < 3 || a.compare(0, 2, "--") != 0) {
      if (a == "--") {
        onlyPositional = true;
        continue;
      }
      parsed.positional.push_back(a);
      continue;
    }
    // "--name=value" is split at the first "=".
    std::string name = a.substr(2), value;
    auto eq = name.find('=');
    bool inlineValue = eq != std::string::npos;
    if (inlineValue) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    if (listed(valueOptions, name)) {
      if (!inlineValue) {
        // Without "=", the next argument becomes the value even when it starts with "--".
        if (i + 1 >= args.size()) throw UsageError("Option --" + name + " needs a value");
        value = args[++i];
      }
    } else if (!listed(flagOptions, name) || inlineValue) {
      throw UsageError("Unknown option --" + TerminalText(name));
    }
    parsed.options.emplace_back(name, value);
  }
  return parsed;
}

int NumberArgument(std::string_view text, int from, int to, const char* what) {
  int value = 0;
  // The whole text must be a number: "12x" fails the end check, and a value too large for int
  // fails through ec.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < from || value > to)
    throw UsageError(std::string(what) + " must be a whole number from " + std::to_string(from) +
                     " to " + std::to_string(to) + ": \"" + TerminalText(text) + "\"");
  return value;
}

const std::string& FileArgument(const ParsedArgs& args, std::size_t index) {
  // at() throws std::out_of_range for an index beyond the positionals, so callers check the count
  // first.
  const std::string& name = args.positional.at(index);
  if (name.empty()) throw UsageError("An empty argument names no file.");
  return name;
}

} // namespace cli
