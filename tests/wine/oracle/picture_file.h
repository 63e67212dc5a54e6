// Pictures as binary PPM (P6) files: how the probe hands Wine's pixels to the
// comparer. Pixels are 0x00RRGGBB, as both a 32-bit DIB section and a layer
// surface hold them. Depends on the C++ standard library only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // row after row, no padding
};

// Writes the pixels (stridePixels apart row to row); false on any failure.
bool WritePicture(const std::string& path, const uint32_t* pixels, int width, int height,
                  int stridePixels);

// Reads a file WritePicture wrote; false when it is missing or malformed.
bool ReadPicture(const std::string& path, Picture* out);
