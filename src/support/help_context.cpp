#include "support/help_context.h"

namespace {
uint16_t gSlots[kHelpContextSlots] = {};
uint8_t gDepth = 0;
constexpr uint8_t kMaxDepth = kHelpContextSlots - 1;
}  // namespace

void PushHelpContext(uint16_t screen) {
  // The slot above the current top; a full stack keeps overwriting its top.
  if (gDepth < kMaxDepth) ++gDepth;
  gSlots[gDepth] = screen;
}

void PopHelpContext() {
  if (gDepth > 0) --gDepth;
}

uint16_t TopHelpContext() {
  return gSlots[gDepth];
}
int HelpContextDepth() {
  return gDepth;
}

void ResetHelpContexts() {
  for (uint16_t& s : gSlots) s = 0;
  gDepth = 0;
}
