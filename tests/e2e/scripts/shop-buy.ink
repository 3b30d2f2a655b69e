# Coins from a win spent in the shop, and the bought character drawn in the
# next drawing stage. The store holds 400 coins; the win pays 100 more, the
# Balloon Shooter costs 500.
store VIRTUAL_CURRENCY 400
wait-until loaded 30
wait 1
tap Play
wait-until pregame
wait 2
drag-world -8 -16 8 -16 1.5
tap Go
wait-until gameover 180
wait 4
tap Next
wait-until menu 15
wait 1.5
expect store VIRTUAL_CURRENCY 500
tap Shop
wait 1.5
expect report /shop/open true
expect report /shop/selected item_9
expect button Unlock interactable
screenshot shop.png
tap Unlock
wait 0.5
expect store item_9 1
expect store VIRTUAL_CURRENCY 0
expect button Unlock disabled
tap ShopHome
wait 1.5
expect report /shop/open false
tap Play
wait-until pregame
wait 2
tap Deploy:Balloon_Shooter
drag-world -4 -14 4 -14 1
expect report /army/0/type Balloon_Shooter
tap Go
wait-until OnBattleStart 5
