// Reading values in tests: the text is handed to the lexer as the current
// command line (or as a pushed text, whose end is the end of the input), and
// what the reader prints is captured. Every test starts with the notation
// settings of a fresh start, Now at 0, no command file and no references read.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runtime/values/type_info.h"
#include "runtime/values/value_detail.h"

struct ReadOutcome {
    int Result;
    std::string Printed;
    std::string Rest;  // what is left unread, without the final newline
};

class ReaderTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Reads a value with xReadValueEntry from the text as the command line.
    static ReadOutcome Read(const std::string& text, void* value, const TypeInfo* type);
    // The same from a pushed text.
    static ReadOutcome ReadPushed(const std::string& text, void* value, const TypeInfo* type);
    // The value in the current notation.
    static std::string Written(const void* value, const TypeInfo* type);
};

// A zero-filled value of a sort whose heap parts are freed at the end.
class TestValue {
public:
    explicit TestValue(const TypeInfo* type) : type_(type), storage_(type->SortSize) {}
    TestValue(const TestValue&) = delete;
    TestValue& operator=(const TestValue&) = delete;
    ~TestValue() { xFreeValue(get(), type_); }
    void* get() { return storage_.get(); }
    template <typename T>
    T& as() {
        return *static_cast<T*>(get());
    }

private:
    const TypeInfo* type_;
    value_detail::ScratchValue storage_;
};

// A process "Worker" of the symbol table with live instances; each has the
// variables Count (Integer) and Name (Charstring).
struct WorkerInst {
    ProcessInstance Head;
    i32 Count;
    char* Name;
};
// The first instance (made at the first call) and a second one.
WorkerInst* FirstWorker();
WorkerInst* SecondWorker();
