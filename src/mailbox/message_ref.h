// A message of a mailbox as a window or the list names it, and the one way
// to read it again from the file: OpenMessage checks that the file is still
// the mailbox the message was indexed from before anything is read.
#pragma once
#include <cstdint>
#include <optional>

#include "mailbox/header_fields.h"
#include "mailbox/mailbox_identity.h"
#include "mailbox/message_index.h"
#include "platform/dos_file.h"

// A stretch of a message by its file positions: a part of a digest, from the
// line after its separator up to `end` (not included).
struct MessagePart {
  uint64_t start = 0;
  uint64_t end = 0;
};

struct MessageRef {
  MailboxIdentity mailbox;     // the mailbox file as it was indexed
  IndexEntry record;           // the message's record (offset, number, flags)
  uint32_t indexPosition = 0;  // where the record stood in the index
  std::optional<MessagePart> part;
};

// The reference to the message at index position `index` of the mailbox the
// index was read from. False when there is no such message or no index
// describes a file.
bool MessageRefAt(uint32_t index, MessageRef& ref);
// (ListedMessageRef of listed_view.h names the message of a list row.)

// Whether the index still holds the message where ref found it: the same
// mailbox file, and at that position the record of the same offset and
// number (a whole new read may have put another message there).
bool IndexHoldsMessage(const MessageRef& ref);

enum class OpenRefusal { None, Unopenable, Changed };

// A message opened for reading: the mailbox file, positioned at the
// message's first header line (or the part's first line), closed when this
// goes. Reading stops at the next separator line or at `end`, whichever
// comes first.
struct OpenedMessage {
  FdHolder file;
  uint64_t start = 0;
  uint64_t end = UINT64_MAX;
  OpenRefusal refusal = OpenRefusal::None;
  explicit operator bool() const { return file.fd >= 0; }
};

// Opens the mailbox of ref by the path it was indexed by and checks that it
// is still that file (SameMailbox). A file that changed is refused with the
// notice "The mailbox file has changed since it was read. Read it again
// first."; a file that cannot be opened is refused without a notice (each
// command says that in its own words).
OpenedMessage OpenMessage(const MessageRef& ref);
// Opens the whole mailbox the index was read from, checked the same way, for
// the commands that walk every message of it (the search).
FdHolder OpenIndexedMailbox(OpenRefusal* refusal = nullptr);

// The notice of a mailbox that changed on disk since it was read.
void ReportMailboxChanged();

// Parses the header of the message ref names (of its part, for a part) into
// header, the sender worked out: its lines up to the blank line that ends it
// (a line of blanks and control characters only), a separator line or the
// end. Read through OpenMessage; false, with header empty, when the message
// could not be read (why says why; a change has had its notice).
bool ParseMessageHeader(const MessageRef& ref, ParsedHeader& header, OpenRefusal* why = nullptr);
