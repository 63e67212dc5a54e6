// Scaling on a scaled desktop, as Windows does for a program that is not
// DPI-aware: the layer keeps painting 96-DPI pixels, and the host stretches
// them by the desktop's factor on the way to the screen and maps mouse
// positions and sizes back.
//
// The factor comes from KADENZO_SCALE when it is set, else from Xft.dpi in the
// X resource database on X11, else from SDL's display modes on Wayland, and is
// 1 elsewhere. Integer factors replicate pixels (sharp); fractional ones filter
// bilinearly (smooth), as the desktop's compositor would. Factors run from 1 to
// MAX_SCALE; Windows never scales a window down.
// Depends on SDL2 and, for the resource database, Xlib.
#pragma once

#include <cstdint>
#include <vector>

constexpr double MIN_SCALE = 1.0;
constexpr double MAX_SCALE = 4.0;

// The factor KADENZO_SCALE asks for: a decimal number from 1 to MAX_SCALE,
// or 0 when text is not one.
double ScaleFromText(const char* text);
// The factor for the X resource database text resources (the root window's
// RESOURCE_MANAGER): Xft.dpi / 96 to the nearest quarter, as the desktop's
// settings offer them, at least 1; 1 when Xft.dpi is missing or unreadable.
double ScaleFromResources(const char* resources);
// The desktop's factor, read once the SDL video driver runs (see above);
// x11Resources is the resource database text of an X connection (null when
// there is none). Prints one line to stderr when KADENZO_SCALE holds
// something unusable.
double DesktopScale(bool x11, const char* x11Resources);

// Device pixels for a length of layer pixels, cut to whole pixels.
int DeviceLength(int layerLength, double scale);
// Layer pixels for a length of device pixels, rounded up (the inverse of
// DeviceLength).
int LayerLength(int deviceLength, double scale);
// The layer pixel under a device pixel.
int LayerCoordinate(int deviceCoordinate, double scale);

// Per-window buffers for the fractional filter, kept so that a paint at an
// unchanged size allocates nothing.
struct PixelScaler {
  std::vector<int> columnIndex;        // left source column of each device column
  std::vector<uint32_t> columnWeight;  // weight of the right neighbour, 0..256
  std::vector<uint32_t> rowAbove;      // the two source rows filtered across
  std::vector<uint32_t> rowBelow;
  std::vector<uint32_t> converted;  // device pixels, when the surface is not 0x00RRGGBB
  int rowAboveIndex = -1;
  int rowBelowIndex = -1;
};

// Stretches a layer picture (0x00RRGGBB) by scale into device pixels: the
// device rectangle deviceWidth x deviceHeight at the top left of dst.
// Layer pixels past the picture's edge repeat its last row and column.
void ScalePixels(const uint32_t* src, int width, int height, int srcStridePixels, double scale,
                 uint32_t* dst, int deviceWidth, int deviceHeight, int dstStridePixels,
                 PixelScaler* scaler);

// Device pixels [left, right) x [top, bottom).
struct DeviceArea {
  int left;
  int top;
  int right;
  int bottom;
};

// Stretches only the device pixels of area, each exactly as ScalePixels
// makes it, into dst, which holds the area's top left pixel: a change to a
// small part of the picture costs only that part.
void ScalePixelArea(const uint32_t* src, int width, int height, int srcStridePixels, double scale,
                    const DeviceArea& area, uint32_t* dst, int dstStridePixels,
                    PixelScaler* scaler);
