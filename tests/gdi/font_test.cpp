// The faces the layer takes on the way to the first frame, without starting
// fontconfig, are the ones fontconfig itself would choose.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <string>

#include "gdi/font.h"

namespace {

std::string FontconfigFile(bool bold) {
  std::string path;
  FcConfig* config = FcInitLoadConfigAndFonts();
  FcPattern* pattern = FcNameParse(
      reinterpret_cast<const FcChar8*>(bold ? "DejaVu Sans:bold" : "DejaVu Sans:regular"));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcChar8* file = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    path = reinterpret_cast<const char*>(file);
  }
  if (match != nullptr) {
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return path;
}

TEST(Font, FacesAreTheOnesFontconfigChooses) {
  ASSERT_TRUE(GdiFontsFound());
  EXPECT_EQ(GdiFontFile(false), FontconfigFile(false));
  EXPECT_EQ(GdiFontFile(true), FontconfigFile(true));
}

}  // namespace
