// The commands Print-Coverage-Table and Clear-Coverage-Table.
#include "monitor/commands/coverage_commands.h"

#include <cstdio>

#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "monitor/trace/coverage.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/value_writer.h"

void xCmdPrintCoverageTable(std::string& token) {
    std::FILE* file = nullptr;
    if (!xOpenFileWithPrompt(&file, 0, token, "cov")) return;
    xWriteCoverageTable(file, &xSymbolTableRoot, 1, 1);
    xWriteCoverageTable(file, &xSymbolTableRoot, 1, 2);
    if (xCloseMonitorFile(file) != 0) xPrintString("Error closing Test coverage file\n");
    xPrintf("Test coverage table printed on file %s\n", token.c_str());
}

void xCmdClearCoverageTable() {
    xClearCoverageTable(&xSymbolTableRoot);
    xPrintString("Coverage table cleared\n");
}
