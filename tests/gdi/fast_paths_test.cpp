// The layer's fast paths (memset and whole-block fills, hatch rows, straight
// cosmetic lines, the kept shapes of short wide lines drawn unclipped) and
// batched drawing (calls recorded, then drawn band by band, repeating rows
// copied from a template) give exactly the pixels of the general paths drawn
// at once: random scenes of calls are drawn each way and compared, pixels
// and the values read back in between.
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

enum class Mode { GENERAL, FAST, BATCHED };

struct Drawn {
  std::vector<uint32_t> pixels;
  std::vector<COLORREF> reads;  // GetPixel's answers along the way
};

// Draws a scene's calls on a fresh surface: through the general paths, the
// fast paths, or the fast paths of a batching DC.
Drawn Draw(Scene scene, Mode mode) {
  gdiFastPaths = mode != Mode::GENERAL;
  const int64_t batchMinPixels = gdiBatchMinPixels;
  gdiBatchMinPixels = 0;  // small surfaces batch too
  std::mt19937& random = scene.random;
  TestSurface s(scene.width, scene.height, PX_PAPER, scene.extraStride);
  SetSurfaceBatching(s.dc, mode == Mode::BATCHED);
  SetSurfaceOrigin(s.dc, scene.originX, scene.originY);
  if (scene.clipped) {
    SetSurfaceClip(s.dc, &scene.clip);
  }
  std::vector<COLORREF> reads;
  std::vector<HGDIOBJ> objects;
  const int w = scene.width;
  const int h = scene.height;
  auto coord = [&](int extent) {
    // Mostly near the surface, now and then far outside it.
    return Pick(random, 0, 9) == 0 ? Pick(random, -5000, 5000) : Pick(random, -8, extent + 8);
  };
  auto invertSomething = [&] {
    RECT r = {coord(w), coord(h), coord(w), coord(h)};
    InvertRect(s.dc, &r);
  };
  for (int call = 0; call < 40; ++call) {
    switch (Pick(random, 0, 11)) {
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
      case 5:
        PatBlt(s.dc, coord(w), coord(h), Pick(random, -40, 40), Pick(random, -40, 40),
               Pick(random, 0, 1) == 0 ? WHITENESS : BLACKNESS);
        break;
      case 6: {
        // A background and a grid over it, as a chart begins: rows that
        // repeat, unless a line or a fill ends part-way.
        if (Pick(random, 0, 1) == 0) {
          invertSomething();  // draws at once: the next call starts a batch
        }
        HBRUSH ground =
            Pick(random, 0, 3) == 0
                ? CreateHatchBrush(Pick(random, HS_HORIZONTAL, HS_DIAGCROSS), PickColour(random))
                : CreateSolidBrush(PickColour(random));
        objects.push_back(ground);
        SetBkMode(s.dc, Pick(random, 0, 3) == 0 ? TRANSPARENT : OPAQUE);
        RECT all = Pick(random, 0, 2) == 0
                       ? RECT{coord(w), coord(h), coord(w), coord(h)}
                       : RECT{-scene.originX, -scene.originY, w - scene.originX, h - scene.originY};
        FillRect(s.dc, &all, ground);
        HPEN pen = CreatePen(Pick(random, PS_SOLID, PS_DASHDOTDOT), Pick(random, 0, 1),
                             PickColour(random));
        objects.push_back(pen);
        SelectObject(s.dc, pen);
        SetBkMode(s.dc, Pick(random, 0, 1) == 0 ? OPAQUE : TRANSPARENT);
        int step = Pick(random, 1, 12);
        bool whole = Pick(random, 0, 1) == 0;
        for (int x = Pick(random, -3, step); x < w + 3; x += step) {
          int top = whole ? -scene.originY : coord(h);
          int bottom = whole ? h - scene.originY : coord(h);
          MoveToEx(s.dc, x, Pick(random, 0, 1) == 0 ? top : bottom, nullptr);
          LineTo(s.dc, x, Pick(random, 0, 1) == 0 ? bottom : top);
          if (Pick(random, 0, 30) == 0) {
            HBRUSH band = CreateHatchBrush(HS_BDIAGONAL, PickColour(random));
            objects.push_back(band);
            RECT r = {x + 1, top, x + step, bottom};
            FillRect(s.dc, &r, band);
          }
        }
        break;
      }
      case 7:
        invertSomething();
        break;
      case 8: {
        int x = coord(w);
        int y = coord(h);
        reads.push_back(GetPixel(s.dc, x, y));
        SetPixel(s.dc, x + 1, y, PickColour(random));
        break;
      }
      case 9:
        SetBkMode(s.dc, Pick(random, 0, 1) == 0 ? OPAQUE : TRANSPARENT);
        SetTextColor(s.dc, PickColour(random));
        TextOutA(s.dc, coord(w), coord(h), "Wq", 2);
        break;
      case 10: {
        // Calls made under a narrower clip, then the clip restored.
        int level = SaveDC(s.dc);
        IntersectClipRect(s.dc, coord(w), coord(h), coord(w), coord(h));
        HPEN pen = CreatePen(PS_SOLID, Pick(random, 0, 5), PickColour(random));
        objects.push_back(pen);
        SelectObject(s.dc, pen);
        MoveToEx(s.dc, coord(w), coord(h), nullptr);
        LineTo(s.dc, coord(w), coord(h));
        RECT r = {coord(w), coord(h), coord(w), coord(h)};
        FillRect(s.dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        RestoreDC(s.dc, level);
        break;
      }
      default: {
        // A second DC over the same pixels, with its own origin.
        HDC other = CreateSurfaceDC(s.pixels.data(), s.width, s.height, s.stride);
        SetSurfaceBatching(other, mode == Mode::BATCHED);
        SetSurfaceOrigin(other, Pick(random, -9, 9), Pick(random, -9, 9));
        HBRUSH brush =
            CreateHatchBrush(Pick(random, HS_HORIZONTAL, HS_DIAGCROSS), PickColour(random));
        RECT r = {coord(w), coord(h), coord(w), coord(h)};
        FillRect(other, &r, brush);
        MoveToEx(other, coord(w), coord(h), nullptr);
        LineTo(other, coord(w), coord(h));
        if (Pick(random, 0, 1) == 0) {
          reads.push_back(GetPixel(s.dc, coord(w), coord(h)));
        }
        DeleteDC(other);
        DeleteObject(brush);
      }
    }
    SelectObject(s.dc, GetStockObject(BLACK_PEN));
  }
  // Objects deleted while calls that used them wait to be drawn.
  for (HGDIOBJ o : objects) {
    DeleteObject(o);
  }
  GdiFlush();
  gdiFastPaths = true;
  gdiBatchMinPixels = batchMinPixels;
  return Drawn{s.pixels, reads};
}

TEST(FastPaths, GiveThePixelsOfTheGeneralPaths) {
  std::mt19937 seeds(20261213);
  for (int scene = 0; scene < 300; ++scene) {
    Scene sc{};
    sc.random.seed(seeds());
    // Now and then a surface wide and high enough for several bands of
    // rows and for rows that repeat.
    bool large = scene % 10 == 0;
    sc.width = large ? Pick(sc.random, 1000, 2500) : Pick(sc.random, 1, 90);
    sc.height = large ? Pick(sc.random, 100, 240) : Pick(sc.random, 1, 70);
    sc.extraStride = Pick(sc.random, 0, 1) == 0 ? 0 : Pick(sc.random, 1, 9);
    sc.originX = Pick(sc.random, 0, 3) == 0 ? Pick(sc.random, -20, 20) : 0;
    sc.originY = Pick(sc.random, 0, 3) == 0 ? Pick(sc.random, -20, 20) : 0;
    sc.clipped = Pick(sc.random, 0, 2) == 0;
    sc.clip = RECT{Pick(sc.random, -5, sc.width), Pick(sc.random, -5, sc.height),
                   Pick(sc.random, 0, sc.width + 5), Pick(sc.random, 0, sc.height + 5)};
    Drawn general = Draw(sc, Mode::GENERAL);
    Drawn fast = Draw(sc, Mode::FAST);
    Drawn batched = Draw(sc, Mode::BATCHED);
    ASSERT_EQ(fast.pixels, general.pixels)
        << "scene " << scene << ", " << sc.width << " x " << sc.height;
    ASSERT_EQ(batched.pixels, general.pixels)
        << "batched, scene " << scene << ", " << sc.width << " x " << sc.height;
    ASSERT_EQ(batched.reads, general.reads) << "batched, scene " << scene;
  }
}

}  // namespace

// Whoever owns a buffer may free it once its DC is deleted, and may read it
// after GdiFlush: both draw whatever is still waiting.
TEST(Batching, DeleteDcAndGdiFlushDrawWhatWaits) {
  const int64_t batchMinPixels = gdiBatchMinPixels;
  gdiBatchMinPixels = 0;
  for (bool deleteFirst : {true, false}) {
    std::vector<uint32_t> pixels(40 * 30, PX_PAPER);
    HDC dc = CreateSurfaceDC(pixels.data(), 40, 30, 40);
    SetSurfaceBatching(dc, true);
    RECT r = {5, 5, 20, 25};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 39, 29);
    if (deleteFirst) {
      DeleteDC(dc);
    } else {
      GdiFlush();
    }
    EXPECT_EQ(pixels[static_cast<size_t>(10 * 40 + 15)], PX_BLACK) << deleteFirst;
    EXPECT_EQ(pixels[0], PX_BLACK) << deleteFirst;
    if (!deleteFirst) {
      DeleteDC(dc);
    }
  }
  gdiBatchMinPixels = batchMinPixels;
}
