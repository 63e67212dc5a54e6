// gdi_compare: draws every case of the shared table through the layer and
// compares it, pixel by pixel, with the picture the Windows probe drew with
// Wine's gdi32 (see gdi_probe.cpp):
//
//   gdi_compare WINE_FOLDER OUT_FOLDER
//
// Text is left out of the comparison (fonts differ), and DrawEdge's colours
// are compared by the system colour each pixel shows, since Wine's colour
// scheme is not the layer's classic one. For a case that differs it writes
// OUT_FOLDER/<case>-layer.png, -wine.png and -diff.png (differing pixels red,
// text that is not compared dark grey) and names the case. Prints one line
// per differing case and a total; exit code 0 when no case differs, 1 when
// one does, 2 on bad arguments or a missing picture.
// Depends on the case table, the layer's surfaces and PNG writer.
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "gdi/gdi_internal.h"
#include "gdi/png_writer.h"
#include "gdi/surface.h"
#include "gdi_cases.h"
#include "picture_file.h"

namespace {

constexpr uint32_t DIFF_PIXEL = 0xff0000u;
constexpr uint32_t MASK_PIXEL = 0x404040u;

// The system colours DrawEdge paints with.
const int EDGE_COLOURS[] = {COLOR_3DDKSHADOW, COLOR_3DSHADOW, COLOR_3DHILIGHT, COLOR_3DLIGHT,
                            COLOR_BTNFACE};

bool InRect(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Wine's value for each system colour index, from the probe's syscolours.txt.
bool ReadSystemColours(const std::string& path, std::map<int, uint32_t>* out) {
  std::ifstream in(path);
  int index = 0;
  std::string hex;
  while (in >> index >> hex) {
    (*out)[index] = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
  }
  return !out->empty();
}

uint32_t LayerPixel(COLORREF c) {
  return (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}

// Wine's picture with its edge colours replaced by the layer's colours for
// the same system colour index.
void MapEdgeColours(const std::map<int, uint32_t>& wineColours, Picture* wine) {
  for (uint32_t& p : wine->pixels) {
    for (int index : EDGE_COLOURS) {
      auto it = wineColours.find(index);
      if (it != wineColours.end() && it->second == p) {
        p = LayerPixel(GdiSystemColour(index));
        break;
      }
    }
  }
}

// Draws the case through the layer, as the probe does through Win32, and as
// a window's paint draws: batched, drawn when the DC goes.
std::vector<uint32_t> DrawLayer(const GdiCase& c) {
  std::vector<uint32_t> pixels(static_cast<size_t>(c.width) * c.height, CASE_PAPER);
  HDC dc = CreateSurfaceDC(pixels.data(), c.width, c.height, c.width);
  SetSurfaceBatching(dc, true);
  gdiBatchMinPixels = 0;  // however small the case
  SetSurfaceOrigin(dc, c.origin.x, c.origin.y);
  c.draw(dc, c);
  DeleteDC(dc);
  return pixels;
}

void WriteFailure(const std::string& folder, const GdiCase& c, const std::vector<uint32_t>& layer,
                  const Picture& wine) {
  std::vector<uint32_t> diff(layer.size());
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      size_t i = static_cast<size_t>(y) * c.width + x;
      uint32_t p = wine.pixels[i];
      // Matching pixels stay visible, faded towards white.
      uint32_t faded = ((((p >> 16) & 0xff) + 3 * 255) / 4) << 16 |
                       ((((p >> 8) & 0xff) + 3 * 255) / 4) << 8 | (((p & 0xff) + 3 * 255) / 4);
      diff[i] = InRect(c.textMask, x, y) ? MASK_PIXEL : layer[i] != p ? DIFF_PIXEL : faded;
    }
  }
  std::string base = folder + "/" + c.name;
  WritePixelsPng(layer.data(), c.width, c.height, c.width, (base + "-layer.png").c_str());
  WritePixelsPng(wine.pixels.data(), c.width, c.height, c.width, (base + "-wine.png").c_str());
  WritePixelsPng(diff.data(), c.width, c.height, c.width, (base + "-diff.png").c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: gdi_compare WINE_FOLDER OUT_FOLDER\n");
    return 2;
  }
  std::string wineFolder = argv[1];
  std::string outFolder = argv[2];
  std::map<int, uint32_t> wineColours;
  if (!ReadSystemColours(wineFolder + "/syscolours.txt", &wineColours)) {
    fprintf(stderr, "gdi_compare: no syscolours.txt in %s\n", wineFolder.c_str());
    return 2;
  }
  int differing = 0;
  long totalPixels = 0;
  for (const GdiCase& c : GdiCases()) {
    Picture wine;
    if (!ReadPicture(wineFolder + "/" + c.name + ".ppm", &wine) || wine.width != c.width ||
        wine.height != c.height) {
      fprintf(stderr, "gdi_compare: no picture of %s from the probe\n", c.name.c_str());
      return 2;
    }
    if (c.draw == nullptr) {
      continue;
    }
    if (c.name.rfind("drawedge_", 0) == 0) {
      MapEdgeColours(wineColours, &wine);
    }
    std::vector<uint32_t> layer = DrawLayer(c);
    long count = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        size_t i = static_cast<size_t>(y) * c.width + x;
        if (!InRect(c.textMask, x, y) && layer[i] != wine.pixels[i]) {
          ++count;
        }
      }
    }
    if (count != 0) {
      ++differing;
      totalPixels += count;
      printf("DIFFERS %s: %ld pixels (%s-diff.png)\n", c.name.c_str(), count, c.name.c_str());
      WriteFailure(outFolder, c, layer, wine);
    }
  }
  printf("gdi_compare: %zu cases, %d differ from Wine, %ld pixels in all\n", GdiCases().size(),
         differing, totalPixels);
  return differing == 0 ? 0 : 1;
}
