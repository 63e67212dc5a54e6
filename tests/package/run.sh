#!/bin/bash
# The Debian package as a user's machine would get it: builds it with CPack
# from a configured and built tree, unpacks it with dpkg-deb -x into a
# temporary folder and checks what it would install:
#   - the two programs, and that they run from there (kadenzo-chart draws);
#   - dependencies (SDL2, FreeType, libpng from dpkg-shlibdeps; fontconfig,
#     which the program loads only when needed, and the font named by the
#     build);
#   - the desktop entry (desktop-file-validate), naming the installed program,
#     the icon and the window class the build gave the SDL host;
#   - the icon: SVG, and PNGs of 48 and 256 pixels;
#   - the AppStream metadata (appstreamcli validate --no-net);
#   - the man pages, which must render without a warning (man --warnings -l);
#   - the README.
#   tests/package/run.sh <build-dir>
set -u
build=$(realpath "${1:?usage: run.sh <build-dir>}")
cd "$(dirname "$0")/../.."

for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli man identify; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "FAIL: $tool is missing (tools/setup-deps.sh installs it)" >&2
    exit 1
  fi
done

work=$(mktemp -d /tmp/kadenzo-package.XXXXXX)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if ! (cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1); then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack could not build the package" >&2
  exit 1
fi
deb=$(find "$work/out" -maxdepth 1 -name 'kadenzo_*.deb' | head -n1)
[[ -n "$deb" ]] || { echo "FAIL: no kadenzo_*.deb in $work/out" >&2; exit 1; }
echo "package: $(basename "$deb"), $(($(stat -c %s "$deb") / 1024)) KiB"
root=$work/root
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x failed" >&2; exit 1; }

# The names the build gave the desktop entry and the SDL host.
app_id=$(sed -n 's/^set(KADENZO_APP_ID \(.*\))$/\1/p' CMakeLists.txt | head -n1)
wm_class=$(sed -n 's/^set(KADENZO_WM_CLASS \(.*\))$/\1/p' CMakeLists.txt | head -n1)
[[ -n "$app_id" && -n "$wm_class" ]] || fail "cannot read KADENZO_APP_ID and KADENZO_WM_CLASS"

# --- the files ----------------------------------------------------------------
share=$root/usr/share
for f in usr/bin/kadenzo usr/bin/kadenzo-chart \
  "usr/share/applications/$app_id.desktop" "usr/share/metainfo/$app_id.metainfo.xml" \
  "usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
  "usr/share/icons/hicolor/48x48/apps/$app_id.png" \
  "usr/share/icons/hicolor/256x256/apps/$app_id.png" \
  usr/share/man/man1/kadenzo.1 usr/share/man/man1/kadenzo-chart.1 usr/share/doc/kadenzo/README.md; do
  [[ -s "$root/$f" ]] || fail "the package lacks /$f"
done
for size in 48 256; do
  got=$(identify -format '%wx%h' "$share/icons/hicolor/${size}x${size}/apps/$app_id.png" 2>/dev/null)
  [[ $got == "${size}x${size}" ]] || fail "the ${size}x${size} icon is $got"
done
[[ -x "$root/usr/bin/kadenzo" ]] || fail "/usr/bin/kadenzo is not executable"

# --- dependencies -------------------------------------------------------------
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libsdl2 libfreetype libfontconfig libpng libx11 libc6 fonts-dejavu-core libdecor-0-plugin-1-cairo; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib"
done

# --- the desktop entry --------------------------------------------------------
desktop=$share/applications/$app_id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
entry() { sed -n "s/^$1=//p" "$desktop" | head -n1; }
exec_line=$(entry Exec)
[[ -x "$root/usr/bin/${exec_line%% *}" ]] || fail "Exec=$exec_line is not a program the package installs"
[[ $(entry Icon) == "$app_id" ]] || fail "Icon=$(entry Icon), not $app_id"
[[ $(entry StartupWMClass) == "$wm_class" ]] || fail "StartupWMClass=$(entry StartupWMClass), not $wm_class"
for key in 'Name' 'Name\[ru\]' 'Comment' 'Comment\[ru\]' 'Categories'; do
  [[ -n $(entry "$key") ]] || fail "the desktop entry has no $key"
done

# --- AppStream ------------------------------------------------------------------
appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml" ||
  fail "appstreamcli rejects the metadata"
grep -q "<id>$app_id</id>" "$share/metainfo/$app_id.metainfo.xml" || fail "the metadata's id is not $app_id"
grep -q 'xml:lang="ru"' "$share/metainfo/$app_id.metainfo.xml" || fail "the metadata has no Russian"

# --- man pages ------------------------------------------------------------------
for page in kadenzo kadenzo-chart; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$share/man/man1/$page.1" 2>&1 >"$work/$page.txt")
  [[ -z "$warnings" ]] || fail "man $page.1 warns: $warnings"
  grep -q "EXIT STATUS" "$work/$page.txt" || fail "man $page.1 has no EXIT STATUS"
done
for section in KEYS ENVIRONMENT KADENZO_SCALE Wayland; do
  grep -q "$section" "$work/kadenzo.txt" || fail "man kadenzo.1 does not mention $section"
done

# --- the programs run from where the package puts them ----------------------------
"$root/usr/bin/kadenzo-chart" --birth 17.3.1985 --date 1.1.2026 -o "$work/chart.png" ||
  fail "the packaged kadenzo-chart does not run"
[[ $(identify -format '%wx%h' "$work/chart.png" 2>/dev/null) == 443x304 ]] ||
  fail "the packaged kadenzo-chart drew no 443x304 picture"

if ((failures > 0)); then
  exit 1
fi
echo "PASS"
