// Resource dialogs: run by resource number, with the item-handler table of
// the dialog. Items are labels, group boxes, entries, password entries,
// radio buttons (sets by group), buttons and list boxes (single choice or
// with several marks). Tab / Shift-Tab move the focus, Enter in an entry
// chooses the dialog's accepting button, Esc chooses the cancelling one,
// Alt + hot letter (or the letter alone on a button) chooses an item.
//
// Choosing a button calls its handler with phase kPhaseAccept; the handler
// sets kPhaseClose to close the dialog. Before the dialog is shown the
// handler of the accepting item is called with kPhaseFill, after it closed
// with kPhaseClosed. A button without a handler closes the dialog.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/resource_types.h"
#include "kit/window.h"

void RegisterDialog(const DialogRes& dialog);
const DialogRes* FindDialog(uint16_t number);
void SetDialogHandlers(uint16_t dialogNumber, const std::vector<ItemHandlerRes>& handlers);
// The item handler of the accepting item (kItemAccept unless set otherwise).
void SetDialogAcceptItem(uint16_t dialogNumber, uint16_t item);

// Runs the dialog; returns the item that closed it (kItemCancel after Esc).
uint16_t RunDialog(uint16_t number);
bool DialogActive();
uint16_t DialogCurrentItem();  // the focused item of the innermost dialog

// Access to the items of the running (innermost) dialog, for handlers.
// The text of an entry, the selected entry of a list, or the shown text of
// a label, button or radio. Setting it fills an entry (cut to its maxLength,
// the cursor at the end), replaces a label's text (shown as given, with the
// in-line escapes), renames a button or radio ('&' hot letter), or selects
// the list entry with that text.
std::string DialogText(uint16_t item);
void SetDialogText(uint16_t item, const std::string& text);
// The most characters an entry holds (its maxLength), 0 for other items.
int DialogTextLimit(uint16_t item);
bool DialogRadio(uint16_t item);     // true when this radio is the chosen one of its set
void SetDialogRadio(uint16_t item);  // choose this radio of its set
void SetDialogFocus(uint16_t item);
void EnableDialogItem(uint16_t item, bool on);
void SetDialogList(uint16_t item, const std::vector<std::string>& entries);
std::vector<std::string> DialogList(uint16_t item);
int DialogListSelection(uint16_t item);  // -1 when the list is empty
void SetDialogListSelection(uint16_t item, int index);
std::vector<int> DialogListMarks(uint16_t item);
void ClearDialogListMarks(uint16_t item);
// Handlers for events inside an item other than the phases: Enter in an
// entry or a list, a change of list selection (double click chooses).
void SetDialogItemEvent(uint16_t dialogNumber, uint16_t item, std::function<void()> onEnter);

// ---- layout of the items (positions are inside the dialog's frame) ----
// Label: its text at (row, col); lines split at '\n'. Alt + its hot letter
//   moves the focus to the next item that can take it.
// Group: a box from (row, col), height rows by width columns, its text in
//   the top line.
// Entry, Password: the text, when given, is the prompt at (row, col); the
//   field follows one column after it (at col when there is no prompt),
//   width columns wide (0: maxLength, else kDefaultEntryWidth). Home, End,
//   Left, Right, Backspace, Del edit; Ins switches between insert and
//   overwrite. A password field shows one '*' per character.
// Radio: "( ) text" at (row, col), a bullet between the brackets for the
//   chosen radio of its set.
//   Space chooses the focused radio, the arrow keys move to the previous /
//   next radio of the set and choose it.
// Button: "[ text ]" at (row, col) (width 0: from the text). Enter or Space
//   on the focused button, Alt + hot letter, or the letter alone while the
//   focus is on a button or radio chooses it.
// ListBox, MarkListBox: the text, when given, is a title on row `row`, the
//   entries fill `height` rows below it (from `row` without a title), width
//   columns (0: kDefaultListWidth). Up, Down, PgUp, PgDn, Home, End move the
//   selection, a letter goes to the next entry that begins with it; in a mark
//   list Space marks or unmarks the selected entry (shown with a check mark).
//   Arrows at the right end tell that more entries lie above or below.
// The dialog is centred on the screen unless top / left say otherwise; a
// size of 0 rows or columns is made to fit the items.
constexpr int kDefaultEntryWidth = 20;
constexpr int kDefaultListWidth = 20;

// Closes the running (innermost) dialog as if `item` had closed it (for
// item events and handlers of items that are not buttons).
void CloseDialog(uint16_t item);
// The entry (or password entry) of the running dialog that had the focus
// last, 0 when none had it: for buttons that act on "the field the user was
// in" after a click or Tab moved the focus onto the button.
uint16_t DialogLastEntry();
// The window of the running dialog (0 when none), for handlers that write
// results into it; the items are drawn over their own cells only.
WinHandle DialogWindow();

// Runs a dialog built by code rather than taken from the resource block,
// with its item handlers, as RunDialog does.
uint16_t RunDialogFrom(const DialogRes& dialog, const std::vector<ItemHandlerRes>& handlers,
                       uint16_t acceptItem = kItemAccept);
