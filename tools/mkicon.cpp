// Converts the game's icon (a PNG) into a table of RGBA pixels for the window, at build time.
// Usage: mkicon ICON.png OUT.cpp
#include <png.h>

#include <cstdio>
#include <vector>

// Reads the PNG with libpng in two stages, header then pixels, and prints the decoded bytes as C++
// source; the exit code is 2 for wrong usage, 1 for a failed read or write.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkicon ICON.png OUT.cpp\n");
    return 2;
  }
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, argv[1])) {
    std::fprintf(stderr, "mkicon: cannot read %s\n", argv[1]);
    return 1;
  }
  // Must come before the buffer is sized: PNG_IMAGE_SIZE depends on the format, here four bytes a
  // pixel, so 32 x 32 needs 4096.
  img.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> px(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) {
    std::fprintf(stderr, "mkicon: cannot read %s\n", argv[1]);
    return 1;
  }
  std::FILE* out = std::fopen(argv[2], "w");
  if (!out) return 1;
  std::fprintf(
      out, "// Made by tools/mkicon.cpp from the game's icon.\n#include \"platform/hosts/sdl/icon.h\"\n\n");
  std::fprintf(out, "namespace machine {\nconst int kIconSize = %u;\nconst unsigned char kIconRgba[] = {",
               img.width);
  // Breaks the line before every 24th value, that is six pixels, starting at i = 0.
  for (std::size_t i = 0; i < px.size(); ++i) std::fprintf(out, "%s%u,", i % 24 ? "" : "\n", px[i]);
  std::fprintf(out, "\n};\n}  // namespace machine\n");
  // Closing flushes buffered output, so a write failing only now still returns 1.
  return std::fclose(out) == 0 ? 0 : 1;
}
