// The links to the environment tool, KOVA, the project tool, the SDL editor
// and the MSC editor. This version has none of them: nothing is sent, a
// signal text from the environment tool is dropped, and no editor, conversion
// or source directory is ever known.
#include "toolbus/hub.h"
#include "toolbus/hub_bus.h"

#include "runtime/kernel/kernel.h"

void xHubEnvOutput(SignalRec** signal, SymbolNode* /*channel*/) { xFreeSignal(signal); }

void xEnvInput(const char* /*text*/, int /*withChannel*/) {}

void xHubKovaSchedule() {}

void xHubShowSymbol(const char*) {}

void xHubMsceDrawStatement(const char*) {}

void xHubEditorDisconnect(int /*quiet*/) {}

std::string xHubGetSourceDirectory() { return {}; }

void xHubGrConvInit() {}

// No conversion is ever set.
std::string xHubGrConvApply(int, const std::string& text) { return text; }

void xHubSendGrBreakpoints(int) {}
