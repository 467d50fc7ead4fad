// A small synthetic system for the kernel tests, in place of the generated
// model: it defines InitGeneratedSystem, which registers the nodes below and
// creates no instance (tests create the instances they need).
//
//   FixSystem
//     BlockA: process Sender (priority 100, no instance limit)
//             gate GateSender on Sender, routes RouteA, RouteOut, RouteLoop
//     BlockB: process Receiver (priority 50, at most 2 instances), route RouteB
//             process Served with the service Srv and the procedure Proc
//     channels: ChEnvA (env -> GateSender -> Sender), ChAEnv (-> env),
//               ChAB (RouteA -> RouteB), ChAServed (RouteA -> Served),
//               ChLoop1 <-> ChLoop2 (a cycle that carries only Loop)
//
//   env    --ChEnvA: Ping Saved Prio Data Unlisted--> GateSender --> Sender
//   Sender --RouteA: Ping Data Unlisted--> ChAB --> RouteB --> Receiver
//                                      \-> ChAServed: Ping Unlisted --> Served
//   Sender --RouteOut: ToEnv--> ChAEnv --> env
//   Sender --RouteLoop: Loop--> ChLoop1 --> ChLoop2 --> ChLoop1 ...
//
// Sender's input columns: 0 Ping, 1 Saved, 2 Prio, 3 Data, 4 T1, 5 TP,
// 6 start-up, 7 any other signal. Its states:
//   1 Idle     Ping, Data, T1, TP input; Saved saved; Prio priority input
//   2 Waiting  saves every signal
//   3 Sub      Ping input, everything else 0 with the super state Waiting
//   4 Guarded  Ping by the enabling condition (EnablingAnswer), a continuous
//              signal (ContRestart, ContPriority), a spontaneous transition
// Restart addresses are 10 + column in Idle, 20 + column in Sub, 40 + column
// in Guarded (48 for the spontaneous transition).
// Receiver's columns: 0 Ping, 1 Data, 2 start-up, 3 other; state 1 Ready takes
// Ping and Data (restarts 30, 31) and discards everything else.
// Srv's columns: 0 Ping, 1 ST, 2 other; state 1 SrvIdle takes Ping and ST
// (restarts 60, 61). Proc's columns: 0 Ping, 1 other; state 1 ProcWait saves Ping.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/kernel/kernel.h"

namespace fixture {

// Run-time records of the fixture's units: the kernel's header first, then the
// variables, timer slots and parameters.
struct SenderInst {
    ProcessInstance h;
    i32 Count;
    TimerRec* T1Slot;  // timer without parameters
    TimerRec* TPList;  // active timers with parameters
};
struct ReceiverInst {
    ProcessInstance h;
    i32 Value;
};
struct ServedInst {
    ProcessInstance h;
};
struct SrvInst {
    ServiceInstance h;
    i32 Level;
    TimerRec* STSlot;
};
struct ProcFrame {
    ProcedureInstance h;
    i32 Local;
};
struct DataSig {  // the signal Data(integer)
    SignalRec h;
    i32 Value;
};
struct TPRec {  // the timer TP(integer)
    TimerRec h;
    i32 Key;
};

extern SystemNode System;
extern BlockNode BlockA, BlockB;
extern ProcessNode Sender, Receiver, Served;
extern SignalNode SenderStart, ReceiverStart, ServedStart;  // start-up signals "-"
extern ServiceNode Srv;
extern ProcedureNode Proc;
extern StateNode SenderIdle, SenderWaiting, SenderSub, SenderGuarded, ReceiverReady, SrvIdle, ProcWait;
extern SignalNode Ping, Saved, Prio, Data, ToEnv, Loop, Unlisted;
extern SignalParamNode DataParam;
extern TimerNode T1, TP, ST;  // T1 and TP belong to Sender, ST to Srv
extern SignalParamNode TPParam;
extern VariableNode SenderCount, ReceiverValue, SrvLevel;
extern PathNode ChEnvA, ChAEnv, GateSender, RouteA, RouteARev, ChAB, ChBA, RouteB, RouteBRev, ChAServed, ChServedA,
    RouteOut, RouteOutRev, RouteLoop, ChLoop1, ChLoop2;
// The generated list of paths from the environment into the system.
extern SymbolNode* EnvOutPaths[];

// State numbers.
constexpr i32 kIdle = 1, kWaiting = 2, kSub = 3, kGuarded = 4;

// Behaviour of the transition functions. Every call is logged; then, when
// OnTransition is set, it decides; otherwise the transition ends with
// nextstate into state 1 of the unit. The start transition of Served first
// starts its service (xStartServices).
struct TransitionCall {
    ProcessInstance* Instance;
    SymbolNode* Signal;  // node of the instance's selected signal, NULL when none
    i32 RestartAddress;  // of the level that runs
};
extern std::vector<TransitionCall> Calls;
extern std::function<void(ProcessInstance*)> OnTransition;
// Sender's Guarded state: the enabling condition's answer for Ping (0, 1, 2)
// and the continuous signal (enabled when ContRestart > 0).
extern int EnablingAnswer;
extern i32 ContRestart;
extern i32 ContPriority;
// Calls of Data's and TP's parameter release function.
extern int ParamFrees;

// Brings the kernel up once per test program (xInitKernel with "-nokmt").
void Start();
// Starts the kernel when needed and clears the run-time state: stops every
// instance of the fixture's processes, empties the environment's port, the
// timer queue and the check list, sets Now to 0, numbers instances from 1 again,
// clears the coverage counts, leaves the environment only its generated paths,
// sets no current symbol and restores the defaults above.
void Reset();

// Creates an instance through xCreateProcess with a start-up signal whose
// Sender is the parent; returns it, or NULL when the creation was refused.
ProcessInstance* Create(ProcessNode* node, PId parent = {0, 0}, i32 block = 1);
// Runs one transition step of the instance as the scheduler does: takes its
// selected signal out of the port, copies the sender, calls RestartPAD.
void RunTransition(ProcessInstance* instance);
// Create, then run the start transition (of every service, for Served): the
// instance ends idle in state 1.
ProcessInstance* Started(ProcessNode* node, PId parent = {0, 0});
// A new record of the signal from one instance to another (NULL: the env).
SignalRec* NewSignal(SignalNode* node, ProcessInstance* to, ProcessInstance* from);

// Snapshots of the kernel's lists, front to back.
std::vector<SymbolNode*> PortNodes(const ProcessInstance* instance);
std::vector<ProcessInstance*> ReadyQueue();
std::vector<ProcessInstance*> CheckList();
std::vector<TimerRec*> TimerQueue();
bool InReadyQueue(const ProcessInstance* instance);
bool InCheckList(const ProcessInstance* instance);
// Names of a node's children in the symbol tree, in registration order.
std::vector<std::string> ChildNames(const SymbolNode* parent);

template <typename T>
T* As(ProcessInstance* instance) {
    return reinterpret_cast<T*>(instance);
}

// Base of the kernel tests: every test starts and ends on a clean kernel.
class KernelTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
};

}  // namespace fixture
