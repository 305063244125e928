// The colours of the widgets the kit draws itself (menus, dialogs, message
// boxes, help window): each role names an entry of the colour scheme handed
// to KitStart. Roles written as two entries take the two bytes combined with
// OR, one giving the background and the other the foreground, as the
// program's own screens do. Entries the program colours its own windows
// with (0, 1, 7, 18, 20, 44 to 52) are left to it.
#pragma once
#include <cstdint>

// Menu bar and pull-downs.
constexpr int kPalMenuText = 31;    // items and bar titles (70h)
constexpr int kPalMenuSelect = 11;  // highlighted item or title (30h)
constexpr int kPalMenuHot = 24;     // hot letter (71h)
constexpr int kPalMenuFrame = 10;   // pull-down frame (70h)
constexpr int kPalDisabledFg = 5;   // greyed text foreground (08h), ORed onto the background
// Dialogs.
constexpr int kPalDialogFrame = 22;    // frame (1Fh)
constexpr int kPalDialogText = 23;     // labels, radios, group boxes (1Fh)
constexpr int kPalDialogHot = 25;      // hot letters (1Eh)
constexpr int kPalDialogField = 12;    // entries and lists (30h)
constexpr int kPalDialogSelect = 24;   // list selection and focused radio (71h)
constexpr int kPalButton = 13;         // buttons (70h)
constexpr int kPalButtonFocus = 3;     // the focused button (70h), with kPalButtonFocusFg
constexpr int kPalButtonFocusFg = 39;  // (0Fh) white on the button background
constexpr int kPalButtonHot = 24;      // hot letter of a button (71h: blue on its background)
// Message boxes.
constexpr int kPalBoxFrame = 27;   // (1Fh)
constexpr int kPalBoxText = 28;    // (1Fh)
constexpr int kPalBoxSymbol = 30;  // the symbol at the left (1Eh)
// Help window.
constexpr int kPalHelpFrame = 41;       // (1Fh)
constexpr int kPalHelpText = 42;        // (1Fh)
constexpr int kPalHelpLink = 26;        // links to other topics (1Eh)
constexpr int kPalHelpLinkSelect = 29;  // the chosen link (71h)

// The attribute of one colour scheme entry (the documented default scheme
// when the kit was started without one).
uint8_t KitColour(int entry);
// The background of `back` with the foreground of `fore`.
uint8_t KitColourOn(int fore, int back);
// Greyed text on the background of entry `back`.
uint8_t KitDisabledColour(int back);
