// Help by topic: a window showing the text of a topic, with links to other
// topics, and the index of all topics. Topic texts are registered as data.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct HelpTopic {
  uint16_t number = 0;
  std::string title;
  std::string text;  // paragraphs separated by blank lines
};

void RegisterHelpTopics(const std::vector<HelpTopic>& topics);
// Maps command numbers to help topics (F1 in a menu shows the item's topic).
void RegisterHelpCommandMap(const std::vector<std::pair<uint16_t, uint16_t>>& commandToTopic);
// Shows the topic in a help window until the user closes it (Esc).
void ShowHelp(uint16_t topic);
void ShowHelpIndex();
const HelpTopic* FindHelpTopic(uint16_t number);

// ---- text of a topic ----
// Paragraphs are separated by blank lines and word-wrapped to the window;
// the lines of a paragraph run together, except a line that begins with a
// blank or a '-', which starts a line of its own (for lists and examples).
// A link to another topic is written {{number|shown text}}. In the help
// window Up, Down, PgUp, PgDn, Home, End scroll, Tab / Shift-Tab pick a link,
// Enter follows it, Backspace goes back to the topic before, Esc closes.

// The help topic registered for a command number (0 when none).
uint16_t HelpTopicForCommand(uint16_t command);
// True while a help window is showing.
bool HelpShowing();
