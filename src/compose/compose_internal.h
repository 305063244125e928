// Shared by the files of the compose folder only.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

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

// What one SendMessage call has done so far, for the report after a send
// that stopped half way.
struct SendProgress {
  std::vector<std::string> sent;     // recipients that have the message
  std::vector<std::string> notSent;  // recipients that do not
  bool stopped = false;              // a failure ends the send (and the program)
  int exitStatus = 0;
};
extern SendProgress gSendProgress;
// Marks the send as stopped; the program ends with status once the message
// is kept and the report shown.
void StopSend(int status);

// Handlers of the dialogs of this folder, registered by RegisterComposeDialogs.
void RegisterHeaderDialog();
void RegisterAliasPicker();
