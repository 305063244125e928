/*
 * Records which file an index was read from and tests whether a file opened later still matches
 * it.
 */
#include "mailbox/mailbox_identity.h"

#include "mailbox/mailbox_file.h"

MailboxIdentity IdentityOf(const std::string& path, const struct stat& st, uint64_t length) {
  MailboxIdentity id;
  id.path = path;
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  id.size = length;
  id.modified = st.st_mtim;
  return id;
}

bool SameMailbox(const MailboxIdentity& indexed, const MailboxIdentity& now) {
  // Indexed at 500 bytes, a file now 500 or 700 long passes; 499 fails.
  return indexed.path == now.path && indexed.dev == now.dev && indexed.ino == now.ino &&
         now.size >= indexed.size;
}

bool StillIndexedMailbox(const MailboxIdentity& now) {
  return gMailboxFile.valid && SameMailbox(gMailboxFile.identity, now);
}
