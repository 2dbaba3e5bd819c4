#!/usr/bin/env bash
# Pictures of a model over the picks for the README: both example shot files picked with
# Auto, examples/shot_gather_model.v.in opened in the travel-time window with its residuals,
# and View > Model with the paths of the first shot, drawn by the viewer's own code on a
# desktop of its own (Xvfb with the openbox window manager).
#
#   viewer/resources/make_model_screenshots.sh [BUILD_DIR] [OUT_DIR] [SCALE]
#
# BUILD_DIR defaults to build/dev (it needs the model_screenshot program), OUT_DIR to docs,
# SCALE to 1. Writes OUT_DIR/model_times.png and OUT_DIR/model_section.png; at a scale other
# than 1 the names get "@<SCALE>x".
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/dev}
out=${2:-docs}
scale=${3:-1}
program="$build/viewer/tests/model_screenshot"
[ -x "$program" ] || { echo "build $program first (cmake --build --preset dev)" >&2; exit 1; }
mkdir -p "$out"
shots=$(mktemp -d "${TMPDIR:-/tmp}/model-shots.XXXXXX")

# Relative paths, so that the headings show no folder of this machine.
scripts/with-desktop --scale "$scale" "$program" "$shots/model" examples/shot_gather_model.v.in \
  examples/shot_gather.sgy examples/shot_gather_float.sgy

suffix=""
[ "$scale" = 1 ] || suffix="@${scale}x"
cp "$shots/model_model_times.png" "$out/model_times$suffix.png"
cp "$shots/model_model_section.png" "$out/model_section$suffix.png"
for f in "$out/model_times$suffix.png" "$out/model_section$suffix.png"; do
  echo "$f ($(stat -c %s "$f") bytes)"
done
rm -r "$shots"
