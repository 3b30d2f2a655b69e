#!/usr/bin/env bash
# Two won levels through the real executable (both made sure wins, each left
# by Next), then the first of them again with sound and vibration switched
# off. The data folder must hold an analytics file that reads as the session,
# an ads journal with the interstitial's pacing (too soon after the first
# Next, shown after the second) and a feedback journal with the sounds and
# haptics, empty of both when they are off.
source "$(dirname "$0")/common.sh"
sure_win_content 01 02
SCRIPT="$SRC/tests/e2e/scripts/services-session.ink"
run() {  # data folder, lines at the top, the script's lines to play
  { printf '%s\n' "$2"; sed -n "$3" "$SCRIPT"; } > "$T/$1.ink"
  (cd "$T" && "$BIN" --headless --speed 0 --size 180x320 --content "$T/content" --script "$T/$1.ink" --data-dir "$T/$1" \
    --report "$T/$1.json" >"$T/$1.out" 2>"$T/$1.err") || fail "$1 exited $?: $(tail -3 "$T/$1.err")"
}
run on "" "p"
# The first level only: up to the menu after its Next.
run off "store key_sound 1
store key_vibration 1" "1,/^wait-until menu/p"

python3 - "$T" <<'PY' || fail "journals"
import json, sys, os
T = sys.argv[1]
def lines(run, name):
    with open(os.path.join(T, run, name)) as f:
        return [json.loads(l) for l in f]

events = [e for e in lines("on", "analytics.jsonl") if e["service"] == "appmetrica"]
names = [e["name"] for e in events]
want = ["technical", "technical", "level_start", "stage_start", "stage_finish", "stage_start", "stage_finish",
        "level_finish", "video_ads_available",
        "level_start", "stage_start", "stage_finish", "stage_start", "stage_finish", "level_finish",
        "video_ads_available", "video_ads_started", "video_ads_watch"]
assert names == want, names
finishes = [e["params"] for e in events if e["name"] == "level_finish"]
assert [(f["result"], f["level_number"], f["level_count"]) for f in finishes] == [("win", 1, 1), ("win", 2, 2)], finishes
assert events[8]["params"]["result"] == "not_available" and events[15]["params"]["result"] == "success"
social = [e["name"] for e in lines("on", "analytics.jsonl") if e["service"] == "facebook"]
assert "game_start" in social, social

checks = [(e["params"]["result"], e["params"]["counter"]) for e in lines("on", "ads.jsonl") if e["name"] == "interstitial_check"]
assert len(checks) == 2 and checks[0][0] == "too_soon" and checks[0][1] <= 30, checks
assert checks[1][0] == "shown" and checks[1][1] > 30, checks

on = lines("on", "feedback.jsonl")
kinds = {(e["service"], e["name"]) for e in on}
for k in [("sound", "button"), ("sound", "win"), ("sound", "coin"), ("haptic", "light"), ("haptic", "success")]:
    assert k in kinds, (k, sorted(kinds))
report = {r: json.load(open(os.path.join(T, r + ".json"))) for r in ("on", "off")}
assert report["on"]["feedback"]["sounds"] > 0 and report["on"]["feedback"]["haptics"] > 0, report["on"]["feedback"]
assert report["off"]["feedback"] == {"sound": False, "vibration": False, "sounds": 0, "haptics": 0}, report["off"]["feedback"]
off_path = os.path.join(T, "off", "feedback.jsonl")
off = lines("off", "feedback.jsonl") if os.path.exists(off_path) else []
assert off == [], off[:3]
PY
echo "services session: ok"
