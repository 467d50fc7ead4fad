// The answers to the queries and command lines of other tools: a query ("[1"
// to "[4") is answered at once from the symbol table, a command line is queued
// and its output collected as the answer.
#include "monitor/input/tool_queries.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "monitor/input/monitor_io.h"
#include "monitor/input/names.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/value_writer.h"

namespace {

// The mask admits only sort nodes, which is what lets the callers cast the result to SortNode. The
// result is NULL when no name was read, so each caller tests it first.
SymbolNode* readSortName() {
    int isDefault = 0;
    return xReadEntityName("Sort name : ", xSortMask, &xSymbolTableRoot, &isDefault, 0, nullptr);
}

// The text is valid only until the next xQualifiedName call, so print it before asking for another
// name. A type without a sort node gives an empty string, shown as "()".
const char* sortNameOf(const TypeInfo* type) {
    return type != nullptr && type->SortNode != nullptr ? xQualifiedName(type->SortNode) : "";
}

void answerSignalQuery() {
    int isDefault = 0;
    SymbolNode* node = xReadEntityName("Signal name : ", xSignalMask, &xSymbolTableRoot, &isDefault, 0, nullptr);
    // For a remote procedure the parameters are taken from the node that follows it, which may be
    // absent; hence the NULL test comes after this step.
    if (node != nullptr && node->Kind == xRemotePrdEC) node = node->NextSibling;
    if (node == nullptr) return;
    int number = 1;
    for (SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
        // Skipped children do not advance the number, so parameters are numbered 1, 2, 3 without
        // gaps.
        if (child->Kind != xSignalParEC) continue;
        const SymbolNode* sort = static_cast<SignalParamNode*>(child)->SortNode;
        xPrintf("%d.(%s)\n", number++, sort != nullptr ? xQualifiedName(sort) : "");
    }
}

void answerDefaultValueQuery() {
    const SymbolNode* node = readSortName();
    if (node == nullptr) return;
    const SortNode* sort = static_cast<const SortNode*>(node);
    if (sort->TypeInfo == nullptr) return;
    // Zeroed storage, aligned for any ordinary type. The extra element covers the remainder of the
    // division: with 16-byte elements, a 20-byte sort gets 2 elements, and a size of 0 still gets
    // one.
    std::vector<std::max_align_t> zero(sort->SortSize / sizeof(std::max_align_t) + 1);
    xPrintValue(zero.data(), sort->TypeInfo);
}

void answerLiteralsQuery() {
    const SymbolNode* node = readSortName();
    if (node == nullptr) return;
    const TypeInfo* type = static_cast<const SortNode*>(node)->TypeInfo;
    while (type != nullptr && type->TypeClass == xTC_Syntype) type = static_cast<const ParentTypeInfo*>(type)->Parent;
    // Syntypes have been followed to their parent by now, so a syntype lists the parent's
    // literals.
    if (type != nullptr && type->SortNode != nullptr) xListCandidateNames(xLiteralMask, type->SortNode, nullptr);
}

void answerComponentsQuery() {
    const SymbolNode* node = readSortName();
    if (node == nullptr) return;
    const TypeInfo* type = static_cast<const SortNode*>(node)->TypeInfo;
    if (type == nullptr) return;
    if (type->TypeClass == xTC_Struct) {
        const auto* structType = static_cast<const StructTypeInfo*>(type);
        xPrintString("(.\n.)\n");
        for (u32 i = 0; i < structType->NoOfComponents; ++i) {
            const ComponentInfo& component = structType->Components[i];
            xPrintf("%s.(%s)\n", component.Name, sortNameOf(component.Type));
        }
    } else if (type->TypeClass == xTC_Array || type->TypeClass == xTC_Carray) {
        const auto* arrayType = static_cast<const ArrayTypeInfo*>(type);
        xPrintString("(: \n :)\n");
        for (u32 i = 0; i < arrayType->Length; ++i) {
            // Widening both operands before adding keeps negative indexes right: Low -1 and Length
            // 3 give -1, 0, 1.
            xPrintf("%ld.(%s)\n", static_cast<long>(arrayType->Low) + static_cast<long>(i),
                    sortNameOf(arrayType->ElementType));
        }
    }
}

void answerQuery(const std::string& query) {
    if (query.size() < 2) return;
    void (*answer)() = nullptr;
    switch (query[1]) {
        case '1': answer = answerSignalQuery; break;
        case '2': answer = answerDefaultValueQuery; break;
        case '3': answer = answerLiteralsQuery; break;
        case '4': answer = answerComponentsQuery; break;
        default: return;
    }
    // The text after the digit becomes the input that the answer function reads its name from. It
    // points into query, which outlives the pushed text.
    xBeginPushedText(query.c_str() + 2);
    answer();
    xEndPushedText();
}

}  // namespace

// A NULL result means the command was queued and its answer comes later; otherwise the result is
// the answer itself, held in UiCapture.Text for queries.
const char* xHandleUiMessage(i32 sender, const char* text, i32 length) {
    if (text == nullptr || length <= 0) return "Empty message";
    // The text is expected to end with a zero byte at length - 1.
    const std::string message(text, strnlen(text, static_cast<size_t>(length) - 1));
    xStartCapture();
    if (message.empty() || message[0] != '[') {
        // The length includes the terminating zero, so an empty message is queued with length 1.
        xQueueUiCommand(sender, message.c_str(), static_cast<i32>(message.size() + 1));
        UiCapture.ReplyTo = sender;
        return nullptr;
    }
    answerQuery(message);
    UiCapture.Active = 0;
    return UiCapture.Text.c_str();
}
