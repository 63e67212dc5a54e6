// PNG output through libpng (see png_writer.h).
//
// libpng reports errors by longjmp, so the function that drives it owns no
// C++ objects with destructors; its buffers are plain malloc'd memory freed on
// both paths. The file goes to "<path>.tmp-XXXXXX" first and is renamed into
// place only once complete. Depends on libpng and POSIX (mkstemp, rename).
#include "png_writer.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Larger pictures than this are refused rather than risk size overflows.
constexpr int MAX_PNG_SIDE = 1 << 15;

bool WriteToStream(FILE* file, const uint32_t* pixels, int width, int height, int stride,
                   unsigned char* row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) {
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const uint32_t* src = pixels + static_cast<ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<unsigned char>(src[x] >> 16);
      row[3 * x + 1] = static_cast<unsigned char>(src[x] >> 8);
      row[3 * x + 2] = static_cast<unsigned char>(src[x]);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePixelsPng(const uint32_t* pixels, int width, int height, int stridePixels,
                    const char* path) {
  if (pixels == nullptr || path == nullptr || width <= 0 || height <= 0 || width > MAX_PNG_SIDE ||
      height > MAX_PNG_SIDE || stridePixels < width) {
    return false;
  }
  size_t pathLength = std::strlen(path);
  static const char SUFFIX[] = ".tmp-XXXXXX";
  char* temporary = static_cast<char*>(std::malloc(pathLength + sizeof(SUFFIX)));
  unsigned char* row = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(width) * 3));
  if (temporary == nullptr || row == nullptr) {
    std::free(temporary);
    std::free(row);
    return false;
  }
  std::memcpy(temporary, path, pathLength);
  std::memcpy(temporary + pathLength, SUFFIX, sizeof(SUFFIX));
  bool ok = false;
  int fd = mkstemp(temporary);
  if (fd >= 0) {
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
      close(fd);
    } else {
      ok = WriteToStream(file, pixels, width, height, stridePixels, row);
      ok = (std::fflush(file) == 0) && ok;
      ok = (std::fclose(file) == 0) && ok;
    }
    // mkstemp makes the file private; a picture is meant to be shared.
    if (ok) {
      mode_t mask = umask(0);
      umask(mask);
      ok = chmod(temporary, 0666 & ~mask) == 0;
    }
    if (ok) {
      ok = std::rename(temporary, path) == 0;
    }
    if (!ok) {
      std::remove(temporary);
    }
  }
  std::free(temporary);
  std::free(row);
  return ok;
}
