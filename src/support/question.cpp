#include "support/question.h"

namespace {
QuestionAnswerer gAnswerer;
}

void SetQuestionAnswerer(QuestionAnswerer answerer) {
  gAnswerer = std::move(answerer);
}

BoxAnswer AskQuestion(const MessageBoxRequest& request) {
  if (gAnswerer) return gAnswerer(request);
  return ShowMessageBox(request);
}

bool AskYesNo(const std::string& title, const std::string& text) {
  MessageBoxRequest r;
  r.title = title;
  r.body = text;
  r.buttons = ButtonSet::YesNo;
  r.symbol = true;
  r.symbolKind = 2;
  return AskQuestion(r) == BoxAnswer::Yes;
}
