// The monitor's side of the Viewdeck front end and the project tool. This
// build carries no Relayhub client: no front end is ever attached, so there is
// nothing to send and nothing to wait for.
#include "toolbus/hub.h"

void xHubViewdeckPrint(const char*) {}

void xHubViewdeckPrompt() {}

int xHubViewdeckCommandDone() { return 0; }

int xHubSendOutputReply(i32, const char*) { return 0; }

void xHubWaitForUiCommand() {}

std::string xHubGetSourceDirectory() { return {}; }

void xHubGrConvInit() {}

// No conversion is ever set.
std::string xHubGrConvApply(int, const std::string& text) { return text; }

// No editor is ever connected.
void xHubSendGrBreakpoints(int) {}
