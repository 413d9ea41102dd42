#!/usr/bin/env bash
# What an installation and the Debian package hold, checked with the tools a
# distribution uses: the installed tree, desktop-file-validate, appstreamcli,
# the package's file list and Depends, lintian, and the installed binary.
# Usage: check-install-and-package.sh <build dir> <version>
set -euo pipefail
build="$1" version="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
root="$work/root/usr"
for f in bin/scrivo share/applications/app.scrivo.Scrivo.desktop share/metainfo/app.scrivo.Scrivo.metainfo.xml \
         share/icons/hicolor/scalable/apps/app.scrivo.Scrivo.svg \
         share/icons/hicolor/scalable/status/app.scrivo.Scrivo-recording.svg \
         share/doc/scrivo/copyright share/doc/scrivo/changelog.gz share/scrivo/ggml-silero-v5.bin; do
  [ -e "$root/$f" ] || fail "the installation lacks $f"
done
# whisper.cpp's libraries and a CPU module per level, in Scrivo's private folder,
# found by the installed binary wherever the tree lies.
private=""
for d in "$root"/lib/*/scrivo "$root"/lib/scrivo; do [ -d "$d" ] && private="${d#"$root"/}"; done
[ -n "$private" ] || fail "the installation lacks Scrivo's private library folder"
for f in libwhisper.so.1 libparakeet.so.1 libggml.so.0 libggml-base.so.0 \
         libggml-cpu-sse42.so libggml-cpu-sandybridge.so libggml-cpu-haswell.so libggml-cpu-alderlake.so \
         libggml-cpu-skylakex.so libggml-cpu-icelake.so; do
  [ -e "$root/$private/$f" ] || fail "the installation lacks $private/$f"
done
libraries="$(ldd "$root/bin/scrivo")"
grep -q "not found" <<<"$libraries" && fail "the installed binary misses libraries: $(grep 'not found' <<<"$libraries")"
grep -q "/scrivo/libwhisper.so.1 " <<<"$libraries" || fail "the installed binary does not load its own libwhisper"
desktop-file-validate "$root/share/applications/app.scrivo.Scrivo.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/share/metainfo/app.scrivo.Scrivo.metainfo.xml" >/dev/null || fail "AppStream metadata"
answer="$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/bin/scrivo" --version)"
[ "$answer" = "Scrivo $version" ] || fail "--version answered '$answer'"
env -u DISPLAY "$root/bin/scrivo" --help | grep -q -- "--version" || fail "--help does not list --version"

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" >/dev/null)
deb="$(ls "$work"/scrivo_"$version"_*.deb)"
contents="$(dpkg-deb -c "$deb")"
for f in ./usr/bin/scrivo ./usr/share/applications/app.scrivo.Scrivo.desktop ./usr/share/metainfo/app.scrivo.Scrivo.metainfo.xml \
         "./usr/$private/libwhisper.so.1" "./usr/$private/libggml-cpu-haswell.so" "./usr/$private/libggml-cpu-sse42.so" \
         ./usr/share/scrivo/ggml-silero-v5.bin; do
  grep -q " $f\( ->.*\)\?$" <<<"$contents" || fail "the package lacks $f"
done
depends="$(dpkg-deb -f "$deb" Depends)"
for dep in libqt6widgets6 libqt6svg6 libpulse0 libsecret-1-0 libsqlite3-0 libxtst6; do
  grep -q "$dep" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
grep -q "whisper\|ggml" <<<"$depends" && fail "whisper.cpp must ship inside the package, not be a dependency: $depends"
lintian --fail-on error --suppress-tags no-manual-page "$deb" 2>&1 | grep -v "root privileges" || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian reports errors"
echo "installation and package look right: $(basename "$deb")"
