// Device contexts over caller-owned pixel buffers: the layer's own entry points
// into the GDI subset, used by the hosts, the window manager, tools and tests.
//
// A surface is a buffer of uint32_t pixels, 0x00RRGGBB each, row after row with
// stridePixels pixels between the starts of two rows. The buffer stays the
// caller's: it must outlive the DC, and the DC never frees or resizes it.
// Depends on api/types.h and api/gdi.h only.
#pragma once

#include <cstdint>

#include "api/gdi.h"
#include "api/types.h"

// Makes a DC over the buffer, in the state a fresh Win32 DC has: BLACK_PEN,
// WHITE_BRUSH, SYSTEM_FONT, black text on a white OPAQUE background, current
// point (0,0), logical (0,0) at device (0,0), clipped to the whole surface.
// A surface may be empty (width or height 0, pixels then may be null). Returns
// NULL for a negative size, a stride below the width or a missing buffer.
// Release it with DeleteDC.
HDC CreateSurfaceDC(uint32_t* pixels, int width, int height, int stridePixels);

// Places logical (0,0) at device pixel (deviceX, deviceY): a child window's
// client origin inside its top-level buffer. Hatch brushes align to it, as a
// Win32 brush aligns to its DC's origin.
void SetSurfaceOrigin(HDC dc, int deviceX, int deviceY);

// Makes the DC record its fills, lines and rectangles and draw them at the
// next flush: GdiFlush, DeleteDC, or any call that draws at once or reads
// pixels. Whoever reads the buffer directly must call GdiFlush first. The
// pixels are the same as drawn at once; a full repaint is faster, since the
// recorded calls are drawn one cache-sized band of rows at a time.
void SetSurfaceBatching(HDC dc, bool batched);

// Sets the clip rectangle in device coordinates; NULL means the whole surface.
// Drawing is always clipped to the surface as well. IntersectClipRect narrows
// the clip further and SaveDC/RestoreDC save and restore it.
void SetSurfaceClip(HDC dc, const RECT* deviceClip);

// Returns the DC to the default state of CreateSurfaceDC and drops its saved
// states, leaving origin and clip as they are.
void ResetSurfaceState(HDC dc);

// Pens, brushes, fonts and DCs created and not yet deleted (stock objects
// excluded), so that tests can check that nothing is made per paint.
int GdiLiveObjectCount();

// The classic Windows colour of a COLOR_xxx system colour index (the values
// FillRect accepts as index + 1); black for an unknown index.
COLORREF GdiSystemColour(int index);
