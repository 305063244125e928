/*
 * Puts questions to the user through the kit's boxes, or through a replaceable answerer that
 * AskQuestion consults first; AskYesNo builds its request and goes the same way.
 */
#include "support/question.h"

namespace {
QuestionAnswerer gAnswerer;
}  // namespace

void SetQuestionAnswerer(QuestionAnswerer answerer) {
  gAnswerer = std::move(answerer);
}

int AskChoice(const MessageBoxRequest& request, const std::vector<std::string>& buttons) {
  return ShowChoiceBox(request, buttons);
}

BoxAnswer AskQuestion(const MessageBoxRequest& request) {
  if (gAnswerer) return gAnswerer(request);
  return ShowMessageBox(request);
}

bool AskYesNo(const std::string& title, const std::string& text, bool withSymbol) {
  MessageBoxRequest r;
  r.title = title;
  r.body = text;
  r.buttons = ButtonSet::YesNo;
  r.symbol = withSymbol;
  r.symbolKind = withSymbol ? 2 : 0;
  // Every answer other than Yes counts as no.
  return AskQuestion(r) == BoxAnswer::Yes;
}
