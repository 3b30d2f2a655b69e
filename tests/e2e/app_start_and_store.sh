#!/usr/bin/env bash
# Start-up, report, saved state across runs, a broken store, bad options.
set -u
BIN=$1
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
json() { python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print(eval(sys.argv[2]))" "$@"; }

"$BIN" --headless --frames 120 --report "$T/r1.json" --data-dir "$T/d" 2>"$T/log1" || fail "first run exited $?"
[ "$(json "$T/r1.json" "d['finalPhase']")" = menu ] || fail "final phase is not the menu"
[ "$(json "$T/r1.json" "d['frames']")" = 120 ] || fail "frame count"
[ -f "$T/d/store.db" ] || fail "no store file"
[ -f "$T/d/inkfield.log" ] || fail "no log file"

# A value saved between runs is read by the next one.
python3 -c "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); c.execute(\"INSERT OR REPLACE INTO kv(key,kind,ival) VALUES('key_level',0,4)\"); c.commit()" "$T/d/store.db"
"$BIN" --headless --frames 30 --report "$T/r2.json" --data-dir "$T/d" 2>/dev/null || fail "second run"
[ "$(json "$T/r2.json" "d['savedLevelIndex']")" = 4 ] || fail "second run did not read the saved level"

# A broken store is kept aside and the game starts with defaults.
mkdir -p "$T/c"
head -c 4096 /dev/urandom > "$T/c/store.db"
sum=$(md5sum < "$T/c/store.db")
"$BIN" --headless --frames 30 --report "$T/r3.json" --data-dir "$T/c" 2>"$T/log3" || fail "corrupt-store run exited $?"
aside=$(ls "$T"/c/store.db.broken-* 2>/dev/null | grep -v -- '-wal$' | grep -v -- '-shm$' | head -1)
[ -n "$aside" ] || fail "broken store was not kept aside"
[ "$(md5sum < "$aside")" = "$sum" ] || fail "kept-aside store differs from the original"
grep -q "$T/c/store.db" "$T/log3" || fail "log does not name the broken store"
[ "$(json "$T/r3.json" "d['savedLevelIndex']")" = 0 ] || fail "defaults after a broken store"

# Bad options: exit 2 and a line naming the option.
"$BIN" --frames -5 2>"$T/e1"; [ $? -eq 2 ] || fail "bad --frames did not exit 2"
grep -q -- "--frames" "$T/e1" || fail "bad --frames message does not name it"
"$BIN" --log-level loud 2>"$T/e2"; [ $? -eq 2 ] || fail "bad --log-level did not exit 2"
grep -q -- "--log-level" "$T/e2" || fail "bad --log-level message does not name it"

# An unusable data folder: exit 1 and a line naming it.
touch "$T/file"
"$BIN" --headless --frames 5 --data-dir "$T/file/sub" 2>"$T/e3"; [ $? -eq 1 ] || fail "unusable data folder did not exit 1"
grep -q "$T/file/sub" "$T/e3" || fail "data folder message does not name it"
echo "app start and store: ok"
