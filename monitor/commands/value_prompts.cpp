// Values typed at the monitor and shown by it: the value prompt of the
// assignments, the text of a value, and which sorts have parts to select.
#include "monitor/commands/value_prompts.h"

#include <cstring>
#include <string>

#include "monitor/input/answers.h"
#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "runtime/input/lexer.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/value_events.h"
#include "runtime/values/value_reader.h"
#include "runtime/values/value_writer.h"

int xAssignVariableValue(const TypeInfo* type, void* address) {
    const std::string prompt = std::string("Value (") + type->Name + ") : ";
    std::string text;
    const MonitorTokenCode token = xMonPromptToken(prompt.c_str(), nullptr, text);
    if (token == xTokDoubleQuestion) {
        xShowCurrentValue(type->SortNode != nullptr ? xQualifiedName(type->SortNode) : type->Name, address, type);
    } else {
        xMonPushBackToken(token, text);
    }
    // At least one byte is requested, even for a sort of size 0.
    void* value = xAlloc(type->SortSize > 0 ? type->SortSize : 1);
    bool taken = xReadValueEntry(value, type) != 0;
    // The range test needs a value that was read, and is passed over while a state file is
    // restored. Answering yes keeps the value despite the failed test.
    if (taken && !xRestoringStateFile() && type->SortNode != nullptr && type->SortNode->SyntypeTestFn != nullptr &&
        !type->SortNode->SyntypeTestFn(value)) {
        taken = xAskYesNo("Value out of range, do you still want to assign value : ") != 0;
    }
    if (taken) {
        // The old contents are released before their bytes are overwritten. The copy hands over
        // what the new value refers to, so afterwards only the scratch block is freed, not the
        // value in it.
        xFreeValue(address, type);
        std::memcpy(address, value, type->SortSize);
        xPrintString("Value assigned\n");
    } else {
        xFreeValue(value, type);  // what a failed reading left behind
        xPrintString("Value not assigned\n");
    }
    xFree(&value);
    return taken ? 1 : 0;
}

std::string xValueText(const void* value, const TypeInfo* type) {
    TextBuffer buffer = xNewTextBuffer(64);
    if (buffer == nullptr) return {};
    xWriteValueText(buffer, value, type);
    std::string text = xTextOf(buffer);
    xFreeTextBuffer(&buffer);
    return text;
}

void xShowCurrentValue(const char* sortName, const void* value, const TypeInfo* type) {
    const std::string sort = sortName;  // taken before the value is written, as a name text may be reused
    xPrintf(" (%s) = %s : ", sort.c_str(), xValueText(value, type).c_str());
}

bool xIsStructuredSort(const TypeInfo* type) {
    // The class tested is that of the type xBaseType returns, not that of the type passed in.
    switch (xBaseType(type)->TypeClass) {
        case xTC_Array:
        case xTC_GArray:
        case xTC_Carray:
        case xTC_ComBuf:
        case xTC_Ref:
        case xTC_Own:
        case xTC_Oref:
        case xTC_Struct:
        case xTC_Choice:
        case xTC_Union:
        case xTC_UnionC:
        case xTC_String:
        case xTC_LString: return true;
        default: return false;
    }
}
