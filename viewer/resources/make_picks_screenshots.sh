#!/usr/bin/env bash
# Pictures of picking for the README: both example shot files picked with Auto in the gather
# window, the travel-time window with a line and a least-squares fit over the far picks of
# shot_gather.sgy, and that gather in reduced time with band-pass and gain, drawn by the
# viewer's own code on a desktop of its own (Xvfb with the openbox window manager).
#
#   viewer/resources/make_picks_screenshots.sh [BUILD_DIR] [OUT_DIR] [SCALE]
#
# BUILD_DIR defaults to build/dev (it needs the picks_screenshot program), OUT_DIR to docs,
# SCALE to 1. Writes OUT_DIR/picks_gather.png, OUT_DIR/travel_times.png and
# OUT_DIR/picks_reduced.png; at a scale other than 1 the names get "@<SCALE>x".
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/dev}
out=${2:-docs}
scale=${3:-1}
program="$build/viewer/tests/picks_screenshot"
[ -x "$program" ] || { echo "build $program first (cmake --build --preset dev)" >&2; exit 1; }
mkdir -p "$out"
shots=$(mktemp -d "${TMPDIR:-/tmp}/picks-shots.XXXXXX")

# Relative paths, so that the headings show no folder of this machine.
scripts/with-desktop --scale "$scale" "$program" "$shots/picks" examples/shot_gather.sgy \
  examples/shot_gather_float.sgy

suffix=""
[ "$scale" = 1 ] || suffix="@${scale}x"
cp "$shots/picks_gather.png" "$out/picks_gather$suffix.png"
cp "$shots/picks_travel_times.png" "$out/travel_times$suffix.png"
cp "$shots/picks_reduced.png" "$out/picks_reduced$suffix.png"
for f in "$out/picks_gather$suffix.png" "$out/travel_times$suffix.png" \
  "$out/picks_reduced$suffix.png"; do
  echo "$f ($(stat -c %s "$f") bytes)"
done
rm -r "$shots"
