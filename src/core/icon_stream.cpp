// Reading and writing the object stream that carries the category icons.
#include "core/icon_stream.h"

#include <cstdint>
#include <string>

#include "core/image_list.h"
#include "lx/error.h"

namespace tw {
namespace {

constexpr std::string_view kSignature = "TPF0";
constexpr std::string_view kClassName = "TImageList";
constexpr std::string_view kObjectName = "CategoryIMG";

// Value tags of the object stream.
enum : std::uint8_t {
  vaInt8 = 0x02,
  vaInt16 = 0x03,
  vaInt32 = 0x04,
  vaIdent = 0x06,
  vaString = 0x07,
  vaFalse = 0x08,
  vaTrue = 0x09,
  vaBinary = 0x0A,
};

constexpr std::uint8_t kEndOfList = 0x00;

std::string ReadShortString(TByteReader& in) { return ReadRaw(in, ReadUInt8(in)); }

void WriteShortString(TByteWriter& out, std::string_view text) {
  WriteUInt8(out, static_cast<std::uint8_t>(text.size()));
  WriteRaw(out, text);
}

// Property names are matched as the object streams match them, without regard to case.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

void SkipValue(TByteReader& in, std::uint8_t tag) {
  switch (tag) {
  case vaInt8: ReadRaw(in, 1); return;
  case vaInt16: ReadRaw(in, 2); return;
  case vaInt32: ReadRaw(in, 4); return;
  case vaIdent:
  case vaString: ReadShortString(in); return;
  case vaFalse:
  case vaTrue: return;
  case vaBinary: ReadRaw(in, ReadUInt32(in)); return;
  }
  throw lx::Error("Invalid property value");
}

} // namespace

void WriteIconStream(TByteWriter& out, std::span<const TIcon16> icons) {
  WriteRaw(out, kSignature);
  WriteShortString(out, kClassName);
  WriteShortString(out, kObjectName);
  WriteShortString(out, "Left");
  WriteUInt8(out, vaInt8);
  WriteUInt8(out, 44);
  WriteShortString(out, "Top");
  WriteUInt8(out, vaInt16);
  WriteUInt16(out, 374);
  WriteShortString(out, "Bitmap");
  WriteUInt8(out, vaBinary);
  const std::string data = EncodeImageList(icons);
  WriteUInt32(out, static_cast<std::uint32_t>(data.size()));
  WriteRaw(out, data);
  WriteUInt8(out, kEndOfList); // properties
  WriteUInt8(out, kEndOfList); // child objects
}

std::optional<std::vector<TIcon16>> ReadIconStream(TByteReader& in, std::size_t maxImages) {
  if (ReadRaw(in, kSignature.size()) != kSignature) throw lx::Error("Invalid stream format");
  ReadShortString(in); // class name
  ReadShortString(in); // object name
  std::optional<std::vector<TIcon16>> images;
  for (;;) {
    const std::string name = ReadShortString(in);
    if (name.empty()) break;
    const std::uint8_t tag = ReadUInt8(in);
    if (SameName(name, "Bitmap")) {
      if (tag != vaBinary) throw lx::Error("Invalid property value");
      images = DecodeImageList(ReadRaw(in, ReadUInt32(in)), maxImages);
    } else if (SameName(name, "Left") || SameName(name, "Top")) {
      SkipValue(in, tag); // the position of the list at design time; no effect on the images
    } else {
      throw lx::Error(lx::Format("Property %s does not exist", {name}));
    }
  }
  if (ReadUInt8(in) != kEndOfList) throw lx::Error("Invalid stream format");
  return images;
}

} // namespace tw
