// The commands that switch the environment and KOVA links, while connected to
// the Relayhub.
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
