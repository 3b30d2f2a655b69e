#!/usr/bin/env bash
# The first session through the real executable on a fresh store: the
# script ./run plays (level 1 won and Next, level 2 lost and Retry), with
# level 1 made a sure win (one lone wall, no soldiers) so the outcome does
# not hang on the battle's balance.
source "$(dirname "$0")/common.sh"
sure_win_content 01
mkdir -p "$T/shots" && cd "$T/shots"
"$BIN" --headless --content "$T/content" --script "$SRC/scripts/first-session.ink" --data-dir "$T/d" \
  --report "$T/report.json" >"$T/out" 2>"$T/err" || fail "first session exited $?: $(tail -3 "$T/err")"
for s in 1-menu 2-drawing 3-battle 4-victory 5-next-level-menu 6-defeat; do
  [ -s "$s.png" ] || fail "no screenshot $s.png"
done
python3 - "$T/report.json" <<'PY' || fail "report"
import json, sys
r = json.load(open(sys.argv[1]))
assert r["coins"] == 100, r["coins"]
assert r["levelRetry"] is True, r["levelRetry"]
assert r["savedLevelIndex"] == 1, r["savedLevelIndex"]
assert r["screen"] == "menu", r["screen"]
PY

echo "first session: ok"
