// Laying out a help topic's text: word wrap and links.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "kit/help.h"

struct HelpLink {
  int line = 0, col = 0, length = 0;
  uint16_t topic = 0;
};

struct HelpLayout {
  std::vector<std::string> lines;
  std::vector<HelpLink> links;  // in reading order
};

// Wraps the text to `width` columns (see help.h for the text's form).
HelpLayout LayoutHelpText(const std::string& text, int width);
// Every registered topic, by number.
std::vector<const HelpTopic*> AllHelpTopics();
// Forgets every topic and the command map.
void ResetHelpTopics();
