# Shared by the end-to-end scripts (sourced): the executable ($1), the source
# tree ($2, where the script takes one), a temporary folder $T removed on
# exit, and fail.
set -u
BIN=$1
SRC=${2:-}
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# sure_win_content N...: a copy of the content in $T/content where each level
# file level_N.json (N as 01, 02, ...) is one lone wall and no soldiers, a
# sure and short win, so an outcome does not hang on the battle's balance.
sure_win_content() {
  cp -r "$SRC/content" "$T/content"
  local n
  for n in "$@"; do
    cat >"$T/content/levels/level_$n.json" <<JSON
{"version": 1, "kind": "level", "name": "level_$n", "extraSize": 3, "units": [],
 "walls": [{"type": "Wall", "position": [0, 0, -6], "unit": "None"}]}
JSON
  done
}
