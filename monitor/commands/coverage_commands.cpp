// The commands Print-Coverage-Table, Clear-Coverage-Table and
// Show-Coverage-Viewer.
#include "monitor/commands/coverage_commands.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "monitor/trace/coverage.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/value_writer.h"
#include "toolbus/hub.h"

// Reports, resets and displays the coverage counts reached from xSymbolTableRoot. The printing and
// the viewer command fill their file with the same two xWriteCoverageTable calls, last argument 1
// and then 2, so a change to one pair belongs in the other too. They differ in where the file
// comes from: one prompts for it and leaves its name in token, the other builds the name itself
// and passes it to the hub.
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

namespace {

// The coverage file that the viewer reads: "zazede<node>.cov" in TEMP, or in
// the current directory when TEMP is not set.
std::string viewerFileName() {
    // With process number 3 and TEMP set to /tmp the result is /tmp/zazede3.cov.
    const std::string name = "zazede" + std::to_string(xOwnProcessNumber()) + ".cov";
    const char* const temp = std::getenv("TEMP");
    return temp != nullptr ? std::string(temp) + "/" + name : name;
}

}  // namespace

void xCmdShowCoverageViewer() {
    int64_t executed = 0;
    int64_t total = 0;
    xCountSymbolCoverage(&xSymbolTableRoot, executed, total);
    xPrintString(xSymbolCoverageLine(executed, total).c_str());
    const std::string fileName = viewerFileName();
    // This check must precede fopen, because mode "w" empties an existing file at once.
    if (xRefuseWritingReadFile(fileName)) return;
    std::FILE* const file = std::fopen(fileName.c_str(), "w");
    if (file == nullptr) {
        xPrintf("File %s could not be created\n", fileName.c_str());
        return;
    }
    xWriteCoverageTable(file, &xSymbolTableRoot, 1, 1);
    xWriteCoverageTable(file, &xSymbolTableRoot, 1, 2);
    // Closing comes before the hub call so that buffered output is in the file when the viewer
    // opens it.
    if (xCloseMonitorFile(file) != 0) xPrintString("Error closing Test coverage file\n");
    if (xHubShowCoverageViewer(fileName) == 0) xPrintString("\nUnable to start coverage viewer.\n");
}
