// Uudecode: the uuencoded file of the shown message, or all sections of a
// file sent in several messages, handed to the uudecoder.
//
// The decoder never writes where a name from the mail points: its input
// carries each "begin" line in its safe form (a bare name, at most
// rwxr-xr-x), and it is told to write into a file the mailer made in its
// private work directory ("-o"), one run for each file of the input. Only
// then is the file put in the user's directory, under the bare name,
// through the durable replace (decoded_file.h).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "config/session.h"
#include "config/tool_settings.h"
#include "kit/event.h"
#include "platform/dir_tree.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "reader/decoded_file.h"
#include "reader/decoding.h"
#include "reader/reader_notices.h"
#include "reader/saved_marks.h"
#include "reader/section_assembly.h"
#include "reader/uudecode_input.h"
#include "resources/catalogue.h"
#include "support/child_program.h"
#include "support/notice.h"
#include "support/option_words.h"
#include "support/own_file_path.h"
#include "support/work_files.h"

namespace {

constexpr const char* kUudecodeTitle = "Uudecode";
constexpr const char* kDecoderInputFile = "uudecode.in";
constexpr const char* kDecoderErrorFile = "uudecode.err";
constexpr const char* kDecodedFilePrefix = "uudecode.";
constexpr const char* kCantOpenTemp = "Can't open temp for output";
// The decoder's first line of complaint is shown, cut to this length.
constexpr size_t kShownErrorLength = 70;

void ReportUnreadable(const std::string& path, int error) {
  ErrorNotice(Centred("Cannot read the whole mailbox:\n" + path + "\n" + std::strerror(error)));
}

// What the decoder said about a file it could not decode: its first line,
// with nothing in it that would steer the screen.
std::string DecoderComplaint(const std::string& errorFile) {
  FilePtr f = DosOpenPtr(errorFile, "rb");
  char line[256] = "";
  if (!f || !fgets(line, sizeof line, f.get())) return "";
  std::string text;
  for (char c : std::string(line)) {
    if (c == '\n' || c == '\r') break;
    unsigned char u = static_cast<unsigned char>(c);
    text += u < 32 || u == 127 ? '?' : c;
  }
  return text.substr(0, kShownErrorLength);
}

// Writes the decoder's input from the message (whole) or from the sections
// collected from the mailbox; the first lines of the messages whose
// sections went in are added to `used`. False after its notice.
bool WriteDecoderInput(const MessageRef& ref, const std::string& startLine, bool whole,
                       const ScopedWorkFile& input, std::vector<uint64_t>& used) {
  OpenedMessage m = OpenMessage(ref);
  if (!m) {
    if (m.refusal == OpenRefusal::Unopenable) {
      if (whole)
        ReportUnopenableMailbox(ref.mailbox.path);
      else
        ErrorNotice(MessageCatalogue(kMsgMailboxUnopenable));
    }
    return false;
  }
  if (whole) {
    FilePtr out(input.Create());
    if (!out) {
      ErrorNotice(kCantOpenTemp);
      return false;
    }
    if (!CopyMessageLines(m.file.fd, m.start, m.end, out.get(), true)) {
      ReportUnwritableWorkFile(input.Path(), errno);
      return false;
    }
    return true;
  }
  // Only what the index was read from: sections that came with later mail
  // belong to messages the list does not show yet.
  SectionScan scan = ScanSections(m.file.fd, ref.mailbox.size, SectionFileName(startLine));
  if (scan.readError) {
    ReportUnreadable(ref.mailbox.path, EIO);
    return false;
  }
  // A file with a section missing is never decoded: it would be saved cut
  // short as if it were whole.
  if (!scan.Complete()) {
    ErrorNotice(MissingSectionText(scan));
    return false;
  }
  FilePtr out(input.Create());
  if (!out) {
    ErrorNotice(kNoSectionTempFileNotice);
    return false;
  }
  if (!WriteSections(m.file.fd, ref.mailbox.size, scan, out.get())) {
    int error = errno;
    if (error == EIO)
      ReportUnreadable(ref.mailbox.path, error);
    else
      ReportUnwritableWorkFile(input.Path(), error);
    return false;
  }
  for (const SectionPlace& s : scan.sections) used.push_back(s.messageOffset);
  return true;
}

enum class FileDecoded { Saved, NotSaved, DecoderMissing };

// Runs the decoder on one file of the input and puts the result in the
// user's directory.
FileDecoded DecodeOneFile(const ScopedWorkFile& input, const UuencodedFile& file, size_t number,
                          const std::vector<std::string>& decoder, const std::string& userDir) {
  ScopedWorkFile decoded(kDecodedFilePrefix + std::to_string(number));
  ScopedWorkFile errors(kDecoderErrorFile);
  // The decoder writes into a file of the mailer's, made here, in the
  // directory only this process can reach; its complaints go to another
  // (both 0600: the redirection keeps the mode of a file that is there).
  for (const ScopedWorkFile* f : {&decoded, &errors}) {
    if (FilePtr made{f->Create()}; !made) {
      ReportUnwritableWorkFile(f->Path(), errno);
      return FileDecoded::NotSaved;
    }
  }
  FdHolder in(DosOpenFd(input.Path(), O_RDONLY));
  if (in.fd < 0 || lseek(in.fd, off_t(file.offset), SEEK_SET) < 0) {
    ReportUnwritableWorkFile(input.Path(), errno);
    return FileDecoded::NotSaved;
  }
  std::vector<std::string> argv = decoder;
  argv.push_back("-o");
  argv.push_back(HostPath(decoded.Path()));
  ChildRedirect redirect;
  redirect.stdinFd = in.fd;
  redirect.stderrPath = errors.Path();
  redirect.workDir = userDir;
  ChildResult r = RunChild(argv, ChildScreen::PlainScreen, redirect);
  if (!r.ran) return FileDecoded::DecoderMissing;  // the failure report has been shown
  std::string name = BareFileName(file.begin.name);
  if (r.exitStatus != 0) {
    std::string said = DecoderComplaint(errors.Path());
    ErrorNotice("The uudecoder could not decode " + name + (said.empty() ? "" : ":\n" + said) +
                "\nNothing was saved.");
    return FileDecoded::NotSaved;
  }
  PlaceOutcome placed = PlaceDecodedFile(HostPath(decoded.Path()), userDir + "\\" + name,
                                         SafeFileMode(file.begin.mode), kUudecodeTitle);
  return placed == PlaceOutcome::Placed ? FileDecoded::Saved : FileDecoded::NotSaved;
}

}  // namespace

void Uudecode(const MessageRef& ref, const std::string& encodedStartLine) {
  if (!CheckWorkDirectory()) return;
  WaitingPointer busy;
  const bool whole = encodedStartLine.empty() || StartsWholeFile(encodedStartLine);
  ScopedWorkFile input(kDecoderInputFile);
  std::vector<uint64_t> used;
  if (!WriteDecoderInput(ref, encodedStartLine, whole, input, used)) return;

  std::vector<UuencodedFile> files;
  if (FilePtr in = DosOpenPtr(input.Path(), "rb")) files = FindUuencodedFiles(in.get());
  if (files.empty()) {
    ErrorNotice("Nothing to decode:\nno \"begin\" line was found.");
    return;
  }
  // The program in Bin and the words of its option text, each one argument.
  DecodeSettings settings = LoadDecodeSettings(gState.userSection);
  std::vector<std::string> decoder = {gState.paths.bin + "\\" + settings.uudecode};
  for (std::string& word : ExpandOptionWords(settings.uudecodeOpt, {})) decoder.push_back(word);
  // The decoder runs in the user's own directory (a failure to make it
  // shows as the failure to save there).
  const std::string userDir = OwnFolder();
  MakeDirectoryTree(userDir);
  bool allSaved = true;
  for (size_t i = 0; i < files.size(); ++i) {
    FileDecoded result = DecodeOneFile(input, files[i], i + 1, decoder, userDir);
    allSaved = allSaved && result == FileDecoded::Saved;
    if (result == FileDecoded::DecoderMissing) break;
  }
  // A message is marked saved (and so left out of the mailbox at the next
  // update) only when what it carried has been saved.
  if (allSaved) MarkMessagesSaved(ref.mailbox, used);
}

void Uudecode(const MessageRef& ref) {
  std::string line;
  {
    OpenedMessage m = OpenMessage(ref);
    if (!m) {
      if (m.refusal == OpenRefusal::Unopenable)
        ErrorNotice(MessageCatalogue(kMsgMailboxUnopenable));
      return;
    }
    line = FindEncodedStartLine(m.file.fd, m.start, m.end);
  }
  Uudecode(ref, line);
}
