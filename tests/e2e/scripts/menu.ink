# Start up, wait for the level, check the menu and take a picture.
wait-until loaded 20
expect phase menu
wait 0.5
expect phase menu
screenshot menu.png
