// How tallowin-cli writes JSON: a serializer that writes straight to a stream and leaves no copy
// of what it wrote behind, the texts and dates of the documents, and a stream filter that keeps
// the C1 controls of a text from reaching a terminal.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <streambuf>
#include <string>

#include "lx/ansi_string.h"
#include "lx/datetime_value.h"

namespace cli {

using Json = nlohmann::ordered_json;

// nlohmann's serializer writing straight to a stream. Its character buffer holds the last texts
// written, passphrases among them, so the object lives in storage that is wiped once it is gone.
class StreamSerializer {
public:
  using Serializer = nlohmann::detail::serializer<Json>;

  explicit StreamSerializer(std::ostream& out);
  ~StreamSerializer();
  StreamSerializer(const StreamSerializer&) = delete;
  StreamSerializer& operator=(const StreamSerializer&) = delete;

  // As Json::dump(2) writes the value at that indentation inside a larger document.
  void Dump(const Json& value, unsigned indent) {
    serializer_->dump(value, true, false, 2, indent);
  }

private:
  alignas(Serializer) unsigned char storage_[sizeof(Serializer)];
  Serializer* serializer_;
};

// Passes JSON text on to `out` with each C1 control (U+0080 to U+009F, the codes Windows-1252
// leaves unassigned) written as its escape "\u0080" ... "\u009f": a terminal may take the raw
// character for the start of an escape sequence. The escape means the same character, and in
// JSON text these characters stand only inside strings. Holds no bytes of its own beyond one
// lead byte, so nothing of a secret stays in it.
class C1EscapingBuffer : public std::streambuf {
public:
  explicit C1EscapingBuffer(std::ostream& out) : out_(out) {}
  ~C1EscapingBuffer() override;

protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

private:
  std::ostream& out_;
  bool lead_ = false; // the last byte was 0xC2, which begins U+0080 to U+00BF
};

// The text in UTF-8, built in a buffer that never grows, so that no freed copy of a passphrase
// is left behind. A Windows-1252 character takes at most three bytes.
std::string Utf8Text(lx::AnsiStringView ansi);

// A stored date: {"Value": the stored number (null when not a number), "Local": the local time
// as "YYYY-MM-DDTHH:MM:SS", or "(invalid date)" outside the calendar}. With zeroIsNone, 0 (an
// expiry of never) has a null "Local".
Json DateJson(lx::TDateTime value, bool zeroIsNone = false);

// Wipes every text the tree holds (it may hold every passphrase of a file), then empties it.
void WipeJson(Json& json);

} // namespace cli
