// Questions put to the user: one interface for every subsystem, so that
// logic asks through it and tests answer instead of a box on the screen.
#pragma once
#include <functional>

#include "kit/msgbox.h"

// Shows the question box through the kit, or hands it to the installed
// answerer.
BoxAnswer AskQuestion(const MessageBoxRequest& request);
// A Yes/No box, with the question symbol unless `withSymbol` is false; true
// for Yes.
bool AskYesNo(const std::string& title, const std::string& text, bool withSymbol = true);

// Test seam: when set, every question goes to the answerer instead of the
// screen.
using QuestionAnswerer = std::function<BoxAnswer(const MessageBoxRequest&)>;
void SetQuestionAnswerer(QuestionAnswerer answerer);
