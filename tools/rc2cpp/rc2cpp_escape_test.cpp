// The texts of testdata/escapes.rc as the compiler sees the converter's
// output: quotes, backslashes and control characters escaped, Cyrillic and
// punctuation turned into their code page 1251 bytes by the build's execution
// character set, comment-like text kept.
#include <gtest/gtest.h>

#include "user/dialog_template.h"

namespace {

TEST(Rc2CppEscapes, TextsSurviveConversionAndCompilation) {
  const DialogTemplate* dialog = FindDialogTemplate(7);
  ASSERT_NE(dialog, nullptr);
  EXPECT_STREQ(dialog->caption, "Say \"hi\" \\ back\\slash");
  ASSERT_EQ(dialog->itemCount, 4);
  // Hexadecimal escapes are raw bytes: these are the code page 1251 values.
  const char* texts[] = {
      "line\nbreak\ttab",
      "\xA8\xE6\xE8\xEA \xB9"
      "1 \x97 \xAB"
      "ok\xBB",
      "http://x/*y*/",
      "\a7",
  };
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(dialog->items[i].text, texts[i]) << "control " << i + 1;
  }
}

}  // namespace
