# A first session as a new player plays it, with a picture of every screen:
# level 1 won with a full line and Next, then level 2 lost with one soldier
# and Retry. Screenshots land in the current folder.
wait-until loaded 30
wait 1
screenshot 1-menu.png
tap Play
wait-until pregame
wait 2
drag-world -8 -16 8 -16 1.5
drag-world -8 -20 8 -20 1.5
wait 0.5
screenshot 2-drawing.png
tap Go
wait 4
screenshot 3-battle.png
wait-until gameover 180
wait 4
screenshot 4-victory.png
tap Next
wait-until menu 15
wait 1.5
expect store key_level 1
expect store VIRTUAL_CURRENCY 100
screenshot 5-next-level-menu.png
tap Play
wait-until pregame
wait 2
drag-world 0 -14 0.5 -14 0.3
tap Go
wait-until gameover 180
wait 2
screenshot 6-defeat.png
tap Retry
wait-until menu 15
wait 1.5
expect store key_level 1
