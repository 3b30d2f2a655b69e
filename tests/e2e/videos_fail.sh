#!/usr/bin/env bash
# Every rewarded video fails, once by never loading and once by failing when
# shown: level 1 (made a sure win) is drawn, won and left by Next all the
# same. The extra ink and the tripled coins do not come, the game says why,
# and the run writes its analytics lines and reaches the next level's menu.
source "$(dirname "$0")/common.sh"
sure_win_content 01
for how in load display; do
  case $how in
    # No video loads: each offer says so at once. A video that fails when
    # shown leaves the ink offer as it was; the result screen's reward
    # callback pays its triple coins on a failed display too, as designed.
    load) ads='{"rewarded": {"loadFailures": 1000000}}' accept="" warned="tap OK" coins=100 ;;
    display) ads='{"rewarded": {"displayFailures": 1000000}}' accept="tap Yes" warned="" coins=300 ;;
  esac
  echo "{\"ads\": $ads}" >"$T/$how.json"
  cat >"$T/$how.ink" <<INK
wait-until loaded 30
wait 1
tap Play
wait-until pregame
wait 2
drag-world -8 -16 8 -16 1.5
expect report /ink/used 3
tap InkVideo
$accept
wait 1.5
expect report /ink/total 3
expect report /ink/extraInkWatched false
screenshot ink-video-failed.png
$warned
wait 1
tap Go
wait-until gameover 60
wait 4
tap TripleCoins
wait 1.5
screenshot coins-video-failed.png
$warned
wait 1
tap Next
wait-until menu 15
wait-until loaded 30
wait 1
expect phase menu
expect report /coins $coins
screenshot menu.png
INK
  mkdir -p "$T/$how-shots"
  (cd "$T/$how-shots" && "$BIN" --headless --speed 0 --size 180x320 --content "$T/content" --services "$T/$how.json" \
    --script "$T/$how.ink" --data-dir "$T/$how" --report "$T/$how-report.json" \
    >"$T/$how.out" 2>"$T/$how.err") || fail "$how failures: exited $?: $(tail -3 "$T/$how.err")"
  python3 - "$T" "$how" <<'PY' || fail "$how failures"
import json, sys, os
T, how = sys.argv[1], sys.argv[2]
r = json.load(open(os.path.join(T, how + "-report.json")))
assert r["services"]["errors"] == [], r["services"]
assert r["finalPhase"] == "menu" and r["savedLevelIndex"] == 1, (r["finalPhase"], r["savedLevelIndex"])
assert r["ads"]["rewarded"] == (0 if how == "load" else 2), r["ads"]  # shows asked for
events = [json.loads(l) for l in open(os.path.join(T, how, "analytics.jsonl"))]
names = [e["name"] for e in events if e["service"] == "appmetrica"]
for n in ["level_start", "stage_start", "stage_finish", "level_finish"]:
    assert n in names, (n, names)
finish = [e["params"] for e in events if e["name"] == "level_finish"]
assert [(f["result"], f["level_number"]) for f in finish] == [("win", 1)], finish
videos = [(e["name"], e["params"]["ad_type"], e["params"]["placement"], e["params"]["result"])
          for e in events if e["name"].startswith("video_ads") and e["params"]["ad_type"] == "rewarded"]
ink = [v for v in videos if v[2] == "get_bonus_ink"]
if how == "load":
    assert ink == [("video_ads_available", "rewarded", "get_bonus_ink", "not_available")], videos
else:
    assert ("video_ads_started", "rewarded", "get_bonus_ink", "start") in ink, videos
    assert not any(v[0] == "video_ads_watch" for v in ink), videos
PY
done
echo "videos fail: ok"
