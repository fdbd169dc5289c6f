#include "windows/options/WOptsProgram.h"

WOptsProgram::WOptsProgram(WOptions* owner) : WOptsPage(IdNum(12566), owner) {}

void WOptsProgram::Refresh() {}

bool WOptsProgram::OnControlChanged(EvnCtlChanged& changed) { return false; }
