// Copying a message out as text: the five styles of CopyMessageText.
//
// The message is read with the mailbox's own line scanner, so the copy ends
// at exactly the separator piece that ends the message in the index (a
// 254-byte piece of a long line that begins with Ctrl-A included). Lines
// are put together from their pieces before they are styled: a long line is
// quoted and escaped once, never every 254 characters.
#include "mailbox/copy_message_text.h"

#include "config/session.h"
#include "config/settings.h"
#include "mailbox/line_scanner.h"
#include "resources/catalogue.h"

namespace {

constexpr size_t kFlushBytes = size_t{1} << 18;
constexpr std::string_view kRecordSeparator = "\x01\x01\x01\n";
constexpr std::string_view kFromWord = "From";
constexpr std::string_view kFromField = "From:";

bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

bool AllBlank(std::string_view line) {
  for (char c : line)
    if (!IsBlank(c)) return false;
  return true;
}

// Whether prefix + line begins with "From".
bool CombinedBeginsWithFrom(std::string_view prefix, std::string_view line) {
  size_t n = 0;
  for (; n < kFromWord.size() && n < prefix.size(); ++n)
    if (prefix[n] != kFromWord[n]) return false;
  if (n == kFromWord.size()) return true;
  return line.substr(0, kFromWord.size() - n) == kFromWord.substr(n);
}

// The sender as the "From:" line writes it: after the field name, without
// the blanks around it and without its line end.
std::string_view SenderText(std::string_view fromLine) {
  std::string_view s = fromLine.substr(kFromField.size());
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

class Copier {
 public:
  Copier(CopyStyle style, std::string prefix, const CopySink& sink)
      : style_(style), prefix_(std::move(prefix)), sink_(sink) {
    out_.reserve(kFlushBytes + 1024);
  }

  // Writes one whole line (with its line feed, unless it is the file's last
  // and has none). False once the sink refused.
  bool Line(std::string_view line) {
    if (style_ == CopyStyle::Attributed && header_ != HeaderState::Done) {
      AttributionLine(line);
      return Check();
    }
    const bool quoted = style_ == CopyStyle::Quoted || style_ == CopyStyle::Attributed;
    std::string_view prefix = quoted ? std::string_view(prefix_) : std::string_view();
    const bool escaped = style_ != CopyStyle::Mailbox && style_ != CopyStyle::AsRead;
    if (escaped && CombinedBeginsWithFrom(prefix, line)) out_ += '>';
    out_ += prefix;
    if (style_ == CopyStyle::Plain && !line.empty() && line.back() == '\n' &&
        (line.size() < 2 || line[line.size() - 2] != '\r')) {
      out_.append(line.data(), line.size() - 1);
      out_ += "\r\n";
    } else {
      out_.append(line);
    }
    return Check();
  }

  bool Put(std::string_view bytes) {
    out_.append(bytes);
    return Check();
  }

  // The two line ends that close every copy, and what is still buffered.
  bool Finish() {
    if (style_ == CopyStyle::Plain)
      out_ += "\r\n\r\n";
    else if (style_ != CopyStyle::AsRead)
      out_ += "\n\n";
    return Flush();
  }

 private:
  enum class HeaderState { SeekingSender, SkippingHeader, Done };

  // The attributed style's header: every header line is dropped; the
  // "From:" line gives the attribution. The tests look at the line without
  // the prefix in front, which is the same as looking for the prefix and
  // "From:" (or the prefix and blanks) on the quoted line, for a prefix of
  // any length. A header without a "From:" line still ends at its blank
  // line, and the text after it is quoted without an attribution.
  void AttributionLine(std::string_view line) {
    if (header_ == HeaderState::SeekingSender && line.substr(0, kFromField.size()) == kFromField) {
      out_.append(SenderText(line));
      out_ += " said:\n\n";
      header_ = HeaderState::SkippingHeader;
    } else if (AllBlank(line)) {
      header_ = HeaderState::Done;
    }
  }

  bool Check() { return out_.size() < kFlushBytes || Flush(); }

  bool Flush() {
    if (out_.empty()) return ok_;
    if (ok_) ok_ = sink_(out_);
    out_.clear();
    return ok_;
  }

  CopyStyle style_;
  std::string prefix_;
  const CopySink& sink_;
  std::string out_;
  HeaderState header_ = HeaderState::SeekingSender;
  bool ok_ = true;
};

}  // namespace

std::string QuotePrefix() {
  return GetSetting(gState.userSection, "Quote", MessageCatalogue(kMsgDefaultQuote),
                    kMaxQuotePrefix + 1);
}

CopyOutcome CopyMessageText(const MessageRef& source, CopyStyle style, const CopySink& sink) {
  OpenedMessage message = OpenMessage(source);
  if (!message)
    return message.refusal == OpenRefusal::Changed ? CopyOutcome::Changed : CopyOutcome::Unopenable;
  const bool quoted = style == CopyStyle::Quoted || style == CopyStyle::Attributed;
  Copier copier(style, quoted ? QuotePrefix() : std::string(), sink);
  // A part of a digest ends where the next part's separator line begins.
  const std::string partEnd = source.part ? MessageCatalogue(kMsgDigestSeparator) : std::string();

  if (style == CopyStyle::Mailbox && !copier.Put(kRecordSeparator)) return CopyOutcome::WriteFailed;
  LineScanner scan;
  scan.Start(message.file.fd, message.start, message.end);
  LinePiece piece;
  std::string joined;  // the pieces of a long line so far
  bool writing = true;
  while (writing && scan.Next(piece)) {
    if (piece.IsSeparator()) break;
    std::string_view text(piece.data, piece.len);
    const bool ends = text.back() == '\n' || piece.len < kMaxLinePiece;
    if (joined.empty()) {
      if (!partEnd.empty() && text.substr(0, partEnd.size()) == partEnd) break;
      if (ends) {
        writing = copier.Line(text);
        continue;
      }
    }
    joined.append(text);
    if (ends) {
      writing = copier.Line(joined);
      joined.clear();
    }
  }
  if (writing && !joined.empty()) writing = copier.Line(joined);
  if (!writing || !copier.Finish()) return CopyOutcome::WriteFailed;
  return scan.readError ? CopyOutcome::ReadFailed : CopyOutcome::Copied;
}

CopyOutcome CopyMessageText(const MessageRef& source, CopyStyle style, FILE* out) {
  CopyOutcome outcome = CopyMessageText(source, style, [out](std::string_view bytes) {
    return fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  });
  if (fflush(out) != 0 && outcome == CopyOutcome::Copied) return CopyOutcome::WriteFailed;
  return outcome;
}
