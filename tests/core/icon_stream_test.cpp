// The icon stream and the image-list data inside it: exact bytes, round trips, foreign layouts
// and damaged input.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/builtin_icons.h"
#include "core/byte_stream.h"
#include "core/icon_stream.h"
#include "core/image_list.h"
#include "lx/error.h"

namespace {

// n little-endian bytes of v, lowest first; bits above 8 * n are dropped, and Le(~0ull, 8) gives
// eight 0xFF bytes.
std::string Le(std::uint64_t v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s.push_back(char(v >> (8 * i)));
  return s;
}

// A one-byte length then the bytes; a length above 255 would wrap, so this is for short names
// only.
std::string Short(const std::string& s) { return std::string(1, char(s.size())) + s; }

std::vector<tw::TIcon16> Builtin() {
  const auto& icons = tw::BuiltInCategoryIcons();
  return {icons.begin(), icons.end()};
}

std::string StreamOf(const std::vector<tw::TIcon16>& icons) {
  std::string out;
  tw::TStringWriter w(out);
  tw::WriteIconStream(w, icons);
  return out;
}

// An icon stream around the given property list (without its end marker).
std::string Wrap(const std::string& properties, char children = 0) {
  // The '\0' ends the property list and the next byte is the children marker; a nonzero marker is
  // rejected as "Invalid stream format".
  return "TPF0" + Short("TImageList") + Short("CategoryIMG") + properties + '\0' + children;
}

std::string BitmapProperty(const std::string& data) {
  // The tag byte 0x0A that follows the name is the value kind that the reader accepts for Bitmap,
  // followed by a 4-byte length and the data.
  return Short("Bitmap") + '\x0A' + Le(data.size(), 4) + data;
}

std::optional<std::vector<tw::TIcon16>> Read(const std::string& bytes,
                                             std::size_t* left = nullptr) {
  tw::TSpanReader r(bytes);
  // At most 30 images are decoded; left receives the unread byte count.
  auto images = tw::ReadIconStream(r, 30);
  if (left) *left = r.Remaining();
  return images;
}

// Any exception other than lx::Error escapes and fails the test, so only the reader's own errors
// count.
std::string ErrorOf(const std::string& bytes) {
  try {
    Read(bytes);
  } catch (const lx::Error& e) {
    return e.what();
  }
  return "no error";
}

// A little image-list writer for layouts this program doesn't write itself.
struct ForeignList {
  // count images laid out perRow to a row of the strip bitmap; bpp is the colour bitmap's depth.
  int count = 3, perRow = 2, bpp = 24;
  bool topDown = false, mask = true;
  // Colours are 0xRRGGBB; at 8 bits or fewer a pixel is stored as the index of its matching entry,
  // and a colour missing from the palette becomes index 0.
  std::vector<std::uint32_t> palette = {}; // for 8 bits and less
  std::uint16_t version = 0x0101, cx = 16, cy = 16;

  std::string Bytes(const std::vector<tw::TIcon16>& icons) const {
    // rows rounds up: 3 images at 2 a row give 2 rows, so the bitmap is 32 by 32.
    const int width = perRow * 16, rows = (count + perRow - 1) / perRow, height = rows * 16;
    auto pixel = [&](int x, int y) -> std::uint32_t {
      const int i = y / 16 * perRow + x / 16;
      // Tiles past count read as 0, so unused slots come out transparent.
      return i < count ? icons[i].Pixel(x % 16, y % 16) : 0;
    };
    // The header is 2 + 7 * 2 + 4 + 2 + 8 = 28 bytes; the flag word is 1 only when a mask follows.
    std::string out = "IL" + Le(version, 2) + Le(count, 2) + Le(count, 2) + Le(4, 2) + Le(cx, 2) +
                      Le(cy, 2) + Le(0xFFFFFFFF, 4) + Le(mask ? 1 : 0, 2) + Le(~0ull, 8);
    auto dib = [&](int bits, const std::vector<std::uint32_t>& pal, auto value) {
      // A 14-byte file header with zero size and offset, then a 40-byte info header; a negative
      // height marks top-down rows.
      std::string d = "BM" + Le(0, 4) + Le(0, 4) + Le(0, 4) + Le(40, 4) + Le(width, 4) +
                      Le(std::uint32_t(topDown ? -height : height), 4) + Le(1, 2) + Le(bits, 2) +
                      Le(0, 4) + Le(0, 4) + Le(0, 8) + Le(pal.size(), 4) + Le(0, 4);
      for (auto c : pal)
        d += Le(c, 4);
      // Rows are padded to 4 bytes: 32 pixels at 24 bits are 768 bits, or 96 bytes, and at 4 bits
      // they are 16 bytes.
      const int stride = (width * bits + 31) / 32 * 4;
      for (int r = 0; r < height; ++r) {
        // Bottom-up bitmaps store the image's last row first.
        const int y = topDown ? r : height - 1 - r;
        std::string row(stride, '\0');
        for (int x = 0; x < width; ++x) {
          const std::uint32_t v = value(x, y);
          // Whole-byte depths store bits / 8 bytes, lowest first; smaller depths pack from the
          // high bit, so at 4 bits x = 1 shifts by 8 - 4 - 4 = 0 into byte 0's low nibble.
          if (bits >= 8) {
            for (int b = 0; b < bits / 8; ++b)
              row[x * bits / 8 + b] = char(v >> (8 * b));
          } else {
            const int bit = x * bits;
            row[bit / 8] = char(row[bit / 8] | (v << (8 - bits - bit % 8)));
          }
        }
        d += row;
      }
      return d;
    };
    out += dib(bpp, palette, [&](int x, int y) -> std::uint32_t {
      const std::uint32_t argb = pixel(x, y);
      if (bpp > 8) return argb & 0xFFFFFF; // no alpha: the mask decides
      for (std::size_t i = 0; i < palette.size(); ++i)
        if (palette[i] == (argb & 0xFFFFFF)) return std::uint32_t(i);
      return 0;
    });
    if (mask)
      out += dib(1, {0x000000, 0xFFFFFF}, [&](int x, int y) { return pixel(x, y) == 0 ? 1u : 0u; });
    return out;
  }
};

tw::TIcon16 Pattern(std::uint32_t a, std::uint32_t b) {
  tw::TIcon16 icon;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      icon.SetPixel(x, y, x == y ? 0 : ((x + y) % 3 ? a : b));
  return icon;
}

} // namespace

TEST(IconStream, WrittenAsTheObjectStreamWithTheImageListInside) {
  const std::string bytes = StreamOf(Builtin());
  const std::string head = "TPF0" + Short("TImageList") + Short("CategoryIMG") + Short("Left") +
                           "\x02\x2C" + Short("Top") + "\x03\x76\x01" + Short("Bitmap") + "\x0A";
  ASSERT_EQ(bytes.substr(0, head.size()), head);
  // Only three of the four length bytes are combined; the expected length, 38182, fits in them.
  const std::uint32_t length = std::uint8_t(bytes[head.size()]) |
                               std::uint8_t(bytes[head.size() + 1]) << 8 |
                               std::uint8_t(bytes[head.size() + 2]) << 16;
  // 28 header bytes, 54 + 64 * 144 * 4 colour bytes, 62 + 8 * 144 mask bytes, 22 spare bytes.
  EXPECT_EQ(length, 28u + 54 + 36864 + 62 + 1152 + 22);
  // Head, 4 length bytes, the data, then the two zero bytes that end the properties and the
  // children.
  EXPECT_EQ(bytes.size(), head.size() + 4 + length + 2);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string(2, '\0'));

  const std::string data = bytes.substr(head.size() + 4, length);
  // The same 28-byte field layout that ForeignList writes, here with the program's own counts and
  // flags.
  EXPECT_EQ(data.substr(0, 28), "IL" + Le(0x0101, 2) + Le(30, 2) + Le(34, 2) + Le(4, 2) +
                                    Le(16, 2) + Le(16, 2) + Le(0xFFFFFFFF, 4) + Le(0x10FF, 2) +
                                    Le(~0ull, 8));
  // A 64 by 144, 32-bit colour bitmap: 64 * 4 = 256 bytes a row, times 144 rows = 36864 pixel
  // bytes.
  const std::string colourHead = "BM" + Le(54, 4) + Le(0, 4) + Le(54, 4) + Le(40, 4) + Le(64, 4) +
                                 Le(144, 4) + Le(1, 2) + Le(32, 2) + Le(0, 4);
  EXPECT_EQ(data.substr(28, colourHead.size()), colourHead);
  // The mask follows the header (28), the colour bitmap's headers (54) and its pixels.
  const std::size_t maskAt = 28 + 54 + 36864;
  const std::string maskHead = "BM" + Le(62, 4) + Le(0, 4) + Le(62, 4) + Le(40, 4) + Le(64, 4) +
                               Le(144, 4) + Le(1, 2) + Le(1, 2) + Le(0, 4);
  EXPECT_EQ(data.substr(maskAt, maskHead.size()), maskHead);
  // The mask palette sits after its 14 + 40 header bytes.
  EXPECT_EQ(data.substr(maskAt + 54, 8), Le(0, 4) + Le(0xFFFFFF, 4)); // black, white
  EXPECT_EQ(data.substr(data.size() - 22), std::string(22, '\0'));

  // Image 0 sits top left; the bottom-up rows put its top row at row 143 - 0 from the start.
  const tw::TIcon16& folder = tw::BuiltInCategoryIcons()[0];
  // In bottom-up order image row 0 is stored row 143, each row 256 bytes.
  const std::size_t topRow = 28 + 54 + std::size_t(143) * 256;
  for (int x = 0; x < 16; ++x)
    EXPECT_EQ(data.substr(topRow + 4 * x, 4), Le(folder.Pixel(x, 0), 4));
}

TEST(IconStream, RoundTripsByteForByte) {
  std::vector<tw::TIcon16> mixed = Builtin();
  mixed[3] = Pattern(0x80FF0000, 0xFF00FF00); // half-transparent red, opaque green
  mixed[29] = tw::TIcon16{};                  // fully transparent
  for (const auto& icons :
       {Builtin(), mixed, std::vector<tw::TIcon16>(5, Pattern(0xFF123456, 0xFF000000))}) {
    const std::string first = StreamOf(icons);
    std::size_t left = 99;
    auto back = Read(first + "after", &left);
    ASSERT_TRUE(back);
    // "after" is 5 bytes, so the reader stops exactly at the stream's end.
    EXPECT_EQ(left, 5u); // the reader stops right after the stream
    EXPECT_EQ(*back, icons);
    // Re-encoding the decoded images gives the same bytes, so half-transparent and fully
    // transparent pixels survive unchanged.
    EXPECT_EQ(StreamOf(*back), first);
  }
}

TEST(IconStream, TransparentPixelsComeBackAsZeroWhateverTheirColour) {
  tw::TIcon16 icon = Pattern(0xFF0000FF, 0x00FFFFFF); // "transparent white" in some pixels
  auto back = Read(StreamOf({icon}));
  ASSERT_TRUE(back);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Pixels whose alpha is 0 read back as 0; all others come back unchanged.
      const std::uint32_t expected = (icon.Pixel(x, y) >> 24) ? icon.Pixel(x, y) : 0;
      EXPECT_EQ((*back)[0].Pixel(x, y), expected) << x << "," << y;
    }
}

TEST(IconStream, ReadsOtherLayoutsOfTheImageList) {
  const std::vector<tw::TIcon16> icons = {Pattern(0xFFFF0000, 0xFF0000FF),
                                          Pattern(0xFF00FF00, 0xFFFFFFFF),
                                          Pattern(0xFF000000, 0xFFFF0000)};
  // Every colour that the three patterns use is in the palette, so no pixel falls back to index 0.
  const std::vector<std::uint32_t> pal = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  struct Case {
    const char* what;
    ForeignList list;
  } cases[] = {
      {"24 bits, 2 a row", {}},
      {"top-down rows", {.topDown = true}},
      {"one a row", {.perRow = 1}},
      {"8 bits", {.bpp = 8, .palette = pal}},
      {"4 bits", {.bpp = 4, .palette = pal}},
      {"32 bits without alpha", {.bpp = 32}},
  };
  for (const auto& c : cases) {
    auto back = Read(Wrap(BitmapProperty(c.list.Bytes(icons))));
    ASSERT_TRUE(back) << c.what;
    EXPECT_EQ(*back, icons) << c.what;
  }
  // Without a mask every pixel shows.
  ForeignList unmasked{.count = 1, .mask = false};
  auto back = Read(Wrap(BitmapProperty(unmasked.Bytes({Pattern(0xFFFF0000, 0xFF0000FF)}))));
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)[0].Pixel(0, 0), 0xFF000000u);
  EXPECT_EQ((*back)[0].Pixel(1, 0), 0xFFFF0000u);
}

TEST(IconStream, LeftAndTopTakeAnyValueAndOnlyBitmapChangesTheImages) {
  const std::string data =
      tw::EncodeImageList(std::vector<tw::TIcon16>(2, Pattern(0xFF00FF00, 0xFF0000FF)));
  // Property names match regardless of case ("TOP", "left"), and values of several tags are read
  // past; only Bitmap decides the images, here two of them.
  const std::string props = Short("Left") + "\x04" + Le(12345, 4) + Short("TOP") + "\x06" +
                            Short("abc") + Short("left") + "\x09" + Short("Top") + "\x07" +
                            Short("") + Short("Left") + "\x0A" + Le(3, 4) + "xyz" +
                            BitmapProperty(data) + Short("Top") + "\x08";
  auto back = Read(Wrap(props));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->size(), 2u);
  // A stream without Bitmap reads fine and brings no images.
  EXPECT_FALSE(Read(Wrap(Short("Left") + "\x02\x2C")));
  // At most the asked number of images is decoded.
  const std::string all = Wrap(BitmapProperty(tw::EncodeImageList(Builtin())));
  tw::TSpanReader r(all);
  EXPECT_EQ(tw::ReadIconStream(r, 7)->size(), 7u);
}

TEST(IconStream, DamagedStreamsFailWithAnError) {
  const std::string good = tw::EncodeImageList(Builtin());
  // Changes one byte of valid image-list data: offset 4 is the count, 10 the image width, 28 the
  // colour bitmap's start, and 28 plus 18, 23, 28 or 30 the info header's width, high height byte,
  // depth and compression.
  auto withByte = [&](std::size_t at, char value) {
    std::string d = good;
    d[at] = value;
    return Wrap(BitmapProperty(d));
  };
  struct Case {
    std::string what, bytes, error;
  } cases[] = {
      {"signature", "TPF1" + Wrap(BitmapProperty(good)).substr(4), "Invalid stream format"},
      {"lower-case signature", "tpf0" + Wrap("").substr(4), "Invalid stream format"},
      {"unknown property", Wrap(Short("Width") + "\x02\x10"), "Property Width does not exist"},
      {"unknown value tag", Wrap(Short("Left") + "\x05" + std::string(10, '\0')),
       "Invalid property value"},
      {"Bitmap not binary", Wrap(Short("Bitmap") + "\x02\x01"), "Invalid property value"},
      {"a child object", Wrap(BitmapProperty(good), '\x01'), "Invalid stream format"},
      {"image-list magic", withByte(0, 'i'), "Invalid image list data"},
      {"image-list version", withByte(2, '\x02'), "Unsupported image list version"},
      {"image width", withByte(10, 32), "Image list images are not 16 x 16 pixels"},
      {"bitmap signature", withByte(28, 'b'), "Invalid image list data"},
      {"compressed bitmap", withByte(28 + 30, 1), "Unsupported compressed bitmap in image list"},
      {"bitmap depth", withByte(28 + 28, 2), "Unsupported bitmap depth in image list"},
      {"bitmap too narrow", withByte(28 + 18, 8), "Invalid image list data"},
      {"too many images for the bitmap", withByte(4, 40), "Invalid image list data"},
      {"mask too low", withByte(28 + 54 + 36864 + 22, 16), "Invalid image list data"},
      {"Bitmap length beyond the stream", Wrap(Short("Bitmap") + "\x0A" + Le(0xFFFFFFF0, 4)),
       "Stream read error"},
      {"bitmap rows beyond the data", withByte(28 + 23, 0x40), "Stream read error"},
      {"empty", "", "Stream read error"},
      {"no end of children",
       Wrap(BitmapProperty(good)).substr(0, Wrap(BitmapProperty(good)).size() - 1),
       "Stream read error"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ErrorOf(c.bytes), c.error) << c.what;
}

// A prefix of a valid stream never reads successfully, whether it is cut inside the headers, the
// pixels or the closing bytes.
TEST(IconStream, EveryTruncationAndRandomDamageFailsCleanly) {
  const std::string good = StreamOf(Builtin());
  // Every cut in the headers, then a stride through the pixels, then the last bytes.
  std::vector<std::size_t> cuts;
  for (std::size_t n = 0; n < 300; ++n)
    cuts.push_back(n);
  // A stride of 997 samples the long pixel run without cutting at every byte.
  for (std::size_t n = 300; n < good.size(); n += 997)
    cuts.push_back(n);
  for (std::size_t n = good.size() - 1300; n < good.size(); ++n)
    cuts.push_back(n);
  // The Bitmap length covers the spare bytes and the two end markers follow, so no cut reads.
  for (std::size_t n : cuts)
    EXPECT_NE(ErrorOf(good.substr(0, n)), "no error") << n;
  // Random bytes changed in the headers: the reader either reads or throws, and never crashes.
  std::mt19937 random(20040512);
  for (int round = 0; round < 3000; ++round) {
    std::string bad = good;
    for (int k = 0; k < 3; ++k)
      bad[random() % 220] = char(random());
    try {
      Read(bad);
    } catch (const lx::Error&) {
    }
  }
}

TEST(BuiltInIcons, ThirtyDistinctDrawnIcons) {
  const auto& icons = tw::BuiltInCategoryIcons();
  std::set<std::vector<std::uint32_t>> seen;
  for (const auto& icon : icons) {
    int opaque = 0;
    for (auto p : icon.Pixels)
      opaque += (p >> 24) == 0xFF;
    EXPECT_GT(opaque, 40); // drawn, not blank
    // Each icon has more than 40 opaque pixels, and set insertion fails on any repeated pixel
    // array, so all thirty differ.
    EXPECT_TRUE(seen.insert({icon.Pixels.begin(), icon.Pixels.end()}).second);
  }
}
