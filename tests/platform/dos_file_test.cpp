/*
 * Exercises file access through DOS names and modes by writing with one call and reading the raw
 * bytes back from a scratch directory. The stream tests cover the CR LF translation, file
 * positions, the NUL device and printers fed through a spooler command. The later tests arm an
 * artificial write fault, which is shared by the whole process, and watch it reach descriptors and
 * streams. Such a fault has to be disarmed before other tests write.
 */
#include "platform/dos_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "scratch_dir.h"

namespace {

// Reads in blocks of 300 bytes until fread returns 0, so long files take many rounds.
std::string ReadAll(FILE* f) {
  std::string out;
  char buf[300];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  return out;
}

// Disarms the fault when the test ends, also when a failed ASSERT returns early; otherwise the
// fault would hit the writes of later tests.
struct FaultOff {
  ~FaultOff() { DisarmWriteFault(); }
};

}  // namespace

TEST(DosFile, TextModeWritesCrLfAndReadsLf) {
  ScratchDir dir;
  {
    // The inner block closes the stream, which brings its buffered text into the file before the
    // raw bytes are compared.
    FilePtr f = DosOpenPtr(dir.path + "\\OUT.TXT", "w");
    ASSERT_TRUE(f);
    fputs("one\ntwo\n\nthree", f.get());
  }
  EXPECT_EQ(dir.Read("OUT.TXT"), "one\r\ntwo\r\n\r\nthree");
  FilePtr in = DosOpenPtr(dir.path + "\\out.txt", "r");
  ASSERT_TRUE(in);
  EXPECT_EQ(ReadAll(in.get()), "one\ntwo\n\nthree");
}

TEST(DosFile, TextReadKeepsLoneCrAndLoneLf) {
  ScratchDir dir;
  // Only the one CR directly followed by LF is dropped: the CR after "a", the two before "d" and
  // the last one stay, and so does the bare LF after "b".
  dir.Put("m", "a\rb\nc\r\n\r\rd\r");
  FilePtr in = DosOpenPtr(dir.At("m"), "rt");
  ASSERT_TRUE(in);
  EXPECT_EQ(ReadAll(in.get()), "a\rb\nc\n\r\rd\r");
}

TEST(DosFile, BinaryModeTranslatesNothing) {
  ScratchDir dir;
  {
    FilePtr f = DosOpenPtr(dir.At("bin"), "wb");
    ASSERT_TRUE(f);
    fputs("a\nb\r\n", f.get());
  }
  EXPECT_EQ(dir.Read("bin"), "a\nb\r\n");
  FilePtr in = DosOpenPtr(dir.At("bin"), "rb");
  EXPECT_EQ(ReadAll(in.get()), "a\nb\r\n");
}

TEST(DosFile, CrLfSplitAcrossReadBlocksBecomesOneLf) {
  ScratchDir dir;
  // With 65535 filler bytes the CR is the last byte of the first 64 KiB and the LF the first byte
  // after it, so a reader that looks at one such block at a time would miss the pair.
  std::string text(65535, 'x');
  text += "\r\nend\r\n";
  dir.Put("big", text);
  FilePtr in = DosOpenPtr(dir.At("big"), "r");
  std::string got = ReadAll(in.get());
  EXPECT_EQ(got.size(), 65535u + 5u);
  EXPECT_EQ(got.substr(65535), "\nend\n");
}

TEST(DosFile, TextModeTellAndSeekUseFilePositions) {
  ScratchDir dir;
  dir.Put("box", "first line\r\nsecond\r\nthird\r\n");
  FilePtr in = DosOpenPtr(dir.At("box"), "r");
  char line[128];
  ASSERT_TRUE(fgets(line, sizeof line, in.get()));
  EXPECT_STREQ(line, "first line\n");
  // Positions count the bytes in the file, not the characters handed out: "first line" is 10 bytes
  // plus CR LF, giving 12, although fgets returned only 11 characters. The next line adds 8 and
  // gives 20, the last adds 7 and gives 27.
  EXPECT_EQ(DosTell(in.get()), 12);
  ASSERT_TRUE(fgets(line, sizeof line, in.get()));
  EXPECT_EQ(DosTell(in.get()), 20);
  ASSERT_EQ(DosSeek(in.get(), 12, SEEK_SET), 0);
  ASSERT_TRUE(fgets(line, sizeof line, in.get()));
  EXPECT_STREQ(line, "second\n");
  EXPECT_EQ(DosTell(in.get()), 20);
  ASSERT_TRUE(fgets(line, sizeof line, in.get()));
  EXPECT_STREQ(line, "third\n");
  EXPECT_EQ(DosTell(in.get()), 27);
  // Back inside a line and on by a piece: each position is the file's.
  ASSERT_EQ(DosSeek(in.get(), 14, SEEK_SET), 0);
  // Room for three characters and the NUL: from offset 14 they are "con", which leaves the
  // position at 17.
  char piece[4];
  ASSERT_TRUE(fgets(piece, sizeof piece, in.get()));
  EXPECT_STREQ(piece, "con");
  EXPECT_EQ(DosTell(in.get()), 17);
  EXPECT_EQ(fgetc(in.get()), 'd');
  EXPECT_EQ(fgetc(in.get()), '\n');
  EXPECT_EQ(DosTell(in.get()), 20);
  // A read that stopped right after the LF of a CR LF.
  ASSERT_EQ(DosSeek(in.get(), 18, SEEK_SET), 0);
  EXPECT_EQ(fgetc(in.get()), '\n');
  EXPECT_EQ(fgetc(in.get()), 't');
  // Reading the "t" moved the position to 21; pushing it back must take it to 20 again.
  ungetc('t', in.get());
  EXPECT_EQ(DosTell(in.get()), 20);
}

TEST(DosFile, LineReadsComeInPiecesOfTheBufferSize) {
  ScratchDir dir;
  dir.Put("long", "abcdefgh\r\nij\r\n");
  FilePtr in = DosOpenPtr(dir.At("long"), "r");
  // The pieces are cut after translation: "gh" and the single LF fill the three places, so the CR
  // never shows up in a piece.
  char piece[4];
  std::vector<std::string> pieces;
  while (fgets(piece, sizeof piece, in.get())) pieces.push_back(piece);
  EXPECT_EQ(pieces, (std::vector<std::string>{"abc", "def", "gh\n", "ij\n"}));
}

TEST(DosFile, AppendModeAddsAtTheEnd) {
  ScratchDir dir;
  dir.Put("log", "old\r\n");
  {
    FilePtr f = DosOpenPtr(dir.At("log"), "a");
    fputs("new\n", f.get());
  }
  EXPECT_EQ(dir.Read("log"), "old\r\nnew\r\n");
  FilePtr f = DosOpenPtr(dir.At("log"), "a+");
  ASSERT_TRUE(f);
  EXPECT_EQ(ReadAll(f.get()), "old\nnew\n");
}

TEST(DosFile, MissingFileAndUnknownDriveFailWithErrno) {
  ScratchDir dir;
  EnvSetting q("KOVALA_DRIVE_Q", nullptr);
  errno = 0;
  EXPECT_EQ(DosOpen(dir.At("none"), "r"), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(DosOpen("Q:\\X", "w"), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(DosOpen(dir.At("x"), "q"), nullptr);
  EXPECT_EQ(errno, EINVAL);
}

TEST(DosFile, NulSwallowsWritesAndReadsNothing) {
  FilePtr out = DosOpenPtr("NUL", "w");
  ASSERT_TRUE(out);
  EXPECT_GT(fputs("gone\n", out.get()), 0);
  EXPECT_EQ(fflush(out.get()), 0);
  FilePtr in = DosOpenPtr("nul.dat", "rb");
  ASSERT_TRUE(in);
  EXPECT_EQ(ReadAll(in.get()), "");
}

TEST(DosFile, PrinterWithoutSpoolerFails) {
  ScratchDir dir;
  // PATH holds only the empty scratch directory, so no spooler command can be found and the open
  // itself fails.
  EnvSetting path("PATH", dir.path.c_str());
  errno = 0;
  EXPECT_EQ(DosOpen("PRN", "wb"), nullptr);
  EXPECT_EQ(errno, ENODEV);
}

TEST(DosFile, PrinterTextReachesTheSpoolerAtClose) {
  ScratchDir dir;
  dir.Put("bin/lpr", "#!/bin/sh\necho \"$@\" > \"$KV_PRINTED.args\"\ncat > \"$KV_PRINTED\"\n",
          0755);
  // The system directories stay in PATH because the script itself calls cat.
  EnvSetting path("PATH", (dir.At("bin") + ":/usr/bin:/bin").c_str());
  EnvSetting printed("KV_PRINTED", dir.At("printed").c_str());
  EnvSetting queue("KOVALA_PRINTER_LPT3", "office");
  FILE* f = DosOpen("LPT3", "w");
  ASSERT_NE(f, nullptr);
  fputs("page\n\f", f);
  // The close has to come before the reads below, as the text is complete at the spooler only
  // then.
  EXPECT_EQ(fclose(f), 0);
  EXPECT_EQ(dir.Read("printed"), "page\r\n\f");
  EXPECT_EQ(dir.Read("printed.args"), "-Poffice\n");
}

TEST(DosFile, FailingSpoolerMakesCloseFail) {
  ScratchDir dir;
  dir.Put("bin/lpr", "#!/bin/sh\nexit 1\n", 0755);
  EnvSetting path("PATH", dir.At("bin").c_str());
  EnvSetting queue("KOVALA_PRINTER_LPT1", "office");
  FILE* f = DosOpen("PRN", "wb");
  ASSERT_NE(f, nullptr);
  std::string lots(200000, 'x');  // more than a pipe holds: the write meets EPIPE
  fwrite(lots.data(), 1, lots.size(), f);
  EXPECT_NE(fclose(f), 0);
}

TEST(DosFile, DosOpenFdIsBinaryAndFdHolderCloses) {
  ScratchDir dir;
  int fd;
  {
    FdHolder h(DosOpenFd(dir.path + "\\RAW", O_WRONLY | O_CREAT | O_TRUNC, 0600));
    ASSERT_GE(h.fd, 0);
    // The number is kept outside the block, so that fcntl can show afterwards that the descriptor
    // is closed.
    fd = h.fd;
    EXPECT_TRUE(DosWriteAll(h.fd, "a\nb", 3));
    EXPECT_TRUE(DosSync(h.fd));
    // The move leaves -1 behind, so just one of the two holders closes the descriptor.
    FdHolder moved(std::move(h));
    EXPECT_EQ(h.fd, -1);
  }
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
  EXPECT_EQ(dir.Read("RAW"), "a\nb");
}

TEST(WriteFault, NthWriteFailsWithTheGivenErrorAndStaysFailing) {
  FaultOff off;
  ScratchDir dir;
  FdHolder h(DosOpenFd(dir.At("f"), O_WRONLY | O_CREAT, 0600));
  // The write of "1" passes, "2" fails, and the fault then holds for "3" and the sync as well.
  // After disarming "4" goes through, so the file ends as "14".
  ArmWriteFault({.failAtWrite = 2, .error = ENOSPC});
  EXPECT_TRUE(DosWriteAll(h.fd, "1", 1));
  EXPECT_FALSE(DosWriteAll(h.fd, "2", 1));
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_FALSE(DosWriteAll(h.fd, "3", 1));
  EXPECT_FALSE(DosSync(h.fd));
  DisarmWriteFault();
  EXPECT_TRUE(DosWriteAll(h.fd, "4", 1));
  EXPECT_TRUE(DosSync(h.fd));
  EXPECT_EQ(dir.Read("f"), "14");
}

TEST(WriteFault, NonStickyFaultFailsOnlyOnce) {
  FaultOff off;
  ScratchDir dir;
  FdHolder h(DosOpenFd(dir.At("f"), O_WRONLY | O_CREAT, 0600));
  // No error is given, so the failing write reports the default, EIO.
  ArmWriteFault({.failAtWrite = 1, .sticky = false});
  EXPECT_FALSE(DosWriteAll(h.fd, "1", 1));
  EXPECT_EQ(errno, EIO);
  EXPECT_TRUE(DosWriteAll(h.fd, "2", 1));
  EXPECT_EQ(dir.Read("f"), "2");
}

TEST(WriteFault, StreamWritesFailAtFlushOrClose) {
  FaultOff off;
  ScratchDir dir;
  FILE* f = DosOpen(dir.At("box"), "w");
  ASSERT_NE(f, nullptr);
  ArmWriteFault({.failAtWrite = 1, .error = ENOSPC});
  // This only fills the stream's buffer; the first real write, and with it the fault, comes at
  // fflush.
  fputs("message\n", f);
  EXPECT_NE(fflush(f), 0);
  EXPECT_TRUE(ferror(f));
  // A stream that lost a write reports it again at close.
  errno = 0;
  EXPECT_NE(fclose(f), 0);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(dir.Read("box"), "");

  // Arming again starts a new count. Opening the file does not use it up, so the write made by
  // fclose is the first one counted.
  ArmWriteFault({.failAtWrite = 1, .error = ENOSPC});
  f = DosOpen(dir.At("box2"), "w");
  fputs("message\n", f);
  EXPECT_NE(fclose(f), 0);
  EXPECT_EQ(errno, ENOSPC);
}

TEST(WriteFault, StopDeadEndsTheProcessBeforeTheWrite) {
  ScratchDir dir;
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // The fault ends the whole process, so it is tried in a child, and the parent reads the outcome
  // from the exit status.
  if (pid == 0) {
    FdHolder h(DosOpenFd(dir.At("f"), O_WRONLY | O_CREAT, 0600));
    ArmWriteFault({.failAtWrite = 2, .stopDead = true});
    DosWriteAll(h.fd, "kept", 4);
    DosWriteAll(h.fd, "lost", 4);
    // Reached only if the fault did not fire; status 0 then fails the check for 137 in the parent.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 137);
  EXPECT_EQ(dir.Read("f"), "kept");
}

TEST(DosFile, UpdateModeKeepsPositionsAcrossReadsAndWrites) {
  ScratchDir dir;
  dir.Put("u", "abcdef");
  FilePtr f = DosOpenPtr(dir.At("u"), "r+b");
  ASSERT_EQ(DosSeek(f.get(), 2, SEEK_SET), 0);
  // The two bytes replace "cd" and move the position from 2 to 4. Asking twice shows that DosTell
  // itself moves nothing, and the read that follows continues with "e" at offset 4.
  fwrite("XY", 1, 2, f.get());
  EXPECT_EQ(DosTell(f.get()), 4);
  EXPECT_EQ(DosTell(f.get()), 4);
  EXPECT_EQ(fgetc(f.get()), 'e');
  EXPECT_EQ(DosTell(f.get()), 5);
  f.reset();
  EXPECT_EQ(dir.Read("u"), "abXYef");
}

TEST(DosFile, EmptyPathDoesNotOpen) {
  errno = 0;
  EXPECT_EQ(DosOpen("", "r"), nullptr);
  EXPECT_EQ(errno, ENOENT);
}

TEST(DosFile, PathFilteredFaultCountsOnlyWritesToMatchingFiles) {
  ScratchDir dir;
  WriteFault fault;
  fault.failAtWrite = 2;
  fault.onlyPathsWith = "/spool/";
  ArmWriteFault(fault);
  std::filesystem::create_directories(dir.At("spool"));
  // Returns whether the close succeeded, since the buffered "x" is written, and can fail, only
  // there.
  auto writeFile = [&](const std::string& name) {
    FILE* f = DosOpen(dir.At(name), "wb");
    fputs("x", f);
    return fclose(f) == 0;
  };
  EXPECT_TRUE(writeFile("other1"));
  EXPECT_TRUE(writeFile("spool/a"));   // the first counted write
  EXPECT_TRUE(writeFile("other2"));    // not counted
  EXPECT_FALSE(writeFile("spool/b"));  // the second counted write fails
  EXPECT_TRUE(WriteFaultFired());
  // The fault has fired and would go on failing, but only for paths that contain the filter text.
  EXPECT_TRUE(writeFile("other3"));
  DisarmWriteFault();
}

TEST(DosFile, FaultFromTheEnvironment) {
  ScratchDir dir;
  // The value gives the number of the failing write and the path filter. It is read while arming,
  // so the variable can be removed right afterwards.
  setenv("KOVALA_WRITE_FAULT", "1,/only-this/", 1);
  ArmWriteFaultFromEnvironment();
  unsetenv("KOVALA_WRITE_FAULT");
  std::filesystem::create_directories(dir.At("only-this"));
  FdHolder other(DosOpenFd(dir.At("free"), O_WRONLY | O_CREAT));
  EXPECT_TRUE(DosWriteAll(other.fd, "x", 1));
  FdHolder hit(DosOpenFd(dir.At("only-this/f"), O_WRONLY | O_CREAT));
  EXPECT_FALSE(DosWriteAll(hit.fd, "x", 1));
  EXPECT_EQ(errno, EIO);
  // The fault stays with its files: others still write and sync.
  EXPECT_FALSE(DosSync(hit.fd));
  EXPECT_TRUE(DosSync(other.fd));
  EXPECT_TRUE(DosWriteAll(other.fd, "y", 1));
  DisarmWriteFault();
}
