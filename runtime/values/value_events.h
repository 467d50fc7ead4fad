// The value layer's calls upward: the names of instances and addresses, which
// only the monitor's name reader knows, and the few monitor states that shape
// how a value is read or written. The monitor installs its handlers
// (xValueEvents) before the kernel starts; until then each does nothing. The
// value layer prints and names PIds through the kernel's events.
//
// Also the two flags of a state file in progress, which the writer and the
// reader obey and Save-State and Restore-State set.
#pragma once

#include <string>

#include "runtime/kernel/kernel_events.h"
#include "runtime/kernel/records.h"
#include "runtime/values/text_buffer.h"

struct ValueEvents {
    // Reads a process instance by its name ("null" gives NULL with processNode
    // the NULL process node).
    ProcessInstance* (*ReadPId)(const char* prompt, ProcessNode** processNode, SymbolNode* filter) = xNoEvent;
    // Reads the address that a state file names by a data area and an offset.
    void* (*ReadEntityAddress)(std::string& token) = xNoEvent;
    // Names an address by the data area that holds it; 0 when none does.
    i32 (*NameRefAddress)(TextBuffer buffer, void* address, SymbolNode* unit) = xNoEvent;
    // The qualifier of a process that its name alone does not tell apart.
    int (*NameNeedsQualifier)(const SymbolNode* node) = xNoEvent;
    void (*PathQualifier)(TextBuffer buffer, const SymbolNode* node, i32 blockInstNo) = xNoEvent;
    // Now as the monitor last showed it: a signed time literal counts from it.
    SdlTime (*MonitorNow)() = xNoEvent;
    // 1 while an MSC log is written: long arrays are shown by their first elements.
    int (*MscLogActive)() = xNoEvent;
    // 1 when the allocation and release of own data is traced.
    int (*OwnDataTraced)() = xNoEvent;
};
extern ValueEvents xValueEvents;

// 1 while Save-State writes its file: the file then serves as the interaction
// log and nothing reaches the console.
extern int SavingStateFile;
// 1 from the start of a Restore-State replay until its "xSet RestoreDone" line:
// nothing is printed at all.
extern int RestoringStateFile;
