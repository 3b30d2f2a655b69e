# Two won levels as a player leaves them, each with Next: the first too soon
# after the start for an interstitial, the second past 30 s of game time, so
# the interstitial shows with its placeholder. The run leaves analytics.jsonl,
# ads.jsonl and feedback.jsonl in the data folder. (tests/e2e/services_session.sh
# plays it on two levels made sure wins.)
wait-until loaded 30
wait 1
tap Play
wait-until pregame
wait 2
drag-world -8 -16 8 -16 1.5
tap Go
wait-until gameover 60
wait 4
tap Next
wait-until menu 15
expect report /ads/interstitials 0
wait 15
tap Play
wait-until pregame
wait 2
drag-world -8 -16 8 -16 1.5
tap Go
wait-until gameover 60
wait 4
tap Next
wait 0.5
screenshot ad.png
wait-until menu 15
wait 3
expect report /ads/interstitials 1
expect report /ads/fullScreen false
