// Windows-1252 text, the character set of every text the files hold, as a type of its own. Its
// character traits differ from std::string's only in name, so the two never convert into one
// another without a named conversion: lx::AnsiToUtf8 and lx::Utf8ToAnsi (lx/charset.h) between
// characters, AnsiBytes and AnsiFromBytes below for bytes copied as they are, Ansi for ASCII text.
// Its memory comes from lx::ArenaAllocate, so that a file's texts can share one region and every
// buffer is zeroed when it is released.
#pragma once

#include <cassert>
#include <cstddef>
#include <string>
#include <string_view>

#include "lx/arena.h"

namespace lx {

struct AnsiCharTraits : std::char_traits<char> {};

using AnsiString = std::basic_string<char, AnsiCharTraits, ArenaAllocator<char>>;
using AnsiStringView = std::basic_string_view<char, AnsiCharTraits>;

// The bytes of the text as a file holds them, for writers and byte-level code.
inline std::string_view AnsiBytes(AnsiStringView text) { return {text.data(), text.size()}; }

// Bytes read from a file, taken as the text they encode.
inline AnsiStringView AnsiFromBytes(std::string_view bytes) { return {bytes.data(), bytes.size()}; }

// ASCII text (numbers, fixed names): the same bytes in either character set.
inline AnsiString Ansi(std::string_view ascii) {
  for ([[maybe_unused]] char c : ascii)
    assert(static_cast<unsigned char>(c) < 0x80);
  return AnsiString(ascii.data(), ascii.size());
}

} // namespace lx
