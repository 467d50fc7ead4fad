// The commands Print-Coverage-Table, Clear-Coverage-Table and
// Show-Coverage-Viewer.
#pragma once

#include <string>

// Print-Coverage-Table <file>: the profiling section and the coverage details
// on a file or on "stdout".
void xCmdPrintCoverageTable(std::string& token);
// Clear-Coverage-Table: every count back to 0.
void xCmdClearCoverageTable();
// Show-Coverage-Viewer: the symbol coverage, and the coverage file shown in
// the coverage viewer.
void xCmdShowCoverageViewer();
