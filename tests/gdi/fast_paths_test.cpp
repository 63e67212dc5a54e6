// The layer's fast paths (memset and whole-block fills, hatch rows, straight
// cosmetic lines, the kept shapes of short wide lines drawn unclipped) give
// exactly the pixels of the general paths: random scenes of calls are drawn
// through both and compared.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "gdi/gdi_internal.h"
#include "test_surface.h"

namespace {

struct Scene {
  int width;
  int height;
  int extraStride;
  int originX;
  int originY;
  bool clipped;
  RECT clip;
  std::mt19937 random;
};

int Pick(std::mt19937& random, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(random);
}

COLORREF PickColour(std::mt19937& random) {
  // Colours whose four pixel bytes are equal (memset) as well as others.
  static const COLORREF colours[] = {RGB(0, 0, 0),       RGB(255, 255, 255), RGB(184, 184, 184),
                                     RGB(12, 200, 90),   RGB(255, 0, 0),     RGB(1, 1, 1),
                                     RGB(128, 128, 128), RGB(0, 0, 255)};
  return colours[Pick(random, 0, 7)];
}

// Draws a scene's calls on a fresh surface, with the fast paths on or off.
std::vector<uint32_t> Draw(Scene scene, bool fast) {
  gdiFastPaths = fast;
  std::mt19937& random = scene.random;
  TestSurface s(scene.width, scene.height, PX_PAPER, scene.extraStride);
  SetSurfaceOrigin(s.dc, scene.originX, scene.originY);
  if (scene.clipped) {
    SetSurfaceClip(s.dc, &scene.clip);
  }
  std::vector<HGDIOBJ> objects;
  const int w = scene.width;
  const int h = scene.height;
  auto coord = [&](int extent) {
    // Mostly near the surface, now and then far outside it.
    return Pick(random, 0, 9) == 0 ? Pick(random, -5000, 5000) : Pick(random, -8, extent + 8);
  };
  for (int call = 0; call < 40; ++call) {
    switch (Pick(random, 0, 5)) {
      case 0: {
        HBRUSH brush = CreateSolidBrush(PickColour(random));
        objects.push_back(brush);
        RECT r = Pick(random, 0, 2) == 0
                     ? RECT{-scene.originX, -scene.originY, w - scene.originX, h - scene.originY}
                     : RECT{coord(w), coord(h), coord(w), coord(h)};
        FillRect(s.dc, &r, brush);
        break;
      }
      case 1: {
        HBRUSH brush =
            CreateHatchBrush(Pick(random, HS_HORIZONTAL, HS_DIAGCROSS), PickColour(random));
        objects.push_back(brush);
        SetBkMode(s.dc, Pick(random, 0, 1) == 0 ? OPAQUE : TRANSPARENT);
        SetBkColor(s.dc, PickColour(random));
        RECT r = {coord(w), coord(h), coord(w), coord(h)};
        FillRect(s.dc, &r, brush);
        break;
      }
      case 2:
      case 3: {
        // Wide pens mostly, as the curves; short steps as they draw them.
        int style = Pick(random, 0, 2) == 0 ? Pick(random, PS_SOLID, PS_DASHDOTDOT) : PS_SOLID;
        HPEN pen = CreatePen(style, Pick(random, 0, 7), PickColour(random));
        objects.push_back(pen);
        SelectObject(s.dc, pen);
        SetBkMode(s.dc, Pick(random, 0, 1) == 0 ? OPAQUE : TRANSPARENT);
        MoveToEx(s.dc, coord(w), coord(h), nullptr);
        for (int segment = Pick(random, 1, 12); segment > 0; --segment) {
          POINT p{};
          MoveToEx(s.dc, 0, 0, &p);
          MoveToEx(s.dc, p.x, p.y, nullptr);
          switch (Pick(random, 0, 3)) {
            case 0:  // a curve's step
              LineTo(s.dc, p.x + Pick(random, -1, 1), p.y + Pick(random, -12, 12));
              break;
            case 1:  // vertical
              LineTo(s.dc, p.x, coord(h));
              break;
            case 2:  // horizontal
              LineTo(s.dc, coord(w), p.y);
              break;
            default:
              LineTo(s.dc, coord(w), coord(h));
          }
        }
        break;
      }
      case 4: {
        HPEN pen = CreatePen(Pick(random, PS_SOLID, PS_DASHDOTDOT), Pick(random, 0, 4),
                             PickColour(random));
        objects.push_back(pen);
        SelectObject(s.dc, pen);
        Rectangle(s.dc, coord(w), coord(h), coord(w), coord(h));
        break;
      }
      default:
        PatBlt(s.dc, coord(w), coord(h), Pick(random, -40, 40), Pick(random, -40, 40),
               Pick(random, 0, 1) == 0 ? WHITENESS : BLACKNESS);
    }
    SelectObject(s.dc, GetStockObject(BLACK_PEN));
  }
  for (HGDIOBJ o : objects) {
    DeleteObject(o);
  }
  gdiFastPaths = true;
  return s.pixels;
}

TEST(FastPaths, GiveThePixelsOfTheGeneralPaths) {
  std::mt19937 seeds(20261213);
  for (int scene = 0; scene < 300; ++scene) {
    Scene sc{};
    sc.random.seed(seeds());
    sc.width = Pick(sc.random, 1, 90);
    sc.height = Pick(sc.random, 1, 70);
    sc.extraStride = Pick(sc.random, 0, 1) == 0 ? 0 : Pick(sc.random, 1, 9);
    sc.originX = Pick(sc.random, 0, 3) == 0 ? Pick(sc.random, -20, 20) : 0;
    sc.originY = Pick(sc.random, 0, 3) == 0 ? Pick(sc.random, -20, 20) : 0;
    sc.clipped = Pick(sc.random, 0, 2) == 0;
    sc.clip = RECT{Pick(sc.random, -5, sc.width), Pick(sc.random, -5, sc.height),
                   Pick(sc.random, 0, sc.width + 5), Pick(sc.random, 0, sc.height + 5)};
    std::vector<uint32_t> general = Draw(sc, false);
    std::vector<uint32_t> fast = Draw(sc, true);
    ASSERT_EQ(fast, general) << "scene " << scene << ", " << sc.width << " x " << sc.height;
  }
}

}  // namespace
