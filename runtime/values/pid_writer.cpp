// The PId form of the value writer, and the texts of this simulator's PIds kept
// from one use to the next: a trace names the same few instances over and over.
#include <memory>
#include <string>
#include <vector>

#include "runtime/kernel/kernel.h"
#include "runtime/values/value_events.h"
#include "runtime/values/value_writer.h"

namespace {

// "node handle", as another simulator's record and the raw form are known.
std::string numberForm(const PId& pid) {
    return std::to_string(static_cast<i32>(pid.NodeNumber)) + " " + std::to_string(pid.Local);
}

// The name of the instance a record of this simulator names, NULL for none:
// the path qualifier where the process name alone is ambiguous, the name, the
// instance number, and "+" when the PId is no longer its instance's.
std::string nameForm(const PId& pid, const LocalPIdRec* rec) {
    if (rec == nullptr || rec->Instance == nullptr) return "null";  // a handle this simulator never gave out
    const ProcessInstance* const instance = rec->Instance;
    std::string text;
    if (xValueEvents.NameNeedsQualifier(instance->Node)) {
        TextBuffer qualifier = xNewTextBuffer(64);
        if (qualifier != nullptr) {
            xValueEvents.PathQualifier(qualifier, instance->Node, instance->BlockInstNumber);
            text.assign(xTextOf(qualifier), xTextLength(qualifier));
            xFreeTextBuffer(&qualifier);
        }
        text += ' ';
    }
    const char* const name = instance->Node->Name;
    text += name != nullptr ? name : "(null)";
    text += ':';
    text += std::to_string(rec->InstanceNo);
    if (xPIdIsStale(pid)) text += '+';
    return text;
}

struct KeptText {
    u32 PIdTableVersion = 0;
    u32 SymbolTableVersion = 0;
    std::string Text;
};

// The name forms of this simulator's PIds by handle. A text is made when its
// PId is first written and is used while the PId table and the symbol table
// (which decides the qualifiers) are as they were then; once an instance is
// made or stops, or a restore releases records, each text is made again on its
// next use.
class KeptPIdTexts {
public:
    const std::string& of(const PId& pid) {
        const u32 pids = xPIdTableVersion();
        const u32 symbols = xSymbolTableVersion();
        if (pid.Local < texts_.size() && texts_[pid.Local] != nullptr) {
            const KeptText& kept = *texts_[pid.Local];
            if (kept.PIdTableVersion == pids && kept.SymbolTableVersion == symbols) return kept.Text;
        }
        const LocalPIdRec* const rec = xNamingRec(pid);
        if (rec == nullptr) return scratch_ = nameForm(pid, rec);  // never given out: nothing to keep
        if (pid.Local >= texts_.size()) texts_.resize(pid.Local + 1);
        std::unique_ptr<KeptText>& kept = texts_[pid.Local];
        if (kept == nullptr) kept = std::make_unique<KeptText>();
        kept->Text = nameForm(pid, rec);
        kept->PIdTableVersion = pids;
        kept->SymbolTableVersion = symbols;
        return kept->Text;
    }

    std::string& scratch() { return scratch_; }

private:
    std::vector<std::unique_ptr<KeptText>> texts_;  // each in place while the table grows
    std::string scratch_;
};

KeptPIdTexts& keptTexts() {
    static KeptPIdTexts texts;
    return texts;
}

}  // namespace

const std::string& xPIdText(const PId& pid) {
    static const std::string null = "null";
    KeptPIdTexts& kept = keptTexts();
    if (WriterModes.RawPIdNotation) return kept.scratch() = numberForm(pid);
    if (xPIdIsNull(pid)) return null;
    // Another simulator's record is known only by its handle.
    if (pid.NodeNumber != xOwnProcessNumber()) return kept.scratch() = numberForm(pid);
    // A PId that a restore released keeps its stale name, except in a state
    // file: its number may belong to a live instance again, and only "null"
    // reads back as a PId of no live instance.
    if (SavingStateFile != 0) return kept.scratch() = nameForm(pid, xLocalRec(pid));
    return kept.of(pid);
}

void xWritePId(TextBuffer buffer, const PId* pid) {
    const std::string& text = xPIdText(*pid);
    xAppendText(buffer, text.data(), static_cast<u32>(text.size()));
}
