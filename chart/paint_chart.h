// The chart picture: background, dotted day grid, hatched band at the centre
// day, axis, the three rhythm curves and the legend with their percentages.
//
// Draws only through the Win32 GDI calls in platform/winapi.h, so the same
// code paints on Windows and on the layer's pixel surfaces. Reads RhythmState
// and never changes it. Depends on model/rhythm_model.h and platform/winapi.h.
#pragma once

#include "rhythm_model.h"
#include "winapi.h"

// The chart's drawing objects: each is made the first time a paint needs it
// and kept for the rest of the run, never deleted or remade.
struct ChartDrawingObjects {
  HBRUSH backgroundBrush;        // solid white
  HPEN gridPen;                  // dotted, one pixel, light grey
  HBRUSH bandBrush;              // grey rising-diagonal hatch
  HPEN curvePens[RHYTHM_COUNT];  // solid, three pixels, in each rhythm's colour
};

extern ChartDrawingObjects chartDrawingObjects;

// Draws the whole chart into the client rectangle rc (left and top 0, right
// and bottom exclusive) of the surface, whatever part of it was invalid.
void PaintChart(HDC surface, const RECT& rc, const RhythmState& state);
