// The kit's resource block, as plain data: menus, key tables and dialogs,
// each known by its resource number and name. The mailer's resources are
// declared in src/resources and registered with the kit at start-up.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One menu item. text carries the '&' hot letter and, after "\t", the name of
// the key bound to the same command ("&Read\tAlt-R"). An item with sub-items
// is a pull-down title on a bar; separatorAfter draws a line below the item.
struct MenuItemRes {
  std::string text;
  uint16_t command = 0;
  bool enabled = true;
  bool separatorAfter = false;
  std::vector<MenuItemRes> items;
};

struct MenuRes {
  uint16_t number = 0;
  std::string name;
  std::vector<MenuItemRes> items;  // bar entries (or the items of a window menu)
};

struct KeyBindingRes {
  uint16_t key = 0;  // PC key code, see keys.h
  uint16_t command = 0;
};

struct KeyTableRes {
  uint16_t number = 0;
  std::string name;
  std::vector<KeyBindingRes> keys;
};

enum class DialogItemKind {
  Label,        // static text
  Group,        // a framed group box with its text as title (height/width give its size)
  Entry,        // one-line text entry
  Password,     // entry that does not show what is typed
  Radio,        // one radio button; radios with the same group number form a set
  Button,       // push button; text with '&' hot letter
  ListBox,      // single-choice list
  MarkListBox,  // list in which several entries can be marked
};

struct DialogItemRes {
  uint16_t id = 0;
  DialogItemKind kind = DialogItemKind::Label;
  std::string text;      // label, button text or radio text ('&' marks a hot letter)
  int row = 0, col = 0;  // inside the dialog's frame
  int width = 0;         // entry / list width in columns (0: from the text)
  int height = 1;        // list rows; group box height
  int maxLength = 0;     // entries: longest text kept (0: width)
  int group = 0;         // radio set number
  bool enabled = true;
};

struct DialogRes {
  uint16_t number = 0;
  std::string name;
  std::string title;
  int rows = 0, cols = 0;   // size inside the frame
  int top = -1, left = -1;  // -1: centred on the screen
  uint16_t helpTopic = 0;
  std::vector<DialogItemRes> items;
  uint16_t firstFocus = 0;  // item that has the focus when it opens (0: first focusable)
};

// Phase values of the dialog item protocol: the accepting handler is called
// with kPhaseFill before the dialog shows, kPhaseAccept when its item is
// chosen (setting phase to kPhaseClose closes the dialog; leaving it keeps
// the dialog open) and kPhaseClosed after the dialog closed.
constexpr int kPhaseFill = 1;
constexpr int kPhaseAccept = 2;
constexpr int kPhaseClosed = 4;
constexpr int kPhaseClose = 8;

constexpr uint16_t kItemAccept = 600;
constexpr uint16_t kItemCancel = 601;
constexpr uint16_t kTableEnd = 0xFFFF;

using ItemHandler = std::function<void(int& phase)>;
struct ItemHandlerRes {
  uint16_t item = 0;
  ItemHandler handler;
};

using CommandHandler = std::function<void()>;
struct CommandRes {
  uint16_t command = 0;
  CommandHandler handler;
};
