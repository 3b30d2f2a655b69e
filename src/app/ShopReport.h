#pragma once

class RunReport;

// The report's "shop" section: the coins, the characters owned ("item_1" ...
// "item_14"), the shop's selected tile and whether the shop is open.
void AddShopReport(RunReport& report);
