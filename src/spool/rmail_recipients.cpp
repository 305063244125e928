// The recipient list of the remote rmail command, and which addresses may go
// on it at all.
#include <cstring>

#include "config/settings.h"
#include "spool/spool.h"
#include "spool/spool_text.h"

namespace {

// Characters a shell on the remote side would act on ('#' starts a comment,
// '~' a home directory, '^' is an old pipe), and the blank, which would
// split one address into two arguments. '!' and '%' are routing and stay.
constexpr const char* kRmailForbidden = ";&|<>`$()'\"\\*?[#~^ ";
constexpr int16_t kDefaultMailflags = 1;
constexpr int16_t kKeepAtForm = 0x01;

}  // namespace

bool IsSafeRmailAddress(const std::string& address) {
  if (address.empty() || address[0] == '-') return false;
  for (char ch : address) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (IsControl(c) || strchr(kRmailForbidden, ch)) return false;
  }
  return true;
}

std::string RmailRecipients(const std::string& part, const std::string& dest) {
  // Recipients are never cut to a fixed length: a cut address is a wrong one.
  std::vector<std::string> tokens = SplitTokens(part);
  if (tokens.empty()) tokens.push_back(part);

  std::string result;
  for (size_t t = 0; t < tokens.size(); ++t) {
    const std::string& token = tokens[t];
    int16_t flags = GetNumber("Config", "Mailflags", kDefaultMailflags);
    size_t at = token.find('@');
    if (!(flags & kKeepAtForm) && at != std::string::npos)
      result += token.substr(at + 1) + "!" + token.substr(0, at) + " ";
    else
      result += token;
    if (t + 1 < tokens.size()) result += ' ';
  }
  CutTrailing(result);

  // The remote rmail gets addresses relative to its own system.
  std::string prefix = dest + "!";
  std::string out;
  size_t pos = 0;
  while (pos <= result.size()) {
    size_t end = result.find(' ', pos);
    if (end == std::string::npos) end = result.size();
    std::string word = result.substr(pos, end - pos);
    if (!dest.empty() && StartsWithNoCase(word, prefix)) word.erase(0, prefix.size());
    out += word;
    if (end < result.size()) out += ' ';
    pos = end + 1;
  }
  return out;
}
