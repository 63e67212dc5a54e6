// PNG output: what is written reads back, and failures leave nothing behind.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gdi/png_writer.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory of its own, named from the run's random seed and the test's
// name, and deletes it with everything in it when the test ends.
struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() /
           ("kadenzo-png-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clearing first means leftovers from an earlier run with the same seed and test name cannot
    // inflate Entries.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  // Counts only the directory's direct children; the tests use it to show that no temporary file
  // stays beside the output.
  size_t Entries() const {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(path), fs::directory_iterator()));
  }
};

TEST(PngWriter, WritesPixelsThatReadBack) {
  TempDir dir;
  // 3x2 pixels in a buffer with a stride of 4: the fourth column is not part
  // of the picture.
  const std::vector<uint32_t> pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0xDEADBE,
                                        0x123456, 0xFFFFFF, 0x000000, 0xDEADBE};
  std::string file = (dir.path / "out.png").string();
  // Width 3, height 2, stride 4: the stride is counted in pixels, so row 1 starts at index 4.
  ASSERT_TRUE(WritePixelsPng(pixels.data(), 3, 2, 4, file.c_str()));
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str()));
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  image.format = PNG_FORMAT_RGB;
  // The format has to be set before PNG_IMAGE_SIZE, which then gives 3 bytes x 3 columns x 2 rows
  // = 18.
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  // These are the buffer indices of the six picture pixels; 3 and 7 are the padding column and
  // must not appear in the file.
  const int order[] = {0, 1, 2, 4, 5, 6};
  for (int i = 0; i < 6; ++i) {
    uint32_t p = pixels[order[i]];
    // For 0x123456 the expected bytes are 0x12, 0x34 and 0x56: red is the high byte.
    EXPECT_EQ(rgb[3 * i], (p >> 16) & 0xFF);
    EXPECT_EQ(rgb[3 * i + 1], (p >> 8) & 0xFF);
    EXPECT_EQ(rgb[3 * i + 2], p & 0xFF);
  }
  EXPECT_EQ(dir.Entries(), 1u);  // no temporary left beside it
}

TEST(PngWriter, FailsWithoutLeavingAFile) {
  TempDir dir;
  uint32_t pixel = 0;
  std::string missingDir = (dir.path / "no" / "such" / "dir.png").string();
  // Each call here must fail: a missing parent directory, zero width, width 2 wider than stride 1,
  // null pixels, a null path.
  EXPECT_FALSE(WritePixelsPng(&pixel, 1, 1, 1, missingDir.c_str()));
  EXPECT_FALSE(WritePixelsPng(&pixel, 0, 1, 1, (dir.path / "a.png").c_str()));
  EXPECT_FALSE(WritePixelsPng(&pixel, 2, 1, 1, (dir.path / "b.png").c_str()));
  EXPECT_FALSE(WritePixelsPng(nullptr, 1, 1, 1, (dir.path / "c.png").c_str()));
  EXPECT_FALSE(WritePixelsPng(&pixel, 1, 1, 1, nullptr));
  // The target is a directory: the finished temporary cannot replace it and
  // must be removed again.
  fs::create_directory(dir.path / "taken.png");
  EXPECT_FALSE(WritePixelsPng(&pixel, 1, 1, 1, (dir.path / "taken.png").c_str()));
  // The only entry left is the taken.png directory itself.
  EXPECT_EQ(dir.Entries(), 1u);
}

TEST(PngWriter, ReplacesAnExistingFileWhole) {
  TempDir dir;
  std::string file = (dir.path / "chart.png").string();
  std::FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("old", f);
  std::fclose(f);
  std::vector<uint32_t> pixels(64 * 64, 0xABCDEF);
  ASSERT_TRUE(WritePixelsPng(pixels.data(), 64, 64, 64, file.c_str()));
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str()));
  EXPECT_EQ(image.width, 64u);
  // finish_read is never called here, so the image is released explicitly.
  png_image_free(&image);
}

}  // namespace
