// Headerfmt: the format language of the two-line summary (index text) that
// the mailbox list shows for each message.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "mailbox/header_fields.h"

constexpr size_t kMaxIndexText = 255;
constexpr size_t kMaxHeaderFormat = 127;

// What the summary of one message is built from.
struct SummaryFields {
  uint32_t lines = 0;
  uint64_t bytes = 0;  // body lines, line ends included
  uint32_t number = 0;
  std::string_view subject, sender, fromLine, to;
  const MessageDate* date = nullptr;
};

// The setting as the expansion wants it: at most 127 characters, every "||"
// turned into a line feed.
std::string PrepareHeaderFormat(std::string_view setting);
// The Headerfmt setting of section Formats (default: catalogue message 3152),
// prepared.
std::string LoadHeaderFormat();
// Expands a prepared format for one message; at most 255 characters.
std::string ExpandHeaderFormat(std::string_view format, const SummaryFields& fields);
