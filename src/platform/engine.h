// Whether the installation's communications engine is running: a process
// whose program name begins with "Kovala" (the six letters compared without
// regard to case).
#pragma once
#include <string>

bool EngineProcessRunning();
// Test seam: the /proc directory to scan (default "/proc").
void SetProcRoot(const std::string& root);
