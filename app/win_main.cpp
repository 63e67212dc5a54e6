// The program's entry point: it shows the main dialog and returns when the
// dialog closes. The dialog's own message loop is the program's main loop.
// The command line is not used.
#include "main_dialog.h"
#include "resource.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // -1 means the dialog could not be created at all; the caller should not
  // take that for a normal end. Closing the dialog always ends with 0.
  INT_PTR result = DialogBoxParamA(instance, MAKEINTRESOURCE(IDD_MAIN), nullptr, MainDialogProc, 0);
  return result == -1 ? 1 : 0;
}
