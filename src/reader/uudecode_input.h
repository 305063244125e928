// What the uudecoder is given: the shown message's lines (or the sections
// of a file collected from the mailbox, section_assembly.h) with each
// "begin" line in its safe form, and where in that text each uuencoded file
// begins, so that every file is decoded on its own into a file the mailer
// names.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "reader/begin_line.h"

// Copies the lines of one message from start (its first line) up to the
// next message separator or end (not included) to out, each with a line
// feed alone as its line end (so mail stored with CR LF reads as with LF).
// With safeBeginLines, a "begin" line is written in its safe form
// (begin_line.h). False when the mailbox could not be read or out not
// written (errno set).
bool CopyMessageLines(int fd, uint64_t start, uint64_t end, FILE* out, bool safeBeginLines);

// The line the message viewer remembers for uuencoded content in the
// message from start up to the next separator or end: the last "section"
// line, or, when there is none, the first "begin" line (content_detect.h);
// "" when the message holds neither.
std::string FindEncodedStartLine(int fd, uint64_t start, uint64_t end);

// One uuencoded file in the decoder's input: the position of its "begin"
// line and what the line says.
struct UuencodedFile {
  uint64_t offset = 0;
  BeginLine begin;
};

// The "begin" lines of the input, in their order. The stream is left at
// its start.
std::vector<UuencodedFile> FindUuencodedFiles(FILE* in);
