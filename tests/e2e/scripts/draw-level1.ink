# The drawing stage of level 1 as a player plays it: two types, undo, clear,
# draw again, the extra-ink video, Go.
store item_2 1
wait-until loaded 20
wait-until OnDoneLoadingEverything 20
expect phase menu
expect button Deploy:Clubber visible
tap Play
wait-until OnPreGameUIOpen 5
wait 2.5
expect phase pregame
expect text Deploy:Clubber/Ink 6
drag-world -6 -16 -1 -16 0.6
expect report /ink/used 3
tap Deploy:Shield_Man
drag-world 2 -14 5 -14 0.4
expect report /ink/used 5
expect report /ink/buttons/Shield_Man/used 2
tap Undo
expect report /ink/used 3
expect report /ink/buttons/Shield_Man/used 0
tap Clear
expect report /ink/used 0
expect report /army/0/side opponent
drag-world -8 -18 8 -18 1.2
expect report /ink/used 6
expect button InkVideo interactable
tap InkVideo
tap Yes
wait 4                     # the video plays, then pays
wait 0.5
expect report /ink/total 9
expect report /ink/extraInkWatched true
expect button InkVideo hidden
# The last stroke by hand, with a picture while the finger is still down.
down 0.3 0.56
move 0.4 0.56
screenshot drawing.png
move 0.5 0.56
move 0.6 0.56
move 0.7 0.56
up 0.7 0.56
expect report /ink/used 9
screenshot drawn.png
expect button Go interactable
tap Go
wait-until OnBattleStart 5
expect phase battle
