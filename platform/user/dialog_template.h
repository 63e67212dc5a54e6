// Dialog templates in memory, as the layer's dialog manager reads them.
//
// Generated at build time from resources/kadenzo.rc (the DIALOGEX blocks) by
// the converter in tools/, so the template is written once, in the .rc file.
// Texts are ANSI (code page 1251) as narrow literals of the generated source.
#pragma once

#include "api/types.h"

struct DialogItemTemplate {
  const char* className;  // "EDIT", "STATIC", "BUTTON", or a registered class
  const char* text;       // caption or initial text; "" when none
  int id;                 // control id; -1 for none
  DWORD style;            // WS_CHILD | WS_VISIBLE are included
  DWORD exStyle;
  int x;  // dialog units
  int y;
  int cx;
  int cy;
};

struct DialogTemplate {
  int resourceId;
  int language;  // e.g. 1049
  DWORD style;
  DWORD exStyle;
  int x;  // dialog units
  int y;
  int cx;
  int cy;
  const char* caption;
  const char* fontName;  // DS_SETFONT
  int fontPointSize;
  int fontWeight;
  bool fontItalic;
  int fontCharset;
  const DialogItemTemplate* items;
  int itemCount;
};

// The program's template with this resource id, or nullptr.
const DialogTemplate* FindDialogTemplate(int resourceId);
