// The unit prompt of the trace level commands and the signal logs.
#include "monitor/input/unit_reader.h"

#include <cctype>
#include <string>

#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "monitor/scope/scope.h"
#include "runtime/input/lexer.h"
#include "runtime/kernel/kernel.h"

namespace {

// Reads one unit token by token and turns it into a symbol-table node, plus a live instance when a
// colon follows the name. A keyword before the name narrows the kinds searched, and the name is
// then resolved from the root of the symbol table. A token read too far is pushed back, so that
// the caller can still read it. The helpers keep no state of their own; both results go out
// through the caller's pointers.
constexpr EntityKindMask kUnitMask = xKindBit(xSystemEC) | xKindBit(xBlockEC) | xKindBit(xProcessEC);
constexpr EntityKindMask kPathUnitMask = kUnitMask | xKindBit(xChannelEC) | xKindBit(xSignalrouteEC);

bool beginsWithDigit(MonitorTokenCode token, const std::string& text) {
    return token == xTokName && !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]));
}

// The kind that a keyword before the name fixes, 0 for a token that is none.
EntityKindMask keywordMask(MonitorTokenCode token) {
    switch (token) {
        case xTokSystem: return xKindBit(xSystemEC);
        case xTokBlock: return xKindBit(xBlockEC);
        case xTokProcess: return xKindBit(xProcessEC);
        case xTokChannel: return xKindBit(xChannelEC);
        case xTokSignalroute: return xKindBit(xSignalrouteEC);
        default: return 0;
    }
}

ProcessInstance* liveInstance(ProcessNode* process, u32 instanceNo) {
    // Instances are compared by the InstanceNo of their PId record; one without a record is passed
    // over.
    for (ProcessInstance* i = xFirstLiveInstance(process); i != nullptr; i = i->NextAlive) {
        const LocalPIdRec* record = xLocalRec(i->Self);
        if (record != nullptr && record->InstanceNo == instanceNo) return i;
    }
    return nullptr;
}

// After "Name:" the instance number; the only live instance by default.
bool readInstance(ProcessNode* process, ProcessInstance** instance) {
    int number = 0;
    int isDefault = 0;
    if (!xReadPositiveInt("Instance number : ", &number, &isDefault)) return false;
    if (isDefault) {
        ProcessInstance* const only = xFirstLiveInstance(process);
        // The default holds only when exactly one instance lives; with none, or with two or more,
        // the number has to be given.
        if (only == nullptr || only->NextAlive != nullptr) {
            xPrintString("Instance number missing\n");
            return false;
        }
        *instance = only;
        return true;
    }
    *instance = liveInstance(process, static_cast<u32>(number));
    if (*instance == nullptr) {
        xPrintString("Instance with specified number is not active\n");
        return false;
    }
    return true;
}

}  // namespace

int xReadUnitForLog(int withChannels, SymbolNode** node, ProcessInstance** instance) {
    *node = nullptr;
    *instance = nullptr;
    std::string text;
    MonitorTokenCode token = xMonNextToken(text);
    if (token == xTokEndOfInput) return 0;
    bool answered = false;  // read after the prompt or the candidate list
    if (token == xTokEndOfLine) {
        // When pushed text ends before a unit, the read fails here instead of prompting for more.
        if (xReadingPushedText()) return 0;
        if (!xReadingIncludeFile()) xPrintString("Unit name : ");
        token = xMonNextToken(text);
        answered = true;
    }
    // An empty first line only leads to a second read; a second empty line, or a "?", lists the
    // candidates. An empty answer after the list means the whole system.
    if (token == xTokQuestion || (answered && token == xTokEndOfLine)) {
        xListCandidateNames(withChannels ? kPathUnitMask : kUnitMask, &xSymbolTableRoot, nullptr);
        xPrintString(": ");
        if (token != xTokEndOfLine) xMonSkipLine();
        token = xMonNextToken(text);
        if (token == xTokEndOfLine) {
            *node = &xSymbolTableRoot;
            return 1;
        }
    }
    if (token == xTokMinus) {
        *node = &xSymbolTableRoot;
        return 1;
    }
    if (beginsWithDigit(token, text)) {
        // For "3" the root is the unit, and the 3 goes back to be the caller's next token.
        xMonPushBackToken(token, text);
        *node = &xSymbolTableRoot;
        return 1;
    }
    EntityKindMask mask = withChannels ? kPathUnitMask : kUnitMask;
    if (const EntityKindMask fixed = keywordMask(token); fixed != 0) {
        mask = fixed;
        token = xMonNextToken(text);
    }
    SymbolNode* const found = xResolveQualifiedName(token, text, mask, &xSymbolTableRoot, nullptr);
    if (found == nullptr) return 0;
    token = xMonNextToken(text);
    if (token != xTokColon) {
        xMonPushBackToken(token, text);
        *node = found;
        return 1;
    }
    // The kind is tested first because the cast holds only for a process node. *node is set after
    // readInstance succeeds, so a failure leaves it NULL.
    if (found->Kind != xProcessEC || !readInstance(static_cast<ProcessNode*>(found), instance)) return 0;
    *node = found;
    return 1;
}
