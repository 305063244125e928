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
std::string DialogText(uint16_t item);
void SetDialogText(uint16_t item, const std::string& text);
bool DialogRadio(uint16_t item);          // true when this radio is the chosen one of its set
void SetDialogRadio(uint16_t item);       // choose this radio of its set
void SetDialogFocus(uint16_t item);
void EnableDialogItem(uint16_t item, bool on);
void SetDialogList(uint16_t item, const std::vector<std::string>& entries);
std::vector<std::string> DialogList(uint16_t item);
int DialogListSelection(uint16_t item);   // -1 when the list is empty
void SetDialogListSelection(uint16_t item, int index);
std::vector<int> DialogListMarks(uint16_t item);
void ClearDialogListMarks(uint16_t item);
// Handlers for events inside an item other than the phases: Enter in an
// entry or a list, a change of list selection (double click chooses).
void SetDialogItemEvent(uint16_t dialogNumber, uint16_t item, std::function<void()> onEnter);
