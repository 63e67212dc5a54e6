// gdi_probe.exe: draws every case of the shared table with the real Win32
// GDI into a 32-bit top-down DIB section and writes each picture to
// FOLDER/<case>.ppm, for the layer-side comparer. Run under Wine:
//
//   wine gdi_probe.exe FOLDER
//
// Memory DCs need no display. A child window's DC is stood in for by moving
// the viewport and the brush origin to the child's client origin. It also
// writes FOLDER/syscolours.txt: the system colours DrawEdge used, so that the
// comparer can tell edges apart from the colour scheme. Exit code 0 when every
// picture was written. Depends on the case table and <windows.h>.
#include <cstdio>
#include <cstring>
#include <string>

#include "gdi_cases.h"
#include "picture_file.h"

namespace {

bool DrawCase(const GdiCase& c, const std::string& folder) {
  BITMAPINFO info;
  memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = c.width;
  info.bmiHeader.biHeight = -c.height;  // top-down, as the layer's surfaces
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
  HDC dc = CreateCompatibleDC(NULL);
  if (bitmap == NULL || dc == NULL || bits == nullptr) {
    return false;
  }
  uint32_t* pixels = static_cast<uint32_t*>(bits);
  for (int i = 0; i < c.width * c.height; ++i) {
    pixels[i] = CASE_PAPER;
  }
  HGDIOBJ previous = SelectObject(dc, bitmap);
  SetViewportOrgEx(dc, c.origin.x, c.origin.y, NULL);
  SetBrushOrgEx(dc, c.origin.x, c.origin.y, NULL);
  c.draw(dc, c);
  GdiFlush();
  bool written = WritePicture(folder + "/" + c.name + ".ppm", pixels, c.width, c.height, c.width);
  SelectObject(dc, previous);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return written;
}

bool WriteSystemColours(const std::string& folder) {
  FILE* f = fopen((folder + "/syscolours.txt").c_str(), "w");
  if (f == nullptr) {
    return false;
  }
  for (int i = 0; i <= COLOR_MENUBAR; ++i) {
    COLORREF c = GetSysColor(i);
    fprintf(f, "%d %06lx\n", i,
            static_cast<unsigned long>((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c)));
  }
  return fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: gdi_probe.exe FOLDER\n");
    return 2;
  }
  std::string folder = argv[1];
  int failures = WriteSystemColours(folder) ? 0 : 1;
  for (const GdiCase& c : GdiCases()) {
    if (!DrawCase(c, folder)) {
      fprintf(stderr, "cannot draw or write %s\n", c.name.c_str());
      ++failures;
    }
  }
  printf("gdi_probe: %d cases drawn\n", static_cast<int>(GdiCases().size()));
  return failures == 0 ? 0 : 1;
}
