// The compose editor's header edit window "Message Header Edit": the fields
// of OutgoingHeader, Ctrl-Enter to accept, Esc to leave. Accepting checks
// the fields as the header dialog does and stays open on a refusal; an
// accepted edit rewrites the header file with a fresh Message-ID and the
// header window.
#include "compose/compose.h"
#include "kit/dialog.h"
#include "kit/event.h"
#include "kit/keys.h"
#include "mailbox/outgoing_header.h"
#include "resources/commands.h"
#include "resources/resource_numbers.h"

namespace {

constexpr HeaderFieldItem kEditFields[] = {
    {kItemHeaderEditTo, &OutgoingHeader::to},
    {kItemHeaderEditSubject, &OutgoingHeader::subject},
    {kItemHeaderEditCc, &OutgoingHeader::cc},
    {kItemHeaderEditBcc, &OutgoingHeader::bcc},
    {kItemHeaderEditRetRecTo, &OutgoingHeader::returnReceiptTo},
    {kItemHeaderEditReplyTo, &OutgoingHeader::replyTo},
    {kItemHeaderEditOrganization, &OutgoingHeader::organization},
    {kItemHeaderEditInReplyTo, &OutgoingHeader::inReplyTo},
};

const uint16_t kCtrlEnter = ModifiedKey(kKeyEnter, kShiftCtrl);

// What a header rewrite that fails means.
constexpr const char* kHeaderKept = "The header stays as it was.";

}  // namespace

bool RunHeaderEdit() {
  // What the header file holds now, for a rewrite that fails.
  const OutgoingHeader written = gOutgoingHeader;
  bool accepted = false;
  // Enter moves on to the next field; only Ctrl-Enter accepts.
  for (const HeaderFieldItem& f : kEditFields)
    SetDialogItemEvent(kResHeaderEditDlg, f.item, [] { PostKey(kKeyTab, 0, 0); });
  SetDialogHandlers(kResHeaderEditDlg, {{kItemAccept, [](int& phase) {
                                           if (phase != kPhaseFill) return;
                                           for (const HeaderFieldItem& f : kEditFields)
                                             SetDialogText(f.item, gOutgoingHeader.*f.field);
                                         }}});
  BindKey(kCtrlEnter, [&accepted] {
    if (!DialogActive()) return;
    // A refused edit leaves the block as it was (Esc then changes nothing).
    if (!AcceptHeaderItems(kEditFields, std::size(kEditFields), gOutgoingHeader)) return;
    accepted = true;
    CloseDialog(kItemAccept);
  });
  RunDialog(kResHeaderEditDlg);
  BindKey(kCtrlEnter, nullptr);
  if (accepted && WriteHeaderFile(true, 0, kHeaderKept) < 0) {
    // The header file and its window stay as they were; so does the block
    // the send takes its recipients from, so the two never disagree.
    gOutgoingHeader = written;
    return false;
  }
  return accepted;
}
