#!/usr/bin/env bash
# Two siege levels played to their end through the real executable, flat out,
# with the trace: level 25 (a wall with an archer on it before an army with
# archers and spearmen) won with archers, spearmen and a bought catapult
# among the drawn units, and level 6 (three walls, two troops) won with the
# units unlocked there. In both the troops' walls break, the troops fall and die,
# and the trace shows the opponents' hit points falling and soldiers dying.
source "$(dirname "$0")/common.sh"
# play NAME KEY_LEVEL SCRIPT [store lines...]
play() {
  local name=$1 level=$2 script=$3
  shift 3
  {
    echo "store key_level $level"
    for s in "$@"; do echo "store $s"; done
    cat "$script"
  } >"$T/$name.ink"
  "$BIN" --headless --speed 0 --seed 3 --script "$T/$name.ink" --trace-every 30 --trace "$T/$name.trace" \
    --data-dir "$T/d-$name" --report "$T/$name.json" >/dev/null 2>"$T/$name.err" ||
    fail "$name exited $?: $(tail -3 "$T/$name.err")"
  python3 - "$T/$name.json" "$T/$name.trace" "$name" <<'PY' || fail "$name: see above"
import json, sys
report, trace, name = json.load(open(sys.argv[1])), [json.loads(l) for l in open(sys.argv[2])], sys.argv[3]
b = report["battle"]
assert b and b["winner"] == "player" and b["how"] == "destroyed", f"{name}: {b}"
battle = [l for l in trace if l["phase"] in ("battle", "gameover")]
last = battle[-1]
# Every troop stands on a wall of its own; an empty wall may stand to the end.
walls = [w for w in last["walls"] if w["side"] == "opponent"]
troops = [u for u in last["units"] if u["wallTroop"]]
assert len([w for w in walls if w["broken"]]) >= len(troops), f"{name}: walls left standing: {walls}"
assert troops and not any(u["alive"] for u in troops), f"{name}: wall troops alive: {troops}"
assert any(u["fallen"] or u["pos"][1] < 1 for u in troops), f"{name}: no troop fell from its wall"
# Hit points are set at Go, so a unit's fall is measured from its highest.
top = {}
for l in battle:
    for u in l["units"]:
        top[u["id"], u["side"]] = max(top.get((u["id"], u["side"]), u["hp"]), u["hp"])
fell = [u for u in last["units"] if u["side"] == "opponent" and not u["wallTroop"] and u["hp"] < top[u["id"], "opponent"]]
assert fell, f"{name}: opponent hit points never fell"
assert any(not u["alive"] for u in last["units"] if u["side"] == "opponent" and not u["wallTroop"]), f"{name}: no soldier died"
print(f"{name}: won in {b['endTime']:.1f} s, {b['playerUnits']} units left")
PY
}
play level25 24 "$SRC/tests/e2e/scripts/siege-archers.ink" "item_6 1" "item_8 1" "item_14 1"
play level6 5 "$SRC/tests/e2e/scripts/siege-walls.ink"
echo "siege battle: ok"
