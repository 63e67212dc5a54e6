#!/usr/bin/env bash
# Sets up, builds and runs every test, in this order:
#   1. the dependencies (tools/setup-deps.sh, with the Windows toolchain);
#   2. a check that every C++ source is clang-formatted;
#   3. unit, pixel and end-to-end tests (headless host, and the SDL window
#      under Xvfb) in a release build;
#   4. the Debian package, built from the release build, unpacked and checked;
#   5. the same tests again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   6. a short libFuzzer run over the period text parser (Clang);
#   7. the Windows build, cross-compiled, its .zip, and under Wine: the layer's
#      drawing compared pixel by pixel with Wine's GDI, and the end-to-end check.
# Ends with one summary line: "all: N passed, M failed".
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash tools/setup-deps.sh --windows || exit 1

passed=0
failed=0
log_dir=$(mktemp -d)
trap 'rm -rf "$log_dir"' EXIT

# Adds a ctest run's counts to the totals.
count_ctest() {
  local log=$1
  local line
  line=$(grep -E "tests passed, [0-9]+ tests failed out of [0-9]+" "$log" | tail -1)
  if [[ -z "$line" ]]; then
    failed=$((failed + 1))
    return
  fi
  local total bad
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.*, ([0-9]+) tests failed.*/\1/' <<<"$line")
  passed=$((passed + total - bad))
  failed=$((failed + bad))
}

# Runs one check that is not a ctest run; counts it as one test.
check() {
  local name=$1
  shift
  echo "== $name"
  if "$@"; then
    passed=$((passed + 1))
  else
    echo "FAILED: $name"
    failed=$((failed + 1))
  fi
}

build_and_test() {
  local dir=$1
  shift
  echo "== configure and build $dir"
  if ! cmake -S . -B "$dir" -G Ninja "$@" >"$log_dir/$dir-configure.log" 2>&1; then
    cat "$log_dir/$dir-configure.log"
    failed=$((failed + 1))
    return
  fi
  if ! cmake --build "$dir" >"$log_dir/$dir-build.log" 2>&1; then
    tail -n 60 "$log_dir/$dir-build.log"
    echo "FAILED: build $dir"
    failed=$((failed + 1))
    return
  fi
  echo "== test $dir"
  ctest --test-dir "$dir" --output-on-failure --timeout 600 2>&1 | tee "$log_dir/$dir-ctest.log" |
    grep -vE "^ *([0-9]+/[0-9]+ Test +#[0-9]+: .* Passed|Start +[0-9]+:)" || true
  count_ctest "$log_dir/$dir-ctest.log"
}

format_check() {
  git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
}
if git rev-parse --git-dir >/dev/null 2>&1; then
  check "sources are clang-formatted" format_check
fi

build_and_test build -DCMAKE_BUILD_TYPE=RelWithDebInfo
check "Debian package: build, unpack, validate what it installs" bash tests/package/run.sh build

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$root/tools/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
build_and_test build-asan -DCMAKE_BUILD_TYPE=Debug -DKADENZO_SANITIZE=ON -DKADENZO_BENCH=OFF

fuzz() {
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKADENZO_TESTS=OFF -DKADENZO_BENCH=OFF -DKADENZO_SDL=OFF >/dev/null &&
    cmake --build build-fuzz --target period_text_fuzz >/dev/null &&
    mkdir -p build-fuzz/corpus &&
    ./build-fuzz/fuzz/period_text_fuzz -max_total_time=20 -max_len=64 build-fuzz/corpus 2>&1 |
    tail -n 2
  return "${PIPESTATUS[0]}"
}
check "fuzz the period text parser for 20 seconds" fuzz

if [[ -f cmake/mingw-w64-x86_64.cmake ]]; then
  windows_build() {
    cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
      -DCMAKE_BUILD_TYPE=Release >/dev/null && cmake --build build-win
  }
  check "Windows build" windows_build
  # The .zip: Kadenzo.exe and the README at the top of one folder.
  windows_zip() {
    rm -rf build-win/package &&
      (cd build-win && cpack -G ZIP -B package >/dev/null) &&
      cmake -E tar tf build-win/package/Kadenzo-*-win64.zip | tee "$log_dir/zip.txt" &&
      grep -qx 'Kadenzo-[^/]*/Kadenzo.exe' "$log_dir/zip.txt" &&
      grep -qx 'Kadenzo-[^/]*/README.md' "$log_dir/zip.txt"
  }
  check "Windows .zip holds Kadenzo.exe and the README" windows_zip
  if [[ -x tests/wine/run.sh || -f tests/wine/run.sh ]]; then
    check "the layer's GDI against Wine's, and Kadenzo.exe end to end under Wine" \
      bash tests/wine/run.sh build-win/Kadenzo.exe build/tests/wine/gdi_compare
  fi
fi

echo
echo "all: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
