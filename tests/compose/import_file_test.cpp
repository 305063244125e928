// Name completion and the binary test of Import File.
#include "compose/import_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/dos_path.h"
#include "scratch_dir.h"
#include "working_dir.h"

namespace {

// Runs the name completion against a real working directory and the binary test against files
// written to a scratch directory. A bare name takes the current drive and directory, a name that
// begins with a slash of either kind takes only the drive, and a complete name comes back as it
// is. The inner block ends the first working directory's scope before the root becomes the current
// one.
TEST(MakeFullPath, CompletesDriveAndDirectory) {
  ScratchDir dir;
  {
    ScopedWorkingDir cwd(dir.path);
    std::string here = CurrentDosDirectory();  // "C:\tmp\kvtest..."
    EXPECT_EQ(MakeFullPath("notes.txt"), here + "\\notes.txt");
    EXPECT_EQ(MakeFullPath("sub\\notes.txt"), here + "\\sub\\notes.txt");
    EXPECT_EQ(MakeFullPath("\\etc\\motd"), "C:\\etc\\motd");
    EXPECT_EQ(MakeFullPath("/etc/motd"), "C:/etc/motd");
    EXPECT_EQ(MakeFullPath("K:notes.txt"), "K:\\notes.txt");  // another drive: at its root
    EXPECT_EQ(MakeFullPath("K:\\mail\\x"), "K:\\mail\\x");
  }
  ScopedWorkingDir root("/");
  EXPECT_EQ(MakeFullPath("notes.txt"), "C:\\notes.txt");  // no second '\' at the root
}

TEST(IsBinaryFile, OnlyTheFirst128BytesCountAndTildeIsBinary) {
  ScratchDir dir;
  struct Case {
    const char* name;
    // Not a C string, because one case holds a NUL byte that would cut it short.
    std::string bytes;
    bool binary;
  } cases[] = {
      {"plain text with tab, CR LF and Ctrl-Z", "a\tb\r\nc\x1a", false},
      {"a brace is text", "{}", false},
      {"a tilde is binary", "home ~bob", true},
      {"DEL is binary", "x\x7f", true},
      {"NUL is binary", std::string("a\0b", 3), true},
      {"a high byte is binary", "caf\xe9", true},
      {"after 128 bytes nothing counts", std::string(128, 'a') + "~\x01", false},
      {"an empty file is text", "", false},
  };
  for (const Case& c : cases) {
    dir.Write("f", c.bytes);
    EXPECT_EQ(IsBinaryFile(dir / "f"), c.binary) << c.name;
  }
  // False does not prove that a readable text file exists: a missing one gives the same answer.
  EXPECT_FALSE(IsBinaryFile(dir / "missing"));
}

}  // namespace
