#include "monitor/pid_text.h"

#include "runtime/predefined.h"
#include "runtime/value_writer.h"

const char* xPIdToText(const PId* pid) {
    static TextBuffer text = nullptr;
    if (text == nullptr && (text = xNewTextBuffer(20)) == nullptr) return "";
    xClearText(text);
    xWriteValueText(text, pid, &xTI_Pid);
    return xTextOf(text);
}

// No data areas are named yet: references are written in full.
i32 xNameRefAddress(TextBuffer, void*, SymbolNode*) { return 0; }
