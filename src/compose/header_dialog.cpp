// The mail header dialog "SendDlgBox": the fields of OutgoingHeader, checked
// on Okay, with the personal alias picker behind its Alias button.
#include "compose/compose.h"
#include "compose/editor.h"
#include "config/session.h"
#include "kit/dialog.h"
#include "mailbox/header_fields.h"
#include "mailbox/outgoing_header.h"
#include "platform/dos_path.h"
#include "resources/commands.h"
#include "resources/help_topics.h"
#include "resources/resource_numbers.h"
#include "support/help_context.h"
#include "support/notice.h"

namespace {

// What separates the addresses of a list field.
constexpr char kAddressSeparator = ',';

constexpr HeaderFieldItem kFields[] = {
    {kItemSendTo, &OutgoingHeader::to},
    {kItemSendSubject, &OutgoingHeader::subject},
    {kItemSendCc, &OutgoingHeader::cc},
    {kItemSendBcc, &OutgoingHeader::bcc},
    {kItemSendRetRecTo, &OutgoingHeader::returnReceiptTo},
    {kItemSendReplyTo, &OutgoingHeader::replyTo},
    {kItemSendOrganization, &OutgoingHeader::organization},
    {kItemSendInReplyTo, &OutgoingHeader::inReplyTo},
};

// The fields the address check runs over, in its order.
constexpr HeaderFieldItem kCheckedFields[] = {
    {kItemSendTo, &OutgoingHeader::to},
    {kItemSendCc, &OutgoingHeader::cc},
    {kItemSendBcc, &OutgoingHeader::bcc},
    {kItemSendRetRecTo, &OutgoingHeader::returnReceiptTo},
    {kItemSendReplyTo, &OutgoingHeader::replyTo},
};

void FillHeaderDialog() {
  OutgoingHeader& h = gOutgoingHeader;
  NormalizeAddressList(h.cc);
  NormalizeAddressList(h.to);
  NormalizeAddressList(h.bcc);
  for (const HeaderFieldItem& f : kFields) SetDialogText(f.item, h.*f.field);
}

void AcceptHeaderDialog(int& phase) {
  OutgoingHeader& h = gOutgoingHeader;
  if (!AcceptHeaderItems(kFields, std::size(kFields), h)) return;
  for (const HeaderFieldItem& f : kCheckedFields) SetDialogText(f.item, h.*f.field);
  phase = kPhaseClose;
}

bool IsAddressItem(uint16_t item) {
  for (const HeaderFieldItem& f : kCheckedFields)
    if (f.item == item) return true;
  return false;
}

// The field's text with the picked address added after the separator of
// the address lists (none before it in an empty field, and no second one
// after a separator the user typed).
std::string WithAddressAdded(std::string text, const std::string& address) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (!text.empty() && text.back() != kAddressSeparator) text += kAddressSeparator;
  return text + address;
}

void PickAlias() {
  const std::string& file = gState.userAliasFile;
  if (!DosExists(file)) {
    ErrorNotice("Can't open Alias file:\n" + file);
    return;
  }
  uint16_t field = DialogLastEntry();
  std::string address;
  PushHelpContext(kHelpUseAlias);
  bool used = RunAliasPicker(address);
  PopHelpContext();
  if (used && IsAddressItem(field) && !address.empty()) {
    std::string text = WithAddressAdded(DialogText(field), address);
    if (text.size() > static_cast<size_t>(DialogTextLimit(field)))
      ErrorNotice("The address " + address + "\ndoes not fit into the field.");
    else
      SetDialogText(field, text);
  }
  if (field) SetDialogFocus(field);
}

// Okay's handler also loads the inputs in the fill phase; Cancel and Alias act on kPhaseAccept
// alone.
std::vector<ItemHandlerRes> HeaderDialogHandlers() {
  return {{kItemSendOkay,
           [](int& phase) {
             if (phase == kPhaseFill)
               FillHeaderDialog();
             else if (phase == kPhaseAccept)
               AcceptHeaderDialog(phase);
           }},
          {kItemSendCancel,
           [](int& phase) {
             if (phase == kPhaseAccept) phase = kPhaseClose;
           }},
          {kItemSendAlias, [](int& phase) {
             if (phase == kPhaseAccept) PickAlias();
           }}};
}

}  // namespace

bool AcceptHeaderItems(const HeaderFieldItem* items, size_t count, OutgoingHeader& header) {
  OutgoingHeader edited = header;
  for (size_t i = 0; i < count; ++i) edited.*items[i].field = DialogText(items[i].item);
  if (std::string OutgoingHeader::*failed = AcceptHeaderFields(edited)) {
    for (size_t i = 0; i < count; ++i)
      if (items[i].field == failed) SetDialogFocus(items[i].item);
    return false;
  }
  header = edited;
  return true;
}

std::vector<std::string OutgoingHeader::*> HeaderDialogFields() {
  std::vector<std::string OutgoingHeader::*> fields;
  for (const HeaderFieldItem& f : kFields) fields.push_back(f.field);
  return fields;
}

uint16_t RunHeaderDialog() {
  // Titled by the header block while it is open; the resource keeps its own.
  const DialogRes* res = FindDialog(kResSendDlgBox);
  // A missing resource looks like a cancel to the caller.
  if (!res) return kItemCancel;
  // The title is changed in a copy, so the shared resource keeps its own for later runs.
  DialogRes dialog = *res;
  if (!gOutgoingHeader.title.empty()) dialog.title = gOutgoingHeader.title;
  return RunDialogFrom(dialog, HeaderDialogHandlers(), kItemSendOkay);
}

void RegisterHeaderDialog() {
  SetDialogAcceptItem(kResSendDlgBox, kItemSendOkay);
  SetDialogHandlers(kResSendDlgBox, HeaderDialogHandlers());
}
