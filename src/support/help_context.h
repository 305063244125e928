// The stack of help screen numbers: the top is the screen the user is on,
// which the kit's help and the F12 box use. Ten slots; once full, a push
// overwrites the top slot.
#pragma once
#include <cstdint>

constexpr int kHelpContextSlots = 10;

void PushHelpContext(uint16_t screen);
void PopHelpContext();
uint16_t TopHelpContext();
int HelpContextDepth();
void ResetHelpContexts();  // for tests

// A help screen for the length of a scope: pushed where it is declared,
// popped when the scope is left by any path.
class HelpContextScope {
 public:
  explicit HelpContextScope(uint16_t screen) { PushHelpContext(screen); }
  ~HelpContextScope() { PopHelpContext(); }
  HelpContextScope(const HelpContextScope&) = delete;
  HelpContextScope& operator=(const HelpContextScope&) = delete;
};
