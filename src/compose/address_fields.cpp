// The address fields of the header dialog and the header edit window: the
// blank-to-comma step and the address check, element by element, of one
// field.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "compose/compose.h"
#include "config/session.h"
#include "mailbox/outgoing_header.h"
#include "mailbox/password_file.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/speaker.h"
#include "spool/spool.h"
#include "support/notice.h"
#include "support/own_file_path.h"

namespace {

constexpr unsigned kShortToneDivisor = 1500;
constexpr unsigned kShortToneTicks = 1;
constexpr size_t kMaxFieldChars = kHeaderBufferSize - 1;  // what a header field holds

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// The elements of a comma list, without the blanks around each; empty ones
// are passed over.
std::vector<std::string> TrimmedElements(const std::string& list) {
  std::vector<std::string> elements;
  size_t pos = 0;
  while (pos <= list.size()) {
    size_t comma = list.find(',', pos);
    if (comma == std::string::npos) comma = list.size();
    std::string element = Trim(list.substr(pos, comma - pos));
    pos = comma + 1;
    if (!element.empty()) elements.push_back(std::move(element));
  }
  return elements;
}

// Elements joined into a list.
std::string JoinedElements(const std::vector<std::string>& elements) {
  std::string joined;
  for (const std::string& element : elements) {
    if (!joined.empty()) joined += ',';
    joined += element;
  }
  return joined;
}

// One element reduced to its bare address: the text inside <...> when there
// is one, else the text without quoted strings and (comments).
std::string BareElement(const std::string& element) {
  size_t open = element.find('<');
  if (open != std::string::npos) {
    size_t close = element.find('>', open + 1);
    if (close != std::string::npos) return Trim(element.substr(open + 1, close - open - 1));
  }
  bool hadName = false;
  std::string kept;
  for (size_t i = 0; i < element.size(); ++i) {
    char c = element[i];
    if (c == '"' || c == '(') {
      size_t close = element.find(c == '"' ? '"' : ')', i + 1);
      if (close == std::string::npos) return Trim(element);  // unbalanced: leave it to the user
      if (c == '"' && close + 1 < element.size() && element[close + 1] == '@') {
        // A quoted local part is the address's own: kept whole, for the
        // check to judge.
        kept.append(element, i, close - i + 1);
      } else {
        hadName = true;
      }
      i = close;
      continue;
    }
    kept += c;
  }
  return hadName ? Trim(kept) : element;
}

// The buffer getline grows, freed on every way out.
struct LineBuffer {
  char* data = nullptr;
  size_t size = 0;
  LineBuffer() = default;
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;
  ~LineBuffer() { free(data); }
};

bool EqualsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The rest of the line whose key (the text before its first blank or tab)
// equals name, without regard to case: everything after that one character,
// the line end included. False when no line has it or the file is missing.
bool FindAliasKey(const std::string& file, const std::string& name, std::string& expansion) {
  FilePtr in = DosOpenPtr(file, "r");
  if (!in) return false;
  // Whole lines: an alias of a long address list is expanded to its end,
  // and the tail of such a line is never taken for a key of its own.
  LineBuffer buf;
  ssize_t n;
  while ((n = getline(&buf.data, &buf.size, in.get())) >= 0) {
    std::string whole(buf.data, size_t(n));
    size_t ws = whole.find_first_of(" \t");
    if (ws == std::string::npos) continue;
    if (EqualsNoCase(whole.substr(0, ws), name)) {
      expansion = whole.substr(ws + 1);
      return true;
    }
  }
  return false;
}

// The address of a personal alias entry from the rest of its line: the
// text up to the next blank or line end. What may follow it is the entry's
// encryption user id, no recipient: once the later step takes the blanks
// out, it would be glued onto the address.
std::string PersonalAliasAddress(const std::string& rest) {
  size_t start = rest.find_first_not_of(" \t");
  if (start == std::string::npos) return "";
  size_t end = start;
  while (end < rest.size() && static_cast<unsigned char>(rest[end]) > ' ') ++end;
  return rest.substr(start, end - start);
}

// The elements of a system alias's expansion, without the line end and the
// blanks around each, joined by commas.
std::string ExpansionElements(const std::string& expansion) {
  std::string line;
  for (char c : expansion)
    if (c != '\r' && c != '\n') line += c;
  return JoinedElements(TrimmedElements(line));
}

// A mail list the user may send to, and that is there. A list missing is
// named as the user wrote it: an alias key, not the system's path.
bool CheckMailList(const std::string& list, const std::string& written) {
  if (!MayUseMailList(list)) return false;  // the notice has named it
  if (!DosExists(list)) {
    ErrorNotice("Mail list '" + written + "' not found");
    return false;
  }
  return true;
}

// The expansion of an alias key, or false when no alias file has the key.
bool ExpandAliasKey(const std::string& key, std::string& expansion) {
  std::string rest;
  // The personal alias file is read only where a file of the user's may lie.
  if (CheckOwnFilePath(gState.userAliasFile) && FindAliasKey(gState.userAliasFile, key, rest)) {
    expansion = PersonalAliasAddress(rest);
    return true;
  }
  if (FindAliasKey(gState.paths.aliasFile, key, rest)) {
    expansion = ExpansionElements(rest);
    return true;
  }
  return false;
}

// One element of a field: a remote address with both its parts, a local
// user, an alias key (replaced by its expansion, whose mail lists must be
// usable too), or a mail list the user may use. False after the notice
// naming the element.
bool CheckElement(std::string& element) {
  const RecipientShape shape = ShapeOfRecipient(element);
  switch (shape.form) {
    case RecipientForm::Empty:
    case RecipientForm::Remote:
      return true;
    case RecipientForm::Broken:
      ErrorNotice(RefusedAddressText("`" + element + "'", shape));
      return false;
    case RecipientForm::MailList:
      return CheckMailList(element, element);
    case RecipientForm::Local:
      break;
  }
  if (IsLocalUser(shape.user)) return true;
  std::string expansion;
  // Only a bare name is looked up as a key: user@Domain is a local user or
  // nobody.
  if (shape.user == element && ExpandAliasKey(element, expansion)) {
    for (const std::string& part : TrimmedElements(expansion))
      if (IsMailListElement(part) && !CheckMailList(part, element)) return false;
    element = expansion;
    return true;
  }
  ErrorNotice("Local user '" + element + "' not found");
  return false;
}

}  // namespace

std::string CommaSeparate(const std::string& field) {
  std::string result;
  size_t pos = 0;
  while (true) {
    size_t comma = field.find(',', pos);
    std::string element =
        field.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    result += BareElement(element);
    if (comma == std::string::npos) break;
    result += ',';
    pos = comma + 1;
  }
  // A blank inside quotes is no separator: "joe smith"@host stays one
  // element, which the check then refuses whole.
  bool inQuote = false;
  for (char& c : result) {
    if (c == '"') inQuote = !inQuote;
    if (c == ' ' && !inQuote) c = ',';
  }
  return result;
}

AddressCheck CheckAddress(std::string& field) {
  std::vector<std::string> checked;
  for (std::string element : TrimmedElements(field)) {
    if (!CheckElement(element)) {
      PlayTone(kShortToneDivisor, kShortToneTicks);
      return AddressCheck::Failed;
    }
    if (!element.empty()) checked.push_back(std::move(element));  // else an alias of nobody
  }
  const std::string joined = JoinedElements(checked);
  // Aliases put in may make the field longer than a header field holds;
  // the header edit window and the checkpoint would then cut it, leaving
  // out recipients or keeping a piece of an address.
  if (joined.size() > kMaxFieldChars) {
    ErrorNotice("Too many recipients for one field: with its aliases\nput in, it holds " +
                std::to_string(joined.size()) + " characters, " + std::to_string(kMaxFieldChars) +
                " at most.\nA mail list can hold more.");
    PlayTone(kShortToneDivisor, kShortToneTicks);
    return AddressCheck::Failed;
  }
  field = joined;
  return AddressCheck::Passed;
}

std::string OutgoingHeader::*AcceptHeaderFields(OutgoingHeader& header) {
  for (std::string* list : {&header.to, &header.cc, &header.bcc, &header.replyTo})
    *list = CommaSeparate(*list);
  for (std::string OutgoingHeader::*needed : {&OutgoingHeader::to, &OutgoingHeader::subject}) {
    if ((header.*needed).empty()) {
      PlayTone(kShortToneDivisor, kShortToneTicks);
      return needed;
    }
  }
  for (std::string OutgoingHeader::*checked :
       {&OutgoingHeader::to, &OutgoingHeader::cc, &OutgoingHeader::bcc,
        &OutgoingHeader::returnReceiptTo, &OutgoingHeader::replyTo})
    if (CheckAddress(header.*checked) == AddressCheck::Failed) return checked;
  // Answers go to Reply-To and receipts to Return-Receipt-To: the header
  // names a mail list as a group without addresses, which nobody can answer.
  for (std::string OutgoingHeader::*answered :
       {&OutgoingHeader::returnReceiptTo, &OutgoingHeader::replyTo}) {
    for (const std::string& element : TrimmedElements(header.*answered)) {
      if (!IsMailListElement(element)) continue;
      ErrorNotice("The mail list " + MailListName(element) +
                  " cannot be answered to:\nReply-To and Ret-Rec-to need addresses.");
      PlayTone(kShortToneDivisor, kShortToneTicks);
      return answered;
    }
  }
  // Blanks alone, or an alias of nobody, leave no recipient at all.
  if (header.to.empty()) {
    PlayTone(kShortToneDivisor, kShortToneTicks);
    return &OutgoingHeader::to;
  }
  return nullptr;
}
