#!/usr/bin/env bash
# Pictures of an interpreted model over its picks for the README: the line of
# examples/make_line.py picked by first-breaks, interpreted by refraction-model invert, and
# the model laid over the picks (with its residuals) and shown as a depth section with the
# paths of the last shot, by the viewer's own code on a desktop of its own (Xvfb with the
# openbox window manager).
#
#   viewer/resources/make_interpreted_screenshots.sh [BUILD_DIR] [OUT_DIR]
#
# BUILD_DIR defaults to build/dev, OUT_DIR to docs. Writes OUT_DIR/interpreted_times.png and
# OUT_DIR/interpreted_section.png.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=$root/${1:-build/dev}
out=$root/${2:-docs}
for program in picking/first-breaks model/refraction-model viewer/tests/model_screenshot; do
  [ -x "$build/$program" ] || { echo "build $build/$program first" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/interpreted.XXXXXX")
trap 'rm -r "$work"' EXIT
# Relative paths from here on, so that the headings show no folder of this machine.
cd "$work"
/usr/bin/python3 "$root/examples/make_line.py" line
"$build/picking/first-breaks" -q line/shot*.sgy -o line.sgt
"$build/model/refraction-model" invert line.sgt -o line.v.in
mkdir shots
"$root/scripts/with-desktop" --scale 1 "$build/viewer/tests/model_screenshot" shots/line \
  line.v.in line/shot*.sgy >/dev/null
mkdir -p "$out"
cp shots/line_model_times.png "$out/interpreted_times.png"
cp shots/line_model_section.png "$out/interpreted_section.png"
for f in "$out/interpreted_times.png" "$out/interpreted_section.png"; do
  echo "$f ($(stat -c %s "$f") bytes)"
done
