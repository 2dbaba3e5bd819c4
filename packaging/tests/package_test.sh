#!/usr/bin/env bash
# package_test.sh SOURCE_DIR PROGRAM...
# Builds the package with scripts/package, holds it to lintian, unpacks it into a scratch
# root and runs what it installed from there, as a user of the package would meet it.
set -euo pipefail
source_dir=$1
shift
missing=()
for tool in cpack dpkg-deb dpkg-shlibdeps dpkg-buildflags lintian groff appstreamcli \
    desktop-file-validate; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIPPED: the package test needs ${missing[*]} (scripts/bootstrap installs them)"
  exit 77
fi

cd "$source_dir"
deb=$(scripts/package --no-bootstrap | tail -n 1)
echo "== $deb"
# The machine may run as root; lintian's note about that is not about the package.
lintian --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2)

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
export LD_LIBRARY_PATH="$root/usr/lib:$root/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
version=$(dpkg-deb -f "$deb" Version)
failed=0
fail() { echo "FAILED: $*"; failed=1; }

for program in "$@"; do
  out=$(cd "$root" && env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/$program" --version 2>&1) ||
    fail "$program --version ended with status $?: $out"
  [ "$out" = "$program $version" ] || fail "$program --version says '$out', not '$program $version'"
  page="$root/usr/share/man/man1/$program.1.gz"
  if [ -f "$page" ]; then
    warnings=$(zcat "$page" | groff -man -ww -z 2>&1) || true
    [ -z "$warnings" ] || fail "man page of $program: $warnings"
    MANWIDTH=80 man -l "$page" | grep -q '^EXIT STATUS' || fail "man -l $page shows no EXIT STATUS"
  else
    fail "no man page for $program"
  fi
done
for program in segy-to-pc first-breaks refraction-model Wavoscan; do
  if [ -x "$root/usr/bin/$program" ]; then
    completion="$root/usr/share/bash-completion/completions/$program"
    bash --norc -c "source '$completion' && complete -p '$program'" >/dev/null ||
      fail "no bash completion for $program"
  fi
done
desktop-file-validate "$root"/usr/share/applications/*.desktop || fail "desktop entry"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail "metainfo"
for example in README.md v.in shot_gather.sgy shot_gather_float.sgy; do
  [ -f "$root/usr/share/doc/seismic-refraction-kit/examples/$example" ] || fail "no example $example"
done
[ $failed -eq 0 ] && echo "package: lintian clean; $# programs run from the unpacked root"
exit $failed
