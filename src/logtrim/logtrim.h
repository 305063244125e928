// logtrim: keeps the installation's three logs ("uucp.log", "uuxqt.log" and
// "rmail.log" in the "log" directory below the configuration directory) from
// growing without bound. Each log longer than the limit is cut down to its
// last part, starting at a line boundary. The program reads the same
// configuration directory as the mailer, in its own simpler way, and shares
// no code with it.
//
// The operations report their texts by appending them to `out`; the program
// prints them on standard output.
#pragma once
#include <functional>
#include <string>
#include <vector>

// The limit's default and floor, in bytes.
constexpr long kMinLogLimit = 25000;

// What ReadKeywordConfiguration learns from Kovala.INI. Only the three
// directories are acted on (they are created); the site name, the domain
// and the program directory are read but not used.
struct KeywordConfiguration {
  std::string configDir;  // the value of KOVALA
  std::string site;
  std::string spoolDir = "C:\\uucp";
  std::string mailDir = "C:\\mail";
  std::string domain;
  std::string binDir;
  std::string newsDir = "C:\\news";
};

// Reads the command-line argument as the C library reads a 16-bit int
// (optional blanks, optional sign, digits; the value wraps beyond 32767) and
// returns it as the limit, raised to kMinLogLimit when it is below that.
// So the result always lies between 25000 and 32767.
long ReadLogLimit(const std::string& argument);

// Takes the configuration directory from KOVALA and reads "%s/Kovala.INI"
// as flat keyword lines into `config`, creating the mail, spool and news
// directories after every recognised line. Returns false after appending the
// failure text to `out` when KOVALA is not set or the file cannot be opened.
bool ReadKeywordConfiguration(KeywordConfiguration& config, std::string& out);

// Creates a directory and every missing directory above it: one at every
// '\' or '/' of the path, then the whole path. Failures are ignored.
void CreateDirectoryTree(const std::string& dosPath);

// The log's path with its last component replaced by "$$$.$$$", the name
// older trims wrote the kept part to; one left beside a log is deleted.
std::string TemporaryPathFor(const std::string& logPath);

enum class TrimOutcome {
  Untouched,  // missing, not longer than the limit, or no line boundary found
  Trimmed,
  Failed,  // the failure text is in `out`; the run ends with status 1
};

// Cuts the log `name` in the log directory below `configDir` down to its
// last `limit` bytes, dropping the partial line at the cut. The log is
// shortened in place (the kept part is moved to the front of the file and
// the file is cut after it), so programs that hold it open keep appending
// to it, and bytes appended while it is being trimmed are kept. A failure
// or a crash part way loses no kept line (some may stand twice until the
// next trim).
TrimOutcome TrimLog(const std::string& configDir, const std::string& name, long limit,
                    std::string& out);

// Runs the whole program on the arguments after the program name: the
// configuration, the limit, the three logs. Returns the exit status.
int RunLogtrim(const std::vector<std::string>& args, std::string& out);

// Test switch: when set, TrimLog calls it with the log's path after every
// block it moves to the front, each time the move reaches the end of the
// file, and once just before the file is cut, so tests can append to a log
// while it is being trimmed.
enum class TrimMoment { BlockCopied, AtEnd, BeforeCut };
void SetTrimHook(std::function<void(TrimMoment, const std::string& logPath)> hook);
