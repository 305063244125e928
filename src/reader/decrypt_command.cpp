// Decrypt: the PGP block of the shown message (all parts of a multi-part
// message collected from the mailbox) run through the PGP program with the
// user's pass phrase.
//
// The phrase is asked for in a field that shows no character of it, goes to
// the program through a pipe (support/pgp_decrypt.h) and is cleared once it
// is there. Every work file (the copy of the message, the text before, the
// block and the text after, the program's output and messages, the joined
// text) is made 0600 in the private work directory and removed when the
// command ends, whichever way it ends; a signal or the end of the program
// removes the whole directory.
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <optional>

#include "config/session.h"
#include "config/tool_settings.h"
#include "kit/box_text.h"
#include "kit/dialog.h"
#include "kit/event.h"
#include "kit/screen.h"
#include "kit/window.h"
#include "mailbox/mailbox.h"
#include "platform/dir_tree.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "reader/decoded_file.h"
#include "reader/decoding.h"
#include "reader/decrypted_result.h"
#include "reader/pgp_split.h"
#include "reader/reader_notices.h"
#include "reader/saved_marks.h"
#include "reader/uudecode_input.h"
#include "resources/catalogue.h"
#include "resources/commands.h"
#include "resources/help_topics.h"
#include "resources/resource_numbers.h"
#include "support/help_context.h"
#include "support/modal_bracket.h"
#include "support/notice.h"
#include "support/own_file_path.h"
#include "support/pgp_decrypt.h"
#include "support/work_files.h"

DecodingHooks gDecodingHooks;

namespace {

constexpr const char* kBinarySaveTitle = "Save Decrypted Binary File";
constexpr const char* kCantOpenTempFile = "Cannot open Temp File";
constexpr const char* kCopyFile = "crypt.msg";
constexpr const char* kBeforeFile = "part1";
constexpr const char* kBlockFile = "part2";
constexpr const char* kAfterFile = "part3";
constexpr const char* kOutputFile = "crypt.$$$";
constexpr const char* kErrorFile = "crypt.err";
constexpr const char* kJoinedFile = "crypt.txt";
// A decrypted file is the user's alone.
constexpr mode_t kDecryptedFileMode = 0600;
constexpr const char* kDecryptingText = "Decrypting...";

// "DecryptDlg": true when it ended with DeCrypt; the phrase typed goes to
// phrase (the dialog's own copy is cleared as it closes).
bool AskPassPhrase(std::string& phrase) {
  ModalBracket bracket;
  HelpContextScope help(kHelpDecoding);
  SetDialogHandlers(kResDecryptDlg, {{kItemAccept, [&](int& phase) {
                                        if (phase != kPhaseAccept) return;
                                        phrase = DialogText(kItemPassPhrase);
                                        phase |= kPhaseClose;
                                      }}});
  uint16_t result = RunDialog(kResDecryptDlg);
  SetDialogHandlers(kResDecryptDlg, {});
  if (result == kItemAccept) return true;
  ClearSecret(phrase);
  return false;
}

// "BinarySave" with the proposal in its entry; Save closes it only when the
// entry is not empty. The name chosen, or "" after Cancel.
std::string AskBinarySaveName(const std::string& proposal) {
  ModalBracket bracket;
  HelpContextScope help(kHelpDecoding);
  std::string chosen;
  SetDialogHandlers(kResBinarySave, {{kItemAccept, [&](int& phase) {
                                        if (phase == kPhaseFill) {
                                          SetDialogText(kItemBinarySaveName, proposal);
                                        } else if (phase == kPhaseAccept) {
                                          chosen = DialogText(kItemBinarySaveName);
                                          if (!chosen.empty()) phase |= kPhaseClose;
                                        }
                                      }}});
  uint16_t result = RunDialog(kResBinarySave);
  SetDialogHandlers(kResBinarySave, {});
  return result == kItemAccept ? chosen : "";
}

// The small window that shows "Decrypting..." blinking while the program
// runs; closed when this goes.
class DecryptingWindow {
 public:
  DecryptingWindow() {
    if (!ScreenStarted()) return;
    int row = ScreenRows() / 2, centre = ScreenCols() / 2;
    WindowOptions o;
    o.top = row - 1;
    o.bottom = row + 1;
    o.left = centre - 9;
    o.right = centre + 8;
    o.frameAttr = 0x0F;
    o.textAttr = 0x0F;
    window_ = OpenWindow(o);
    WriteStyledText(window_, 0, 2, std::string(kBlink) + kDecryptingText, o.textAttr);
    RedrawScreen();
  }
  ~DecryptingWindow() {
    if (window_ && WindowExists(window_)) CloseWindow(window_);
  }
  DecryptingWindow(const DecryptingWindow&) = delete;
  DecryptingWindow& operator=(const DecryptingWindow&) = delete;

 private:
  WinHandle window_ = 0;
};

// What the PGP program did, told when it gave no text: not there, not
// started, or it ran and wrote nothing (a wrong phrase among others).
void ReportNoResult(const ChildResult& r, const std::string& program) {
  if (!r.found)
    ErrorNotice("PGP missing:\n" + program);
  else if (!r.ran)
    ErrorNotice("PGP could not be started:\n" + program + "\n" + std::strerror(r.startError));
  else
    ErrorNotice(kNoDecryptedTextNotice);
}

void ReportFailedRun(const ChildResult& r) {
  ErrorNotice("PGP reported a failure (exit status " + std::to_string(r.exitStatus) +
              "):\nwhat it gave may be cut short or altered.");
}

// The decrypted file saved under a name the user chooses. True when saved.
bool SaveDecryptedBinary(const ScopedWorkFile& output, const ScopedWorkFile& errors) {
  std::string original;
  if (FilePtr f = DosOpenPtr(errors.Path(), "rb")) original = OriginalFileName(f.get());
  std::string proposal = original.empty() ? "" : OwnFolder() + "\\" + original;
  std::string name = AskBinarySaveName(proposal);
  if (name.empty()) return false;
  // A bare name is a file in the user's own folder, as the proposal is; the
  // folder is made when it is missing.
  name = InOwnFolder(name);
  if (name.rfind(OwnFolder() + "\\", 0) == 0) MakeDirectoryTree(OwnFolder());
  return PlaceDecodedFile(HostPath(output.Path()), name, kDecryptedFileMode, kBinarySaveTitle) ==
         PlaceOutcome::Placed;
}

// The text before the block, the decrypted text and the text after it in
// one file, shown in the view window. The other work files (`done`, the
// three parts among them) are removed once it is made: while the text is
// shown, it lies in that one file only. True when it was shown.
bool ShowDecryptedText(const ScopedWorkFile& before, const ScopedWorkFile& output,
                       const ScopedWorkFile& after,
                       std::initializer_list<const ScopedWorkFile*> done) {
  ScopedWorkFile joined(kJoinedFile);
  {
    FilePtr out(joined.Create());
    FilePtr b = DosOpenPtr(before.Path(), "rb");
    FilePtr d = DosOpenPtr(output.Path(), "rb");
    FilePtr a = DosOpenPtr(after.Path(), "rb");
    if (!out || !d) {
      ErrorNotice(kCantOpenTempFile);
      return false;
    }
    if (!JoinDecryptedText(b.get(), d.get(), a.get(), out.get()) || fclose(out.release()) != 0) {
      ReportUnwritableWorkFile(joined.Path(), errno);
      return false;
    }
  }
  for (const ScopedWorkFile* f : {&before, &output, &after}) f->Remove();
  for (const ScopedWorkFile* f : done) f->Remove();
  if (!gDecodingHooks.viewDecryptedText) return false;
  gDecodingHooks.viewDecryptedText(joined.Path());
  return true;
}

}  // namespace

void Decrypt(const MessageRef& ref) {
  std::string phrase;
  SecretWiper wiper{phrase};  // cleared when the command ends, whichever way
  if (!AskPassPhrase(phrase)) return;
  if (!CheckWorkDirectory()) return;
  std::optional<WaitingPointer> busy(std::in_place);

  ScopedWorkFile copy(kCopyFile), before(kBeforeFile), block(kBlockFile), after(kAfterFile);
  ScopedWorkFile output(kOutputFile), errors(kErrorFile);
  DecodeSettings settings = LoadDecodeSettings(gState.userSection);
  std::vector<uint64_t> partMessages;
  {
    OpenedMessage m = OpenMessage(ref);
    if (!m) {
      if (m.refusal == OpenRefusal::Unopenable)
        ErrorNotice(MessageCatalogue(kMsgMailboxUnopenable));
      return;
    }
    FilePtr c(copy.Create());
    if (!c) {
      ErrorNotice(kCantOpenTempFile);
      return;
    }
    if (!CopyMessageLines(m.file.fd, m.start, m.end, c.get(), false) || fclose(c.release()) != 0) {
      ReportUnwritableWorkFile(copy.Path(), errno);
      return;
    }
    FilePtr in = DosOpenPtr(copy.Path(), "rb");
    FilePtr p1(before.Create()), p2(block.Create()), p3(after.Create());
    if (!in || !p1 || !p2 || !p3) {
      ErrorNotice(kCantOpenTempFile);
      return;
    }
    PgpSplitResult split =
        PgpSplit(in.get(), p1.get(), p2.get(), p3.get(), settings.decryptBeg, settings.decryptEnd,
                 PgpPartSource{m.file.fd, ref.mailbox.size});
    if (split.partCount > 0 && !split.assembly.Complete()) {
      // Without all its parts the block cannot be decrypted.
      ErrorNotice(PgpPartNotice(split.assembly));
      return;
    }
    bool closed = fclose(p1.release()) == 0;
    closed = fclose(p2.release()) == 0 && closed;
    closed = fclose(p3.release()) == 0 && closed;
    if (split.writeError || !closed) {
      ReportUnwritableWorkFile(block.Path(), errno ? errno : EIO);
      return;
    }
    for (const PgpPartPlace& p : split.assembly.parts) partMessages.push_back(p.messageOffset);
  }

  PgpDecryptRun run;
  run.program = PgpProgramPath(settings.encryptDir, settings.encrypt);
  run.programDir = settings.encryptDir;
  run.optionTemplate = settings.decryptOpt;
  run.inputPath = block.Path();
  run.outputPath = output.Path();
  run.errorPath = errors.Path();
  run.runningNote = kDecryptingText;
  ChildResult result;
  {
    DecryptingWindow decrypting;
    result = RunPgpDecrypt(run, phrase);  // clears the phrase
  }

  DecryptedKind kind = DecryptedKind::None;
  if (FilePtr out = DosOpenPtr(output.Path(), "rb")) kind = ClassifyDecrypted(out.get());
  busy.reset();
  // A program that failed after writing (a message changed on the way
  // fails its check once its text is out) says so before the text is shown
  // or saved: it is not passed off as a clean decryption.
  const bool failed = kind != DecryptedKind::None && !result.Succeeded();
  if (failed) ReportFailedRun(result);
  bool used = false;
  switch (kind) {
    case DecryptedKind::None:
      ReportNoResult(result, run.program);
      break;
    case DecryptedKind::Binary:
      if (SaveDecryptedBinary(output, errors)) {
        if (!failed) SetMessageStatus(ref, kStatusSaved, true);
        used = true;
      }
      break;
    case DecryptedKind::Text:
      used = ShowDecryptedText(before, output, after, {&copy, &block, &errors});
      break;
  }
  // The parts of a multi-part message are marked once what they carried
  // has been shown or saved whole.
  if (used && !failed) MarkMessagesSaved(ref.mailbox, partMessages);
}
