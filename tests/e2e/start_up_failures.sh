#!/usr/bin/env bash
# Start-up failures through the real executable: exit 1 and a line naming what failed.
source "$(dirname "$0")/common.sh"
# expect CODE PATTERN ARGS...: the run exits CODE and its stderr holds PATTERN.
expect() {
  local code=$1 pattern=$2
  shift 2
  timeout 60 "$BIN" "$@" >/dev/null 2>"$T/err"
  local got=$?
  [ $got -eq "$code" ] || fail "$* exited $got, expected $code: $(tail -3 "$T/err")"
  grep -qF -- "$pattern" "$T/err" || fail "$*: no '$pattern' in: $(tail -3 "$T/err")"
}

# A level copied over the catalogue index: the game says so and exits 1, not 0 with nothing loaded.
cp -r "$SRC/content" "$T/c"
cp "$T/c/levels/level_01.json" "$T/c/catalogue.json"
expect 1 'catalogue.json: /kind: expected a "catalogue" file, found "level"' --headless --frames 5 --content "$T/c" --data-dir "$T/d"
# An index that never ends.
ln -sf /dev/zero "$T/c/catalogue.json"
expect 1 "catalogue.json is a character device" --headless --frames 5 --content "$T/c" --data-dir "$T/d"
echo "start-up failures: ok"
