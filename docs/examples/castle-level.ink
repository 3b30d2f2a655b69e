# A castle level (saved level index 8, level 9): shield men drawn on the
# castle's two decks and in its courtyard, Go, the battle to its end.
# Screenshots land in the current folder.
store key_level 8
wait-until loaded 30
wait 1
expect report /castleLevel true
tap Play
wait-until pregame
wait 2
drag-world -10 -19 -6 -19 0.5
drag-world 6 -19 10 -19 0.5
drag-world -8 -30 8 -30 1.0
wait 0.5
screenshot castle-drawing.png
tap Go
expect phase battle
wait 2
screenshot castle-battle.png
wait-until gameover 240
wait 1.5
screenshot castle-result.png
