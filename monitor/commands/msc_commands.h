// The monitor commands of the MSC log: Start-Batch-MSC-Log, List-MSC-Log,
// Stop-MSC-Log and Define-MSC-Trace-Channels.
#pragma once

#include <string>

#include "runtime/kernel/records.h"

// The file of the batch log, for List-MSC-Log.
extern std::string MscLogName;

// Start-Batch-MSC-Log reads the symbol level and the file name (into the
// interpreter's token buffer).
void xCmdStartBatchMscLog(std::string& token);
// Start-Interactive-MSC-Log: the log drawn in the MSC editor.
void xCmdStartInteractiveMscLog();
void xCmdListMscLog();
void xCmdStopMscLog();
void xCmdDefineMscTraceChannels();

// Reads the MSC symbol level of an MSC log ("MSC symbols : "); 1 when a
// level was stored.
int xReadMscSymbolLevel();
