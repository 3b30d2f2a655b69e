#!/usr/bin/env bash
# Two headless runs with one seed write byte-identical traces, on the menu and
# through a whole battle; a trace to a folder that does not exist is refused
# before the run.
set -u
BIN=$1
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
for run in a b; do
  "$BIN" --headless --frames 90 --trace-every 10 --trace "$T/$run.trace" --data-dir "$T/d$run" >/dev/null 2>"$T/err$run" ||
    fail "run $run exited $?: $(tail -3 "$T/err$run")"
done
[ "$(wc -l <"$T/a.trace")" -eq 9 ] || fail "expected 9 samples, got $(wc -l <"$T/a.trace")"
head -1 "$T/a.trace" | grep -q '^{"version":1,"frame":10,"time":0.1[0-9][0-9],"phase":"menu","timeScale":1.000,"units":\[' ||
  fail "unexpected first line: $(head -1 "$T/a.trace")"
grep -q '"side":"opponent","pos":\[' "$T/a.trace" || fail "no opponent unit in the trace"
cmp -s "$T/a.trace" "$T/b.trace" || fail "two runs of one seed wrote different traces"
# A whole battle of level 1, flat out, twice with one seed: the same trace,
# with blows landing (hit points fall) and opponents dying.
cat >"$T/battle.ink" <<'INK'
wait-until loaded 30
wait 1
tap Play
wait-until pregame
wait 2
drag-world -8 -16 8 -16 1.5
tap Go
wait-until OnBattleStart 5
wait-until OnBattleOver 60
INK
for run in a b; do
  "$BIN" --headless --speed 0 --seed 5 --script "$T/battle.ink" --trace-every 30 --trace "$T/battle-$run.trace" \
    --data-dir "$T/battle-d$run" >/dev/null 2>"$T/battle-err$run" || fail "battle run $run exited $?: $(tail -3 "$T/battle-err$run")"
done
cmp -s "$T/battle-a.trace" "$T/battle-b.trace" || fail "two battles of one seed wrote different traces"
python3 - "$T/battle-a.trace" <<'PY' || fail "the battle trace shows no fight"
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
battle = [l for l in lines if l["phase"] in ("battle", "gameover")]
assert battle, "no battle phase in the trace"
hp = lambda l, side: sum(u["hp"] for u in l["units"] if u["side"] == side)
assert hp(battle[-1], "opponent") < hp(battle[0], "opponent"), "opponent hit points never fell"
assert any(not u["alive"] for u in battle[-1]["units"] if u["side"] == "opponent"), "no opponent died"
PY
"$BIN" --headless --frames 5 --trace "$T/no/such/folder.trace" --data-dir "$T/dc" >/dev/null 2>"$T/errc"
[ $? -ne 0 ] || fail "a trace into a missing folder was accepted"
grep -q -- "--trace" "$T/errc" || fail "the refusal does not name --trace: $(cat "$T/errc")"
echo "trace: ok"
