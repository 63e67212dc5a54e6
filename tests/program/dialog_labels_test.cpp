// The dialog's labels and group captions must be readable in full: DejaVu
// Sans at its natural width is wider than the face the template was laid out
// with, and cut "Месяц" to "Меся" before dialog faces were narrowed.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app_test_support.h"
#include "gdi/surface.h"
#include "resource.h"
#include "user/dialog_template.h"

namespace {

class DialogLabelsTest : public AppTest {};

TEST_F(DialogLabelsTest, EveryLabelFitsItsBox) {
  StartProgram();
  HWND dialog = Dialog();
  HFONT font = OnProgram(
      [dialog] { return reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)); });
  ASSERT_NE(font, nullptr);

  const DialogTemplate* dialogTemplate = FindDialogTemplate(IDD_MAIN);
  ASSERT_NE(dialogTemplate, nullptr);
  std::vector<uint32_t> pixels(16);
  HDC surface = CreateSurfaceDC(pixels.data(), 4, 4, 4);
  SelectObject(surface, font);
  int labels = 0;
  for (int i = 0; i < dialogTemplate->itemCount; ++i) {
    const DialogItemTemplate& item = dialogTemplate->items[i];
    if (std::strcmp(item.className, "EDIT") == 0 || item.text[0] == '\0') {
      continue;
    }
    SIZE extent;
    GetTextExtentPoint32A(surface, item.text, static_cast<int>(std::strlen(item.text)), &extent);
    int boxWidth = (item.cx * 6 + 2) / 4;
    EXPECT_LE(extent.cx, boxWidth) << "item " << i << " (" << item.cx << " dialog units)";
    ++labels;
  }
  SelectObject(surface, GetStockObject(SYSTEM_FONT));
  DeleteDC(surface);
  EXPECT_EQ(labels, 12);  // nine labels and three group captions
}

}  // namespace
