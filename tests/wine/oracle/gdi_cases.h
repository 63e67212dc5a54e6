// The GDI cases the layer is compared on with real Win32 (Wine's gdi32): one
// table, compiled into both the Windows probe (gdi_probe.exe, against
// <windows.h>) and the layer-side comparer (against platform/), so that each
// case is written once and drawn the same way on both sides.
//
// Every case draws through the Win32 calls of winapi.h alone into a fresh DC
// over a 32-bit surface of its size, filled with CASE_PAPER first. The side
// that runs it places the DC's origin (a child window's client origin: logical
// (0,0) and the brush origin) before calling draw. Depends on winapi.h and,
// for the chart cases, chart/paint_chart.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "winapi.h"

// The surface's colour before a case draws (0x00RRGGBB): one no case draws.
constexpr uint32_t CASE_PAPER = 0x00123456u;

struct GdiCase {
  std::string name;  // also the file name of its pictures
  int width;
  int height;
  POINT origin;  // device position of logical (0,0) and of the brush origin
  // Pixels not compared, in device coordinates: where text is drawn, since the
  // two sides have different fonts. Empty when everything is compared.
  RECT textMask;
  void (*draw)(HDC dc, const GdiCase& c);
  int a;  // the case's parameters, as its draw function reads them
  int b;
  int c;
  double period;  // chart cases: the three periods
};

// All cases, in a fixed order.
const std::vector<GdiCase>& GdiCases();
