// Images (getimage, putimage: packed nibbles) and the colour registers.
#include <bit>

#include "platform/dos/graphics/draw.h"

namespace {

using namespace gfx;

// --- Images -----------------------------------------------------------------------------------
// A header of width and height (16 bits each, little-endian), then each row as packed nibbles,
// the left pixel in the high nibble.

constexpr unsigned kImageHeader = 4;

unsigned row_bytes(int w) { return static_cast<unsigned>((w + 1) / 2); }

// Eight pixels (a word read from the screen, first pixel in the lowest byte) packed as four bytes
// of the image, and back.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

std::uint32_t pack8(std::uint64_t w) {
  w &= 0x0F0F0F0F0F0F0F0FULL;
  w = ((w << 4) | (w >> 8)) & 0x00FF00FF00FF00FFULL;  // pairs in the even bytes
  w = (w | (w >> 8)) & 0x0000FFFF0000FFFFULL;
  return static_cast<std::uint32_t>(w | (w >> 16));
}

std::uint64_t unpack8(std::uint32_t packed) {
  std::uint64_t w = packed;
  w = (w | (w << 16)) & 0x0000FFFF0000FFFFULL;
  w = (w | (w << 8)) & 0x00FF00FF00FF00FFULL;  // each byte of the image in an even byte
  return ((w >> 4) & 0x000F000F000F000FULL) | ((w & 0x000F000F000F000FULL) << 8);
}

}  // namespace

namespace machine {

void load_standard_palette(Video& v) {
  // The 64 registers as the EGA colours: bits 0..2 blue, green, red at 2/3, bits 3..5 at 1/3.
  for (int r = 0; r < 64; ++r)
    for (int k = 0; k < 3; ++k) {
      const int bit = 2 - k;  // red is bit 2, green bit 1, blue bit 0
      v.dac[r][k] = static_cast<std::uint8_t>(((r >> bit) & 1) * 42 + ((r >> (bit + 3)) & 1) * 21);
    }
  ++v.changes;
}

}  // namespace machine

unsigned imagesize(int left, int top, int right, int bottom) {
  const int w = std::abs(right - left) + 1, h = std::abs(bottom - top) + 1;
  return kImageHeader + row_bytes(w) * static_cast<unsigned>(h);
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
  if (!bitmap) return;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const int w = right - left + 1, h = bottom - top + 1;
  auto* out = static_cast<std::uint8_t*>(bitmap);
  out[0] = static_cast<std::uint8_t>(w & 0xFF);
  out[1] = static_cast<std::uint8_t>((w >> 8) & 0xFF);
  out[2] = static_cast<std::uint8_t>(h & 0xFF);
  out[3] = static_cast<std::uint8_t>((h >> 8) & 0xFF);
  auto* data = out + kImageHeader;
  const unsigned rb = row_bytes(w);
  std::int64_t read = 0;
  const auto& v = video();
  // The columns of the box on the screen; outside it the bitmap stays 0 (a box wholly on the
  // screen has every byte written below).
  const int c0 = std::max(0, -left), c1 = std::min(w, machine::kWidth - left);
  if (c0 != 0 || c1 != w || top < 0 || bottom >= v.height)
    std::memset(data, 0, static_cast<std::size_t>(rb) * h);
  for (int r = 0; r < h && c0 < c1; ++r) {
    const int y = top + r;
    if (y < 0 || y >= v.height) continue;
    const std::uint8_t* line = v.pixels.data() + static_cast<std::size_t>(y) * machine::kWidth;
    std::uint8_t* row = data + static_cast<std::size_t>(r) * rb;
    const std::uint8_t* src = line + left;
    int c = c0;
    if (c & 1) {  // a right-hand pixel first
      row[c / 2] |= static_cast<std::uint8_t>(src[c] & 15);
      ++c;
    }
    if constexpr (kLittleEndian)
      for (; c + 8 <= c1; c += 8) {  // eight pixels to four bytes
        std::uint64_t w;
        std::memcpy(&w, src + c, 8);
        const std::uint32_t packed = pack8(w);
        std::memcpy(row + c / 2, &packed, 4);
      }
    for (; c + 1 < c1; c += 2)  // two pixels to a byte
      row[c / 2] = static_cast<std::uint8_t>(((src[c] & 15) << 4) | (src[c + 1] & 15));
    if (c < c1) row[c / 2] = static_cast<std::uint8_t>((src[c] & 15) << 4);
    read += c1 - c0;
  }
  if (read > 0) machine::spend_pixels(read);
}

void putimage(int left, int top, const void* bitmap, int op) {
  if (!bitmap) return;
  const auto* in = static_cast<const std::uint8_t*>(bitmap);
  const int w = in[0] | (in[1] << 8), h = in[2] | (in[3] << 8);
  const auto* data = in + kImageHeader;
  const unsigned rb = row_bytes(w);
  auto& v = video();
  // A row at a time, within the screen's columns: the same pixels as plotting each.
  const int c0 = std::max(0, -left), c1 = std::min(w, machine::kWidth - left);
  for (int r = 0; r < h && c0 < c1; ++r) {
    const int y = top + r;
    if (y < 0 || y >= v.height) continue;
    const std::uint8_t* in_row = data + static_cast<std::size_t>(r) * rb;
    std::uint8_t* dst_row = v.pixels.data() + static_cast<std::size_t>(y) * machine::kWidth;
    v.written.mark(y, left + c0, left + c1);
    bool changed = false;
    if (op == COPY_PUT) {  // two pixels to a byte
      std::uint8_t* dst = dst_row + left;
      int c = c0;
      if (c & 1) {
        const auto o = static_cast<std::uint8_t>(in_row[c / 2] & 15);
        changed |= dst[c] != o;
        dst[c] = o;
        ++c;
      }
      if constexpr (kLittleEndian) {
        std::uint64_t diff = 0;
        for (; c + 8 <= c1; c += 8) {  // four bytes to eight pixels
          std::uint32_t packed;
          std::memcpy(&packed, in_row + c / 2, 4);
          const std::uint64_t o = unpack8(packed);
          std::uint64_t d;
          std::memcpy(&d, dst + c, 8);
          diff |= d ^ o;
          std::memcpy(dst + c, &o, 8);
        }
        changed |= diff != 0;
      }
      for (; c + 1 < c1; c += 2) {
        const std::uint8_t b = in_row[c / 2];
        const auto hi = static_cast<std::uint8_t>(b >> 4), lo = static_cast<std::uint8_t>(b & 15);
        changed |= ((dst[c] ^ hi) | (dst[c + 1] ^ lo)) != 0;
        dst[c] = hi;
        dst[c + 1] = lo;
      }
      if (c < c1) {
        const auto o = static_cast<std::uint8_t>(in_row[c / 2] >> 4);
        changed |= dst[c] != o;
        dst[c] = o;
      }
      if (changed) g_changed = true;
      g_touched += c1 - c0;
      continue;
    }
    for (int c = c0; c < c1; ++c) {
      const std::uint8_t b = in_row[c / 2];
      const int src = (c & 1) ? (b & 15) : (b >> 4);
      std::uint8_t& p = dst_row[left + c];
      const int dst = p;
      int out = src;
      switch (op) {
        case 1:
          out = dst ^ src;
          break;  // XOR
        case 2:
          out = dst | src;
          break;  // OR
        case 3:
          out = dst & src;
          break;  // AND
        case 4:
          out = ~src & 15;
          break;  // NOT
        default:
          break;  // copy
      }
      const auto o = static_cast<std::uint8_t>(out & 15);
      changed |= p != o;
      p = o;
    }
    if (changed) g_changed = true;
    g_touched += c1 - c0;
  }
  finish();
}

// --- Colour registers -------------------------------------------------------------------------

void setrgbpalette(int color, int red, int green, int blue) {
  auto& v = video();
  auto* reg = v.dac[color & 63];
  reg[0] = static_cast<std::uint8_t>(red & 63);
  reg[1] = static_cast<std::uint8_t>(green & 63);
  reg[2] = static_cast<std::uint8_t>(blue & 63);
  ++v.changes;
  machine::spend_us(machine::cost::kPaletteWriteUs);
}
