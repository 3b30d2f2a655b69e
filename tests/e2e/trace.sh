#!/usr/bin/env bash
# Two headless runs with one seed write byte-identical traces; a trace to a
# folder that does not exist is refused before the run.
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
"$BIN" --headless --frames 5 --trace "$T/no/such/folder.trace" --data-dir "$T/dc" >/dev/null 2>"$T/errc"
[ $? -ne 0 ] || fail "a trace into a missing folder was accepted"
grep -q -- "--trace" "$T/errc" || fail "the refusal does not name --trace: $(cat "$T/errc")"
echo "trace: ok"
