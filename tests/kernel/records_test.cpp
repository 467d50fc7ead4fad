// Run-time records: PIds and their staleness, reuse of released instances and
// signal records through the free lists, procedure frames.
#include <gtest/gtest.h>

#include "fixture_system.h"

namespace {

using namespace fixture;

class RecordsTest : public KernelTest {};

TEST_F(RecordsTest, ReleasedInstanceIsReusedAndItsPIdsGoStale) {
    ProcessInstance* first = Started(&Sender);
    const PId old = first->Self;
    EXPECT_EQ(xLocalRec(old)->InstanceNo, 1u);
    EXPECT_EQ(xPIdInstance(old), first);
    EXPECT_EQ(xPIdIsStale(old), 0);

    xStopProcess(first);
    EXPECT_EQ(xPIdIsStale(old), 1);
    EXPECT_EQ(xPIdInstance(old), nullptr);

    ProcessInstance* second = Started(&Sender);
    EXPECT_EQ(second, first) << "the released record is reused";
    EXPECT_EQ(xLocalRec(second->Self)->InstanceNo, 2u) << "instance numbers are never reused";
    EXPECT_EQ(xPIdEqual(old, second->Self), 0);
    EXPECT_EQ(xPIdIsStale(old), 1);
    EXPECT_EQ(xLocalRec(old)->InstanceNo, 1u) << "the stale record stays readable";
    EXPECT_EQ(As<SenderInst>(second)->Count, 0) << "a reused record is zero-filled";
}

// A PId whose handle names no record is a PId of no live instance, whatever
// its number; a foreign PId has no local record at all.
TEST_F(RecordsTest, UnknownAndReleasedHandlesNameNoInstance) {
    const PId unknown = {xOwnProcessNumber(), 0x7FFFFFF0u};
    EXPECT_EQ(xLocalRec(unknown), nullptr);
    EXPECT_EQ(xPIdInstance(unknown), nullptr);
    EXPECT_EQ(xPIdIsStale(unknown), 1);

    ProcessInstance* sender = Started(&Sender);
    const PId foreign = {xOwnProcessNumber() + 1, sender->Self.Local};
    EXPECT_EQ(xLocalRec(foreign), nullptr);
    EXPECT_EQ(xPIdIsStale(foreign), 0);
    EXPECT_EQ(xPIdIsStale(NullPId), 0);

    ProcessInstance* receiver = Started(&Receiver);
    const PId released = receiver->Self;
    xStopProcess(receiver);
    xReleaseLocalRec(released);
    EXPECT_EQ(xLocalRec(released), nullptr);
    EXPECT_EQ(xPIdIsStale(released), 1);

    // Outputs to such PIds are refused like outputs to a stopped instance.
    for (const PId to : {unknown, released}) {
        SignalRec* ping = xNewSignal(&Ping, to, sender->Self);
        EXPECT_EQ(xOutputSignalOutcome(ping, nullptr), xOutputOutcome::Refused);
    }
    EXPECT_TRUE(PortNodes(sender).empty());
}

// Plain signals and timers without parameters share one list each, whatever
// their node; records with parameters and start-up records only come back to
// their own node. A reused record is zero-filled.
TEST_F(RecordsTest, FreeListsBySizeAndKind) {
    // Releases a new record of `released`, then tells whether a new record of
    // `taken` reuses it.
    auto reuses = [](SignalNode* released, SignalNode* taken) {
        SignalRec* record = xNewSignal(released, EnvPId, EnvPId);
        SignalRec* const address = record;
        xDisposeSignal(&record);
        EXPECT_EQ(record, nullptr);
        SignalRec* next = xNewSignal(taken, EnvPId, EnvPId);
        const bool same = next == address;
        xDisposeSignal(&next);
        return same;
    };
    EXPECT_TRUE(reuses(&Ping, &Unlisted));
    EXPECT_TRUE(reuses(&T1, &ST));
    EXPECT_TRUE(reuses(&Data, &Data));
    EXPECT_FALSE(reuses(&Data, &Ping));
    EXPECT_FALSE(reuses(&Ping, &Data));
    EXPECT_FALSE(reuses(&T1, &Ping));
    EXPECT_TRUE(reuses(&SenderStart, &SenderStart));
    EXPECT_FALSE(reuses(&SenderStart, &ReceiverStart));
    EXPECT_FALSE(reuses(&SenderStart, &Ping));

    SignalRec* data = xNewSignal(&Data, EnvPId, EnvPId);
    reinterpret_cast<DataSig*>(data)->Value = 42;
    xDisposeSignal(&data);
    data = xNewSignal(&Data, EnvPId, EnvPId);
    EXPECT_EQ(reinterpret_cast<DataSig*>(data)->Value, 0);
    EXPECT_EQ(ParamFrees, 0) << "dispose leaves the parameters alone";
    xFreeSignal(&data);
    EXPECT_EQ(ParamFrees, 1) << "free releases them first";
}

TEST_F(RecordsTest, ProcedureFramesStackAndReturnToTheirList) {
    ProcessInstance* sender = Started(&Sender);
    auto* outer = reinterpret_cast<ProcFrame*>(xNewProcedureInstance(&Proc));
    auto* inner = reinterpret_cast<ProcFrame*>(xNewProcedureInstance(&Proc));
    xProcedureCall(&outer->h, sender, -1, 5);
    EXPECT_EQ(sender->ProcedureStack, &outer->h);
    EXPECT_EQ(sender->RestartAddress, 5) << "the bottom frame's call returns to the instance";
    xProcedureCall(&inner->h, sender, 0, 9);
    EXPECT_EQ(inner->h.Caller, &outer->h);
    EXPECT_EQ(inner->h.StaticFather, &outer->h);
    EXPECT_EQ(outer->h.RestartAddress, 9);
    EXPECT_EQ(inner->h.RestartPRD, Proc.PRD);

    EXPECT_EQ(xProcedureReturn(sender), &inner->h);
    EXPECT_EQ(sender->ProcedureStack, &outer->h);
    EXPECT_EQ(xProcedureReturn(sender), &outer->h);
    EXPECT_EQ(sender->ProcedureStack, nullptr);
    EXPECT_EQ(xProcedureReturn(sender), nullptr);
    inner->Local = 3;
    ProcedureInstance* first = xNewProcedureInstance(&Proc);
    auto* second = reinterpret_cast<ProcFrame*>(xNewProcedureInstance(&Proc));
    EXPECT_EQ(first, &outer->h) << "frames are reused newest first";
    EXPECT_EQ(second, inner);
    EXPECT_EQ(second->Local, 0);
    xProcedureCall(first, sender, -1, 0);
    xProcedureCall(&second->h, sender, -1, 0);
    xProcedureReturn(sender);
    xProcedureReturn(sender);
}

}  // namespace
