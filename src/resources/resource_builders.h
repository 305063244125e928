// Short builders for the resource tables of this folder, so that each dialog
// reads as one item per line: kind, id, text, row, column, size.
#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "kit/resource_types.h"

namespace resbuild {

// Static text; an id only when a handler writes into it.
inline DialogItemRes Label(std::string text, int row, int col, uint16_t id = 0, int width = 0) {
  DialogItemRes item;
  item.id = id;
  item.kind = DialogItemKind::Label;
  item.text = std::move(text);
  item.row = row;
  item.col = col;
  item.width = width;
  return item;
}

inline DialogItemRes Entry(uint16_t id, int row, int col, int width, int maxLength) {
  DialogItemRes item;
  item.id = id;
  item.kind = DialogItemKind::Entry;
  item.row = row;
  item.col = col;
  item.width = width;
  item.maxLength = maxLength;
  return item;
}

inline DialogItemRes Password(uint16_t id, int row, int col, int width, int maxLength) {
  DialogItemRes item = Entry(id, row, col, width, maxLength);
  item.kind = DialogItemKind::Password;
  return item;
}

inline DialogItemRes Radio(uint16_t id, std::string text, int row, int col, int group) {
  DialogItemRes item;
  item.id = id;
  item.kind = DialogItemKind::Radio;
  item.text = std::move(text);
  item.row = row;
  item.col = col;
  item.group = group;
  return item;
}

// An item of a kind at a place with a size; the builders below start here.
inline DialogItemRes Placed(DialogItemKind kind, uint16_t id, std::string text, int row, int col,
                            int width, int height) {
  DialogItemRes item;
  item.id = id;
  item.kind = kind;
  item.text = std::move(text);
  item.row = row;
  item.col = col;
  item.width = width;
  item.height = height;
  return item;
}

inline DialogItemRes Button(uint16_t id, std::string text, int row, int col, int width,
                            int height = 1, bool enabled = true) {
  DialogItemRes item = Placed(DialogItemKind::Button, id, std::move(text), row, col, width, height);
  item.enabled = enabled;
  return item;
}

// A list; a title, when given, stands on the row above its first entry.
inline DialogItemRes List(uint16_t id, int row, int col, int width, int height,
                          std::string title = "") {
  return Placed(DialogItemKind::ListBox, id, std::move(title), row, col, width, height);
}

inline DialogItemRes MarkList(uint16_t id, int row, int col, int width, int height,
                              std::string title = "") {
  DialogItemRes item = List(id, row, col, width, height, std::move(title));
  item.kind = DialogItemKind::MarkListBox;
  return item;
}

// A framed box with its title; height and width give its outer size.
inline DialogItemRes Group(std::string title, int row, int col, int width, int height) {
  DialogItemRes item;
  item.kind = DialogItemKind::Group;
  item.text = std::move(title);
  item.row = row;
  item.col = col;
  item.width = width;
  item.height = height;
  return item;
}

}  // namespace resbuild
