// Small text and file helpers of the compose and send paths: the
// installation's text files read in pieces, whole files, comparisons
// without regard to case, and outside input made visible for a notice.
#pragma once
#include <cstdio>
#include <string>

// Lines of the installation's text files are read in pieces of at most this
// many characters.
constexpr size_t kLinePiece = 127;

// The next piece of a line (the line feed included when it fits); false at
// the end of the file.
bool ReadPiece(FILE* file, std::string& piece);
// The whole file's bytes; false when it cannot be opened or read. Text mode
// turns CR LF into LF.
bool ReadWholeFile(const std::string& path, bool text, std::string& bytes);
bool EqualsIgnoringCase(const std::string& a, const std::string& b);
size_t FindIgnoringCase(const std::string& hay, const std::string& needle, size_t from = 0);
// Outside input in a notice: control characters written as ^X.
std::string Visible(const std::string& text);
