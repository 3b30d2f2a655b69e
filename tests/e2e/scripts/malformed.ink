wait-until loaded 20
wiat 3
drag 0 0 1
