// Dialog templates for the control tests, in place of the program's generated
// ones: the tests link this instead of the resources library.
//
// TEST_DIALOG is a small form: three edit fields (the first digits only), a
// label, a group box that claims a tab stop (it must never get one), a
// disabled edit and a push button that is not the default. TEST_DIALOG_DEFAULT
// adds a default push button. Sizes are dialog units.
#include "test_templates.h"

namespace {

const DWORD CHILD = WS_CHILD | WS_VISIBLE;

const DialogItemTemplate FORM_ITEMS[] = {
    {"EDIT", "", TEST_FIRST_EDIT, CHILD | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_NUMBER, 0,
     10, 10, 40, 14},
    {"STATIC", "&Label", TEST_LABEL, CHILD | SS_LEFT | SS_CENTERIMAGE | WS_GROUP, 0, 60, 10, 30,
     14},
    {"EDIT", "second", TEST_SECOND_EDIT, CHILD | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 10, 30,
     40, 14},
    {"BUTTON", "Group", TEST_GROUP, CHILD | BS_GROUPBOX | WS_TABSTOP, 0, 5, 0, 90, 70},
    {"EDIT", "", TEST_DISABLED_EDIT, CHILD | WS_BORDER | WS_TABSTOP | WS_DISABLED, 0, 10, 50, 40,
     14},
    {"EDIT", "third", TEST_THIRD_EDIT, CHILD | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 55, 50,
     40, 14},
    {"BUTTON", "Push", TEST_BUTTON, CHILD | BS_PUSHBUTTON | WS_TABSTOP, 0, 100, 50, 50, 14},
};

const DialogItemTemplate DEFAULT_ITEMS[] = {
    {"EDIT", "", TEST_FIRST_EDIT, CHILD | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 10, 10, 40,
     14},
    {"BUTTON", "OK", IDOK, CHILD | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 60, 10, 50, 14},
    {"BUTTON", "Other", TEST_BUTTON, CHILD | BS_PUSHBUTTON | WS_TABSTOP, 0, 60, 30, 50, 14},
};

const DialogTemplate TEMPLATES[] = {
    {TEST_DIALOG, 1049, DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 160, 75,
     "Test form", "MS Sans Serif", 8, 400, false, 1, FORM_ITEMS,
     static_cast<int>(sizeof(FORM_ITEMS) / sizeof(FORM_ITEMS[0]))},
    {TEST_DIALOG_DEFAULT, 1049, DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 120, 50,
     "Default button", "MS Sans Serif", 8, 400, false, 1, DEFAULT_ITEMS,
     static_cast<int>(sizeof(DEFAULT_ITEMS) / sizeof(DEFAULT_ITEMS[0]))},
};

}  // namespace

const DialogTemplate* FindDialogTemplate(int resourceId) {
  for (const DialogTemplate& t : TEMPLATES) {
    if (t.resourceId == resourceId) {
      return &t;
    }
  }
  return nullptr;
}
