// The kernel globals and the start-up order that brings every subsystem up.
#include <limits>

#include "runtime/kernel/kernel.h"
#include "runtime/kernel/kernel_events.h"
#include "runtime/values/value_writer.h"

// Holds the kernel's global state and gives it its starting values in a fixed order. The shared
// free lists are emptied first, then the environment process, the predefined nodes and the queues
// are set up, so the generated system initialises on a prepared kernel. The queues record only
// points to the static list heads.
KernelQueues xQueues = {};

i32 MaxInteger = std::numeric_limits<i32>::max();
SdlTime MaxTime = {std::numeric_limits<i32>::max(), 0};
PId NullPId = {0, 0};
PId NotDefinedPId = {0xFFFFFFFFu, 0};
ProcessNode* EnvNode = nullptr;
PId EnvPId = {0, 0};
int MscSuppress = 0;
const char* xGeneratedBanner = "";

namespace {

// The dummy heads of the kernel's three lists live as long as the program.
ProcessInstance readyQueueHead;
TimerRec timerQueueHead;
ProcessInstance checkListHead;

void createEnvironment() {
    EnvNode = &xEnvProcessNode;
    // Registration sets the node's NextInstanceNo to 1, so it has to come before the first
    // instance is created.
    xAddSymbolNode(EnvNode);
    EnvPId = xNewProcessInstance(EnvNode, NullPId);
    xPIdInstance(EnvPId)->BlockInstNumber = 1;
    xAddSymbolNode(&xEnvStartupSignal);
}

}  // namespace

void xInitQueues(int /*argc*/, char** /*argv*/, KernelQueues* queues) {
    readyQueueHead = {};
    xEmptyList(&readyQueueHead.Link);
    timerQueueHead = {};
    xEmptyList(&timerQueueHead.Sig.Link);
    // Both set functions refuse times at or beyond MaxTime, so every timer they queue expires
    // before this head.
    timerQueueHead.Expiry = MaxTime;
    checkListHead = {};
    xEmptyList(&checkListHead.Link);
    queues->ReadyQueue = &readyQueueHead;
    queues->TimerQueue = &timerQueueHead;
    queues->CheckList = &checkListHead;
    queues->Now = {0, 0};
    queues->DecisionErrorState = &xDecisionErrorStateNode;
}

void xInitKernel(int argc, char** argv) {
    xEvents.HubStartup(argc, argv);

    xEvents.InitStepPosition();
    MscSuppress = 0;
    xResetWriterModes();
    xEmptySharedFreeLists();

    createEnvironment();
    xInitPredefinedNodes();
    xEvents.InitMonitorIO();
    xInitQueues(argc, argv, &xQueues);
    InitGeneratedSystem();
    xEvents.InitMonitor();
}
