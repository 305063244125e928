// The record of an append under way, kept beside a mail file's dotlock
// (NAME.lock.append) for as long as the append runs, so that an append cut
// short by a crash (kill -9, a power cut) is cut back by the next process
// that takes the file's locks. The dotlock itself keeps the content other
// mail programs read from it (the process id and a line feed); the record
// is a file of its own.
//
// The promise: a torn append never stays in front of the next message, and
// an append that completed is never cut. A record is acted on only when the
// very dotlock it names was found stale (its writer is gone) and broken by
// the process that acts on it, and only over the file it names: a program
// that broke that dotlock first (and may have appended since) makes the
// record an orphan, which is removed without cutting anything.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>

// What is known of a stale dotlock that was broken: its writer's process id
// (0 when it held none) and the file it was.
struct BrokenDotLock {
  bool broken = false;
  pid_t pid = 0;
  dev_t dev = 0;
  ino_t ino = 0;
};

// What an append under way wrote down: the dotlock and the file it held,
// the length of the file before and the length the append reaches.
struct AppendRecord {
  pid_t pid = 0;
  dev_t lockDev = 0;
  ino_t lockIno = 0;
  dev_t fileDev = 0;
  ino_t fileIno = 0;
  uint64_t before = 0;
  uint64_t after = 0;
};

// The record's text, and back (false for anything that is not a whole
// record of this form).
std::string AppendRecordText(const AppendRecord& record);
bool ParseAppendRecord(const std::string& text, AppendRecord& record);

// The host path of the record that belongs to a dotlock.
std::string AppendRecordPath(const std::string& dotPath);

// Called with both locks held (fileFd holds the fcntl lock; broken tells
// whether and which stale dotlock was broken to get them): an append that a
// dead holder of that dotlock left between its two lengths is cut back to
// the first and the file synced; a record that is settled or names another
// lock is removed. A record that is not whole, not a plain file of its own,
// or written by another account than this process's, the file's owner or
// root is left alone.
void SettleLeftAppend(const std::string& dotPath, const BrokenDotLock& broken, int fileFd);
