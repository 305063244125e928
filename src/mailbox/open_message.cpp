// Reading a message again by its reference: the mailbox file is opened by
// the path it was indexed by, and nothing is read from it unless it is still
// that file. Every command that reads a message or a part of one by its
// record comes through here.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mailbox/mailbox_file.h"
#include "mailbox/message_ref.h"
#include "support/notice.h"

namespace {

// Opens path and takes the identity of what it opened; -1 when it cannot be
// opened, or when it cannot be looked at (then it counts as changed).
FdHolder OpenChecked(const MailboxIdentity& indexed, bool indexValid, OpenRefusal* refusal) {
  auto refuse = [&](OpenRefusal why) {
    if (why == OpenRefusal::Changed) ReportMailboxChanged();
    if (refusal) *refusal = why;
    return FdHolder();
  };
  FdHolder fd(DosOpenFd(indexed.path, O_RDONLY));
  if (fd.fd < 0) return refuse(OpenRefusal::Unopenable);
  struct stat st;
  if (!indexValid || fstat(fd.fd, &st) != 0 ||
      !SameMailbox(indexed, IdentityOf(indexed.path, st, uint64_t(st.st_size))))
    return refuse(OpenRefusal::Changed);
  if (refusal) *refusal = OpenRefusal::None;
  return fd;
}

}  // namespace

bool MessageRefAt(uint32_t index, MessageRef& ref) {
  const IndexEntry* record = IndexRecordAt(index);
  if (!gMailboxFile.valid || !record) return false;
  ref = MessageRef{};
  ref.mailbox = gMailboxFile.identity;
  ref.record = *record;
  ref.indexPosition = index;
  return true;
}

bool IndexHoldsMessage(const MessageRef& ref) {
  // The index may have been read on since (appended mail): it must still
  // describe the file ref was taken of.
  if (!gMailboxFile.valid || !SameMailbox(ref.mailbox, gMailboxFile.identity)) return false;
  const IndexEntry* r = IndexRecordAt(ref.indexPosition);
  return r && r->offset == ref.record.offset && r->number == ref.record.number;
}

OpenedMessage OpenMessage(const MessageRef& ref) {
  OpenedMessage m;
  m.file = OpenChecked(ref.mailbox, true, &m.refusal);
  if (m.file.fd < 0) return m;
  m.start = ref.part ? ref.part->start : ref.record.offset;
  if (ref.part) m.end = ref.part->end;
  if (lseek(m.file.fd, off_t(m.start), SEEK_SET) < 0) {
    m.file = FdHolder();
    m.refusal = OpenRefusal::Unopenable;
  }
  return m;
}

FdHolder OpenIndexedMailbox(OpenRefusal* refusal) {
  return OpenChecked(gMailboxFile.identity, gMailboxFile.valid, refusal);
}

void ReportMailboxChanged() {
  ErrorNotice(Centred("The mailbox file has changed since it was read.\nRead it again first."));
}
