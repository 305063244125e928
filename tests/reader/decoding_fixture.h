// Mailboxes for the decoding tests: messages in the mailbox format put
// together from header and body text, written to a scratch directory and
// opened for the scans, and the outside tools of the tests.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "reader_fixture.h"

inline std::string SourceDir() {
  const char* src = getenv("KV_SOURCE_DIR");
  return src ? src : KV_SOURCE_DIR;
}
inline std::string FixtureTool(const std::string& name) {
  return SourceDir() + "/tests/fixtures/tools/" + name;
}

// Line ends turned into CR LF (mail stored by an earlier save).
inline std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A mailbox file of the scratch directory, open for reading.
struct OpenMailbox {
  int fd = -1;
  uint64_t size = 0;
  OpenMailbox(const ScratchDir& dir, const std::string& name, const std::string& bytes) {
    dir.Write(name, bytes);
    fd = open((dir / name).c_str(), O_RDONLY | O_CLOEXEC);
    size = bytes.size();
  }
  ~OpenMailbox() {
    if (fd >= 0) close(fd);
  }
};

// A temporary stdio file (for the written results), read back whole.
struct TempFile {
  FILE* f = tmpfile();
  ~TempFile() {
    if (f) fclose(f);
  }
  std::string Text() {
    fflush(f);
    rewind(f);
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    return s;
  }
  void Put(const std::string& s) {
    fwrite(s.data(), 1, s.size(), f);
    fflush(f);
    rewind(f);
  }
};
