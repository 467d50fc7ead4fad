// The commands of the links to other tools, while connected to the Relayhub,
// and GR-Conversion.
#pragma once

// Start-SDL-Env and Start-KMT-Env.
void xCmdStartEnv();
// Stop-SDL-Env and Stop-KMT-Env.
void xCmdStopEnv();
// Call-SDL-Env and Call-KMT-Env: one poll of the bus.
void xCmdCallEnv();
void xCmdStartKovaCom();
void xCmdStopKovaCom();
// KOVA-Channel: a channel whose signals go to KOVA; both links on.
void xCmdKovaChannel();
// Start-UI: the environment tool's user interface.
void xCmdStartUI();
// Start-Viewdeck: a front end that the monitor's output goes to from then on.
void xCmdStartViewdeck();
// Connect-To-Editor and Disconnect-Editor: the SDL editor's breakpoint menu
// and graphical breakpoints.
void xCmdConnectToEditor();
void xCmdDisconnectEditor();
// GR-Conversion: the path conversion of symbol references.
void xCmdGRConversion();
