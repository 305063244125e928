// Encrypt Message's encryption, and what the enclosure shares with it: the
// recipient, the PGP run on a cleared screen, and the " Encrypt Error" box.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "compose/editor.h"
#include "compose/editor_internal.h"
#include "compose/enclosures.h"
#include "config/session.h"
#include "config/tool_settings.h"
#include "kit/event.h"
#include "kit/screen.h"
#include "kit/window.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "resources/resource_numbers.h"
#include "support/child_program.h"
#include "support/modal_bracket.h"
#include "support/notice.h"
#include "support/text_files.h"
#include "support/work_files.h"

namespace {

// Encrypt Message's plain text and armour. Not "crypt." names: those are
// an enclosure's armour files, which may be waiting to be sent meanwhile.
constexpr const char* kPlainWorkFile = "$$plain.$$$";
constexpr const char* kArmourWorkFile = "$$plain.asc";

// The box: rows 5 to 9, columns W/2-25 to W/2+25; the reason on its first
// inside row, the text below it, both from column 2.
constexpr int kErrorTop = 5, kErrorBottom = 9, kErrorFromCentre = 25, kErrorTextCol = 2;

// Removes the work files of one encryption however it ends.
struct WorkFilesGone {
  std::vector<std::string> paths;
  // Runs on every return of the owning function, including one taken before PGP has written its
  // armour, so a path here may name a file that was never made.
  ~WorkFilesGone() {
    for (const std::string& p : paths) DosRemove(p);
  }
};

std::string Trimmed(const std::string& text) {
  size_t from = text.find_first_not_of(" \t");
  if (from == std::string::npos) return "";
  size_t to = text.find_last_not_of(" \t");
  return text.substr(from, to - from + 1);
}

}  // namespace

void EncryptErrorBox(const std::string& reason) {
  // Without a started screen there is no window to draw and no key to wait for here, so the reason
  // goes out as a notice.
  if (!ScreenStarted()) {
    ErrorNotice(reason.empty() ? "Unable to Encryt." : reason);
    return;
  }
  int centre = ScreenCols() / 2;
  WindowOptions o;
  o.top = kErrorTop;
  o.bottom = kErrorBottom;
  o.left = std::max(0, centre - kErrorFromCentre);
  o.right = std::min(ScreenCols() - 1, centre + kErrorFromCentre);
  o.title = " Encrypt Error";
  o.frameAttr = EditorColour(kEdColourFrame);
  o.textAttr = EditorColour(kEdColourText);
  WinHandle box = OpenWindow(o);
  SetWindowModal(box, true);
  // On 80 columns the box runs from 15 to 65, which leaves 65 - 15 - 1 - 4 = 45 characters; a
  // longer reason is cut. The lower bound of 1 keeps a very narrow screen from turning a negative
  // width into a huge size_t.
  const size_t room = size_t(std::max(1, o.right - o.left - 1 - 2 * kErrorTextCol));
  if (!reason.empty()) WriteText(box, 0, kErrorTextCol, reason.substr(0, room));
  WriteText(box, 1, kErrorTextCol, "Unable to Encryt. Press a key....");
  SetWindowCursor(box, 0, 0, false);
  RefreshScreen();
  WaitForAnyKey();
  CloseWindow(box);
  RedrawScreen();
}

// The first non-empty source wins, and only then are blanks trimmed. An answer of nothing but
// blanks trims to empty and counts as no recipient.
bool EncryptRecipient(const std::string& given, std::string& recipient) {
  std::string id = !given.empty() ? given : gAutoEncryptKey;
  if (id.empty() && !RunPromptBox(kResEncryptAddressDlg, id)) return false;
  recipient = Trimmed(id);
  return !recipient.empty();
}

// Takes run by value, so filling in the program and options leaves the caller's copy as it was.
bool RunUserPgpEncrypt(PgpEncryptRun run) {
  EncloseSettings settings = LoadEncloseSettings(gState.userSection);
  run.program = PgpProgramPath(settings.encryptDir, settings.encrypt);
  run.programDir = settings.encryptDir;
  run.optionTemplate = settings.encryptOpt;
  ChildResult r;
  {
    // Scoped to the child's run alone, so that it has ended before the error box is drawn.
    PlainChildScreen screen;
    r = RunPgpEncrypt(run);
  }
  if (r.Succeeded()) return true;
  std::string reason;
  // Tested from the earliest failure on: the exit status means something only once the program was
  // found and started.
  if (!r.found)
    reason = "PGP missing: " + run.program;
  else if (!r.ran)
    reason = std::string("PGP could not be started: ") + strerror(r.startError);
  else
    reason = "PGP failed: exit status " + std::to_string(r.exitStatus);
  EncryptErrorBox(reason);
  return false;
}

bool EncryptText(const std::string& given, const std::string& plain, std::string& armoured) {
  std::string recipient;
  if (!EncryptRecipient(given, recipient)) return false;
  if (!CheckWorkDirectory()) return false;
  // Declared before the file is opened, so it is destroyed last, after the inner block has let go
  // of the plain text file.
  WorkFilesGone gone{{WorkFilePath(kPlainWorkFile), WorkFilePath(kArmourWorkFile)}};
  {
    FilePtr f(CreateWorkFile(gone.paths[0]));
    // The flush brings out a write error that buffering would hide, such as a full disk; without
    // it PGP could encrypt a shortened text and succeed.
    if (!f || fwrite(plain.data(), 1, plain.size(), f.get()) != plain.size() ||
        fflush(f.get()) != 0) {
      ErrorNotice("Can't write the text for PGP:\n" + std::string(strerror(errno)));
      return false;
    }
  }
  PgpEncryptRun run;
  run.recipient = recipient;
  run.inputPath = gone.paths[0];
  run.outputPath = gone.paths[1];
  if (!RunUserPgpEncrypt(run)) return false;
  std::string armour;
  // A successful exit status is not enough: an unreadable or empty armour file also counts as
  // failure.
  if (!ReadWholeFile(gone.paths[1], true, armour) || armour.empty()) {
    EncryptErrorBox("PGP wrote no armour");
    return false;
  }
  // Set only here, so on each failure the caller's armoured text is left unchanged.
  armoured = armour;
  return true;
}

// StartEditorComposition resets the editor's state but not gEditorHooks, so starting another
// composition there keeps these hooks.
void RegisterEnclosures() {
  gEditorHooks.importBinaryFile = ImportBinaryFile;
  gEditorHooks.encryptText = EncryptText;
  gEditorHooks.exitEnclosure = EnclosureForExit;
  gEditorHooks.sendPartAfterText = SendPartAfterText;
}
