// The rules that the statements of the MSC log share.
#include "monitor/trace/msc_names.h"

#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/input/monitor_io.h"
#include "monitor/interpreter/run_state.h"
#include "monitor/scope/running_unit.h"
#include "monitor/trace/msc_log.h"
#include "monitor/trace/step_hook.h"
#include "monitor/trace/trace_levels.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/predefined.h"
#include "runtime/values/value_writer.h"

// Works out which trace level applies to a PId, under which name it appears in the MSC log, and
// how parameters, time and symbol references are written. A level is sought from the instance
// outwards to the process node, the enclosing scopes and the default, and the names follow from
// it. All text goes to the single buffer in MscLog, and the append functions do nothing while that
// buffer is missing. Parameter texts are first written out and then cut or rewritten in place from
// a remembered start position, so that position must be taken before the text it covers is
// appended.
MscParamLimit MscMaxParamLength = {0, 0, 0};

namespace {

bool isOwnNode(PId pid) { return pid.NodeNumber == xOwnProcessNumber(); }
bool isEnv(PId pid) { return xPIdEqual(pid, EnvPId) != 0; }

ProcessInstance* envInstance() {
    const LocalPIdRec* rec = xLocalRec(EnvPId);
    return rec != nullptr ? rec->Instance : nullptr;
}

// The instance whose levels decide for a PId: for the NULL PId the one that
// runs (none when nothing is ready), for a PId of this simulator the instance
// of its record (also after the instance stopped), for any other PId the
// environment.
ProcessInstance* levelInstance(PId pid) {
    if (xPIdIsNull(pid)) return xFirstReady();
    if (isOwnNode(pid)) {
        const LocalPIdRec* rec = xLocalRec(pid);
        // A PId of this simulator without a record or an instance falls through and is judged by
        // the environment's level, like a foreign PId.
        if (rec != nullptr && rec->Instance != nullptr) return rec->Instance;
    }
    return envInstance();
}

i32 systemLevel(const SymbolNode* system) {
    // The root is answered before the cast, as it is not read as a SystemNode; -1 stands for no
    // level set.
    if (system == &xSymbolTableRoot) return -1;
    return static_cast<const SystemNode*>(system)->MscTraceLevel;
}

// The level set at a process node, else at the nearest enclosing block, else at
// the first system; the default when none is set.
i32 processNodeLevel(const ProcessNode* node) {
    // A negative level means not set, while 0 is a real setting that ends the search: a node at 0
    // inside a block at 2 gives 0.
    if (node->MscTraceLevel >= 0) return node->MscTraceLevel;
    const i32 level = xEnclosingTraceLevel(node, TraceKind::Msc);
    return level >= 0 ? level : DefaultMscTraceLevel;
}

// Level 2 shows traffic even with an untraced partner: (2, 0) is true, but (1, 0) and (3, 0) are
// false.
bool unconditionalAgainstUntraced(i32 a, i32 b) { return a == 2 && b < 1; }

// A channel of the path, entries 0 to depth - 1 from the front for the sender
// side, entries depth down to 0 for the receiver side; NULL when none.
SymbolNode* channelOnPath(SymbolNode** path, int depth, int senderSide) {
    if (path == nullptr || depth < 0) return nullptr;
    // The receiver loop reads path[depth] itself, so depth must be a valid index and not a count.
    if (depth >= xPathBufferSize) depth = xPathBufferSize - 1;
    const auto isChannel = [](const SymbolNode* n) { return n != nullptr && n->Kind == xChannelEC; };
    // With channels at entries 1 and 2 and a depth of 3, the sender side gets entry 1 and the
    // receiver side entry 2, each the one nearest its own end.
    if (senderSide != 0) {
        for (int i = 0; i < depth; ++i) {
            if (isChannel(path[i])) return path[i];
        }
        return nullptr;
    }
    for (int i = depth; i >= 0; --i) {
        if (isChannel(path[i])) return path[i];
    }
    return nullptr;
}

void writeName(PId pid, SignalRec* signal, bool withChannel) {
    if (xPIdIsNull(pid) || xPIdEqual(pid, NotDefinedPId)) {
        xMscAppend("NULL");
        return;
    }
    // This test must come before the instance name below: all instances inside a block-level block
    // share the block's name, for example "Ctrl_3".
    if (const BlockNode* block = xMscBlockLevelBlock(pid); block != nullptr) {
        xMscAppendf("%s_%d", block->Name, block->MscBlockNumber);
        return;
    }
    if (xMscTraceValue(pid) < 1) {
        // The number belongs to the log and not to the PId, so all untraced partners appear as one
        // and the same instance.
        xMscAppendf("Void_%u", MscLog.VoidNumber);
        return;
    }
    // The environment is excluded here because its PId may carry this simulator's node number and
    // have an instance, yet it must be named as a channel or "env_0".
    if (isOwnNode(pid) && !isEnv(pid)) {
        const LocalPIdRec* rec = xLocalRec(pid);
        if (rec != nullptr && rec->Instance != nullptr) {
            xMscAppendf("%s_%u_%u", rec->Instance->Node->Name, rec->InstanceNo, rec->MscInstanceNo);
            return;
        }
    }
    if (withChannel && MscLog.EnvChannelsAsInstances != 0 && signal != nullptr && signal->MscChannel != nullptr) {
        xMscAppend(signal->MscChannel->Name);
        return;
    }
    xMscAppend("env_0");
}

void writeReference(const char* reference) {
    // No reference is written while the monitor has control. Otherwise the separating blank is
    // written even when the reference is null.
    if (MonitorRun.InMonitor != 0) return;
    xMscAppend(" ");
    xMscAppend(reference != nullptr ? reference : "");
}

// ---------------------------------------------------------------------------
// Parameter texts.

const SignalParamNode* asParam(const SymbolNode* node) {
    return node->Kind == xSignalParEC ? static_cast<const SignalParamNode*>(node) : nullptr;
}

bool hasParams(const SignalNode* node) {
    for (const SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
        if (asParam(child) != nullptr) return true;
    }
    return false;
}

// The decimal value at the start of the text (after blanks and a sign), as
// atoi reads it, held within the range of i32.
i32 leadingNumber(const char* text) {
    // Where long is wider than int, a text such as "99999999999" passes strtol intact and is held
    // at INT_MAX here. A text without digits gives 0.
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<i32>(value);
}

// The environment variable is read once and the result kept in MscMaxParamLength, so later changes
// to the variable have no effect and the warning comes at most once.
const MscParamLimit& paramLimit() {
    MscParamLimit& limit = MscMaxParamLength;
    if (limit.Read != 0) return limit;
    limit.Read = 1;
    const char* text = std::getenv("KMTMSCMAXPARAMLENGTH");
    if (text == nullptr) return limit;
    limit.IsSet = 1;
    limit.Value = leadingNumber(text);
    // A 0 can also mean that no digits were found, so the first character decides: "0" is
    // accepted, "abc" and "-5" are warned about. "12x" passes as 12.
    if (limit.Value < 0 || (limit.Value == 0 && text[0] != '0')) {
        xPrintf("Warning: Environment variable KMTMSCMAXPARAMLENGTH has illegal value '%s'\n", text);
        xPrintString("         Value '0' is used instead as max MSC trace parameter length\n");
        limit.Value = 0;
    }
    return limit;
}

// The closers of the brackets and quotes that a cut parameter text leaves
// open, innermost first.
class CloserScan {
public:
    explicit CloserScan(std::string_view kept) : text_(kept) {}

    std::string Closers() {
        // step returns the last index it used and the loop adds one, so a doubled quote is passed
        // over as a pair.
        for (size_t i = 0; i < text_.size(); ++i) i = step(i);
        // The stack holds closers in opening order, so it is read backwards: after (1, "ab it
        // holds ) and then ", which gives ").
        return std::string(stack_.rbegin(), stack_.rend());
    }

private:
    enum class State { Outside, InParens, InDoubleQuotes, InSingleQuotes };

    // Handles the character at i; the index of the last character used.
    size_t step(size_t i) {
        const char c = text_[i];
        // Inside quotes only the same quote character counts; brackets and the other kind of quote
        // are plain text there.
        if (state_ == State::InDoubleQuotes || state_ == State::InSingleQuotes) {
            const char quote = state_ == State::InDoubleQuotes ? '"' : '\'';
            if (c != quote) return i;
            if (i + 1 < text_.size() && text_[i + 1] == quote) return i + 1;  // a doubled quote
            closeQuote(quote);
            return i;
        }
        if (c == '(') {
            ++depth_;
            stack_.push_back(')');
            state_ = State::InParens;
        } else if (c == ')') {
            closeParen();
        } else if (c == '"') {
            stack_.push_back('"');
            state_ = State::InDoubleQuotes;
        } else if (c == '\'') {
            stack_.push_back('\'');
            state_ = State::InSingleQuotes;
        }
        return i;
    }

    char pop() {
        // The 0 for an empty stack equals no closer, so the callers' comparison fails and they
        // warn.
        if (stack_.empty()) return 0;
        const char top = stack_.back();
        stack_.pop_back();
        return top;
    }

    void closeParen() {
        // Returning before the decrement keeps depth_ from going below 0.
        if (state_ == State::Outside) {
            xPrintString("Warning: DUDASignalParams - too many ending ')' \n");
            return;
        }
        --depth_;
        if (pop() != ')') xPrintString("Warning: DUDASignalParams - stack missing ')'\n");
        if (depth_ == 0) state_ = State::Outside;
    }

    void closeQuote(char quote) {
        if (pop() != quote) xPrintString("Warning: DUDASignalParams - stack missing '\"'\n");
        // A quoted text may stand inside brackets or on its own, so depth_ tells which state to
        // return to.
        state_ = depth_ > 0 ? State::InParens : State::Outside;
    }

    std::string_view text_;
    std::string stack_;
    int depth_ = 0;
    State state_ = State::Outside;
};

TextBuffer statementBuffer() { return MscLog.StatementBuffer; }

// Writes the value that lies at the offset in the record.
void appendValue(void* record, u32 offset, const TypeInfo* type) {
    xMscAppendValue(xFieldAt<void>(record, offset), type);
}

// Writes the parameter values, ", " between them; with a limit above 0 no
// value follows once the text since start is longer than the limit.
void appendParamValues(SignalRec* signal, u32 start, i32 limit) {
    TextBuffer buffer = statementBuffer();
    std::vector<const SignalParamNode*> params;
    for (const SymbolNode* child = signal->Node->FirstChild; child != nullptr; child = child->NextSibling) {
        if (const SignalParamNode* param = asParam(child)) params.push_back(param);
    }
    for (size_t i = 0; i < params.size(); ++i) {
        appendValue(signal, params[i]->Offset, params[i]->TypeInfo);
        if (i + 1 < params.size()) xMscAppend(", ");
        // The separator is already counted here. A stop leaves the text longer than the limit, so
        // cutToLimit, called with the same limit, is sure to shorten and mark it.
        if (limit > 0 && xTextLength(buffer) - start > static_cast<u32>(limit)) return;
    }
}

// The length of the longest prefix of at most n bytes that ends between two
// characters of the locale, so that a cut never splits a multibyte character.
u32 wholeCharacters(const char* text, u32 length, u32 n) {
    std::mbstate_t state{};
    u32 at = 0;
    while (at < n) {
        size_t step = std::mbrlen(text + at, length - at, &state);
        // Invalid, incomplete and null bytes count as one character of one byte each. The state is
        // reset because it is unspecified after an encoding error, and a step of 0 would loop for
        // ever.
        if (step == static_cast<size_t>(-1) || step == static_cast<size_t>(-2) || step == 0) {
            state = std::mbstate_t{};
            step = 1;
        }
        // With n = 4 and three single-byte characters before a two-byte one, the result is 3.
        if (at + step > n) break;
        at += static_cast<u32>(step);
    }
    return at;
}

// Cuts the text since start to the limit: its first limit - 3 characters and
// "...", or as many dots as the limit when it is 1 or 2; brackets and quotes
// left open are closed again behind the dots.
void cutToLimit(u32 start, i32 limit) {
    // With limit 10, the 14 characters (1, "abcdefg") keep the first 7 and become (1, "ab...").
    // The closers come on top of the limit, so the result has 12 characters.
    TextBuffer buffer = statementBuffer();
    const u32 length = static_cast<u32>(limit);
    const u32 written = xTextLength(buffer) - start;
    if (written <= length) return;
    const u32 kept = wholeCharacters(xTextOf(buffer) + start, written, length > 3 ? length - 3 : 0);
    (*buffer)->Length = start + kept;
    xMscAppend(length >= 3 ? "..." : std::string(length, '.').c_str());
    // At a limit of 3 or less none of the text is kept, so there is nothing to close.
    if (length <= 3) return;
    const std::string closers = CloserScan(std::string_view(xTextOf(buffer) + start, kept)).Closers();
    xMscAppend(closers.c_str());
}

// Inside a comment a "*/" of a value text would end the comment: it is
// written as "* /".
void breakCommentEnds(u32 start) {
    TextBuffer buffer = statementBuffer();
    const std::string_view text(xTextOf(buffer) + start, xTextLength(buffer) - start);
    if (text.find("*/") == std::string_view::npos) return;
    std::string broken;
    for (size_t i = 0; i < text.size(); ++i) {
        broken += text[i];
        if (text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/') broken += ' ';
    }
    (*buffer)->Length = start;
    xAppendText(buffer, broken.c_str(), static_cast<u32>(broken.size()));
    xTerminateText(buffer);
}

}  // namespace

// ---------------------------------------------------------------------------
// Levels.

i32 xMscTraceValue(PId pid) {
    const ProcessInstance* instance = levelInstance(pid);
    // This happens for the NULL PId when nothing is ready, or when the environment has no instance
    // either.
    if (instance == nullptr) return DefaultMscTraceLevel;
    if (instance->MscTraceLevel >= 0) return instance->MscTraceLevel;
    return processNodeLevel(instance->Node);
}

int xMscIsTraced(PId pid) { return xMscTraceValue(pid) > 0 ? 1 : 0; }

int xMscSignalTraced(SignalRec* signal) {
    const i32 s = xMscTraceValue(signal->Sender);
    const i32 r = xMscTraceValue(signal->Receiver);
    // Between two ends at level 3 only traffic from one block to another is shown; signals inside
    // one block stay hidden.
    if (s == 3 && r == 3) return xMscBlockLevelBlock(signal->Sender) != xMscBlockLevelBlock(signal->Receiver);
    const bool shown = (s > 0 && r > 0) || unconditionalAgainstUntraced(s, r) || unconditionalAgainstUntraced(r, s);
    return shown ? 1 : 0;
}

BlockNode* xMscBlockLevelBlock(PId pid) {
    const ProcessInstance* instance = levelInstance(pid);
    // A level set at the instance or its process node takes precedence over the block view, so the
    // instance is then named on its own.
    if (instance == nullptr || instance->MscTraceLevel >= 0 || instance->Node->MscTraceLevel >= 0) return nullptr;
    // The walk goes outwards, so the innermost block-level block wins.
    for (SymbolNode* n = instance->Node->Parent; n != nullptr && n->Kind != xSystemEC; n = n->Parent) {
        if (n->Kind != xBlockEC) continue;
        auto* block = static_cast<BlockNode*>(n);
        if (xMscBlockIsBlockLevel(block) != 0) return block;
    }
    return nullptr;
}

int xMscBlockIsBlockLevel(BlockNode* block) {
    if (block->MscTraceLevel == 3) return 1;
    // Only the system is looked up here, since the walk in xMscBlockLevelBlock visits the
    // enclosing blocks itself.
    const SymbolNode* n = block->Parent;
    while (n != nullptr && n->Kind != xSystemEC) n = n->Parent;
    if (n != nullptr && systemLevel(n) == 3) return 1;
    return DefaultMscTraceLevel == 3 ? 1 : 0;
}

// Asks about a process node without an instance, so no instance level can override the answer.
int xMscTypeTraced(ProcessNode* node) { return processNodeLevel(node) > 0 ? 1 : 0; }

// ---------------------------------------------------------------------------
// Names and tails.

void xMscWriteInstance(PId pid, SignalRec* signal) { writeName(pid, signal, true); }

// Without a signal there is no channel to name, so the environment gets "env_0" even when channels
// are shown as instances.
void xMscWriteInstanceNoChannel(PId pid) { writeName(pid, nullptr, false); }

void xMscFindChannel(PId pid, SignalRec* signal, int senderSide, SymbolNode** path, int depth) {
    // Foreign PIds count as the environment, but the NULL PId does not, as it is written as
    // "NULL".
    const bool environmentEnd = isEnv(pid) || (!isOwnNode(pid) && !xPIdIsNull(pid));
    if (MscLog.EnvChannelsAsInstances != 0 && environmentEnd) {
        // The channel must be stored before the name is written, because writeName reads it from
        // the signal. When the path holds none, a channel stored earlier stays in use.
        if (SymbolNode* channel = channelOnPath(path, depth, senderSide)) signal->MscChannel = channel;
    }
    xMscWriteInstance(pid, signal);
}

SdlTime xMscTime() { return MonitorRun.InMonitor != 0 ? MonitorRun.MonitorNow : xNow(); }

void xMscWriteNow() {
    const SdlTime now = xMscTime();
    xMscAppend(" #KMTNOW(");
    xMscAppendValue(&now, &xTI_Time);
    xMscAppend(")");
}

void xMscWriteTail() {
    xMscWriteNow();
    writeReference(xCurrentSymbolRef());
}

void xMscWriteTail2() {
    xMscWriteNow();
    writeReference(xPreviousSymbolRef());
}

// ---------------------------------------------------------------------------
// Parameters.

void xMscAppendSignalParams(SignalRec* signal) {
    TextBuffer buffer = statementBuffer();
    if (buffer == nullptr || !hasParams(signal->Node)) return;
    xMscAppend("(");
    const MscParamLimit& limit = paramLimit();
    // Taken after the "(", so the limit counts only the values and CloserScan does not see this
    // bracket, which is closed separately below.
    const u32 start = xTextLength(buffer);
    // Without a limit all values are written in full; a limit of 0 writes none and leaves "()".
    if (limit.IsSet == 0) {
        appendParamValues(signal, start, -1);
    } else if (limit.Value > 0) {
        appendParamValues(signal, start, limit.Value);
        cutToLimit(start, limit.Value);
    }
    xMscAppend(")");
}

void xMscWriteTimerParams(TimerRec* timer) {
    TextBuffer buffer = statementBuffer();
    if (buffer == nullptr || !hasParams(timer->Sig.Node)) return;
    const u32 start = xTextLength(buffer);
    xMscAppend(" #KMTMSCPAR");
    xMscAppendSignalParams(&timer->Sig);
    // Done after any cut, so the inserted blanks do not count towards the limit.
    breakCommentEnds(start);
}

void xMscWriteFormalParams(ProcessNode* node, SignalRec* startSignal, int* first) {
    // The supertype goes first, so inherited parameters precede the node's own. The shared first
    // flag makes the whole chain open only one bracket.
    if (node->SuperType != nullptr) xMscWriteFormalParams(node->SuperType, startSignal, first);
    for (const SymbolNode* child = node->FirstChild; child != nullptr; child = child->NextSibling) {
        if (child->Kind != xFormalParEC) continue;
        const auto* param = static_cast<const VariableNode*>(child);
        xMscAppend(*first != 0 ? " (" : ", ");
        *first = 0;
        // The offset is applied to the start signal, so the values written are those passed at
        // creation.
        appendValue(startSignal, param->ExportedOffset, param->TypeInfo);
    }
}

void xMscWriteCreateParams(PId pid, SignalRec* startSignal) {
    const ProcessInstance* instance = xPIdInstance(pid);
    if (instance == nullptr || startSignal == nullptr) return;
    int first = 1;
    xMscWriteFormalParams(instance->Node, startSignal, &first);
    // The flag is still 1 when no formal parameter was found; no bracket was opened then.
    if (first == 0) xMscAppend(")");
}

void xMscDoubleQuotes(TextBuffer buffer) {
    if (buffer == nullptr) return;
    std::string text;
    const char* chars = xTextOf(buffer);
    for (u32 i = 0; i < xTextLength(buffer); ++i) {
        text += chars[i];
        // Only single quotes are doubled: it's becomes it''s. The whole buffer is treated, so a
        // second call would double them again.
        if (chars[i] == '\'') text += '\'';
    }
    // The new text is complete in its own string before the buffer it was read from is emptied.
    xClearText(buffer);
    xAppendText(buffer, text.c_str(), static_cast<u32>(text.size()));
    xTerminateText(buffer);
}

// ---------------------------------------------------------------------------
// The statement buffer.

void xMscAppend(const char* text) {
    TextBuffer buffer = statementBuffer();
    if (buffer == nullptr || text == nullptr || *text == '\0') return;
    xAppendText(buffer, text, 0);
    xTerminateText(buffer);
}

void xMscAppendValue(const void* value, const TypeInfo* type) {
    TextBuffer buffer = statementBuffer();
    if (buffer == nullptr || value == nullptr || type == nullptr) return;
    xWriteValueText(buffer, value, type);
}

// Names belong in the arguments and not in the format, where a "%" in them would be taken as a
// conversion.
void xMscAppendf(const char* format, ...) {
    TextBuffer buffer = statementBuffer();
    if (buffer == nullptr) return;
    va_list args;
    va_start(args, format);
    xBufferVPrintf(buffer, format, args);
    va_end(args);
}
