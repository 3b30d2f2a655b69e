#!/usr/bin/env bash
# Coins from a won level spent in the shop on a character that then draws in
# the next drawing stage, through the real executable. Level 1 is made a sure
# win (one lone wall) so the outcome does not hang on the battle's balance.
source "$(dirname "$0")/common.sh"
sure_win_content 01
cd "$T"
"$BIN" --headless --speed 0 --size 270x480 --content "$T/content" --script "$SRC/tests/e2e/scripts/shop-buy.ink" --data-dir "$T/d" \
  --report "$T/report.json" >"$T/out" 2>"$T/err" || fail "shop script exited $?: $(tail -3 "$T/err")"
[ -s shop.png ] || fail "no screenshot of the shop"
echo "shop purchase: ok"
