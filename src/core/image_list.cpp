// Reading and writing the image-list data: header, colour bitmap and mask bitmap.
#include "core/image_list.h"

#include <cstdint>

#include "core/byte_stream.h"
#include "lx/error.h"
#include "lx/little_endian.h"

namespace tw {
namespace {

constexpr std::uint16_t kVersion = 0x0101;
constexpr std::uint16_t kGrowBy = 4;
constexpr std::uint16_t kFlags = 0x10FF; // bit 0: a mask follows
constexpr int kPerRow = 4;
constexpr int kCell = TIcon16::kSize;
constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::size_t kTrailerSize = 22;

const char* const kBadData = "Invalid image list data";

[[noreturn]] void Fail(const char* why) { throw lx::Error(why); }

// A bitmap file inside the data, read in place; rows are addressed from the top.
struct Dib {
  std::int64_t width = 0, height = 0;
  bool bottomUp = true;
  int bitsPerPixel = 0;
  std::vector<std::uint32_t> palette; // 0x00RRGGBB
  std::string_view bits;
  std::size_t stride = 0;

  // 0xAARRGGBB; the alpha byte is the stored one for 32 bits and 0 otherwise.
  std::uint32_t At(std::int64_t x, std::int64_t y) const {
    const std::size_t row = static_cast<std::size_t>(bottomUp ? height - 1 - y : y);
    const auto* p = reinterpret_cast<const unsigned char*>(bits.data()) + row * stride;
    switch (bitsPerPixel) {
    case 32: {
      const unsigned char* q = p + x * 4;
      return lx::LoadLittleEndian<std::uint32_t>(q);
    }
    case 24: {
      const unsigned char* q = p + x * 3;
      return std::uint32_t(q[2]) << 16 | std::uint32_t(q[1]) << 8 | q[0];
    }
    case 16: {
      const unsigned v = p[x * 2] | p[x * 2 + 1] << 8;
      auto expand = [](unsigned c) { return (c << 3) | (c >> 2); };
      return expand((v >> 10) & 31) << 16 | expand((v >> 5) & 31) << 8 | expand(v & 31);
    }
    default: {
      const std::int64_t bit = x * bitsPerPixel;
      const unsigned byte = p[bit / 8];
      const unsigned shift = 8 - bitsPerPixel - static_cast<unsigned>(bit % 8);
      const unsigned index = (byte >> shift) & ((1u << bitsPerPixel) - 1);
      return index < palette.size() ? palette[index] : 0;
    }
    }
  }
};

Dib ReadDib(TSpanReader& in, std::string_view data) {
  if (ReadRaw(in, 2) != "BM") Fail(kBadData);
  in.Skip(kFileHeaderSize - 2); // sizes and offset: the information header is what counts
  const std::uint32_t infoSize = ReadUInt32(in);
  if (infoSize < kInfoHeaderSize) Fail(kBadData);
  Dib dib;
  dib.width = ReadStreamInteger(in);
  const std::int64_t height = ReadStreamInteger(in);
  ReadUInt16(in); // planes
  dib.bitsPerPixel = ReadUInt16(in);
  const std::uint32_t compression = ReadUInt32(in);
  in.Skip(12); // image size, resolution
  const std::uint32_t coloursUsed = ReadUInt32(in);
  ReadUInt32(in); // important colours
  in.Skip(infoSize - kInfoHeaderSize);

  const int bpp = dib.bitsPerPixel;
  if (compression != 0) Fail("Unsupported compressed bitmap in image list");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    Fail("Unsupported bitmap depth in image list");
  if (dib.width <= 0 || height == 0) Fail(kBadData);
  dib.bottomUp = height > 0;
  dib.height = height > 0 ? height : -height;

  std::uint64_t entries = coloursUsed;
  if (bpp <= 8) {
    if (entries == 0) entries = 1u << bpp;
    if (entries > (1u << bpp)) Fail(kBadData);
  }
  if (entries > in.Remaining() / 4) Fail(kStreamReadError);
  for (std::uint64_t i = 0; i < entries; ++i)
    dib.palette.push_back(ReadUInt32(in) & 0xFFFFFF);

  const std::uint64_t stride = ((std::uint64_t(dib.width) * bpp + 31) / 32) * 4;
  if (stride > in.Remaining() || std::uint64_t(dib.height) > in.Remaining() / stride)
    Fail(kStreamReadError);
  dib.stride = static_cast<std::size_t>(stride);
  const std::size_t size = dib.stride * static_cast<std::size_t>(dib.height);
  dib.bits = data.substr(in.Position(), size);
  in.Skip(size);
  return dib;
}

// The images must fit the bitmap's cells, 16 × 16 each, laid out left to right, top to bottom.
void CheckRoom(const Dib& dib, std::size_t count) {
  const std::int64_t perRow = dib.width / kCell;
  if (count == 0) return;
  if (perRow == 0) Fail(kBadData);
  const std::int64_t rows = (static_cast<std::int64_t>(count) + perRow - 1) / perRow;
  if (rows * kCell > dib.height) Fail(kBadData);
}

// At most 8 bytes: the value holds no more.
void PutLittle(std::string& out, std::uint64_t value, int bytes) {
  char b[sizeof value];
  lx::StoreLittleEndian(b, value);
  out.append(b, static_cast<std::size_t>(bytes));
}

void PutBitmapHeaders(std::string& out, std::uint32_t headersSize, int height, int bitsPerPixel,
                      std::uint32_t imageSize) {
  out += "BM";
  PutLittle(out, headersSize, 4); // the headers' length, as the platform's writer has it
  PutLittle(out, 0, 4);
  PutLittle(out, headersSize, 4);
  PutLittle(out, kInfoHeaderSize, 4);
  PutLittle(out, kPerRow * kCell, 4);
  PutLittle(out, static_cast<std::uint32_t>(height), 4);
  PutLittle(out, 1, 2);
  PutLittle(out, static_cast<std::uint32_t>(bitsPerPixel), 2);
  PutLittle(out, 0, 4); // uncompressed
  PutLittle(out, imageSize, 4);
  out.append(16, '\0'); // resolution, colours used, important colours
}

} // namespace

std::vector<TIcon16> DecodeImageList(std::string_view data, std::size_t maxImages) {
  TSpanReader in(data);
  if (ReadRaw(in, 2) != "IL") Fail(kBadData);
  if (ReadUInt16(in) != kVersion) Fail("Unsupported image list version");
  const std::size_t count = ReadUInt16(in);
  ReadUInt16(in); // room reserved
  ReadUInt16(in); // growth step
  const int cx = ReadUInt16(in), cy = ReadUInt16(in);
  if (cx != kCell || cy != kCell) Fail("Image list images are not 16 x 16 pixels");
  ReadUInt32(in); // background colour
  const std::uint16_t flags = ReadUInt16(in);
  in.Skip(8); // overlay images

  const Dib colour = ReadDib(in, data);
  CheckRoom(colour, count);
  Dib mask;
  const bool masked = flags & 1;
  if (masked) {
    mask = ReadDib(in, data);
    CheckRoom(mask, count);
  }

  const std::size_t wanted = count < maxImages ? count : maxImages;
  const std::int64_t perRow = colour.width / kCell;
  const std::int64_t maskPerRow = masked ? mask.width / kCell : 1;
  std::vector<TIcon16> icons(wanted);
  for (std::size_t i = 0; i < wanted; ++i) {
    const std::int64_t n = static_cast<std::int64_t>(i);
    const std::int64_t x0 = n % perRow * kCell, y0 = n / perRow * kCell;
    const std::int64_t mx0 = n % maskPerRow * kCell, my0 = n / maskPerRow * kCell;
    auto transparent = [&](int x, int y) {
      return masked && (mask.At(mx0 + x, my0 + y) & 0xFFFFFF) != 0; // white shows the background
    };
    // A 32-bit image without any alpha is opaque wherever the mask lets it show.
    bool hasAlpha = false;
    if (colour.bitsPerPixel == 32)
      for (int y = 0; y < kCell && !hasAlpha; ++y)
        for (int x = 0; x < kCell && !hasAlpha; ++x)
          hasAlpha = !transparent(x, y) && (colour.At(x0 + x, y0 + y) >> 24) != 0;
    for (int y = 0; y < kCell; ++y)
      for (int x = 0; x < kCell; ++x) {
        std::uint32_t argb = colour.At(x0 + x, y0 + y);
        if (!hasAlpha) argb |= 0xFF000000u;
        if (transparent(x, y) || (argb >> 24) == 0) argb = 0;
        icons[i].SetPixel(x, y, argb);
      }
  }
  return icons;
}

std::string EncodeImageList(std::span<const TIcon16> icons) {
  if (icons.size() > 0xFFFF - kGrowBy) throw lx::Error("Too many images for an image list");
  const int count = static_cast<int>(icons.size());
  const int room = count + kGrowBy;
  const int height = (room + kPerRow - 1) / kPerRow * kCell;
  const int width = kPerRow * kCell;
  const std::uint32_t colourStride = width * 4, maskStride = width / 8;

  std::string out;
  out += "IL";
  PutLittle(out, kVersion, 2);
  PutLittle(out, count, 2);
  PutLittle(out, room, 2);
  PutLittle(out, kGrowBy, 2);
  PutLittle(out, kCell, 2);
  PutLittle(out, kCell, 2);
  PutLittle(out, 0xFFFFFFFFu, 4); // no background colour
  PutLittle(out, kFlags, 2);
  PutLittle(out, 0xFFFFFFFFFFFFFFFFull, 8); // no overlay images

  // The pixel at (x, y) of the whole bitmap, counted from the top; 0 outside the images.
  auto pixel = [&](int x, int y) -> std::uint32_t {
    const int i = y / kCell * kPerRow + x / kCell;
    if (i >= count) return 0;
    const std::uint32_t argb = icons[i].Pixel(x % kCell, y % kCell);
    return (argb >> 24) == 0 ? 0 : argb;
  };

  PutBitmapHeaders(out, kFileHeaderSize + kInfoHeaderSize, height, 32, colourStride * height);
  for (int y = height - 1; y >= 0; --y)
    for (int x = 0; x < width; ++x)
      PutLittle(out, pixel(x, y), 4); // B, G, R, A

  PutBitmapHeaders(out, kFileHeaderSize + kInfoHeaderSize + 8, height, 1, maskStride * height);
  PutLittle(out, 0x00000000u, 4); // black: the image shows
  PutLittle(out, 0x00FFFFFFu, 4); // white: the background shows
  for (int y = height - 1; y >= 0; --y)
    for (int x = 0; x < width; x += 8) {
      unsigned byte = 0;
      for (int b = 0; b < 8; ++b)
        if (pixel(x + b, y) == 0) byte |= 0x80u >> b;
      out.push_back(static_cast<char>(byte));
    }
  out.append(kTrailerSize, '\0');
  return out;
}

} // namespace tw
