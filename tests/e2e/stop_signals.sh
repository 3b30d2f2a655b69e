#!/usr/bin/env bash
# SIGINT and SIGTERM stop a headless run like a closed window: the frame
# finishes, the report and the store are written, the exit code is 0.
set -u
BIN=$1
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
json() { python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print(eval(sys.argv[2]))" "$@"; }

for sig in INT TERM; do
  D="$T/$sig"
  mkdir -p "$D"
  python3 -c "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); c.execute('CREATE TABLE kv(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, ival INTEGER, fval REAL, sval TEXT)'); c.execute(\"INSERT INTO kv(key,kind,ival) VALUES('key_level',0,3)\"); c.commit()" "$D/store.db"
  "$BIN" --headless --speed 1 --frames 100000 --data-dir "$D" --report "$D/r.json" >"$D/out" 2>"$D/err" &
  pid=$!
  for _ in $(seq 100); do grep -q "Loaded: Gate" "$D/inkfield.log" 2>/dev/null && break; sleep 0.1; done
  kill -$sig $pid
  wait $pid
  rc=$?
  [ $rc -eq 0 ] || fail "SIG$sig: exit $rc: $(tail -3 "$D/err")"
  grep -q "stopped by SIG$sig" "$D/err" || fail "SIG$sig: no line saying why it stopped"
  [ "$(json "$D/r.json" "d['stoppedBy']")" = "SIG$sig" ] || fail "SIG$sig: report does not say it"
  [ "$(json "$D/r.json" "d['savedLevelIndex']")" = 3 ] || fail "SIG$sig: report lost the saved level"
  python3 -c "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); assert c.execute('PRAGMA integrity_check').fetchone()[0]=='ok'; assert c.execute(\"SELECT ival FROM kv WHERE key='key_level'\").fetchone()[0]==3" "$D/store.db" \
    || fail "SIG$sig: the store is not intact"
done
echo "stop signals: ok"
