// Message boxes: a framed box with a title, text lines (with the in-line
// escapes ESC V centre, ESC A attr, ESC L blink), an optional symbol at the
// left (the box is then four columns wider) and a row of buttons.
#pragma once
#include <string>
#include <vector>

enum class ButtonSet { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

// Answers: which button ended the box. Esc gives Cancel when the set has a
// Cancel button, else the default button's answer for Ok-only sets.
enum class BoxAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore, Escape };

struct MessageBoxRequest {
  std::string title;
  std::string body;  // lines separated by '\n'
  ButtonSet buttons = ButtonSet::Ok;
  int defaultButton = 0;  // index into the set
  bool symbol = false;
  int symbolKind = 0;  // 1 stop, 2 question, 3 exclamation, 4 information
  bool beep = false;
  int width = 0;  // the box's width in columns with its frame; 0: as wide as its text needs
};

// Shows the box and waits for the user; the box is made as wide as its
// longest line needs. Buttons answer to their hot letters, Enter to the
// focused button, Tab/arrow keys move the focus.
BoxAnswer ShowMessageBox(const MessageBoxRequest& request);
// The same box with buttons of its own in place of the request's set (each
// text with '&' before its hot letter; the first is the default unless the
// request names another): returns the index of the button chosen, -1 for
// Esc.
int ShowChoiceBox(const MessageBoxRequest& request, const std::vector<std::string>& buttons);
