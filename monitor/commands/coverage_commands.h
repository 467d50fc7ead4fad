// The commands Print-Coverage-Table and Clear-Coverage-Table.
#pragma once

#include <string>

// Print-Coverage-Table <file>: the profiling section and the coverage details
// on a file or on "stdout".
void xCmdPrintCoverageTable(std::string& token);
// Clear-Coverage-Table: every count back to 0.
void xCmdClearCoverageTable();
