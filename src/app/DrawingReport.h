#pragma once

class RunReport;
class TraceWriter;

// The report's drawing-stage sections: "army" (every unit of both armies with
// the trace's ids) and "ink" (the level's total and use, and each deploy
// button's current, max and used ink).
void AddDrawingReport(RunReport& report, TraceWriter& ids);
