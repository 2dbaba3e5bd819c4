#!/usr/bin/env bash
# check_desktop_files.sh DESKTOP_ENTRY METAINFO DOCS_DIR
# Both validate, and they name each other: the metainfo's id and launchable are the entry's
# file name, and the MIME types agree; the screenshots it names are the pictures in DOCS_DIR.
set -euo pipefail
desktop=$1 metainfo=$2 docs=$3
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null ||
    { echo "SKIPPED: $tool is missing (scripts/bootstrap installs it)"; exit 77; }
done
status=0
desktop-file-validate "$desktop" || status=1
appstreamcli validate --no-net "$metainfo" || status=1

id=$(basename "$desktop" .desktop)
grep -q "<id>$id</id>" "$metainfo" || { echo "metainfo id is not $id"; status=1; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  { echo "metainfo does not launch $id.desktop"; status=1; }
entry_types=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | sed '/^$/d' | sort)
meta_types=$(sed -n 's:.*<mediatype>\(.*\)</mediatype>.*:\1:p' "$metainfo" | sort)
[ "$entry_types" = "$meta_types" ] ||
  { echo "MIME types differ: desktop entry '$entry_types', metainfo '$meta_types'"; status=1; }
for image in $(sed -n 's:.*<image>.*/\([^/]*\)</image>.*:\1:p' "$metainfo"); do
  [ -f "$docs/$image" ] || { echo "screenshot $image is not in docs/"; status=1; }
done
exit $status
