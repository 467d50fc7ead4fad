// The commands on the monitor's files and the closing of every file of the
// monitor at the end of the program.
#pragma once

#include <string>

// Commands. Those that read a file name use the interpreter's token buffer.
void xCmdLogOn(std::string& token);
void xCmdLogOff();
void xCmdCommandLogOn(std::string& token);
void xCmdCommandLogOff();
void xCmdIncludeFile(std::string& token);

// Closes the signal logs, the interaction and command logs and the MSC log.
void xCloseMonitorFiles();
