#pragma once

class RunReport;

// The report's "ads" section (the pacing counter, the full-screen ads shown,
// the retry counts, whether the placeholder is up) and its "feedback" section
// (the two switches, the sounds played and the haptics felt this run).
void AddServicesReport(RunReport& report);
