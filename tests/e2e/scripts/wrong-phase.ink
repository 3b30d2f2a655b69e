wait-until loaded 20
expect phase battle
