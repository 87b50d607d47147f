#!/usr/bin/env bash
# Runs ./check as a new machine would: on a clean clone of this checkout's HEAD, with HOME
# pointed at an empty temporary folder (so the browser libraries in ~/.cache/pantry-siege-web
# are built from nothing), reusing only the Debian packages already installed. Prints how long
# it took and exits with ./check's code.
#   tools/fresh-check.sh [--keep]    (--keep leaves the temporary folder for a look)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
keep=0
[ "${1:-}" = "--keep" ] && keep=1

tmp=$(mktemp -d "${TMPDIR:-/tmp}/pantry-siege-fresh.XXXXXX")
[ $keep -eq 1 ] || trap 'rm -rf "$tmp"' EXIT
if [ -n "$(git -C "$here" status --porcelain --untracked-files=no)" ]; then
  echo "fresh-check: uncommitted changes are not in the clone; it checks $(git -C "$here" rev-parse --short HEAD)"
fi
git clone -q --no-local "$here" "$tmp/pantry-siege"
mkdir "$tmp/home"
echo "fresh-check: $tmp/pantry-siege at $(git -C "$tmp/pantry-siege" rev-parse --short HEAD), HOME=$tmp/home"

start=$(date +%s)
rc=0
(cd "$tmp/pantry-siege" &&
  env -u NODE_PATH -u PS_WEB_CACHE -u XDG_CACHE_HOME -u XDG_DATA_HOME HOME="$tmp/home" ./check) ||
  rc=$?
took=$(($(date +%s) - start))
echo "fresh-check: ./check exited $rc after $((took / 60)) min $((took % 60)) s on $(nproc) cores"
[ $keep -eq 1 ] && echo "fresh-check: kept $tmp"
exit $rc
