// The two halves around every dialog a menu command runs: begin greys the
// active window so that it reads as inactive; end gives it back its colours,
// puts the mailbox list's selection bar back and runs its re-activation hook.
#pragma once
#include <cstdint>
#include <functional>

void ModalBracketBegin();
void ModalBracketEnd();
// Both halves as a scope: begins where it is declared, ends when the scope
// is left by any path.
class ModalBracket {
 public:
  ModalBracket() { ModalBracketBegin(); }
  ~ModalBracket() { ModalBracketEnd(); }
  ModalBracket(const ModalBracket&) = delete;
  ModalBracket& operator=(const ModalBracket&) = delete;
};

// The mailbox list window registers how it recolours and redraws itself.
struct MainWindowLook {
  std::function<void()> greyOut;  // begin on the main window
  std::function<void()> restore;  // end on the main window: colours and selection bar
};
void SetMainWindowLook(const MainWindowLook& look);

// Waits for the key that ends a box; keys bound everywhere (F12, Alt-F12,
// Ctrl-F12) still do their work meanwhile instead of ending it.
uint16_t WaitForAnyKey();

// F12: the Misc. Information box.
void MiscInformationBox();
