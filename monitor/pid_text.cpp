#include "monitor/pid_text.h"

#include <cstdio>
#include <string>

#include "runtime/kernel.h"

const char* xPIdToText(const PId* pid) {
    static std::string text;
    char buffer[64];
    if (xPIdIsNull(*pid)) {
        text = "null";
    } else if (pid->NodeNumber != xOwnProcessNumber()) {
        std::snprintf(buffer, sizeof buffer, "%d %u", static_cast<int>(pid->NodeNumber), pid->Local);
        text = buffer;
    } else if (const LocalPIdRec* rec = xLocalRec(*pid); rec == nullptr || rec->Instance == nullptr) {
        text = "null";
    } else {
        const ProcessInstance* inst = rec->Instance;
        std::snprintf(buffer, sizeof buffer, inst->Self.Local == pid->Local ? ":%u" : ":%u+", rec->InstanceNo);
        text = std::string(inst->Node->Name) + buffer;
    }
    return text.c_str();
}
