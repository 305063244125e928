// The registered help topics and the command-to-topic map.
#include <map>

#include "kit/help.h"

namespace {

// A local static is built on first use, so topics can be registered even while the globals of
// other files are being set up.
std::map<uint16_t, HelpTopic>& Topics() {
  static std::map<uint16_t, HelpTopic> topics;
  return topics;
}

std::map<uint16_t, uint16_t>& CommandTopics() {
  static std::map<uint16_t, uint16_t> map;
  return map;
}

// Ends a command map early: of {5,10}, {0xFFFF,0}, {6,11} only command 5 gets a topic.
constexpr uint16_t kMapEnd = 0xFFFF;

}  // namespace

void RegisterHelpTopics(const std::vector<HelpTopic>& topics) {
  // A number registered again replaces the topic in place. Map entries do not move, so pointers
  // from FindHelpTopic and AllHelpTopics hold until ResetHelpTopics.
  for (const HelpTopic& t : topics) Topics()[t.number] = t;
}

void RegisterHelpCommandMap(const std::vector<std::pair<uint16_t, uint16_t>>& commandToTopic) {
  for (const auto& [command, topic] : commandToTopic) {
    if (command == kMapEnd) break;
    CommandTopics()[command] = topic;
  }
}

const HelpTopic* FindHelpTopic(uint16_t number) {
  auto it = Topics().find(number);
  return it == Topics().end() ? nullptr : &it->second;
}

uint16_t HelpTopicForCommand(uint16_t command) {
  auto it = CommandTopics().find(command);
  return it == CommandTopics().end() ? 0 : it->second;
}

std::vector<const HelpTopic*> AllHelpTopics() {
  std::vector<const HelpTopic*> all;
  for (const auto& [number, topic] : Topics()) all.push_back(&topic);
  return all;
}

void ResetHelpTopics() {
  Topics().clear();
  CommandTopics().clear();
}
