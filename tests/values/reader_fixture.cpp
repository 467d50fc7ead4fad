// Reading values in tests.
#include "reader_fixture.h"

#include <cstdio>
#include <cstdlib>

#include "monitor/input/monitor_io.h"
#include "monitor/interpreter/monitor.h"
#include "monitor/state/state_file.h"
#include "print_capture.h"
#include "runtime/kernel/kernel.h"
#include "runtime/values/predefined.h"
#include "runtime/values/value_reader.h"
#include "runtime/values/value_writer.h"

namespace {

// True between SetUp and TearDown. The exit handler uses it to tell an exit in the middle of a
// test from the normal end of the program.
bool testRunning = false;

// A read that went past the text given would wait for the real standard input.
void failOnUnexpectedExit() {
    if (!testRunning) return;
    std::fputs("\nThe test ended the program: the reader read past its input.\n", stderr);
    std::fflush(stderr);
    // Calling std::exit from an exit handler is undefined, so _Exit ends the program here. It need
    // not flush streams, hence the flush above, and the status 3 makes the run count as failed.
    std::_Exit(3);
}

// Called before and after each test, so that a notation set by one test cannot reach the next.
void resetSettings() {
    WriterModes.Asn1Notation = WriterModes.ToolLinkNotation = WriterModes.RefValueNotation = WriterModes.RefNoNew = 0;
    WriterModes.DetailedExaVar = WriterModes.DisplayArrayWithIndex = WriterModes.RawPIdNotation = 0;
    WriterModes.IntegerWriteFormat = "%d";
    WriterModes.IntegerReadFormat = "%d";
    MonitorRun.MonitorNow = {0, 0};
    SavingStateFile = 0;
    RestoringStateFile = 0;
    xClearReadRefs();
    xClearPrintedRefs();
}

std::string restOfInput() {
    std::string rest = MonitorIo.Cursor;
    // Drops one newline at most, the one Read puts at the end.
    if (!rest.empty() && rest.back() == '\n') rest.pop_back();
    return rest;
}

ProcessNode workerNode;
VariableNode workerCount;
VariableNode workerName;
ProcessInstance* workerList = nullptr;

// Each node is filled completely before xAddSymbolNode links it into the symbol table.
void registerWorker() {
    workerNode.Kind = xProcessEC;
    workerNode.Name = "Worker";
    workerNode.Parent = &xSymbolTableRoot;
    workerNode.InstanceSize = sizeof(WorkerInst);
    workerNode.ActiveListHead = &workerList;
    xAddSymbolNode(&workerNode);
    const auto variable = [](VariableNode& node, const char* name, const TypeInfo* type, u32 offset) {
        node.Kind = xVariableEC;
        node.Name = name;
        node.Parent = &workerNode;
        node.TypeInfo = type;
        node.Offset = offset;
        xAddSymbolNode(&node);
    };
    variable(workerCount, "Count", &xTI_Integer, offsetof(WorkerInst, Count));
    variable(workerName, "Name", &xTI_Charstring, offsetof(WorkerInst, Name));
}

WorkerInst* newWorker() {
    return reinterpret_cast<WorkerInst*>(xPIdInstance(xNewProcessInstance(&workerNode, NullPId)));
}

struct Workers {
    WorkerInst* First;
    WorkerInst* Second;
};

// The static makes registration and instances happen once, at the first call. The queues are
// prepared first, and every later call gives the same two workers.
const Workers& workers() {
    static const Workers made = [] {
        PrepareReports();
        registerWorker();
        WorkerInst* first = newWorker();
        return Workers{first, newWorker()};
    }();
    return made;
}

}  // namespace

WorkerInst* FirstWorker() { return workers().First; }
WorkerInst* SecondWorker() { return workers().Second; }

void ReaderTest::SetUp() {
    // The static registers the handler once, however many tests run.
    static const bool registered = std::atexit(failOnUnexpectedExit) == 0;
    (void)registered;
    testRunning = true;
    PrepareReports();
    xAbandonIncludeFiles();
    xEndPushedText();
    xSetCommandLine("");
    resetSettings();
}

void ReaderTest::TearDown() {
    xEndPushedText();
    xSetCommandLine("");
    resetSettings();
    testRunning = false;
}

ReadOutcome ReaderTest::Read(const std::string& text, void* value, const TypeInfo* type) {
    // The text ends in a newline either way: "5" becomes "5\n", while "5\n" stays as it is.
    xSetCommandLine(text.empty() || text.back() != '\n' ? text + "\n" : text);
    PrintCapture capture;
    const int result = xReadValueEntry(value, type);
    // The braces evaluate from left to right, so the capture ends before the rest is read.
    return {result, capture.Text(), restOfInput()};
}

ReadOutcome ReaderTest::ReadPushed(const std::string& text, void* value, const TypeInfo* type) {
    // Empties the command line, so no older text is left behind the pushed one.
    xSetCommandLine("");
    xBeginPushedText(text.c_str());
    PrintCapture capture;
    const int result = xReadValueEntry(value, type);
    const std::string printed = capture.Text();
    // The rest must be fetched while the pushed text is still the current input, before
    // xEndPushedText.
    const std::string rest = restOfInput();
    xEndPushedText();
    return {result, printed, rest};
}

std::string ReaderTest::Written(const void* value, const TypeInfo* type) {
    TextBuffer buffer = xNewTextBuffer(0);
    xWriteValueText(buffer, value, type);
    // The text is copied out, since the buffer is freed on the next line.
    std::string text = xTextOf(buffer);
    xFreeTextBuffer(&buffer);
    return text;
}
