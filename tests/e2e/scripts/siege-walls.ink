# Level 6 (five clubbers before three walls, two with a shield man on them),
# won with the shield men and clubbers unlocked there in two lines. Run with
# `store key_level 5` set before (see tests/e2e/siege_battle.sh).
wait-until loaded 30
wait 1
tap Play
wait-until OnPreGameUIOpen 5
wait 2.5
tap Deploy:Clubber
drag-world -10 -13 10 -13 1.5
tap Deploy:Shield_Man
drag-world -10 -15 10 -15 1.5
tap Go
wait-until OnBattleStart 5
wait-until OnBattleOver 240
wait 3
