# Level 25 (a wall with an archer on it before shield men, clubbers, archers
# and spearmen), won with two lines of shield men in front, archers and
# spearmen behind them and a bought catapult at the back for the wall. Run
# with `store key_level 24` and the units owned (`store item_6 1`, 8, 14)
# set before (see tests/e2e/siege_battle.sh).
wait-until loaded 30
wait 1
tap Play
wait-until OnPreGameUIOpen 5
wait 2.5
drag-world -7 -12.5 7 -12.5 1.0
drag-world -6 -14.5 6 -14.5 1.0
drag 0.8 0.94 0.35 0.94 0.6
tap Deploy:Archer
drag-world -2 -16.5 2 -16.5 0.6
tap Deploy:Spearman
drag-world -2 -18 2 -18 0.6
drag 0.8 0.94 0.35 0.94 0.6
drag 0.8 0.94 0.35 0.94 0.6
tap Deploy:Catapult
drag-world -1 -20 1 -20 0.4
expect report /ink/buttons/Archer/used 3
expect report /ink/buttons/Spearman/used 3
tap Go
wait-until OnBattleStart 5
wait-until OnBattleOver 240
wait 3
