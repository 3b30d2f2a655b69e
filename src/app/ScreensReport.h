#pragma once

class RunReport;

// The report's screens section: the screen in front, the open popup's title
// and details, the coin balance and the level-retry memory (which lives only
// in memory, not in the store).
void AddScreensReport(RunReport& report);
