// The descriptor tables of the Wakeminder system and its initialisation. Every
// node is writable static data; the kernel fills the tree links, counters and
// list heads at registration and while the system runs.
#include <initializer_list>

#include "model/generated_support.h"
#include "model/wakeminder.h"

namespace {

// ---------------------------------------------------------------------------
// Node makers: the values every node of a kind shares are set here, the rest
// comes from the caller.

constexpr SymbolNode xHead(EntityKind kind, SymbolNode* parent, const char* name) {
    // The two null pointers are the links that registration fills. Only the parent link is set
    // here, so a node can look upwards from the start, but a parent finds its children only after
    // xAddSymbolNode has run for them.
    return SymbolNode{kind, nullptr, nullptr, parent, name};
}

// Carries what differs from process to process into xProcess. The callers fill it with a
// positional braced list, so the order of the members is a contract with four initialisers.
// Several neighbours share a type (InputSignals and OutPaths, ActiveListHead and FreeListHead,
// MaxSymbolNo and NumberOfInputSignals), and swapping two of those would still compile.
struct ProcessData {
    const char* Name;
    StateNode** States;
    SymbolNode** InputSignals;
    SymbolNode** OutPaths;
    // Size of the whole instance layout, kernel header included, because the callers pass sizeof
    // of the instance struct and not the size of its variables alone.
    u32 InstanceSize;
    // Both list heads are addresses of separate words, not the heads themselves. The lists can
    // therefore change at run time while the node keeps pointing at the same place.
    ProcessInstance** ActiveListHead;
    ProcessInstance** FreeListHead;
    xSymbolRefFn SymbolRefFn;
    i32 MaxSymbolNo;
    // Must equal the number of entries in InputSignals without the closing null. The callers write
    // it as a literal, so adding an input means changing the array and this count together.
    i32 NumberOfInputSignals;
    u32* SymbolCounters;
    // Receives the process's transition function, for example TimeUpdaterTransition.
    xTransitionFn PAD;
    xFreeVarsFn FreeVarsFn;
    const char* GRReference;
};

// Builds a process node from a value-initialised object, so a field that is not assigned below is
// still zero. The block is the parent of each process made here, and all of them get the same
// priority; a process that needs another one cannot be expressed through ProcessData as it stands.
constexpr ProcessNode xProcess(const ProcessData& d) {
    ProcessNode n{};
    // Assigns only the SymbolNode base part of the node, which leaves the process fields
    // untouched. The other makers fill their common head in the same way.
    static_cast<SymbolNode&>(n) = xHead(xProcessEC, &WakeminderBlock, d.Name);
    n.StateArray = d.States;
    n.InputSignals = d.InputSignals;
    n.Services = nullptr;
    n.OutPaths = d.OutPaths;
    n.MaxInstances = -1;
    n.NextInstanceNo = 1;
    // Agrees with xRegisterProcess, which creates one instance for each process at start-up. The
    // two have to be changed together.
    n.InitialInstances = 1;
    n.ActiveListHead = d.ActiveListHead;
    n.InstanceSize = d.InstanceSize;
    n.Priority = 100;
    n.FreeListHead = d.FreeListHead;
    n.TraceLevel = -1;
    n.GRTraceLevel = -1;
    n.SymbolRefFn = d.SymbolRefFn;
    n.MaxSymbolNo = d.MaxSymbolNo;
    n.NumberOfInputSignals = d.NumberOfInputSignals;
    n.MscTraceLevel = -1;
    n.SymbolCounters = d.SymbolCounters;
    n.StartCounter = 0;
    n.MaxInputPortLength = 0;
    n.PAD = d.PAD;
    n.FreeVarsFn = d.FreeVarsFn;
    n.SuperType = nullptr;
    n.Reserved = 0;
    n.BlockInstanceSetTag = 0;
    n.GRReference = d.GRReference;
    return n;
}

// Builds a state node whose three arrays run in step with the input list of the owning process:
// entry i of inputAction, restart and inputCounters belongs to input i. The arrays carry no
// length, so their sizes have to follow the process's input list.
constexpr StateNode xState(SymbolNode* process, const char* name, unsigned char* inputAction, i32* restart,
                           u32* inputCounters, const char* reference) {
    StateNode n{};
    static_cast<SymbolNode&>(n) = xHead(xStateEC, process, name);
    // The number is also the state's index in its process's state array, where index 0 is
    // xStartStateNode. It is the same constant for all states made here, which holds only while a
    // process has one state of its own; a second one would need number 2 and a parameter for it.
    n.StateNumber = xWakeminderStateNumber;
    n.InputAction = inputAction;
    n.Restart = restart;
    // With both function pointers null, the states made here have neither an enabling condition
    // nor a continuous signal, so an input list and its arrays describe all their triggers.
    n.EnablingConditionFn = nullptr;
    n.ContinuousSignalFn = nullptr;
    n.Flags = 0;
    n.InputCounters = inputCounters;
    n.SuperState = nullptr;
    n.GRReference = reference;
    return n;
}

// Signals, start-up signals and timers share one layout.
constexpr SignalNode xSignal(EntityKind kind, SymbolNode* parent, const char* name, u32 recordSize,
                             SignalRec** freeListHead, const char* reference, u32 slotOffset = 0) {
    SignalNode n{};
    static_cast<SymbolNode&>(n) = xHead(kind, parent, name);
    n.RecordSize = recordSize;
    n.FreeListHead = freeListHead;
    // Parameters in this system are plain integers, so no comparison or release function is
    // supplied. A parameter that owned memory would need more than a new offset here.
    n.ParamEqualFn = nullptr;
    n.ParamFreeFn = nullptr;
    n.GRReference = reference;
    // Stays 0 for signals and start-up signals, which have no slot in an instance. Only xTimer
    // passes a real value.
    n.SlotOffset = slotOffset;
    return n;
}

// The start-up signal hangs under the block, beside its process and not below it. It has no
// parameters, so its record is a bare SignalRec, yet it gets a free list of its own instead of the
// null that plain system signals pass.
constexpr SignalNode xStartup(const char* reference, SignalRec** freeListHead) {
    return xSignal(xStartUpSignalEC, &WakeminderBlock, "-", sizeof(SignalRec), freeListHead, reference);
}

// A timer is described as a signal with a larger record, TimerRec, and the process as its parent.
// The slot offset says where in the instance the TimerRec pointer lies, which is how one node
// serves any instance of the process.
constexpr SignalNode xTimer(SymbolNode* process, const char* name, u32 slotOffset, const char* reference) {
    return xSignal(xTimerEC, process, name, sizeof(TimerRec), nullptr, reference, slotOffset);
}

// A plain signal of the system; without parameters it uses the kernel's shared free list.
constexpr SignalNode xSystemSignal(const char* name, u32 recordSize, SignalRec** freeListHead,
                                   const char* reference) {
    // Record size and free list belong together: a null list goes with sizeof(SignalRec), while a
    // signal with parameters passes its own struct size and its own list.
    return xSignal(xSignalEC, &WakeminderSystem, name, recordSize, freeListHead, reference);
}

// Describes one integer parameter by its byte offset from the start of the signal record, so the
// header is included. The name is a single space for all parameters, which means that two
// parameters of one signal differ only in offset and in order of registration.
constexpr SignalParamNode xIntegerParam(SymbolNode* signal, u32 offset) {
    SignalParamNode n{};
    static_cast<SymbolNode&>(n) = xHead(xSignalParEC, signal, " ");
    n.SortNode = &xSortInteger;
    n.TypeInfo = &xTI_Integer;
    n.Offset = offset;
    return n;
}

// Ties a variable's name and type to its byte offset in the instance layout. Sort and type
// information must describe the same type, which is why the three helpers below pass them as fixed
// pairs.
constexpr VariableNode xVariable(SymbolNode* process, const char* name, SortNode* sort, const TypeInfo* type,
                                 u32 offset) {
    VariableNode n{};
    static_cast<SymbolNode&>(n) = xHead(xVariableEC, process, name);
    n.SortNode = sort;
    n.TypeInfo = type;
    n.Offset = offset;
    n.ExportedOffset = 0;
    n.Flags = 0;
    return n;
}

constexpr VariableNode xInteger(SymbolNode* process, const char* name, u32 offset) {
    return xVariable(process, name, &xSortInteger, &xTI_Integer, offset);
}
// The field behind a Boolean is declared i32, just like an integer. Only the sort and type chosen
// here tell the two apart, so using xInteger by mistake would compile and merely describe the
// value differently.
constexpr VariableNode xBoolean(SymbolNode* process, const char* name, u32 offset) {
    return xVariable(process, name, &xSortBoolean, &xTI_Boolean, offset);
}
constexpr VariableNode xDuration(SymbolNode* process, const char* name, u32 offset) {
    return xVariable(process, name, &xSortDuration, &xTI_Duration, offset);
}

// Builds one direction of a path. Signals and destinations are arrays closed by a null pointer,
// and reverse is the node for the other direction. Since each direction is a node of its own, a
// complete route or channel takes two calls whose reverse pointers cross.
constexpr PathNode xPath(EntityKind kind, SymbolNode* parent, const char* name, SymbolNode** signals,
                         SymbolNode** destinations, PathNode* reverse) {
    PathNode n{};
    static_cast<SymbolNode&>(n) = xHead(kind, parent, name);
    n.SignalList = signals;
    n.Destinations = destinations;
    n.Reverse = reverse;
    return n;
}

// The two directions of a signal route of the block.
constexpr PathNode xRoute(const char* name, SymbolNode** signals, SymbolNode** destinations, PathNode* reverse) {
    return xPath(xSignalrouteEC, &WakeminderBlock, name, signals, destinations, reverse);
}

// The two directions of a channel of the system.
constexpr PathNode xChannel(const char* name, SymbolNode** signals, SymbolNode** destinations, PathNode* reverse) {
    return xPath(xChannelEC, &WakeminderSystem, name, signals, destinations, reverse);
}

// ---------------------------------------------------------------------------
// References of the definitions.

#define WAKEMINDER_SIGNAL_REF(lineNo) WAKEMINDER_KMT("Wakeminder.ssy") "(2),137(25,45)," #lineNo ",1)"

// The process diagrams as a whole: the processes and their start-up signals.
constexpr char kTimeUpdaterDiagram[] = TIME_UPDATER_REF ",4,1,9)";
// Adjacent string literals join into one array, and that array is used by both the process node
// and its start-up signal. The two therefore always carry the same reference.
constexpr char kInputManDiagram[] = INPUT_MAN_REF ",4,1,9)";
constexpr char kAlarmManDiagram[] = ALARM_MAN_REF ",4,1,9)";
constexpr char kActualAlarmDiagram[] = ACTUAL_ALARM_REF ",4,1,9)";

// ---------------------------------------------------------------------------
// Words and arrays the nodes point to.

SymbolNode* xNoSignals[] = {nullptr};

// TimeUpdater
ProcessInstance* TimeUpdaterActiveList = nullptr;
// The node holds the address of this word, and the same goes for the active list above. Both start
// empty, so there is no instance to reuse when the first one is created.
ProcessInstance* TimeUpdaterFreeList = nullptr;
SignalRec* TimeUpdaterStartupFreeList = nullptr;
// Symbol numbers run up to and including the maximum, so the array needs one element more: a
// maximum of 50 gives 51 counters, indexed 0 to 50.
u32 TimeUpdaterSymbolCounters[TimeUpdaterMaxSymbolNo + 1];
// The position in this array is the state number: 0 is the shared start state and 1 is
// WaitForTimeUpdate, matching xWakeminderStateNumber. Unlike the input and path lists, it has no
// closing null.
StateNode* TimeUpdaterStates[] = {&xStartStateNode, &WaitForTimeUpdateState};
// The timer stands among the signals because its expiry reaches the process as an input too. The
// order here fixes the meaning of the three arrays of the state below, so an insertion has to be
// made in all of them at the same position.
SymbolNode* TimeUpdaterInputs[] = {&bMinButtonPressedNode, &bMin10ButtonPressedNode, &bHourButtonPressedNode,
                                   &waitMinuteTimerNode, nullptr};
// Lists the directions that lead away from TimeUpdater. On the routes it sends along that is
// element 0; on CableToTimeUpdater, where it is the receiver, the outgoing direction is element 1,
// which carries no signals.
SymbolNode* TimeUpdaterOutPaths[] = {&TimeToShowRoute[0], &DMA_ToAlarmManRoute[0], &CableToTimeUpdaterRoute[1],
                                     nullptr};
unsigned char WaitForTimeUpdateActions[] = {1, 1, 1, 1, 0};
// Restart numbers follow the inputs by position, not by value. bMinButtonPressed at index 0 gets
// 3, bMin10ButtonPressed gets 2, bHourButtonPressed gets 4, and the timer at index 3 gets 1. The
// last 0 pairs with the null that ends the input list.
i32 WaitForTimeUpdateRestart[] = {3, 2, 4, 1, 0};
// One counter for each of the four inputs and one for the closing entry, the same length as the
// action and restart arrays.
u32 WaitForTimeUpdateCounters[4 + 1];

// InputMan
ProcessInstance* InputManActiveList = nullptr;
ProcessInstance* InputManFreeList = nullptr;
SignalRec* InputManStartupFreeList = nullptr;
u32 InputManSymbolCounters[InputManMaxSymbolNo + 1];
StateNode* InputManStates[] = {&xStartStateNode, &InputIdleState};
// This array has a second use: it is also the signal list of InputReceivedRoute[0] and
// InputReceivedChannel[0]. A signal added here is therefore accepted from the environment as well,
// and an internal input such as a timer could not be added without giving the paths a separate
// list.
SymbolNode* InputManInputs[] = {&bMinButtonPressedNode,     &bMin10ButtonPressedNode,   &bHourButtonPressedNode,
                                &bWakeButtonPressedNode,    &bWakeMinButtonPressedNode, &bWakeMin10ButtonPressedNode,
                                &bWakeHourButtonPressedNode, &bSnoozeButtonPressedNode, &sTypeRadioSelNode,
                                &sTypeBuzzerSelNode,        &sTypeOffSelNode,           &sBuzzerVolumeNode,
                                nullptr};
SymbolNode* InputManOutPaths[] = {&CableToTimeUpdaterRoute[0], &InputReceivedRoute[1], &CableToActualAlarmRoute[0],
                                  &CableToAlarmManRoute[0], nullptr};
unsigned char InputIdleActions[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
// The numbers are not in input order. The first three inputs get 1 to 3, the four wake buttons get
// 9 to 12, snooze and the three type selections get 5 to 8, and sBuzzerVolume, last in the list,
// gets 4.
i32 InputIdleRestart[] = {1, 2, 3, 9, 10, 11, 12, 5, 6, 7, 8, 4, 0};
u32 InputIdleCounters[12 + 1];

// AlarmMan
ProcessInstance* AlarmManActiveList = nullptr;
ProcessInstance* AlarmManFreeList = nullptr;
SignalRec* AlarmManStartupFreeList = nullptr;
u32 AlarmManSymbolCounters[AlarmManMaxSymbolNo + 1];
StateNode* AlarmManStates[] = {&xStartStateNode, &AlarmIdleState};
// The inputs are the one signal carried by DMA_ToAlarmMan followed by the four carried by
// CableToAlarmMan. The lists of those routes have to stay in agreement with this one.
SymbolNode* AlarmManInputs[] = {&iTimeToAlarmNode, &bWakeButtonPressedNode, &bWakeMinButtonPressedNode,
                                &bWakeMin10ButtonPressedNode, &bWakeHourButtonPressedNode, nullptr};
SymbolNode* AlarmManOutPaths[] = {&DMA_ToAlarmManRoute[1], &CableToAlarmManRoute[1], &ShowAlarmTimeRoute[0],
                                  &DMA_ToActualAlarmRoute[0], nullptr};
unsigned char AlarmIdleActions[] = {1, 1, 1, 1, 1, 0};
// The two middle wake inputs are crossed: bWakeMinButtonPressed at index 2 gets 4 and
// bWakeMin10ButtonPressed at index 3 gets 3. Sorting the numbers would send each button to the
// other's transition.
i32 AlarmIdleRestart[] = {1, 2, 4, 3, 5, 0};
u32 AlarmIdleCounters[5 + 1];

// ActualAlarm
ProcessInstance* ActualAlarmActiveList = nullptr;
ProcessInstance* ActualAlarmFreeList = nullptr;
SignalRec* ActualAlarmStartupFreeList = nullptr;
u32 ActualAlarmSymbolCounters[ActualAlarmMaxSymbolNo + 1];
StateNode* ActualAlarmStates[] = {&xStartStateNode, &ActualAlarmIdleState};
// Five inputs come over CableToActualAlarm, bSoundActualAlarm comes from AlarmMan, and the timer
// is the process's own. That makes the count of 7 given to the process node.
SymbolNode* ActualAlarmInputs[] = {&bSnoozeButtonPressedNode, &sTypeRadioSelNode,     &sTypeBuzzerSelNode,
                                   &sTypeOffSelNode,          &sBuzzerVolumeNode,     &bSoundActualAlarmNode,
                                   &SNOOZETimerNode,          nullptr};
SymbolNode* ActualAlarmOutPaths[] = {&CableToActualAlarmRoute[1], &DMA_ToActualAlarmRoute[1], &SpeakerRoute[0],
                                     nullptr};
unsigned char ActualAlarmIdleActions[] = {1, 1, 1, 1, 1, 1, 1, 0};
// bSoundActualAlarm is sixth in the input list but has restart number 1, while sBuzzerVolume at
// index 4 has 7 and the snooze timer at index 6 has 6.
i32 ActualAlarmIdleRestart[] = {2, 3, 4, 5, 7, 1, 6, 0};
u32 ActualAlarmIdleCounters[7 + 1];

// Own free lists of the signals with parameters.
SignalRec* iTimeToShowFreeList = nullptr;
// A recycled record must be large enough for the signal that takes it. The parameters lie behind
// the header, so these records are bigger than a SignalRec, and a list for each signal keeps the
// sizes from mixing.
SignalRec* iTimeToAlarmFreeList = nullptr;
SignalRec* iCurAlarmTimeFreeList = nullptr;
SignalRec* sBuzzerVolumeFreeList = nullptr;
SignalRec* aBuzzerOnFreeList = nullptr;

// Signal lists and destinations of the paths.
SymbolNode* TimeToShowRouteSignals[] = {&iTimeToShowNode, nullptr};
SymbolNode* TimeToShowRouteTo[] = {&TimeToShowChannel[0], nullptr};
// Destination of the opposite direction: the process at the sending end. The arrays ending in From
// play this part for the other paths too.
SymbolNode* TimeToShowRouteFrom[] = {&TimeUpdaterNode, nullptr};

// The route runs from TimeUpdater straight to AlarmMan inside the block, so iTimeToAlarm appears
// in no channel list.
SymbolNode* DMA_ToAlarmManSignals[] = {&iTimeToAlarmNode, nullptr};
SymbolNode* DMA_ToAlarmManTo[] = {&AlarmManNode, nullptr};
SymbolNode* DMA_ToAlarmManFrom[] = {&TimeUpdaterNode, nullptr};

// Together with CableToActualAlarm and CableToAlarmMan, this list covers the inputs of InputMan: 3
// + 5 + 4 = 12, with no signal on two of the routes. Each button or selection from outside
// therefore has exactly one process to be passed on to.
SymbolNode* CableToTimeUpdaterSignals[] = {&bMinButtonPressedNode, &bMin10ButtonPressedNode, &bHourButtonPressedNode,
                                           nullptr};
SymbolNode* CableToTimeUpdaterTo[] = {&TimeUpdaterNode, nullptr};
SymbolNode* CableToTimeUpdaterFrom[] = {&InputManNode, nullptr};

SymbolNode* InputReceivedRouteTo[] = {&InputManNode, nullptr};
// A route that crosses the block boundary ends at a channel, not at a process. Going outwards,
// InputMan leads to InputReceivedChannel[1], and that leads on to the environment.
SymbolNode* InputReceivedRouteFrom[] = {&InputReceivedChannel[1], nullptr};

SymbolNode* CableToActualAlarmSignals[] = {&bSnoozeButtonPressedNode, &sTypeRadioSelNode, &sTypeBuzzerSelNode,
                                           &sTypeOffSelNode, &sBuzzerVolumeNode, nullptr};
SymbolNode* CableToActualAlarmTo[] = {&ActualAlarmNode, nullptr};
SymbolNode* CableToActualAlarmFrom[] = {&InputManNode, nullptr};

SymbolNode* CableToAlarmManSignals[] = {&bWakeButtonPressedNode, &bWakeMinButtonPressedNode,
                                        &bWakeMin10ButtonPressedNode, &bWakeHourButtonPressedNode, nullptr};
SymbolNode* CableToAlarmManTo[] = {&AlarmManNode, nullptr};
SymbolNode* CableToAlarmManFrom[] = {&InputManNode, nullptr};

SymbolNode* ShowAlarmTimeSignals[] = {&iCurAlarmTimeNode, nullptr};
// Shares its channel with the TimeToShow route, so the current time and the alarm time leave the
// system by the same path.
SymbolNode* ShowAlarmTimeTo[] = {&TimeToShowChannel[0], nullptr};
SymbolNode* ShowAlarmTimeFrom[] = {&AlarmManNode, nullptr};

SymbolNode* DMA_ToActualAlarmSignals[] = {&bSoundActualAlarmNode, nullptr};
SymbolNode* DMA_ToActualAlarmTo[] = {&ActualAlarmNode, nullptr};
SymbolNode* DMA_ToActualAlarmFrom[] = {&AlarmManNode, nullptr};

// Used by both the Speaker route and the Speaker channel, so a new speaker signal needs to be
// added only here to pass the block boundary.
SymbolNode* SpeakerSignals[] = {&aRadioOnNode, &aRadioOffNode, &aBuzzerOnNode, &aBuzzerOffNode, nullptr};
SymbolNode* SpeakerRouteTo[] = {&SpeakerChannel[0], nullptr};
SymbolNode* SpeakerRouteFrom[] = {&ActualAlarmNode, nullptr};

// The union of what the two routes feeding this channel carry. A signal added to either route for
// the environment has to be added here as well.
SymbolNode* TimeToShowChannelSignals[] = {&iTimeToShowNode, &iCurAlarmTimeNode, nullptr};
SymbolNode* TimeToShowChannelTo[] = {&xEnvProcessNode, nullptr};
// The only destination list with two entries: going inwards, the channel splits into the opposite
// directions of both routes that feed it.
SymbolNode* TimeToShowChannelFrom[] = {&TimeToShowRoute[1], &ShowAlarmTimeRoute[1], nullptr};

SymbolNode* InputReceivedChannelTo[] = {&InputReceivedRoute[0], nullptr};
SymbolNode* InputReceivedChannelFrom[] = {&xEnvProcessNode, nullptr};

SymbolNode* SpeakerChannelTo[] = {&xEnvProcessNode, nullptr};
SymbolNode* SpeakerChannelFrom[] = {&SpeakerRoute[1], nullptr};

}  // namespace

// ---------------------------------------------------------------------------
// System and block.

constinit SystemNode WakeminderSystem = {
    {xSystemEC, nullptr, nullptr, &xSymbolTableRoot, "Wakeminder"}, nullptr, nullptr, nullptr, -1, -1, -1};

// The values are matched to the fields by position, so a change to the field order of BlockNode
// would shift them. The parent link to the system is given here; the links down to the processes
// come from registration.
constinit BlockNode WakeminderBlock = {{xBlockEC, nullptr, nullptr, &WakeminderSystem, "WakeminderBlock"},
                                       nullptr, nullptr, nullptr, nullptr, nullptr,
                                       1, -1, -1, -1, 0};

// ---------------------------------------------------------------------------
// Processes, their start-up signals, states, timers and variables.


constinit ProcessNode TimeUpdaterNode = xProcess({
    "TimeUpdater", TimeUpdaterStates, TimeUpdaterInputs, TimeUpdaterOutPaths, sizeof(TimeUpdaterInstance),
    &TimeUpdaterActiveList, &TimeUpdaterFreeList, TimeUpdaterSymbolRef, TimeUpdaterMaxSymbolNo, 4,
    TimeUpdaterSymbolCounters, TimeUpdaterTransition, TimeUpdaterFreeVars, kTimeUpdaterDiagram});
// Takes the same diagram reference as the process, and a free list that no other signal uses.
constinit SignalNode TimeUpdaterStartup = xStartup(kTimeUpdaterDiagram, &TimeUpdaterStartupFreeList);
// The state points to its process, and the process's state array points back to the state. This
// circle works because only addresses are needed, and constinit makes the compiler reject an
// initialiser that would have to run at start-up. It does not make the node constant.
constinit StateNode WaitForTimeUpdateState =
    xState(&TimeUpdaterNode, "WaitForTimeUpdate", WaitForTimeUpdateActions, WaitForTimeUpdateRestart,
           WaitForTimeUpdateCounters, TIME_UPDATER_REF "(1),134(50,95),1,1)");
// offsetof keeps the node in step with the instance struct when variables are added before the
// slot. The node must also stay in TimeUpdaterInputs, or the state would have no entry for the
// expiry.
constinit TimerNode waitMinuteTimerNode =
    xTimer(&TimeUpdaterNode, "waitMinuteTimer", offsetof(TimeUpdaterInstance, waitMinuteTimer),
           TIME_UPDATER_REF "(1),119(10,25),1,7)");
constinit VariableNode TimeUpdater_Hour = xInteger(&TimeUpdaterNode, "Hour", offsetof(TimeUpdaterInstance, Hour));
constinit VariableNode TimeUpdater_Minute =
    xInteger(&TimeUpdaterNode, "Minute", offsetof(TimeUpdaterInstance, Minute));
constinit VariableNode TimeUpdater_Delay =
    xDuration(&TimeUpdaterNode, "Delay", offsetof(TimeUpdaterInstance, Delay));

// The literal 12 counts the entries of InputManInputs without the closing null.
constinit ProcessNode InputManNode = xProcess({
    "InputMan", InputManStates, InputManInputs, InputManOutPaths, sizeof(InputManInstance), &InputManActiveList,
    &InputManFreeList, InputManSymbolRef, InputManMaxSymbolNo, 12, InputManSymbolCounters, InputManTransition,
    InputManFreeVars, kInputManDiagram});
constinit SignalNode InputManStartup = xStartup(kInputManDiagram, &InputManStartupFreeList);
constinit StateNode InputIdleState =
    xState(&InputManNode, "InputIdle", InputIdleActions, InputIdleRestart, InputIdleCounters,
           INPUT_MAN_REF "(1),119(30,50),1,1)");
constinit VariableNode InputMan_TransferMe =
    xInteger(&InputManNode, "TransferMe", offsetof(InputManInstance, TransferMe));

// Its input count is 5, one time signal and four wake buttons. There is no timer node, in line
// with an instance layout that has no timer slot.
constinit ProcessNode AlarmManNode = xProcess({
    "AlarmMan", AlarmManStates, AlarmManInputs, AlarmManOutPaths, sizeof(AlarmManInstance), &AlarmManActiveList,
    &AlarmManFreeList, AlarmManSymbolRef, AlarmManMaxSymbolNo, 5, AlarmManSymbolCounters, AlarmManTransition,
    AlarmManFreeVars, kAlarmManDiagram});
constinit SignalNode AlarmManStartup = xStartup(kAlarmManDiagram, &AlarmManStartupFreeList);
constinit StateNode AlarmIdleState =
    xState(&AlarmManNode, "AlarmIdle", AlarmIdleActions, AlarmIdleRestart, AlarmIdleCounters,
           ALARM_MAN_REF "(1),122(45,65),1,1)");
constinit VariableNode AlarmMan_InputMinute =
    xInteger(&AlarmManNode, "InputMinute", offsetof(AlarmManInstance, InputMinute));
constinit VariableNode AlarmMan_InputHour =
    xInteger(&AlarmManNode, "InputHour", offsetof(AlarmManInstance, InputHour));
constinit VariableNode AlarmMan_AlarmMinute =
    xInteger(&AlarmManNode, "AlarmMinute", offsetof(AlarmManInstance, AlarmMinute));
constinit VariableNode AlarmMan_AlarmHour =
    xInteger(&AlarmManNode, "AlarmHour", offsetof(AlarmManInstance, AlarmHour));

constinit ProcessNode ActualAlarmNode = xProcess({
    "ActualAlarm", ActualAlarmStates, ActualAlarmInputs, ActualAlarmOutPaths, sizeof(ActualAlarmInstance),
    &ActualAlarmActiveList, &ActualAlarmFreeList, ActualAlarmSymbolRef, ActualAlarmMaxSymbolNo, 7,
    ActualAlarmSymbolCounters, ActualAlarmTransition, ActualAlarmFreeVars, kActualAlarmDiagram});
constinit SignalNode ActualAlarmStartup = xStartup(kActualAlarmDiagram, &ActualAlarmStartupFreeList);
constinit StateNode ActualAlarmIdleState =
    xState(&ActualAlarmNode, "ActualAlarmIdle", ActualAlarmIdleActions, ActualAlarmIdleRestart,
           ActualAlarmIdleCounters, ACTUAL_ALARM_REF "(1),131(60,70),1,1)");
// Its slot is the last field of the instance, behind the volume variables. The same node is the
// seventh input of the process, next to the signals that arrive over routes.
constinit TimerNode SNOOZETimerNode =
    xTimer(&ActualAlarmNode, "SNOOZETimer", offsetof(ActualAlarmInstance, SNOOZETimer),
           ACTUAL_ALARM_REF "(1),119(5,25),1,7)");
constinit VariableNode ActualAlarm_ActivateAlarm =
    xBoolean(&ActualAlarmNode, "ActivateAlarm", offsetof(ActualAlarmInstance, ActivateAlarm));
constinit VariableNode ActualAlarm_ActivateSnooze =
    xBoolean(&ActualAlarmNode, "ActivateSnooze", offsetof(ActualAlarmInstance, ActivateSnooze));
constinit VariableNode ActualAlarm_AlarmTypeRadio =
    xBoolean(&ActualAlarmNode, "AlarmTypeRadio", offsetof(ActualAlarmInstance, AlarmTypeRadio));
constinit VariableNode ActualAlarm_AlarmTypeBuzzer =
    xBoolean(&ActualAlarmNode, "AlarmTypeBuzzer", offsetof(ActualAlarmInstance, AlarmTypeBuzzer));
constinit VariableNode ActualAlarm_AlarmTypeOff =
    xBoolean(&ActualAlarmNode, "AlarmTypeOff", offsetof(ActualAlarmInstance, AlarmTypeOff));
constinit VariableNode ActualAlarm_RadioIsOn =
    xBoolean(&ActualAlarmNode, "RadioIsOn", offsetof(ActualAlarmInstance, RadioIsOn));
constinit VariableNode ActualAlarm_BuzzerIsOn =
    xBoolean(&ActualAlarmNode, "BuzzerIsOn", offsetof(ActualAlarmInstance, BuzzerIsOn));
// A duration and not an integer, since the field is an SdlDuration; the type information has to
// match the field that the offset points at.
constinit VariableNode ActualAlarm_SnoozeDelay =
    xDuration(&ActualAlarmNode, "SnoozeDelay", offsetof(ActualAlarmInstance, SnoozeDelay));
constinit VariableNode ActualAlarm_TestVol =
    xInteger(&ActualAlarmNode, "TestVol", offsetof(ActualAlarmInstance, TestVol));
constinit VariableNode ActualAlarm_BuzzerVolume =
    xInteger(&ActualAlarmNode, "BuzzerVolume", offsetof(ActualAlarmInstance, BuzzerVolume));

// ---------------------------------------------------------------------------
// Signal routes (in the block) and channels (in the system).

constinit PathNode TimeToShowRoute[2] = {
    xRoute("TimeToShow", TimeToShowRouteSignals, TimeToShowRouteTo, &TimeToShowRoute[1]),
    xRoute("TimeToShow", xNoSignals, TimeToShowRouteFrom, &TimeToShowRoute[0])};
// Each element takes the other's address while the array is still being initialised, which is
// allowed because nothing is read through it. The opposite direction gets the empty list
// xNoSignals instead of a null pointer, so both directions can be walked in the same way.
constinit PathNode DMA_ToAlarmManRoute[2] = {
    xRoute("DMA_ToAlarmMan", DMA_ToAlarmManSignals, DMA_ToAlarmManTo, &DMA_ToAlarmManRoute[1]),
    xRoute("DMA_ToAlarmMan", xNoSignals, DMA_ToAlarmManFrom, &DMA_ToAlarmManRoute[0])};
constinit PathNode CableToTimeUpdaterRoute[2] = {
    xRoute("CableToTimeUpdater", CableToTimeUpdaterSignals, CableToTimeUpdaterTo, &CableToTimeUpdaterRoute[1]),
    xRoute("CableToTimeUpdater", xNoSignals, CableToTimeUpdaterFrom, &CableToTimeUpdaterRoute[0])};
// Element 0 leads inwards here, from the channel to InputMan, whereas on TimeToShow and Speaker it
// leads outwards. The index follows the signals, not the side of the block.
constinit PathNode InputReceivedRoute[2] = {
    xRoute("InputReceived", InputManInputs, InputReceivedRouteTo, &InputReceivedRoute[1]),
    xRoute("InputReceived", xNoSignals, InputReceivedRouteFrom, &InputReceivedRoute[0])};
constinit PathNode CableToActualAlarmRoute[2] = {
    xRoute("CableToActualAlarm", CableToActualAlarmSignals, CableToActualAlarmTo, &CableToActualAlarmRoute[1]),
    xRoute("CableToActualAlarm", xNoSignals, CableToActualAlarmFrom, &CableToActualAlarmRoute[0])};
constinit PathNode CableToAlarmManRoute[2] = {
    xRoute("CableToAlarmMan", CableToAlarmManSignals, CableToAlarmManTo, &CableToAlarmManRoute[1]),
    xRoute("CableToAlarmMan", xNoSignals, CableToAlarmManFrom, &CableToAlarmManRoute[0])};
constinit PathNode ShowAlarmTimeRoute[2] = {
    xRoute("ShowAlarmTime", ShowAlarmTimeSignals, ShowAlarmTimeTo, &ShowAlarmTimeRoute[1]),
    xRoute("ShowAlarmTime", xNoSignals, ShowAlarmTimeFrom, &ShowAlarmTimeRoute[0])};
constinit PathNode DMA_ToActualAlarmRoute[2] = {
    xRoute("DMA_ToActualAlarm", DMA_ToActualAlarmSignals, DMA_ToActualAlarmTo, &DMA_ToActualAlarmRoute[1]),
    xRoute("DMA_ToActualAlarm", xNoSignals, DMA_ToActualAlarmFrom, &DMA_ToActualAlarmRoute[0])};
constinit PathNode SpeakerRoute[2] = {xRoute("Speaker", SpeakerSignals, SpeakerRouteTo, &SpeakerRoute[1]),
                                      xRoute("Speaker", xNoSignals, SpeakerRouteFrom, &SpeakerRoute[0])};

constinit PathNode TimeToShowChannel[2] = {
    xChannel("TimeToShow", TimeToShowChannelSignals, TimeToShowChannelTo, &TimeToShowChannel[1]),
    xChannel("TimeToShow", xNoSignals, TimeToShowChannelFrom, &TimeToShowChannel[0])};
// A button signal enters through element 0, goes on to InputReceivedRoute[0] and ends at InputMan.
// Both steps use the same signal list, so neither can let through something the other does not.
constinit PathNode InputReceivedChannel[2] = {
    xChannel("InputReceived", InputManInputs, InputReceivedChannelTo, &InputReceivedChannel[1]),
    xChannel("InputReceived", xNoSignals, InputReceivedChannelFrom, &InputReceivedChannel[0])};
constinit PathNode SpeakerChannel[2] = {
    xChannel("Speaker", SpeakerSignals, SpeakerChannelTo, &SpeakerChannel[1]),
    xChannel("Speaker", xNoSignals, SpeakerChannelFrom, &SpeakerChannel[0])};

// Holds the direction of each channel that starts at the environment. That is element 1 for the
// two outgoing channels, which carry nothing inwards, and element 0 for InputReceived, the only
// one by which a signal can get in.
constinit SymbolNode* WakeminderEnvOutPaths[] = {&TimeToShowChannel[1], &InputReceivedChannel[0], &SpeakerChannel[1],
                                                 nullptr};

// ---------------------------------------------------------------------------
// Signals and their parameters.

constinit SignalNode iTimeToShowNode =
    xSystemSignal("iTimeToShow", sizeof(iTimeToShowSignal), &iTimeToShowFreeList, WAKEMINDER_SIGNAL_REF(2));
// Local to this file, because nothing outside needs the node by name. No other node points to it
// either, so it can be found only after InitGeneratedSystem has registered it below its signal.
static constinit SignalParamNode iTimeToShowParam1 = xIntegerParam(&iTimeToShowNode, offsetof(iTimeToShowSignal, Param1));
static constinit SignalParamNode iTimeToShowParam2 = xIntegerParam(&iTimeToShowNode, offsetof(iTimeToShowSignal, Param2));
constinit SignalNode iTimeToAlarmNode =
    xSystemSignal("iTimeToAlarm", sizeof(iTimeToAlarmSignal), &iTimeToAlarmFreeList, WAKEMINDER_SIGNAL_REF(3));
static constinit SignalParamNode iTimeToAlarmParam1 =
    xIntegerParam(&iTimeToAlarmNode, offsetof(iTimeToAlarmSignal, Param1));
static constinit SignalParamNode iTimeToAlarmParam2 =
    xIntegerParam(&iTimeToAlarmNode, offsetof(iTimeToAlarmSignal, Param2));
constinit SignalNode iCurAlarmTimeNode =
    xSystemSignal("iCurAlarmTime", sizeof(iCurAlarmTimeSignal), &iCurAlarmTimeFreeList, WAKEMINDER_SIGNAL_REF(4));
static constinit SignalParamNode iCurAlarmTimeParam1 =
    xIntegerParam(&iCurAlarmTimeNode, offsetof(iCurAlarmTimeSignal, Param1));
static constinit SignalParamNode iCurAlarmTimeParam2 =
    xIntegerParam(&iCurAlarmTimeNode, offsetof(iCurAlarmTimeSignal, Param2));
// The first of the signals without parameters: a bare record and no list of its own. Giving one of
// them a parameter means a new struct, a free list, a parameter node and an entry in the
// registration list.
constinit SignalNode bMinButtonPressedNode =
    xSystemSignal("bMinButtonPressed", sizeof(SignalRec), nullptr, WAKEMINDER_SIGNAL_REF(6));
constinit SignalNode bMin10ButtonPressedNode =
    xSystemSignal("bMin10ButtonPressed", sizeof(SignalRec), nullptr, WAKEMINDER_SIGNAL_REF(7));
constinit SignalNode bHourButtonPressedNode =
    xSystemSignal("bHourButtonPressed", sizeof(SignalRec), nullptr, WAKEMINDER_SIGNAL_REF(8));
constinit SignalNode bWakeButtonPressedNode =
    xSystemSignal("bWakeButtonPressed", sizeof(SignalRec), nullptr, WAKEMINDER_SIGNAL_REF(10));
constinit SignalNode bWakeMinButtonPressedNode =
    xSystemSignal("bWakeMinButtonPressed", sizeof(SignalRec), nullptr, WAKEMINDER_SIGNAL_REF(11));
constinit SignalNode bWakeMin10ButtonPressedNode =
    xSystemSignal("bWakeMin10ButtonPressed", sizeof(SignalRec), nullptr, WAKEMINDER_SIGNAL_REF(12));
constinit SignalNode bWakeHourButtonPressedNode =
    xSystemSignal("bWakeHourButtonPressed", sizeof(SignalRec), nullptr, WAKEMINDER_SIGNAL_REF(13));
constinit SignalNode bSoundActualAlarmNode =
    xSystemSignal("bSoundActualAlarm", sizeof(SignalRec), nullptr, WAKEMINDER_SIGNAL_REF(15));
constinit SignalNode bSnoozeButtonPressedNode =
    xSystemSignal("bSnoozeButtonPressed", sizeof(SignalRec), nullptr, WAKEMINDER_SIGNAL_REF(16));
constinit SignalNode sTypeRadioSelNode =
    xSystemSignal("sTypeRadioSel", sizeof(SignalRec), nullptr, WAKEMINDER_SIGNAL_REF(17));
constinit SignalNode sTypeBuzzerSelNode =
    xSystemSignal("sTypeBuzzerSel", sizeof(SignalRec), nullptr, WAKEMINDER_SIGNAL_REF(18));
constinit SignalNode sTypeOffSelNode =
    xSystemSignal("sTypeOffSel", sizeof(SignalRec), nullptr, WAKEMINDER_SIGNAL_REF(19));
// The volume travels as a parameter on its way in, so this signal has its own record and list,
// unlike the other signals InputMan receives.
constinit SignalNode sBuzzerVolumeNode =
    xSystemSignal("sBuzzerVolume", sizeof(sBuzzerVolumeSignal), &sBuzzerVolumeFreeList, WAKEMINDER_SIGNAL_REF(20));
static constinit SignalParamNode sBuzzerVolumeParam1 =
    xIntegerParam(&sBuzzerVolumeNode, offsetof(sBuzzerVolumeSignal, Param1));
constinit SignalNode aRadioOnNode = xSystemSignal("aRadioOn", sizeof(SignalRec), nullptr, WAKEMINDER_SIGNAL_REF(21));
constinit SignalNode aRadioOffNode =
    xSystemSignal("aRadioOff", sizeof(SignalRec), nullptr, WAKEMINDER_SIGNAL_REF(22));
// Switching the buzzer on carries the volume, while aBuzzerOff needs nothing beyond the header.
// The two signals therefore differ in record size and free list.
constinit SignalNode aBuzzerOnNode =
    xSystemSignal("aBuzzerOn", sizeof(aBuzzerOnSignal), &aBuzzerOnFreeList, WAKEMINDER_SIGNAL_REF(23));
static constinit SignalParamNode aBuzzerOnParam1 = xIntegerParam(&aBuzzerOnNode, offsetof(aBuzzerOnSignal, Param1));
constinit SignalNode aBuzzerOffNode =
    xSystemSignal("aBuzzerOff", sizeof(SignalRec), nullptr, WAKEMINDER_SIGNAL_REF(24));

// A const object at namespace scope would normally be visible only in this file; the extern
// declaration in the header gives it external linkage.
constinit const char WakeminderBanner[] = "Program generated by Emcode 5.0.0 ";

// ---------------------------------------------------------------------------
// System initialisation.

namespace {

// Registers a process node and its start-up signal, then creates the
// process's one instance, which becomes ready with its start transition.
void xRegisterProcess(ProcessNode& process, SignalNode& startup) {
    // The process node is added before an instance of it is created. The start-up signal is built
    // with NullPId in both places, since the instance it is meant for does not exist until
    // xCreateProcess runs.
    xAddSymbolNode(&process);
    xAddSymbolNode(&startup);
    xCreateProcess(xNewSignal(&startup, NullPId, NullPId), &process, 1);
}

// Adds the nodes in the order written, so the caller decides the order among siblings. Pointers to
// the various node types convert to their SymbolNode base in the list.
void xRegisterAll(std::initializer_list<SymbolNode*> nodes) {
    for (SymbolNode* node : nodes) xAddSymbolNode(node);
}

}  // namespace

// Connects the static tables to the kernel: banner and environment paths first, then system and
// block, the processes with their contents, the paths, and last the signals. A parent is
// registered before its children throughout. A node left out here still exists and can be pointed
// to, but has no place in the tree.
void InitGeneratedSystem() {
    xGeneratedBanner = WakeminderBanner;
    // Writes through EnvNode, so the kernel must have set that pointer before this function is
    // called.
    EnvNode->OutPaths = WakeminderEnvOutPaths;

    xRegisterAll({&WakeminderSystem, &WakeminderBlock});

    // The instance is created before the process's states, variables and paths are registered.
    // That is possible because those nodes are complete static data, reachable through the process
    // node's arrays without the tree. The order of these four calls is also the order in which the
    // instances are created.
    xRegisterProcess(TimeUpdaterNode, TimeUpdaterStartup);
    xRegisterAll({&WaitForTimeUpdateState, &waitMinuteTimerNode, &TimeUpdater_Hour, &TimeUpdater_Minute,
                  &TimeUpdater_Delay});

    xRegisterProcess(InputManNode, InputManStartup);
    xRegisterAll({&InputIdleState, &InputMan_TransferMe});

    xRegisterProcess(AlarmManNode, AlarmManStartup);
    xRegisterAll({&AlarmIdleState, &AlarmMan_InputMinute, &AlarmMan_InputHour, &AlarmMan_AlarmMinute,
                  &AlarmMan_AlarmHour});

    xRegisterProcess(ActualAlarmNode, ActualAlarmStartup);
    xRegisterAll({&ActualAlarmIdleState, &SNOOZETimerNode, &ActualAlarm_ActivateAlarm, &ActualAlarm_ActivateSnooze,
                  &ActualAlarm_AlarmTypeRadio, &ActualAlarm_AlarmTypeBuzzer, &ActualAlarm_AlarmTypeOff,
                  &ActualAlarm_RadioIsOn, &ActualAlarm_BuzzerIsOn, &ActualAlarm_SnoozeDelay, &ActualAlarm_TestVol,
                  &ActualAlarm_BuzzerVolume});

    // The arrays decay to pointers to their first element, and the body relies on each having
    // exactly two. Twelve paths give 24 nodes, with the carrying direction added before its
    // opposite.
    for (PathNode* path : {TimeToShowRoute, DMA_ToAlarmManRoute, CableToTimeUpdaterRoute, InputReceivedRoute,
                           CableToActualAlarmRoute, CableToAlarmManRoute, ShowAlarmTimeRoute, DMA_ToActualAlarmRoute,
                           SpeakerRoute, TimeToShowChannel, InputReceivedChannel, SpeakerChannel}) {
        xRegisterAll({&path[0], &path[1]});
    }

    // Each parameter follows its own signal, the first before the second. As the parameter nodes
    // share one name, this order should be kept when a signal gains another parameter.
    xRegisterAll({&iTimeToShowNode, &iTimeToShowParam1, &iTimeToShowParam2, &iTimeToAlarmNode, &iTimeToAlarmParam1,
                  &iTimeToAlarmParam2, &iCurAlarmTimeNode, &iCurAlarmTimeParam1, &iCurAlarmTimeParam2,
                  &bMinButtonPressedNode, &bMin10ButtonPressedNode, &bHourButtonPressedNode, &bWakeButtonPressedNode,
                  &bWakeMinButtonPressedNode, &bWakeMin10ButtonPressedNode, &bWakeHourButtonPressedNode,
                  &bSoundActualAlarmNode, &bSnoozeButtonPressedNode, &sTypeRadioSelNode, &sTypeBuzzerSelNode,
                  &sTypeOffSelNode, &sBuzzerVolumeNode, &sBuzzerVolumeParam1, &aRadioOnNode, &aRadioOffNode,
                  &aBuzzerOnNode, &aBuzzerOnParam1, &aBuzzerOffNode});
}
