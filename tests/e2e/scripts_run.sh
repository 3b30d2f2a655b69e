#!/usr/bin/env bash
# Input scripts through the real executable: a passing run, a failed
# expectation (exit 3, naming the line) and a malformed script (exit 2).
set -u
BIN=$1
DIR=$(cd "$(dirname "$0")" && pwd)/scripts
DOCS=$(cd "$(dirname "$0")/../../docs/examples" && pwd)
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$T"

"$BIN" --headless --script "$DIR/menu.ink" --data-dir "$T/d" >"$T/out1" 2>"$T/err1" || fail "menu script exited $?: $(cat "$T/err1" | tail -3)"
grep -q "passed" "$T/out1" || fail "menu script did not report passing"
[ -s "$T/menu.png" ] || fail "menu script wrote no screenshot"

"$BIN" --headless --script "$DIR/wrong-phase.ink" --data-dir "$T/d" >/dev/null 2>"$T/err2"
[ $? -eq 3 ] || fail "failed expectation did not exit 3"
grep -q "wrong-phase.ink:2:" "$T/err2" || fail "failure does not name the line"

"$BIN" --headless --script "$DIR/malformed.ink" --data-dir "$T/d" >/dev/null 2>"$T/err3"
[ $? -eq 2 ] || fail "malformed script did not exit 2"
grep -q "malformed.ink:2:" "$T/err3" || fail "no error for line 2"
grep -q "malformed.ink:3:" "$T/err3" || fail "no error for line 3"
# The example of docs/input-scripts.md is a real script that plays level 1 to its result.
"$BIN" --headless --speed 50 --script "$DOCS/first-level.ink" --data-dir "$T/d4" >"$T/out4" 2>"$T/err4" ||
  fail "docs example exited $?: $(tail -3 "$T/err4")"
[ -s "$T/result.png" ] || fail "docs example wrote no result.png"
echo "input scripts: ok"
