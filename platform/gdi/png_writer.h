// Writes a pixel buffer (0x00RRGGBB per pixel, as surfaces hold them) to a PNG
// file, for tests, tools and the headless host. Depends on libpng.
#pragma once

#include <cstdint>

// Writes an 8-bit RGB PNG. The file is written beside the target under a
// temporary name and renamed into place, so on any failure (bad size, unwritable
// directory, full disk) it returns false and leaves no partial file and the
// previous file, if any, untouched.
bool WritePixelsPng(const uint32_t* pixels, int width, int height, int stridePixels,
                    const char* path);
