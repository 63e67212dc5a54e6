// kadenzo-chart: renders the chart picture for a given state into a PNG file,
// so that a chart can be kept or shared without running the program.
//
//   kadenzo-chart [--birth D.M.Y] [--date D.M.Y] [--physical TEXT]
//                 [--intellectual TEXT] [--emotional TEXT] [--zoom S]
//                 [--size WxH] -o FILE.png
//
// The state is filled the way the program fills it: one RhythmTick with the
// six date values and the three period texts, then PaintChart on a surface of
// the given client size. Bad arguments print one line to stderr and exit with
// code 2 without writing anything; a failed write exits with code 1.
// Depends on the chart, the model and the layer's surfaces and PNG writer.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "gdi/png_writer.h"
#include "gdi/surface.h"
#include "paint_chart.h"
#include "rhythm_model.h"

namespace {

constexpr int EXIT_BAD_ARGUMENTS = 2;
constexpr int EXIT_WRITE_FAILED = 1;

constexpr int MIN_ZOOM = 10;
constexpr int MAX_ZOOM = 100;
constexpr int DEFAULT_WIDTH = 443;
constexpr int DEFAULT_HEIGHT = 304;

// Large enough for any screen; keeps the pixel buffer within a few hundred MB.
constexpr int MAX_SIDE = 8192;

// The period fields hand over at most this many characters.
constexpr size_t PERIOD_TEXT_LIMIT = 31;

const char* const USAGE =
    "usage: kadenzo-chart [--birth D.M.Y] [--date D.M.Y] [--physical TEXT] "
    "[--intellectual TEXT] [--emotional TEXT] [--zoom S] [--size WxH] -o FILE.png";

struct ChartRequest {
  uint32_t birth[3];  // day, month, year as the date fields read them
  uint32_t date[3];
  std::string periods[RHYTHM_COUNT];
  int zoom;
  int width;
  int height;
  std::string output;
};

// An unsigned decimal number that fits in 32 bits, like the dialog's date
// fields accept; the whole text must be digits.
bool ParseUnsigned(std::string_view text, uint32_t* out) {
  if (text.empty() || text.size() > 10) {
    return false;
  }
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > UINT32_MAX) {
    return false;
  }
  *out = static_cast<uint32_t>(value);
  return true;
}

// D.M.Y with three unsigned numbers. Whether it is a real date is the model's
// business, as it is in the program.
bool ParseDate(std::string_view text, uint32_t out[3]) {
  size_t first = text.find('.');
  size_t second = first == std::string_view::npos ? first : text.find('.', first + 1);
  if (second == std::string_view::npos) {
    return false;
  }
  return ParseUnsigned(text.substr(0, first), &out[0]) &&
         ParseUnsigned(text.substr(first + 1, second - first - 1), &out[1]) &&
         ParseUnsigned(text.substr(second + 1), &out[2]);
}

bool ParseInt(std::string_view text, int* out) {
  bool negative = !text.empty() && text[0] == '-';
  uint32_t magnitude = 0;
  if (!ParseUnsigned(negative ? text.substr(1) : text, &magnitude) || magnitude > INT32_MAX) {
    return false;
  }
  *out = negative ? -static_cast<int>(magnitude) : static_cast<int>(magnitude);
  return true;
}

bool ParseSize(std::string_view text, int* width, int* height) {
  size_t x = text.find_first_of("xX");
  return x != std::string_view::npos && ParseInt(text.substr(0, x), width) &&
         ParseInt(text.substr(x + 1), height);
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "kadenzo-chart: %s\n", message.c_str());
  return EXIT_BAD_ARGUMENTS;
}

void FillToday(uint32_t date[3]) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  date[0] = static_cast<uint32_t>(local.tm_mday);
  date[1] = static_cast<uint32_t>(local.tm_mon + 1);
  date[2] = static_cast<uint32_t>(local.tm_year + 1900);
}

// Returns 0 when the request is complete, else the exit code after reporting.
int ParseArguments(int argc, char** argv, ChartRequest* request, bool* helpOnly) {
  for (int i = 1; i < argc; ++i) {
    std::string_view option = argv[i];
    if (option == "-h" || option == "--help") {
      *helpOnly = true;
      return 0;
    }
    static const char* const VALUE_OPTIONS[] = {"--birth",        "--date",      "--physical",
                                                "--intellectual", "--emotional", "--zoom",
                                                "--size",         "-o"};
    bool known = false;
    for (const char* name : VALUE_OPTIONS) {
      known = known || option == name;
    }
    if (!known) {
      return Fail("unknown option \"" + std::string(option) + "\"; " + USAGE);
    }
    if (i + 1 >= argc) {
      return Fail("option " + std::string(option) + " needs a value");
    }
    std::string_view value = argv[++i];
    if (option == "--birth" || option == "--date") {
      uint32_t* target = option == "--birth" ? request->birth : request->date;
      if (!ParseDate(value, target)) {
        return Fail("cannot read the date \"" + std::string(value) + "\" for " +
                    std::string(option) + "; expected D.M.Y, such as 17.3.1985");
      }
    } else if (option == "--physical") {
      request->periods[Physical] = value;
    } else if (option == "--intellectual") {
      request->periods[Intellectual] = value;
    } else if (option == "--emotional") {
      request->periods[Emotional] = value;
    } else if (option == "--zoom") {
      if (!ParseInt(value, &request->zoom) || request->zoom < MIN_ZOOM ||
          request->zoom > MAX_ZOOM) {
        return Fail("the zoom \"" + std::string(value) + "\" must be a whole number from " +
                    std::to_string(MIN_ZOOM) + " to " + std::to_string(MAX_ZOOM));
      }
    } else if (option == "--size") {
      if (!ParseSize(value, &request->width, &request->height)) {
        return Fail("cannot read the size \"" + std::string(value) +
                    "\"; expected WxH, such as 443x304");
      }
      if (request->width <= 0 || request->height <= 0) {
        return Fail("the size \"" + std::string(value) + "\" must be positive in both directions");
      }
      if (request->width > MAX_SIDE || request->height > MAX_SIDE) {
        return Fail("the size \"" + std::string(value) + "\" is too large; at most " +
                    std::to_string(MAX_SIDE) + " pixels each way");
      }
    } else {
      if (value.empty()) {
        return Fail("option -o needs a file name");
      }
      request->output = value;
    }
  }
  if (request->output.empty()) {
    return Fail(std::string("no output file; ") + USAGE);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ChartRequest request{};
  FillToday(request.date);
  for (int r = 0; r < RHYTHM_COUNT; ++r) {
    request.periods[r] = std::to_string(RHYTHM_TABLE[r].defaultPeriod);
  }
  request.zoom = START_PIXELS_PER_DAY;
  request.width = DEFAULT_WIDTH;
  request.height = DEFAULT_HEIGHT;

  bool helpOnly = false;
  if (int code = ParseArguments(argc, argv, &request, &helpOnly); code != 0) {
    return code;
  }
  if (helpOnly) {
    std::printf("%s\n", USAGE);
    return 0;
  }

  RhythmState state = RHYTHM_STATE_START;
  state.pixelsPerDay = request.zoom;
  RhythmTick(state, request.birth[0], request.birth[1], request.birth[2], request.date[0],
             request.date[1], request.date[2], [&](Rhythm r) {
               return std::string_view(request.periods[r]).substr(0, PERIOD_TEXT_LIMIT);
             });

  std::vector<uint32_t> pixels(static_cast<size_t>(request.width) * request.height);
  HDC surface = CreateSurfaceDC(pixels.data(), request.width, request.height, request.width);
  SetSurfaceBatching(surface, true);  // drawn as a window paints, when the DC goes
  RECT client = {0, 0, request.width, request.height};
  PaintChart(surface, client, state);
  DeleteDC(surface);

  if (!WritePixelsPng(pixels.data(), request.width, request.height, request.width,
                      request.output.c_str())) {
    std::fprintf(stderr, "kadenzo-chart: cannot write \"%s\": %s\n", request.output.c_str(),
                 errno != 0 ? std::strerror(errno) : "write failed");
    return EXIT_WRITE_FAILED;
  }
  return 0;
}
