// The naming of a reference by the data area it points into: how a state file
// keeps references into instances, signals and procedure frames.
#include "monitor/scope/ref_addresses.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "monitor/scope/pid_text.h"
#include "monitor/scope/scope.h"
#include "runtime/input/lexer.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/predefined.h"
#include "runtime/values/value_reader.h"
#include "runtime/values/value_writer.h"

// Naming a reference by the data area it points into.
namespace {

// One data area: its first byte and its size.
struct Area {
    // NULL, with size 0, stands for no area; xAreaHolds refuses it for any address.
    const void* Start;
    size_t Size;
};

// The offset of the address within the area, or -1 when the area does not hold it.
std::intmax_t offsetIn(const Area& area, const void* address) {
    // An offset of 0 is a valid hit on the first byte, so a miss needs the separate value -1.
    std::uintptr_t offset = 0;
    return xAreaHolds(area.Start, area.Size, address, &offset) ? static_cast<std::intmax_t>(offset) : -1;
}

// The node's size is raised to at least the header's, so an address in the header is found even
// when the node gives a smaller size or 0. The three area functions below do the same for their
// records.
size_t signalSize(const SignalRec* signal) { return std::max<size_t>(signal->Node->RecordSize, xSignalHeaderSize); }

Area instanceArea(ProcessInstance* instance) {
    return {instance, std::max<size_t>(instance->Node->InstanceSize, xInstanceHeaderSize)};
}

Area serviceArea(ServiceInstance* service) {
    return {service, std::max<size_t>(service->ServiceNode->InstanceSize, xServiceHeaderSize)};
}

Area frameArea(ProcedureInstance* frame) { return {frame, std::max<size_t>(frame->Node->FrameSize, xFrameHeaderSize)}; }

// A missing reply signal becomes the empty area, so callers need not test for NULL.
Area signalArea(SignalRec* signal) { return {signal, signal != nullptr ? signalSize(signal) : 0}; }

// Writes the naming when the area holds the address.
template <typename Name>
bool named(TextBuffer buffer, const Area& area, const void* address, Name writeName) {
    // The address is tested before anything is written, so a miss leaves the buffer untouched. A
    // hit writes the entity text and then the offset in hexadecimal: 28 bytes into an instance
    // gives "Ref Process TimeUpdater:1 1c".
    const std::intmax_t offset = offsetIn(area, address);
    if (offset < 0) return false;
    writeName();
    xBufferPrintf(buffer, " %jx", offset);
    return true;
}

// Walks from the top frame out through its callers, trying each frame and then the RPC reply
// signal it holds.
bool nameInFrames(TextBuffer buffer, ProcedureInstance* top, const void* address) {
    for (ProcedureInstance* frame = top; frame != nullptr; frame = frame->Caller) {
        // Copied into a string because the name is used by both lambdas further down.
        const std::string frameName = xProcedureFrameName(frame);
        if (named(buffer, frameArea(frame), address,
                  [&] { xBufferPrintf(buffer, "Ref Procedure %s", frameName.c_str()); })) {
            return true;
        }
        SignalRec* const reply = frame->pREPLY_Signal;
        // reply may be NULL here: the lambda that reads its node runs only when the area holds the
        // address.
        if (named(buffer, signalArea(reply), address,
                  [&] { xBufferPrintf(buffer, "Ref ProcedureSignal %s %s", frameName.c_str(), reply->Node->Name); })) {
            return true;
        }
    }
    return false;
}

// Tries the instance's own record, its reply signal and its procedure frames, then the same three
// for each service. The search ends at the first area that holds the address.
bool nameInInstance(TextBuffer buffer, ProcessInstance* instance, const void* address) {
    if (named(buffer, instanceArea(instance), address,
              [&] { xBufferPrintf(buffer, "Ref Process %s", xPIdToText(&instance->Self)); })) {
        return true;
    }
    SignalRec* const reply = instance->pREPLY_Signal;
    if (named(buffer, signalArea(reply), address, [&] { xBufferPrintf(buffer, "Ref Signal %s", reply->Node->Name); })) {
        return true;
    }
    if (nameInFrames(buffer, instance->ProcedureStack, address)) return true;
    for (ServiceInstance* service = instance->Services; service != nullptr; service = service->Next) {
        // No service name is written; readEntityArea resolves "Service" through the service in
        // scope.
        if (named(buffer, serviceArea(service), address, [&] { xAppendText(buffer, "Ref Service", 0); })) return true;
        SignalRec* const serviceReply = service->pREPLY_Signal;
        if (named(buffer, signalArea(serviceReply), address,
                  [&] { xBufferPrintf(buffer, "Ref ServiceSignal %s", serviceReply->Node->Name); })) {
            return true;
        }
        if (nameInFrames(buffer, service->ProcedureStack, address)) return true;
    }
    return false;
}

// The RPC reply record named after "Signal", "ServiceSignal" or
// "ProcedureSignal": the signal name read must be the record's.
SignalRec* readReplySignal(SignalRec* reply) {
    // Without a reply record there is nothing to match, so no token is read.
    if (reply == nullptr) return nullptr;
    std::string text;
    MonitorTokenCode token = xMonNextToken(text);
    // A name missing at the end of a typed line is asked for on a new one. Pushed text gets no
    // second reading, and an include file gets it without the prompt.
    if (token == xTokEndOfLine && !xReadingPushedText()) {
        if (!xReadingIncludeFile()) xPrintString("Signal name : ");
        token = xMonNextToken(text);
    }
    SymbolNode* const node = xResolveQualifiedName(token, text, xKindBit(xRPCSignalEC), &xSymbolTableRoot, nullptr);
    if (node == nullptr) return nullptr;
    // Compares nodes rather than texts, so a qualified name matches as well as a plain one.
    if (node != reply->Node) {
        xPrintf("Wrong signal %s\n", text.c_str());
        return nullptr;
    }
    return reply;
}

// The area that the entity word (and what follows it) names.
Area readEntityArea(std::string& token) {
    // The reading side of the naming above. A process is found by its PId and a procedure by
    // xReadProcedureInstance, while "Service", "Signal" and "ServiceSignal" depend on
    // MonitorScope, which must be set to the right instance or service beforehand. An unknown word
    // or a missing entity gives the empty area.
    const MonitorTokenCode entity = xMonPromptToken("Entity : ", "Entity : ", token);
    if (entity == xTokProcess) {
        ProcessNode* node = nullptr;
        ProcessInstance* const instance = xReadPId(" (PId) : ", &node, nullptr);
        return instance != nullptr ? instanceArea(instance) : Area{nullptr, 0};
    }
    if (entity == xTokProcedure) {
        ProcedureInstance* const frame = xReadProcedureInstance(token);
        return frame != nullptr ? frameArea(frame) : Area{nullptr, 0};
    }
    if (entity == xTokService) {
        return MonitorScope.Service != nullptr ? serviceArea(MonitorScope.Service) : Area{nullptr, 0};
    }
    if (entity != xTokName) return {nullptr, 0};
    if (token == "Signal") {
        SignalRec* const reply = MonitorScope.Instance != nullptr ? MonitorScope.Instance->pREPLY_Signal : nullptr;
        return signalArea(readReplySignal(reply));
    }
    if (token == "ServiceSignal") {
        SignalRec* const reply = MonitorScope.Service != nullptr ? MonitorScope.Service->pREPLY_Signal : nullptr;
        return signalArea(readReplySignal(reply));
    }
    if (token == "ProcedureSignal") {
        ProcedureInstance* const frame = xReadProcedureInstance(token);
        return signalArea(readReplySignal(frame != nullptr ? frame->pREPLY_Signal : nullptr));
    }
    return {nullptr, 0};
}

}  // namespace

// Works on integer values because the address may lie outside the object, where comparing pointers
// has no defined order. The offset is stored only on success.
bool xAreaHolds(const void* start, size_t size, const void* address, std::uintptr_t* offset) {
    if (start == nullptr) return false;
    const auto first = reinterpret_cast<std::uintptr_t>(start);
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    // The lower bound is tested first, so the unsigned subtraction cannot wrap. For a start of
    // 0x1000 and a size of 0x20, 0x101f gives offset 0x1f and 0x1020 is refused.
    if (at < first || at - first >= size) return false;
    *offset = at - first;
    return true;
}

// The first instance below the unit that can name the address settles the result. Without a unit
// there is nothing to search, and the buffer stays as it was.
i32 xNameRefAddress(TextBuffer buffer, void* address, SymbolNode* unit) {
    if (unit == nullptr) return 0;
    return xVisitInstancesBelow(unit,
                                [&](ProcessInstance* instance) { return nameInInstance(buffer, instance, address); })
               ? 1
               : 0;
}

// Turns the entity words and offset written by xNameRefAddress back into an address. The "Ref"
// word is not read here, so the caller must have taken it already. NULL means that the entity or
// the offset was not accepted; token then holds the last text read.
void* xReadEntityAddress(std::string& token) {
    const Area area = readEntityArea(token);
    if (area.Start == nullptr) return nullptr;
    if (xMonPromptToken("Offset : ", "Offset : ", token) != xTokName) return nullptr;
    std::uintmax_t offset = 0;
    // The offset is read in hexadecimal, as it was written. In a 32-byte area "1c" gives the
    // address 28 bytes from the start, while "20" is already outside.
    if (std::sscanf(token.c_str(), "%jx", &offset) != 1 || offset >= area.Size) return nullptr;
    // Only offsets inside the named area are taken: the writer never names others.
    return static_cast<unsigned char*>(const_cast<void*>(area.Start)) + offset;
}
