// The user's signature at the end of an outgoing message, with a random
// quote where the signature file asks for one.
#include <cstdlib>
#include <ctime>

#include "config/session.h"
#include "config/settings.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "resources/catalogue.h"
#include "send/send.h"
#include "support/notice.h"
#include "support/own_file_path.h"
#include "support/question.h"
#include "support/text_files.h"

namespace {

constexpr size_t kSigFileBuffer = 128;
constexpr size_t kSigHeaderBuffer = 128;
constexpr int16_t kDefaultSigSize = 1024;
constexpr const char* kRandomQuoteMark = "$rand=";

}  // namespace

void AttachSignature(const std::string& bodyFile) {
  const std::string& section = gState.userSection;
  std::string name = GetSetting(section, "SigFile", "", kSigFileBuffer);
  if (name.empty()) {
    ErrorNotice("No signature file specified!");
    return;
  }
  if (!NormalizePath(name)) name = gState.paths.uDir + "\\" + name;
  // Another user's file or the password file must not travel out as a
  // signature.
  if (!CheckOwnFilePath(name)) return;
  FilePtr sig = DosOpenPtr(name, "r");
  if (!sig) {
    ErrorNotice(Centred("No Signature\nFile Found"));
    return;
  }
  std::string header = GetSetting(section, "SigHeader", "", kSigHeaderBuffer);
  if (header.empty()) header = MessageCatalogue(kMsgDefaultSigHeader);

  // Binary append: the body file keeps its LF line ends.
  FilePtr out = DosOpenPtr(bodyFile, "ab");
  if (!out) {
    ErrorNotice(std::string(kCentre) + "No Message File\nfor adding signature");
    return;
  }
  long long size = DosFileSize(bodyFile);
  int limit = GetNumber(section, "SigSize", kDefaultSigSize);
  if (limit < 0 && -static_cast<long long>(limit) > size) return;
  if (limit > 0 && limit > size &&
      !AskYesNo("Attach Signature Query", "Short Message. Attach signature?"))
    return;

  fputs(("\n" + header).c_str(), out.get());
  std::string line;
  while (ReadPiece(sig.get(), line)) {
    if (line.compare(0, 6, kRandomQuoteMark) == 0)
      PickQuote(line.substr(6), out.get());
    else
      fputs(line.c_str(), out.get());
  }
  if (fclose(out.release()) != 0)
    ErrorNotice(std::string(kCentre) + "No Message File\nfor adding signature");
}
