// PId texts of the monitor and the PId value prompt.
#include "monitor/scope/pid_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "runtime/input/lexer.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/predefined.h"
#include "runtime/values/value_reader.h"
#include "runtime/values/value_writer.h"

// The text belongs to xPIdText, so a caller that needs it longer must copy it.
const char* xPIdToText(const PId* pid) { return xPIdText(*pid).c_str(); }

// The order of the tests matters: null comes first, then PIds of other simulators, whose handles
// mean nothing in the local table, and only then is the local record used.
const char* xPIdName(const PId* pid) {
    static std::string text;
    const LocalPIdRec* const rec = xNamingRec(*pid);
    if (xPIdIsNull(*pid)) {
        text = "null";
    } else if (pid->NodeNumber != xOwnProcessNumber()) {
        // Node 3 with handle 7 gives "3 7".
        text = std::to_string(static_cast<i32>(pid->NodeNumber)) + " " + std::to_string(pid->Local);
    } else if (rec == nullptr || rec->Instance == nullptr) {
        text = "null";  // a handle this simulator never gave out
    } else {
        text = std::string(rec->Instance->Node->Name) + ":" + std::to_string(rec->InstanceNo);
        if (xPIdIsStale(*pid)) text += '+';
    }
    return text.c_str();
}

i32 xReadPIdValue(PId* pid) {
    if (WriterModes.RawPIdNotation) return xReadValueEntry(pid, &xTI_Pid);
    ProcessNode* node = nullptr;
    ProcessInstance* const instance = xReadPId(" (PId) : ", &node, nullptr);
    // xReadPId can give no instance for "null" as well as for a failed reading; the node tells
    // them apart.
    if (node == &xNullProcessNode) {
        *pid = NullPId;
        return 1;
    }
    // On failure the caller's PId is left unchanged.
    if (instance == nullptr) return 0;
    *pid = instance->Self;
    return 1;
}
