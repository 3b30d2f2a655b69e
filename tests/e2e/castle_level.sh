#!/usr/bin/env bash
# A castle level through the real executable: units drawn on the castle's
# decks and in its courtyard, Go, the battle to its end. The level is made a
# sure, short win (two shield men before the gate) so the outcome does not
# hang on the battle's balance.
source "$(dirname "$0")/common.sh"
cp -r "$SRC/content" "$T/content"
cat > "$T/content/levels/level_09.json" <<'JSON'
{"version": 1, "kind": "level", "name": "level_09", "extraSize": 10,
 "units": [{"type": "Shield_Man", "position": [-1, 0, -20]}, {"type": "Shield_Man", "position": [1, 0, -20]}]}
JSON
mkdir -p "$T/shots" && cd "$T/shots"
"$BIN" --headless --speed 50 --content "$T/content" --script "$SRC/docs/examples/castle-level.ink" --data-dir "$T/d" \
  --report "$T/report.json" >"$T/out" 2>"$T/err" || fail "castle level exited $?: $(tail -3 "$T/err")"
for s in castle-drawing castle-battle castle-result; do
  [ -s "$s.png" ] || fail "no screenshot $s.png"
done
python3 - "$T/report.json" <<'PY' || fail "report"
import json, sys
r = json.load(open(sys.argv[1]))
assert r["castleLevel"] is True, r["castleLevel"]
assert len(r["playerWalls"]) == 11, r["playerWalls"]
assert r["battle"]["winner"] == "player", r["battle"]
PY
echo "castle level: ok"
