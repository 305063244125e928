// Where the shell meets the mailbox store: the reads at start-up and after
// a login, the new-mail check, the save of File > Quit (Update).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "config/session.h"
#include "mailbox/mailbox.h"
#include "mailbox/mailbox_file.h"
#include "mailbox_list/list_window.h"
#include "platform/dos_file.h"
#include "shell/shell.h"
#include "shell/shell_internal.h"
#include "support/notice.h"
#include "support/status_box.h"

void ReadMailboxFromStart() {
  ReadMailbox(false);
}

void ShutdownMailboxState() {
  IndexClear();
  gCurrentRecord = MessageRecord{};
  gState.messageCount = 0;
  gState.currentMessage = 0;
}

bool SaveCurrentMailbox() {
  return SaveMailbox();
}

void InstallListMouseHandler() {
  InstallListHandlers();
}

namespace {
constexpr const char* kMailboxChangedOnDisk =
    "The mailbox changed on disk:\nit is read again from its start.";
}  // namespace

void NewMailCheck() {
  if (gState.newMailReentry) return;
  gState.newMailReentry = 1;
  if (gState.recordedSize != 0) {
    FdHolder f(DosOpenFd(gState.mailboxPath, O_RDONLY));
    if (f.fd >= 0) {
      // Measured under the mail lock, as the reader does: a writer in the
      // middle of an append (which may yet cut it back) is waited for.
      uint64_t length = SnapshotLength(gState.mailboxPath, f.fd);
      struct stat st {};
      bool same = fstat(f.fd, &st) == 0 &&
                  StillIndexedMailbox(IdentityOf(gState.mailboxPath, st, length)) &&
                  length >= gState.recordedSize;
      f = FdHolder();
      if (!same) {
        // Cut short or replaced: what the list shows (and any marks on it)
        // no longer describes the file, which is read again from its start.
        ProgramNote(Centred(kMailboxChangedOnDisk));
        ReadMailbox(true);
      } else if (length != gState.recordedSize) {
        ProgramNote("New Mail Has Arrived");
        ReadMailbox(true);
      }
    }
  }
  gState.newMailReentry = 0;
}

MailboxCounts CountMailboxStatus() {
  MailboxCounts c;
  uint32_t n = IndexCount();
  c.total = gState.messageCount;
  for (uint32_t i = 0; i < n; ++i) {
    const IndexEntry* r = IndexRecordAt(i);
    if (!r) break;
    if (r->status & kStatusRead) ++c.read;
    if (r->status & kStatusDeleted) ++c.deleted;
  }
  return c;
}
