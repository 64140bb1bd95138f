#!/bin/bash
# Builds the Debian package from a build tree and checks it the way a
# distribution would: its file list and modes, its control fields, the
# desktop entry, the AppStream metadata, the file type, the icons, the manual
# pages, that the packaged editor runs, and lintian.
#   check_package.sh BUILD_DIR VERSION "EXTRA_PROGRAMS..."
set -u
build=$1
version=$2
extra_programs=${3:-}

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli lintian update-mime-database man; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is missing; run scripts/install-deps" >&2
        exit 1
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/k2pal-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

arch=$(dpkg --print-architecture)
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack" >&2
    exit 1
fi
deb="$work/out/k2pal_${version}_${arch}.deb"
if [ ! -f "$deb" ]; then
    fail "no package named $(basename "$deb"); cpack made: $(ls "$work/out")"
    exit 1
fi

# Exactly these files, each with its mode and owned by root.
expected="-rwxr-xr-x usr/bin/k2pal
-rw-r--r-- usr/share/applications/k2pal.desktop
-rw-r--r-- usr/share/doc/k2pal/changelog.gz
-rw-r--r-- usr/share/doc/k2pal/copyright
-rw-r--r-- usr/share/icons/hicolor/128x128/apps/k2pal.png
-rw-r--r-- usr/share/icons/hicolor/256x256/apps/k2pal.png
-rw-r--r-- usr/share/icons/hicolor/32x32/apps/k2pal.png
-rw-r--r-- usr/share/icons/hicolor/48x48/apps/k2pal.png
-rw-r--r-- usr/share/icons/hicolor/64x64/apps/k2pal.png
-rw-r--r-- usr/share/man/man1/k2pal.1.gz
-rw-r--r-- usr/share/metainfo/io.github.k2pal.k2pal.metainfo.xml
-rw-r--r-- usr/share/mime/packages/k2pal.xml"
for program in $extra_programs; do
    expected="$expected
-rwxr-xr-x usr/bin/$program
-rw-r--r-- usr/share/man/man1/$program.1.gz"
done
expected=$(echo "$expected" | sort -k2)
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $1, $6 }' | sort -k2)
if [ "$actual" != "$expected" ]; then
    fail "file list differs:"
    diff <(echo "$expected") <(echo "$actual") >&2
fi
owners=$(dpkg-deb -c "$deb" | awk '{ print $2 }' | sort -u)
[ "$owners" = "root/root" ] || fail "files not owned by root: $owners"
dirs=$(dpkg-deb -c "$deb" | awk '$1 ~ /^d/ { print $1 }' | sort -u)
[ "$dirs" = "drwxr-xr-x" ] || fail "directory modes: $dirs"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = "k2pal" ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = "graphics" ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
depended=$(echo "$depends" | tr ',' '\n' | awk '{ print $1 }')
for needed in qt6-qpa-plugins libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6; do
    echo "$depended" | grep -qxF "$needed" || fail "Depends lacks $needed: $depends"
done
[ "$(field Recommends)" = "qt6-wayland" ] || fail "Recommends: $(field Recommends)"

root="$work/root"
dpkg-deb -x "$deb" "$root"
share="$root/usr/share"

desktop="$share/applications/k2pal.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Exec=k2pal %f' "$desktop" || fail "desktop entry: Exec is not 'k2pal %f'"
grep -qx 'MimeType=application/x-kestrane2-palette;' "$desktop" || fail "desktop entry: MimeType"
grep -qx 'Icon=k2pal' "$desktop" || fail "desktop entry: Icon"

metainfo="$share/metainfo/io.github.k2pal.k2pal.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
# Our own files, one element a line: plain text tools read them.
element() { sed -n "s|^ *<$1>\(.*\)</$1>\$|\1|p" "$metainfo" | head -1; }
[ "$(element id)" = "io.github.k2pal.k2pal" ] || fail "metainfo id: $(element id)"
[ "$(element project_license)" = "MIT" ] || fail "metainfo project_license: $(element project_license)"
[ "$(element metadata_license)" = "CC0-1.0" ] || fail "metainfo metadata_license: $(element metadata_license)"
grep -q '<launchable type="desktop-id">k2pal.desktop</launchable>' "$metainfo" || fail "metainfo launchable"
newest=$(sed -n 's|^ *<release version="\([^"]*\)".*|\1|p' "$metainfo" | head -1)
[ "$newest" = "$version" ] || fail "metainfo: the newest release is '$newest', not $version"
grep -q '<screenshot' "$metainfo" && fail "metainfo has a screenshot"

mime="$share/mime/packages/k2pal.xml"
grep -q '<mime-type type="application/x-kestrane2-palette">' "$mime" && grep -q '<glob pattern="\*.ppl"/>' "$mime" ||
    fail "mime type: no application/x-kestrane2-palette with glob *.ppl"
mkdir -p "$work/mime/packages" && cp "$mime" "$work/mime/packages/"
XDG_DATA_DIRS="$work" update-mime-database "$work/mime" 2>"$work/mime.log" || fail "update-mime-database failed"
[ -s "$work/mime.log" ] && fail "update-mime-database: $(cat "$work/mime.log")"
grep -q '^application/x-kestrane2-palette:\*\.ppl$' "$work/mime/globs" || fail "mime database lacks *.ppl"

# Each icon is a PNG of its folder's size (width and height from IHDR).
for size in 32 48 64 128 256; do
    icon="$share/icons/hicolor/${size}x${size}/apps/k2pal.png"
    header=$(od -An -tx1 -N24 "$icon" | tr -d ' \n')
    [ "${header:0:16}" = "89504e470d0a1a0a" ] || fail "$size: not a PNG"
    [ $((16#${header:32:8})) -eq "$size" ] && [ $((16#${header:40:8})) -eq "$size" ] ||
        fail "icon ${size}x${size} is $((16#${header:32:8}))x$((16#${header:40:8}))"
done

for page in "$share"/man/man1/*.1.gz; do
    gzip -t "$page" || fail "$page is not gzip"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
zcat "$share/doc/k2pal/changelog.gz" | head -1 | grep -q "^k2pal ($version) " || fail "changelog does not start with $version"
grep -q '^License: Expat' "$share/doc/k2pal/copyright" || fail "copyright file names no licence"

# The packaged program is the one that says this version.
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/k2pal" --version)
[ "$answer" = "k2pal $version" ] || fail "packaged k2pal --version says '$answer'"

lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges' >&2
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "lintian reports errors"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) of $(basename "$deb") failed" >&2
    exit 1
fi
echo "$(basename "$deb"): file list, fields, desktop entry, metainfo, file type, icons, manuals and lintian all good"
