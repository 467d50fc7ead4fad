/*
 * Formats text in two passes, one on a copied argument list to measure it and one to fill a string
 * for xPrintString; empty or failed output prints nothing.
 */
#include "runtime/value_writer.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "monitor/monitor_io.h"

void xPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n > 0) {
        std::string text(static_cast<size_t>(n), '\0');
        std::vsnprintf(text.data(), text.size() + 1, format, args);
        xPrintString(text.c_str());
    }
    va_end(args);
}

void xPrintValue(void*, const TypeInfo*) {}
