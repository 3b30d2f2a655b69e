#!/usr/bin/env bash
# The gallery renders every environment and writes one contact sheet each.
set -euo pipefail
gallery=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$gallery" "$out"
for env in meadow desert snow night; do
  sheet="$out/sheet_$env.png"
  [ -s "$sheet" ] || { echo "missing $sheet"; exit 1; }
  [ "$(head -c 8 "$sheet" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || { echo "$sheet is not a PNG"; exit 1; }
done
[ "$(ls "$out"/*.png | wc -l)" -ge 32 ] || { echo "too few views"; exit 1; }
echo "gallery: ok"
