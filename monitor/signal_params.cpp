// Only signals without parameters can be read: a parameter is refused as
// unreadable.
#include "monitor/signal_params.h"

#include "monitor/monitor_io.h"
#include "runtime/kernel.h"

int xReadSignalParams(SignalNode* signal, SignalRec** record, PId pid) {
    *record = xNewSignal(signal, pid, pid);
    for (const SymbolNode* child = signal->FirstChild; child != nullptr; child = child->NextSibling) {
        if (child->Kind == xSignalParEC) {
            xPrintString("Error in parameter 1\n");
            return 0;
        }
    }
    return 1;
}
