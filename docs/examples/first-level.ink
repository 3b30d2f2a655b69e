# Play the first level with a line of shield men.
wait-until loaded 20
wait 1                           # the loading cover lifts
expect phase menu
tap Play
wait-until pregame
wait 0.5
drag-world -6 -16 6 -16 1.0      # a stroke along the front of the drawing area
tap Go
expect phase battle
wait-until gameover 120
wait 1.5
screenshot result.png
