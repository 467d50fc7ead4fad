// The parameters of a signal, timer or start-up signal typed at the monitor:
// one prompt per parameter, numbered from 1 and naming the parameter's sort.
#include "monitor/commands/signal_params.h"

#include <cctype>
#include <cstring>
#include <string>

#include "monitor/commands/value_prompts.h"
#include "monitor/input/answers.h"
#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "monitor/state/state_file.h"
#include "runtime/input/lexer.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/value_reader.h"
#include "runtime/values/value_writer.h"

namespace {

// The process whose start-up signal it is: the node just before it.
ProcessNode* processOfStartup(const SignalNode* startup) {
    // The sibling list is linked forwards only, so the node before the signal is found by walking
    // from the parent's first child.
    const SymbolNode* const parent = startup->Parent;
    for (SymbolNode* node = parent != nullptr ? parent->FirstChild : nullptr; node != nullptr;
         node = node->NextSibling) {
        if (node->NextSibling == startup) {
            // A node before it that is no process gives null, as do a signal without a parent and
            // one that is its parent's first child.
            return xIsProcessKind(node->Kind) ? static_cast<ProcessNode*>(node) : nullptr;
        }
    }
    return nullptr;
}

bool readStartupParams(SignalRec* record) {
    if (xSkipOptionalToken(xTokRParen)) return true;  // an empty list
    ProcessNode* const process = processOfStartup(record->Node);
    // Without a process no parameter is read, and the call still succeeds.
    if (process != nullptr && !xReadStartupParamsByName(process, record)) return false;
    xSkipOptionalToken(xTokRParen);
    return true;
}

// A "-" written directly before a digit begins a negative number.
bool digitFollows() { return std::isdigit(static_cast<unsigned char>(*MonitorIo.Cursor)) != 0; }

// What the answer to one parameter prompt does.
enum class Answer { Value, LeftZero, RestZero, Failed };

Answer readParam(const SignalParamNode* param, void* slot, int number) {
    const std::string prompt = " Parameter " + std::to_string(number) + " (" + param->TypeInfo->Name + ") : ";
    std::string text;
    const MonitorTokenCode token = xMonPromptToken(prompt.c_str(), nullptr, text);
    if (token == xTokComma) return Answer::LeftZero;
    if (token == xTokRParen) return Answer::RestZero;
    // With "-5" the minus is pushed back and read as part of the value; with "-," it stands alone
    // and the parameter is left as it is.
    if (token == xTokMinus && !digitFollows()) return Answer::LeftZero;
    if (token == xTokDoubleQuestion) {
        // The sort and the value the parameter keeps when nothing is typed.
        xShowCurrentValue(xQualifiedName(param->SortNode), slot, param->TypeInfo);
    } else {
        // The token already belongs to the value, so it goes back for xReadValueEntry to read from
        // its start.
        xMonPushBackToken(token, text);
    }
    return xReadValueEntry(slot, param->TypeInfo) ? Answer::Value : Answer::Failed;
}

bool readSignalParams(SignalRec* record) {
    bool closed = false;
    int number = 0;
    for (SymbolNode* child = record->Node->FirstChild; child != nullptr; child = child->NextSibling) {
        // Other children of the signal neither get a prompt nor use up a number.
        if (child->Kind != xSignalParEC) continue;
        const auto* const param = static_cast<const SignalParamNode*>(child);
        void* const slot = xFieldAt<void>(record, param->Offset);
        xFreeValue(slot, param->TypeInfo);
        ++number;
        // After a closing parenthesis the remaining parameters are zeroed without a prompt. With
        // three parameters and "(1)", the first gets 1, the second prompt takes the ")", and the
        // third is cleared here.
        if (closed) {
            std::memset(slot, 0, param->TypeInfo->SortSize);
            continue;
        }
        // The comma is optional because a skipped parameter may have consumed it. In "(,3)" the
        // first prompt takes the comma as its answer, and the second finds 3 directly.
        if (number > 1) xSkipOptionalToken(xTokComma);
        switch (readParam(param, slot, number)) {
            case Answer::Failed: xPrintf("Error in parameter %d\n", number); return false;
            case Answer::RestZero: closed = true; break;
            case Answer::Value:
            case Answer::LeftZero: break;
        }
    }
    // When closed is set, readParam has already consumed the parenthesis, so a further one would
    // belong to whatever follows on the line.
    if (!closed) xSkipOptionalToken(xTokRParen);
    return true;
}

}  // namespace

int xReadSignalParams(SignalNode* signal, SignalRec** record, PId pid) {
    *record = xNewSignal(signal, pid, pid);
    // Both parentheses are optional, so the values may also be typed bare.
    xSkipOptionalToken(xTokLParen);
    const bool read = signal->Kind == xStartUpSignalEC ? readStartupParams(*record) : readSignalParams(*record);
    return read ? 1 : 0;
}

void xReadSignalWithParams(SignalNode** signal, SignalRec** record, SymbolNode* filter) {
    *record = nullptr;
    int isDefault = 0;
    *signal = static_cast<SignalNode*>(
        xReadEntityName("Signal name : ", xSignalMask, &xSymbolTableRoot, &isDefault, 0, filter));
    if (*signal == nullptr) return;
    // A failed read still leaves a record behind, which has to be released here because this
    // function promises its caller none.
    if (!xReadSignalParams(*signal, record, NullPId)) {
        xFreeSignal(record);
        *signal = nullptr;
    }
}

bool xHasSignalParams(const SymbolNode* signal) {
    for (const SymbolNode* child = signal->FirstChild; child != nullptr; child = child->NextSibling) {
        if (child->Kind == xSignalParEC) return true;
    }
    return false;
}

bool xDeclaredInService(const SymbolNode* node) {
    const SymbolNode* const parent = node->Parent;
    return parent != nullptr && xIsServiceKind(parent->Kind);
}
