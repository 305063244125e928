// Questions put to the user: one interface for every subsystem, so that
// logic asks through it and tests answer instead of a box on the screen.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "kit/msgbox.h"

// Shows the question box through the kit, or hands it to the installed
// answerer.
BoxAnswer AskQuestion(const MessageBoxRequest& request);
// A Yes/No box, with the question symbol unless `withSymbol` is false; true
// for Yes.
bool AskYesNo(const std::string& title, const std::string& text, bool withSymbol = true);

// A question with buttons of its own (texts with '&' before the hot
// letter): the index of the button chosen, -1 for Esc.
int AskChoice(const MessageBoxRequest& request, const std::vector<std::string>& buttons);

// Test seam: when set, every question goes to the answerer instead of the
// screen.
using QuestionAnswerer = std::function<BoxAnswer(const MessageBoxRequest&)>;
void SetQuestionAnswerer(QuestionAnswerer answerer);
