// Build tool: decodes the window icon's PNG into a C++ source file of pixels,
// so that the program shows its icon without decoding a PNG at start-up.
//
//   kadenzo_icon_to_cpp <icon.png> <out.cpp>
// writes PROGRAM_ICON_PIXELS (0xAARRGGBB words, rows top down),
// PROGRAM_ICON_WIDTH and PROGRAM_ICON_HEIGHT. Exit code 1, with one line on
// stderr, when the PNG cannot be read or the file not written.
// Depends on libpng.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kadenzo_icon_to_cpp <icon.png> <out.cpp>\n");
    return 1;
  }
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, argv[1])) {
    std::fprintf(stderr, "kadenzo_icon_to_cpp: %s: %s\n", argv[1], image.message);
    return 1;
  }
  // BGRA bytes are 0xAARRGGBB words on a little-endian machine, the byte
  // order SDL is told (SDL_PIXELFORMAT_BGRA32).
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    std::fprintf(stderr, "kadenzo_icon_to_cpp: %s: %s\n", argv[1], image.message);
    png_image_free(&image);
    return 1;
  }
  const char* slash = std::strrchr(argv[1], '/');
  const char* name = slash != nullptr ? slash + 1 : argv[1];
  std::FILE* out = std::fopen(argv[2], "w");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  std::fprintf(out,
               "// Generated from %s by kadenzo_icon_to_cpp.\n"
               "#include <cstdint>\n"
               "extern const uint32_t PROGRAM_ICON_PIXELS[];\n"
               "extern const int PROGRAM_ICON_WIDTH;\n"
               "extern const int PROGRAM_ICON_HEIGHT;\n"
               "const int PROGRAM_ICON_WIDTH = %u;\n"
               "const int PROGRAM_ICON_HEIGHT = %u;\n"
               "const uint32_t PROGRAM_ICON_PIXELS[] = {",
               name, image.width, image.height);
  for (size_t i = 0; i < pixels.size(); ++i) {
    std::fprintf(out, "%s0x%08X,", i % 8 == 0 ? "\n    " : " ", static_cast<unsigned>(pixels[i]));
  }
  std::fprintf(out, "\n};\n");
  if (std::fclose(out) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
