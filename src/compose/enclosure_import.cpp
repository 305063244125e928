// A binary file imported into the text: the box that asks what to do with
// it, the uuencoded enclosure and the encrypted one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "compose/compose.h"
#include "compose/editor.h"
#include "compose/enclosure_parts.h"
#include "compose/enclosures.h"
#include "config/session.h"
#include "config/tool_settings.h"
#include "platform/dos_path.h"
#include "resources/catalogue.h"
#include "support/child_program.h"
#include "support/notice.h"
#include "support/option_words.h"
#include "support/question.h"
#include "support/text_files.h"
#include "support/work_files.h"

namespace {

constexpr int kBinaryBoxWidth = 40;

// A file a child program left in the work directory is used only when it
// is a plain file of this account's with one name, and it is then made
// readable by this account alone (the program may have set its own mode).
bool TakeOwnWorkFile(const std::string& path) {
  std::string host = HostPath(path);
  int fd = open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool own = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
             st.st_nlink == 1 && fchmod(fd, 0600) == 0;
  close(fd);
  return own;
}

bool TakeAll(const std::vector<std::string>& parts) {
  for (const std::string& p : parts)
    if (!TakeOwnWorkFile(p)) return false;
  return true;
}

// Part 1 goes into the text; the composition keeps the list to send the
// others after it and to remove them all when it ends.
InsertedFile MakeEnclosure(EnclosureParts::Kind kind, std::vector<std::string> parts) {
  EnclosureState& e = gComposeState.enclosure;
  e.kind = kind;
  e.files = std::move(parts);
  return {e.files.front(), true};
}

// One enclosure per message: its parts are numbered "(Part k of N)" in the
// subjects, and the text holds its first part. A second one would need
// numbers of its own, so it goes into a message of its own.
bool HasEnclosure() {
  const EnclosureState& e = gComposeState.enclosure;
  if (e.kind == EnclosureParts::Kind::None || e.files.empty()) return false;
  ErrorNotice("This message carries an enclosure already\n(" + std::to_string(e.files.size()) +
              (e.files.size() == 1 ? " part" : " parts") +
              ").\nSend a second file in a message of its own.");
  return true;
}

}  // namespace

InsertedFile ImportBinaryFile(const std::string& file) {
  MessageBoxRequest box;
  box.body = "File is a Binary File. UUencode it?";
  box.width = kBinaryBoxWidth;
  enum Choice { kUuencode, kAsItIs, kNothing, kPgp };
  for (;;) {
    switch (AskChoice(box, {MessageCatalogue(kMsgButtonYes), MessageCatalogue(kMsgButtonNo),
                            MessageCatalogue(kMsgButtonCancel), "&PGP"})) {
      case kUuencode:
        // Mail to an alias with an encryption id goes out encrypted, and
        // the parts of a uuencoded file would not: the box comes back for
        // another choice.
        if (!gAutoEncryptKey.empty()) {
          ErrorNotice("Mail for this recipient is encrypted:\na binary file goes as PGP.");
          continue;
        }
        if (HasEnclosure()) return {};
        return UuencodeEnclosure(file);
      case kAsItIs:
        return {file};
      case kPgp:
        if (HasEnclosure()) return {};
        return EncryptEnclosure(file);
      default:  // the third button, Esc
        return {};
    }
  }
}

ExitEnclosure EnclosureForExit() {
  const EnclosureState& e = gComposeState.enclosure;
  ExitEnclosure exit;
  if (e.files.empty() || e.textAlone) return exit;
  if (e.kind == EnclosureParts::Kind::Uuencoded) {
    exit.kind = ExitEnclosure::Kind::Uuencoded;
  } else if (e.kind == EnclosureParts::Kind::Pgp) {
    exit.kind = ExitEnclosure::Kind::Pgp;
    // A part that cannot be read back is not found in the text, and the
    // message is not sent.
    if (!ReadWholeFile(e.files.front(), true, exit.firstPart)) exit.firstPart.clear();
    exit.onlyPart = e.files.size() == 1;
  }
  return exit;
}

void SendPartAfterText() {
  gComposeState.enclosure.textAlone = true;
}

InsertedFile UuencodeEnclosure(const std::string& file) {
  if (!CheckWorkDirectory()) return {};
  const std::string base = WorkFilePath(kUuencodeBase);
  DeletePartFiles(base);
  EncloseSettings settings = LoadEncloseSettings(gState.userSection);
  std::vector<std::string> argv = {gState.paths.bin + "\\" + settings.uuencode};
  for (std::string& word : ExpandOptionWords(settings.uuencodeOpt, {file, base}))
    argv.push_back(std::move(word));
  ChildRedirect redirect;
  redirect.privateFiles = true;
  ChildResult r = RunChild(argv, ChildScreen::PlainScreen, redirect);
  // A program that did not start has had its report on the screen.
  if (r.ran && r.exitStatus != 0)
    ErrorNotice("The uuencoder failed (exit status " + std::to_string(r.exitStatus) +
                "):\nnothing was inserted.");
  std::vector<std::string> parts = r.Succeeded() ? ListPartFiles(base) : std::vector<std::string>{};
  if (r.Succeeded() && parts.empty())
    ErrorNotice("The uuencoder wrote no file:\nnothing was inserted.");
  else if (!parts.empty() && !TakeAll(parts)) {
    ErrorNotice("The uuencoder's output is not a file\nof this user's: nothing was inserted.");
    parts.clear();
  }
  if (parts.empty()) {
    DeletePartFiles(base);
    return {};
  }
  return MakeEnclosure(EnclosureParts::Kind::Uuencoded, std::move(parts));
}

InsertedFile EncryptEnclosure(const std::string& file) {
  std::string recipient;
  if (!EncryptRecipient("", recipient)) return {};
  if (!CheckWorkDirectory()) return {};
  const std::string directory = WorkDirectory();
  DeletePrefixedFiles(directory, kPgpEnclosureBase);
  PgpEncryptRun run;
  run.recipient = recipient;
  run.inputPath = file;
  run.outputBase = WorkFilePath(kPgpEnclosureBase);
  std::vector<std::string> parts;
  if (RunUserPgpEncrypt(run)) {
    parts = PrefixedFiles(directory, kPgpEnclosureBase);
    if (parts.empty())
      EncryptErrorBox("PGP wrote no armour");
    else if (!TakeAll(parts)) {
      EncryptErrorBox("PGP's armour is not a file of this user's");
      parts.clear();
    }
  }
  if (parts.empty()) {
    DeletePrefixedFiles(directory, kPgpEnclosureBase);
    return {};
  }
  return MakeEnclosure(EnclosureParts::Kind::Pgp, std::move(parts));
}
