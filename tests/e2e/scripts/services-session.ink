# Two results as a player leaves them: level 1 won and Next (too soon after the
# start for an interstitial), level 2 lost and Retry (past 30 s of game time:
# the interstitial shows, with its placeholder). The run leaves analytics.jsonl,
# ads.jsonl and feedback.jsonl in the data folder.
wait-until loaded 30
wait 1
tap Play
wait-until pregame
wait 2
drag-world -8 -16 8 -16 1.5
drag-world -8 -20 8 -20 1.5
tap Go
wait-until gameover 180
wait 4
tap Next
wait-until menu 15
wait 1.5
tap Play
wait-until pregame
wait 2
drag-world 0 -14 0.5 -14 0.3
tap Go
wait-until gameover 180
wait 2
tap Retry
wait 0.5
screenshot ad.png
wait-until menu 15
wait 4
