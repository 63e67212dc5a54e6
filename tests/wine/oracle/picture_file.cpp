// See picture_file.h.
#include "picture_file.h"

#include <cstdio>
#include <memory>

namespace {

// Closes the file when a File goes out of scope, so each early return below releases it.
struct FileCloser {
  void operator()(FILE* f) const { fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// A picture larger than any case is taken for a broken file.
constexpr int MAX_SIDE = 4096;

}  // namespace

bool WritePicture(const std::string& path, const uint32_t* pixels, int width, int height,
                  int stridePixels) {
  File f(fopen(path.c_str(), "wb"));
  if (!f) {
    return false;
  }
  // Binary PPM header with 8-bit channels, the exact form ReadPicture accepts.
  fprintf(f.get(), "P6\n%d %d\n255\n", width, height);
  std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    const uint32_t* p = pixels + static_cast<size_t>(y) * stridePixels;
    for (int x = 0; x < width; ++x) {
      // Three bytes per pixel, red first; the top byte is dropped. 0x00A0B0C0 becomes A0 B0 C0.
      row[3 * x] = static_cast<unsigned char>(p[x] >> 16);
      row[3 * x + 1] = static_cast<unsigned char>(p[x] >> 8);
      row[3 * x + 2] = static_cast<unsigned char>(p[x]);
    }
    if (fwrite(row.data(), 1, row.size(), f.get()) != row.size()) {
      return false;
    }
  }
  // The deleter ignores fclose's result, so this flush is the last chance to notice a buffered
  // write error.
  return fflush(f.get()) == 0;
}

bool ReadPicture(const std::string& path, Picture* out) {
  File f(fopen(path.c_str(), "rb"));
  if (!f) {
    return false;
  }
  int width = 0;
  int height = 0;
  int maxValue = 0;
  // Only 255 as the maximum is accepted, so each channel is one byte. The single fgetc consumes
  // the one separator before the binary data.
  if (fscanf(f.get(), "P6 %d %d %d", &width, &height, &maxValue) != 3 || maxValue != 255 ||
      width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE ||
      fgetc(f.get()) != '\n') {
    return false;
  }
  std::vector<unsigned char> bytes(static_cast<size_t>(width) * height * 3);
  // A truncated file fails here; bytes past the pixels are ignored.
  if (fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) {
    return false;
  }
  // *out is only changed once the whole file has been read.
  out->width = width;
  out->height = height;
  out->pixels.resize(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < out->pixels.size(); ++i) {
    out->pixels[i] =
        (uint32_t{bytes[3 * i]} << 16) | (uint32_t{bytes[3 * i + 1]} << 8) | bytes[3 * i + 2];
  }
  return true;
}
