// kadenzo-chart end to end: argument errors, defaults, and that the picture
// it writes is exactly what PaintChart draws for the same state.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "paint_chart.h"
#include "test_surface.h"

// The test's own environment, handed unchanged to each spawned tool so that it runs under the same
// settings.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// What one run of the tool leaves behind: exitCode is -1 when the child did not exit normally (for
// example, killed by a signal), and errors holds everything it wrote to standard error.
struct RunResult {
  int exitCode;
  std::string errors;
};

// Each test gets its own scratch directory, named from the process id and the test name, so
// concurrent runs and earlier leftovers cannot collide; it is emptied before the test and removed
// after it.
struct ToolTest : testing::Test {
  fs::path dir;
  void SetUp() override {
    dir =
        fs::temp_directory_path() / ("kadenzo-chart-tool-" + std::to_string(getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the tool with args, prepending its path as argv[0], and blocks until it ends. The argv
  // pointers point into args' own strings, so args must stay unchanged until posix_spawn returns.
  RunResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), KADENZO_CHART_TOOL);
    std::vector<char*> argv;
    for (std::string& a : args) {
      argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::string errorsFile = (dir / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 is reopened onto a file in the scratch directory, truncated on every run, so
    // one run's messages never mix with another's; the file is deleted afterwards, leaving only
    // the tool's outputs.
    posix_spawn_file_actions_addopen(&actions, 2, errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(errorsFile);
    std::stringstream errors;
    errors << in.rdbuf();
    fs::remove(errorsFile);
    return RunResult{WIFEXITED(status) ? WEXITSTATUS(status) : -1, errors.str()};
  }
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB
};

// Decodes a PNG with libpng's simplified API. Requesting PNG_FORMAT_RGB converts any stored layout
// (grey, palette, alpha) to three bytes per pixel in packed rows, since the row stride is 0. Each
// pixel is then packed like TestSurface's, e.g. bytes 12 34 56 become 0x123456.
bool ReadPng(const std::string& file, Picture* picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) {
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    return false;
  }
  picture->width = static_cast<int>(image.width);
  picture->height = static_cast<int>(image.height);
  picture->pixels.resize(rgb.size() / 3);
  for (size_t i = 0; i < picture->pixels.size(); ++i) {
    picture->pixels[i] =
        (uint32_t{rgb[3 * i]} << 16) | (uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
  }
  return true;
}

// Every malformed case must exit with 2, print exactly one line to standard error and leave no
// output file: a bad option never produces a partial picture.
TEST_F(ToolTest, BadArgumentsExitWithTwoAndWriteNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--birth", "1.2"},
      {"--birth", "a.b.c"},
      {"--birth", "1.2.3.4"},
      {"--date", "1.1.99999999999"},
      {"--date", "-1.1.2000"},
      {"--zoom", "9"},
      {"--zoom", "101"},
      {"--zoom", "3O"},
      {"--size", "0x10"},
      {"--size", "10x-1"},
      {"--size", "10by10"},
      {"--size", "100000x100000"},
      {"--physical"},
  };
  std::string out = (dir / "chart.png").string();
  for (std::vector<std::string> args : cases) {
    // The first one or two arguments, used only to label a failing case.
    std::string shown = args[0] + (args.size() > 1 ? " " + args[1] : "");
    args.push_back("-o");
    args.push_back(out);
    // Appending -o would give --physical a value, so this case is rebuilt to put the option last.
    if (args[0] == "--physical") {
      args = {"-o", out, "--physical"};  // the option is last and lacks its value
    }
    RunResult result = Run(args);
    EXPECT_EQ(result.exitCode, 2) << shown;
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1)
        << shown << ": " << result.errors;
    EXPECT_FALSE(fs::exists(out)) << shown;
  }
  // Without -o the tool also exits with 2, and its message names the missing option.
  RunResult noOutput = Run({"--zoom", "40"});
  EXPECT_EQ(noOutput.exitCode, 2);
  EXPECT_NE(noOutput.errors.find("-o"), std::string::npos) << noOutput.errors;
}

// With no options the tool draws a 443 by 304 picture. Because the birth date is empty, only
// white, the two greys and black may appear.
TEST_F(ToolTest, DefaultsGiveTheStartPicture) {
  std::string out = (dir / "chart.png").string();
  RunResult result = Run({"-o", out});
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  Picture picture;
  ASSERT_TRUE(ReadPng(out, &picture));
  EXPECT_EQ(picture.width, 443);
  EXPECT_EQ(picture.height, 304);
  // Birth empty: not drawable, so only background, grid, band and axis.
  for (uint32_t p : picture.pixels) {
    ASSERT_TRUE(p == PX_WHITE || p == 0xB8B8B8u || p == 0x808080u || p == PX_BLACK)
        << std::hex << p;
  }
}

// 31.2.2000 does not exist, yet the tool still exits with 0 and writes a picture of the requested
// size.
TEST_F(ToolTest, ANonexistentDateIsNotAnError) {
  std::string out = (dir / "chart.png").string();
  RunResult result = Run({"--birth", "31.2.2000", "--size", "120x90", "-o", out});
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  Picture picture;
  ASSERT_TRUE(ReadPng(out, &picture));
  EXPECT_EQ(picture.width, 120);
  EXPECT_EQ(picture.height, 90);
}

// The output's parent directory does not exist, so writing fails: the tool exits with 1, reports
// "cannot write" and leaves no file.
TEST_F(ToolTest, UnwritableOutputFailsWithoutAFile) {
  std::string out = (dir / "missing" / "chart.png").string();
  RunResult result = Run({"-o", out});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.errors.find("cannot write"), std::string::npos) << result.errors;
  EXPECT_FALSE(fs::exists(out));
}

// The tool fills the state through RhythmTick, as the program does; its PNG
// must match PaintChart on the same state pixel for pixel.
TEST_F(ToolTest, PictureMatchesPaintChartForTheSameState) {
  // Each case pairs command-line arguments with the same values as PaintChart's inputs. The
  // periods are the texts the tool is given, such as "23,5" and "1e1", and are indexed by Rhythm
  // value; the third case draws a picture only 2 pixels high.
  struct Case {
    std::vector<std::string> args;
    uint32_t birth[3];
    uint32_t date[3];
    const char* periods[3];
    int zoom, width, height;
  } cases[] = {
      {{"--birth", "1.1.1990", "--date", "11.4.1990"},
       {1, 1, 1990},
       {11, 4, 1990},
       {"23", "33", "28"},
       30,
       443,
       304},
      {{"--birth", "17.3.1985", "--date", "12.12.2024", "--zoom", "10", "--size", "657x335",
        "--physical", "23,5", "--intellectual", "1e1", "--emotional", "0"},
       {17, 3, 1985},
       {12, 12, 2024},
       {"23,5", "1e1", "0"},
       10,
       657,
       335},
      {{"--birth", "5.6.2020", "--date", "9.6.2020", "--zoom", "100", "--size", "300x2"},
       {5, 6, 2020},
       {9, 6, 2020},
       {"23", "33", "28"},
       100,
       300,
       2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    std::string out = (dir / "chart.png").string();
    args.push_back("-o");
    args.push_back(out);
    RunResult result = Run(args);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    Picture picture;
    ASSERT_TRUE(ReadPng(out, &picture));

    // The expected state is built the tool's way: start state, zoom set, then one RhythmTick with
    // the case's dates.
    RhythmState state = RHYTHM_STATE_START;
    state.pixelsPerDay = c.zoom;
    RhythmTick(state, c.birth[0], c.birth[1], c.birth[2], c.date[0], c.date[1], c.date[2],
               [&](Rhythm r) { return c.periods[r]; });
    TestSurface expected(c.width, c.height);
    RECT rc = {0, 0, c.width, c.height};
    PaintChart(expected.dc, rc, state);
    ASSERT_EQ(picture.width, c.width);
    ASSERT_EQ(picture.height, c.height);
    // Counting the mismatches, rather than stopping at the first, shows how far the pictures
    // differ; the size checks above make both buffers the same length.
    int differing = 0;
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
      differing += picture.pixels[i] != expected.pixels[i] ? 1 : 0;
    }
    // args[1] is the birth date, which tells the cases apart.
    EXPECT_EQ(differing, 0) << c.args[1];
  }
}

}  // namespace
