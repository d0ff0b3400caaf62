// Writing JSON for tallowin-cli: the serializer, the C1 filter, texts and dates.
#include "cli/json_output.h"

#include <cstring>
#include <vector>

#include "lx/charset.h"
#include "lx/datetime_format.h"
#include "lx/secure_wipe.h"

namespace cli {

namespace {
constexpr const char* kLocalPattern = "yyyy-mm-dd\"T\"hh:nn:ss";
constexpr char kLead = '\xC2';
} // namespace

StreamSerializer::StreamSerializer(std::ostream& out) {
  serializer_ = new (storage_) Serializer(nlohmann::detail::output_adapter<char>(out), ' ');
}

StreamSerializer::~StreamSerializer() {
  serializer_->~Serializer();
  lx::SecureWipe(storage_, sizeof storage_);
}

C1EscapingBuffer::~C1EscapingBuffer() {
  // A lead byte at the very end belongs to no character the serializer wrote; pass it on as is.
  if (lead_) out_.put(kLead);
}

C1EscapingBuffer::int_type C1EscapingBuffer::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  const char c = traits_type::to_char_type(ch);
  return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
}

std::streamsize C1EscapingBuffer::xsputn(const char* s, std::streamsize n) {
  static const char* const kHex = "0123456789abcdef";
  for (std::streamsize i = 0; i < n;) {
    if (lead_) {
      lead_ = false;
      const auto c = static_cast<unsigned char>(s[i]);
      if (c >= 0x80 && c <= 0x9F) {
        const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
        out_.write(escape, sizeof escape);
        ++i;
        continue;
      }
      out_.put(kLead);
    }
    const void* found = std::memchr(s + i, kLead, static_cast<std::size_t>(n - i));
    const std::streamsize end = found ? static_cast<const char*>(found) - s : n;
    out_.write(s + i, end - i);
    if (!found) break;
    // The lead byte waits for the next one, which may come with the next write.
    lead_ = true;
    i = end + 1;
  }
  return out_ ? n : 0;
}

int C1EscapingBuffer::sync() { return out_.flush() ? 0 : -1; }

std::string Utf8Text(lx::AnsiStringView ansi) {
  std::string utf8;
  utf8.reserve(3 * ansi.size());
  for (const char& c : ansi)
    utf8 += lx::AnsiToUtf8(lx::AnsiStringView(&c, 1));
  return utf8;
}

Json DateJson(lx::TDateTime value, bool zeroIsNone) {
  Json date;
  date["Value"] = value; // not a number gives null
  if (zeroIsNone && value == 0)
    date["Local"] = nullptr;
  else if (lx::IsCalendarDate(value))
    date["Local"] = lx::FormatDateTimeByPattern(kLocalPattern, value);
  else
    date["Local"] = lx::kInvalidDateText;
  return date;
}

void WipeJson(Json& json) {
  // A list of what is left to visit, not recursion: the tree may be deep.
  std::vector<Json*> pending{&json};
  while (!pending.empty()) {
    Json* item = pending.back();
    pending.pop_back();
    if (item->is_string())
      lx::WipeString(item->get_ref<std::string&>());
    else if (item->is_structured())
      for (Json& child : *item)
        pending.push_back(&child);
  }
  json = nullptr;
}

} // namespace cli
