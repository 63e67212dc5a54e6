// Scaling on a scaled desktop. See sdl_scale.h.
//
// On Wayland, SDL 2.26 draws a window that does not ask for high DPI at a
// buffer scale of 1, and the compositor stretches it by the output's scale:
// that is already what Windows does for a program that is not DPI-aware, so
// the host adds nothing of its own there unless KADENZO_SCALE asks for it.
#include "sdl_scale.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double BASE_DPI = 96.0;
// Desktops offer scales in steps of a quarter; a stray Xft.dpi of 98 should
// not blur the window for a 2 % difference.
constexpr double SCALE_STEP = 0.25;
// Room for the error of a product in doubles, so that 3 x 1.1 is 3.3 and
// not 3.2999.
constexpr double ROUNDING_SLACK = 1e-9;
// Fixed-point weights of the filter: 8 bits.
constexpr uint32_t WEIGHT_ONE = 256;
constexpr uint32_t RED_BLUE = 0x00FF00FF;
constexpr uint32_t GREEN = 0x0000FF00;

bool IsInteger(double scale) {
  return std::fabs(scale - std::round(scale)) < 1e-9;
}

// a + (b - a) * weight / 256 for the three channels at once: red and blue
// share one multiplication, green takes another.
uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight) {
  const uint32_t keep = WEIGHT_ONE - weight;
  const uint32_t redBlue = (((a & RED_BLUE) * keep + (b & RED_BLUE) * weight) >> 8) & RED_BLUE;
  const uint32_t green = (((a & GREEN) * keep + (b & GREEN) * weight) >> 8) & GREEN;
  return redBlue | green;
}

// The source position of a device pixel's centre, for the filter: its left
// (or upper) neighbour and the weight of the next one.
void FilterPosition(int device, double scale, int length, int* index, uint32_t* weight) {
  const double position = (device + 0.5) / scale - 0.5;
  if (position <= 0) {
    *index = 0;
    *weight = 0;
    return;
  }
  const int left = static_cast<int>(position);
  if (left >= length - 1) {
    *index = length - 1;
    *weight = 0;
    return;
  }
  *index = left;
  *weight = static_cast<uint32_t>(std::lround((position - left) * WEIGHT_ONE));
}

void ReplicatePixels(const uint32_t* src, int width, int height, int srcStride, int factor,
                     const DeviceArea& area, uint32_t* dst, int dstStride) {
  const size_t columns = static_cast<size_t>(area.right - area.left);
  // Source columns whose copies all fit take the loop without bounds checks.
  const int whole = std::min(width, area.right / factor);
  for (int y = area.top; y < area.bottom;) {
    // The device rows of one source row: the first is made, the others copied.
    const int sourceRow = y / factor;
    const int rowsEnd = std::min(area.bottom, (sourceRow + 1) * factor);
    const uint32_t* row = src + static_cast<ptrdiff_t>(std::min(sourceRow, height - 1)) * srcStride;
    uint32_t* out = dst + static_cast<ptrdiff_t>(y - area.top) * dstStride;
    uint32_t* next = out;
    // Part of a column up to the first whole one.
    int x = area.left;
    for (; x < area.right && x % factor != 0; ++x) {
      *next++ = row[std::min(x / factor, width - 1)];
    }
    int column = x / factor;
    if (factor == 2) {
      for (; column < whole; ++column) {
        next[0] = next[1] = row[column];
        next += 2;
      }
    } else {
      for (; column < whole; ++column) {
        std::fill_n(next, factor, row[column]);
        next += factor;
      }
    }
    // The device pixels left: part of a column, then past the picture's
    // right edge its last column.
    for (x = std::max(x, column * factor); x < area.right; ++x) {
      *next++ = row[std::min(x / factor, width - 1)];
    }
    for (int copy = y + 1; copy < rowsEnd; ++copy) {
      std::memcpy(dst + static_cast<ptrdiff_t>(copy - area.top) * dstStride, out,
                  columns * sizeof(uint32_t));
    }
    y = rowsEnd;
  }
}

// One source row filtered across the area's columns.
void FilterRow(const uint32_t* row, const PixelScaler& scaler, uint32_t* out, size_t columns) {
  for (size_t x = 0; x < columns; ++x) {
    const int left = scaler.columnIndex[x];
    const uint32_t weight = scaler.columnWeight[x];
    out[x] = weight == 0 ? row[left] : Blend(row[left], row[left + 1], weight);
  }
}

void FilterPixels(const uint32_t* src, int width, int height, int srcStride, double scale,
                  const DeviceArea& area, uint32_t* dst, int dstStride, PixelScaler* scaler) {
  const size_t columns = static_cast<size_t>(area.right - area.left);
  scaler->columnIndex.resize(columns);
  scaler->columnWeight.resize(columns);
  scaler->rowAbove.resize(columns);
  scaler->rowBelow.resize(columns);
  for (size_t x = 0; x < columns; ++x) {
    FilterPosition(area.left + static_cast<int>(x), scale, width, &scaler->columnIndex[x],
                   &scaler->columnWeight[x]);
  }
  // Each source row is filtered across once, however many device rows use it.
  scaler->rowAboveIndex = -1;
  scaler->rowBelowIndex = -1;
  for (int y = area.top; y < area.bottom; ++y) {
    int above = 0;
    uint32_t weight = 0;
    FilterPosition(y, scale, height, &above, &weight);
    const int below = weight == 0 ? above : above + 1;
    if (scaler->rowAboveIndex != above) {
      if (scaler->rowBelowIndex == above) {
        std::swap(scaler->rowAbove, scaler->rowBelow);
        std::swap(scaler->rowAboveIndex, scaler->rowBelowIndex);
      } else {
        FilterRow(src + static_cast<ptrdiff_t>(above) * srcStride, *scaler, scaler->rowAbove.data(),
                  columns);
        scaler->rowAboveIndex = above;
      }
    }
    uint32_t* out = dst + static_cast<ptrdiff_t>(y - area.top) * dstStride;
    if (weight == 0) {
      std::memcpy(out, scaler->rowAbove.data(), columns * sizeof(uint32_t));
      continue;
    }
    if (scaler->rowBelowIndex != below) {
      FilterRow(src + static_cast<ptrdiff_t>(below) * srcStride, *scaler, scaler->rowBelow.data(),
                columns);
      scaler->rowBelowIndex = below;
    }
    for (size_t x = 0; x < columns; ++x) {
      out[x] = Blend(scaler->rowAbove[x], scaler->rowBelow[x], weight);
    }
  }
}

double ScaleFromEnvironment(bool* set) {
  const char* text = std::getenv("KADENZO_SCALE");
  *set = text != nullptr && text[0] != '\0';
  if (!*set) {
    return 0;
  }
  const double scale = ScaleFromText(text);
  if (scale == 0) {
    std::fprintf(stderr, "kadenzo: KADENZO_SCALE \"%s\" is not a factor from %g to %g; ignored\n",
                 text, MIN_SCALE, MAX_SCALE);
    *set = false;
  }
  return scale;
}

}  // namespace

double ScaleFromText(const char* text) {
  if (!text) {
    return 0;
  }
  char* end = nullptr;
  const double scale = std::strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(scale) || scale < MIN_SCALE ||
      scale > MAX_SCALE) {
    return 0;
  }
  return scale;
}

double ScaleFromResources(const char* resources) {
  if (!resources) {
    return 1;
  }
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  if (!database) {
    return 1;
  }
  double scale = 1;
  char* type = nullptr;
  XrmValue value = {};
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
    char* end = nullptr;
    const double dpi = std::strtod(value.addr, &end);
    if (end != value.addr && std::isfinite(dpi) && dpi > BASE_DPI) {
      scale =
          std::clamp(std::round(dpi / BASE_DPI / SCALE_STEP) * SCALE_STEP, MIN_SCALE, MAX_SCALE);
    }
  }
  XrmDestroyDatabase(database);
  return scale;
}

double DesktopScale(bool x11, const char* x11Resources) {
  bool set = false;
  const double scale = ScaleFromEnvironment(&set);
  if (set) {
    return scale;
  }
  // Xft.dpi as the desktop set it in the root window's resources.
  return x11 ? ScaleFromResources(x11Resources) : 1;
}

// Device lengths are cut to whole pixels; layer lengths round up, so that a
// layer picture of a window's layer size always covers the whole window, and
// a length taken there and back comes out as it went in.
int DeviceLength(int layerLength, double scale) {
  return static_cast<int>(std::floor(layerLength * scale + ROUNDING_SLACK));
}

int LayerLength(int deviceLength, double scale) {
  return static_cast<int>(std::ceil(deviceLength / scale - ROUNDING_SLACK));
}

int LayerCoordinate(int deviceCoordinate, double scale) {
  return static_cast<int>(std::floor(deviceCoordinate / scale + ROUNDING_SLACK));
}

void ScalePixels(const uint32_t* src, int width, int height, int srcStridePixels, double scale,
                 uint32_t* dst, int deviceWidth, int deviceHeight, int dstStridePixels,
                 PixelScaler* scaler) {
  ScalePixelArea(src, width, height, srcStridePixels, scale,
                 DeviceArea{0, 0, deviceWidth, deviceHeight}, dst, dstStridePixels, scaler);
}

void ScalePixelArea(const uint32_t* src, int width, int height, int srcStridePixels, double scale,
                    const DeviceArea& area, uint32_t* dst, int dstStridePixels,
                    PixelScaler* scaler) {
  if (width <= 0 || height <= 0 || area.left < 0 || area.top < 0 || area.right <= area.left ||
      area.bottom <= area.top) {
    return;
  }
  if (IsInteger(scale)) {
    ReplicatePixels(src, width, height, srcStridePixels, static_cast<int>(std::round(scale)), area,
                    dst, dstStridePixels);
  } else {
    FilterPixels(src, width, height, srcStridePixels, scale, area, dst, dstStridePixels, scaler);
  }
}
