#!/usr/bin/env bash
# The drawing stage of level 1 through the real executable: Play, two types,
# Undo, Clear, the extra-ink video, Go; the report, the trace and the pictures
# show the drawn army.
set -u
BIN=$1
DIR=$(cd "$(dirname "$0")" && pwd)/scripts
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$T"
"$BIN" --headless --script "$DIR/draw-level1.ink" --data-dir "$T/d" --report "$T/report.json" --trace "$T/run.trace" \
  >"$T/out" 2>"$T/err" || fail "script exited $?: $(tail -3 "$T/err")"
grep -q "passed" "$T/out" || fail "the script did not pass"
[ -s drawing.png ] && [ -s drawn.png ] || fail "no screenshots"
python3 - "$T/report.json" "$T/run.trace" <<'PY' || exit 1
import json, sys
report = json.load(open(sys.argv[1]))
player = [u for u in report["army"] if u["side"] == "player"]
types = sorted(u["type"] for u in player)
assert types == ["Shield_Man"] * 9, types
assert report["ink"]["used"] == 9 and report["ink"]["total"] == 9, report["ink"]
assert all(-10 <= u["position"][0] <= 10 and -45 <= u["position"][2] <= -12 for u in player), player
lines = [json.loads(l) for l in open(sys.argv[2])]
drawing = [l for l in lines if l["phase"] == "pregame"]
last = [u for u in drawing[-1]["units"] if u["side"] == "player"]
assert len(last) == 9, len(last)
# Undo and Clear took units back: ids seen during the drawing stage that did not survive.
seen = {u["id"] for l in drawing for u in l["units"] if u["side"] == "player"}
assert len(seen) > 9, seen
assert {u["id"] for u in player} == {u["id"] for u in last}, "the report and the trace share ids"
assert any(l["phase"] == "battle" for l in lines), "the trace reaches the battle"
PY
echo "drawing stage: ok"
