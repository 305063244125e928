// Small text and file helpers shared by the files of this folder.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// Lines of the installation's text files are read in pieces of at most this
// many characters, as the system always read them.
constexpr size_t kMaxLinePiece = 127;

// Reads the next piece of a line (up to kMaxLinePiece characters, the line
// feed included when it fits). False at the end of the file.
bool ReadLinePiece(FILE* file, std::string& line);
// Drops a final line feed.
void DropLineFeed(std::string& line);
// Cuts trailing blanks and control characters.
void CutTrailing(std::string& text);
// The text without the blanks and tabs around it (those inside stay).
std::string TrimAround(const std::string& text);
bool IsBlankOrControl(unsigned char c);
bool IsControl(unsigned char c);

char LowerAscii(char c);
std::string LowerAscii(const std::string& text);
bool EqualsNoCase(const std::string& a, const std::string& b);
// Whether text begins with prefix, without regard to case.
bool StartsWithNoCase(const std::string& text, const std::string& prefix);
// Position of needle in hay without regard to case, or npos.
size_t FindNoCase(const std::string& hay, const std::string& needle);
// The tokens of a recipient list: the runs between blanks, commas and tabs.
std::vector<std::string> SplitTokens(const std::string& list);
// Every '\' turned into '/'.
std::string ForwardSlashes(std::string text);
// A send line of a command file, line feed included: the file `from` here
// goes to `to` on the remote side by the name `dataName`, mode 0666, for
// `user`; every '\' in it turned into '/'.
std::string SendFileLine(const std::string& from, const std::string& to,
                         const std::string& dataName, const std::string& user);

// Outside input shown in a notice: control characters (ESC included, which
// would start one of the kit's in-line escapes) are written as ^X.
std::string Printable(const std::string& text);

// The login name of the user who is logged in.
const std::string& SpoolUser();
