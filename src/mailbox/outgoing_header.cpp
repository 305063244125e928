/*
 * Holds the program-wide header block and empties its texts one by one through a list of pointers.
 */
#include "mailbox/outgoing_header.h"

OutgoingHeader gOutgoingHeader;

void ClearOutgoingHeader() {
  OutgoingHeader& h = gOutgoingHeader;
  for (std::string* s : {&h.title, &h.to, &h.from, &h.subject, &h.cc, &h.bcc, &h.returnReceiptTo,
                         &h.replyTo, &h.fromLine, &h.organization, &h.inReplyTo, &h.mailerLine})
    s->clear();
}
