// The program's icon on its windows. See sdl_icon.h.
//
// The build turns the 48-pixel PNG of the desktop icon into a byte array
// (program_icon_png.cpp, generated), so the program needs no file at run time
// and the window shows the same picture as the menu entry.
#include "sdl_icon.h"

#include <SDL2/SDL.h>
#include <png.h>

#include <cstddef>
#include <cstdint>
#include <vector>

extern const unsigned char PROGRAM_ICON_PNG[];
extern const size_t PROGRAM_ICON_PNG_SIZE;

namespace {

// Decoded once: the pixels as 0xAARRGGBB, with their size.
struct IconPixels {
  std::vector<uint32_t> pixels;
  int width = 0;
  int height = 0;
};

IconPixels DecodeIcon() {
  IconPixels icon;
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, PROGRAM_ICON_PNG, PROGRAM_ICON_PNG_SIZE)) {
    return icon;
  }
  // BGRA bytes are 0xAARRGGBB words on a little-endian machine; SDL is told
  // the byte order below, so the word order does not matter.
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return icon;
  }
  icon.pixels = std::move(pixels);
  icon.width = static_cast<int>(image.width);
  icon.height = static_cast<int>(image.height);
  return icon;
}

}  // namespace

void SetProgramIcon(SDL_Window* window) {
  static const IconPixels icon = DecodeIcon();
  if (!window || icon.pixels.empty()) {
    return;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(icon.pixels.data()), icon.width, icon.height, 32,
      icon.width * static_cast<int>(sizeof(uint32_t)), SDL_PIXELFORMAT_BGRA32);
  if (!surface) {
    return;
  }
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}
