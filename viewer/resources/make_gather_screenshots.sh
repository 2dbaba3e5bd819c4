#!/usr/bin/env bash
# Pictures of the gather window showing examples/shot_gather.sgy, for the README: the window
# in the wiggle look and in the colour image look, drawn by the viewer's own code on a
# desktop of its own (Xvfb with the openbox window manager).
#
#   viewer/resources/make_gather_screenshots.sh [BUILD_DIR] [OUT_DIR] [SCALE]
#
# BUILD_DIR defaults to build/dev (it needs the gather_screenshot program), OUT_DIR to docs,
# SCALE to 1. Writes OUT_DIR/gather_wiggle.png and OUT_DIR/gather_image.png; at a scale other
# than 1 the names get "@<SCALE>x". The screen around each window, frame included, goes to
# *_screen.png files in a temporary folder whose name is printed.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/dev}
out=${2:-docs}
scale=${3:-1}
program="$build/viewer/tests/gather_screenshot"
[ -x "$program" ] || { echo "build $program first (cmake --build --preset dev)" >&2; exit 1; }
mkdir -p "$out"
shots=$(mktemp -d "${TMPDIR:-/tmp}/gather-shots.XXXXXX")

# A relative path, so that the heading shows no folder of this machine.
scripts/with-desktop --scale "$scale" "$program" examples/shot_gather.sgy "$shots/gather"

suffix=""
[ "$scale" = 1 ] || suffix="@${scale}x"
for look in wiggle image; do
  cp "$shots/gather_$look.png" "$out/gather_$look$suffix.png"
  echo "$out/gather_$look$suffix.png ($(stat -c %s "$out/gather_$look$suffix.png") bytes)"
done
echo "screens with the window frame: $shots"
