/*
 * Checks how DOS path names turn into host paths: drive letters go through environment variables,
 * backslashes become slashes, and each component is matched against the directory entries without
 * regard to case. Where an exact spelling exists it wins, and a name with several other spellings
 * is refused. The remaining tests cover device names, the way back from host to DOS form, and the
 * file helpers that take DOS paths.
 */
#include "platform/dos_path.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/dos_file.h"
#include "scratch_dir.h"
#include "working_dir.h"

TEST(DosPath, DriveLettersMapThroughTheirVariables) {
  ScratchDir dir;
  dir.Put("Mail/bob", "x");
  EnvSetting d("KOVALA_DRIVE_D", dir.path.c_str());
  EnvSetting e("KOVALA_DRIVE_E", nullptr);
  EnvSetting c("KOVALA_DRIVE_C", nullptr);

  EXPECT_EQ(HostPath("D:\\MAIL\\BOB"), dir.At("Mail/bob"));
  EXPECT_EQ(HostPath("d:/mail/bob"), dir.At("Mail/bob"));
  // Without its variable, C: stands for the root of the host's file system, so a full host path
  // can follow it. Any such default is missing for E:, whose mapping fails below.
  EXPECT_EQ(HostPath(std::string("C:") + dir.path + "\\MAIL"), dir.At("Mail"));
  HostPathResult none = MapDosPath("E:\\X");
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(none.host, "");
}

TEST(DosPath, PathsWithoutDriveAreHostPaths) {
  ScratchDir dir;
  dir.Put("Spool/Sub/File.TXT", "x");
  EXPECT_EQ(HostPath(dir.path + "\\SPOOL\\SUB\\FILE.txt"), dir.At("Spool/Sub/File.TXT"));
  ScopedWorkingDir cwd(dir.path);
  EXPECT_EQ(HostPath("spool\\sub"), "Spool/Sub");
  // No slash follows the colon, so the name is looked up in the working directory, not at the
  // root.
  EXPECT_EQ(HostPath("C:SPOOL"), "Spool");
  // The dot components are passed on as they are and not folded away; only the names between them
  // take their spelling from the disk.
  EXPECT_EQ(HostPath(".\\spool\\..\\SPOOL"), "./Spool/../Spool");
}

TEST(DosPath, ExactSpellingWinsOverOtherCases) {
  ScratchDir dir;
  dir.Put("abc", "1");
  dir.Put("ABC", "2");
  dir.Put("Abc", "3");
  EXPECT_EQ(HostPath(dir.path + "\\ABC"), dir.At("ABC"));
  EXPECT_EQ(HostPath(dir.path + "\\Abc"), dir.At("Abc"));
  // One entry matching ignoring case stands for the name.
  dir.Put("Mail/Bob", "b");
  EXPECT_EQ(HostPath(dir.path + "\\MAIL\\BOB"), dir.At("Mail/Bob"));
}

// Whoever can create "users/BOB" next to "users/bob" must not capture
// bob's files: with several spellings and none exact, the path names nothing.
TEST(DosPath, SeveralSpellingsAndNoExactOneAreRefused) {
  ScratchDir dir;
  dir.Put("abc", "1");
  dir.Put("ABC", "2");
  dir.Put("users/bob/msgfile.ml", "bob's");
  dir.Put("users/BOB/MSGFILE.ML", "planted");
  // The doubt lies in a last component, in a directory in the middle, and in a directory named as
  // the target. "USERS" alone is no problem, having one match.
  for (const std::string& path :
       {dir.path + "\\aBC", dir.path + "\\USERS\\Bob\\MSGFILE.ML", dir.path + "\\users\\Bob"}) {
    HostPathResult r = MapDosPath(path);
    EXPECT_FALSE(r.ok) << path;
    EXPECT_TRUE(r.ambiguous) << path;
    EXPECT_EQ(r.host, "") << path;
    EXPECT_TRUE(DosPathAmbiguous(path)) << path;
    EXPECT_FALSE(DosExists(path)) << path;
    errno = 0;
    // Append mode would create a missing file, so the refusal must come before any file is made or
    // changed; the reads after the loop confirm that both mailboxes kept their text.
    EXPECT_EQ(DosOpen(path, "ab"), nullptr) << path;
    EXPECT_EQ(errno, ENOENT) << path;
  }
  EXPECT_EQ(dir.Read("users/BOB/MSGFILE.ML"), "planted");
  EXPECT_EQ(dir.Read("users/bob/msgfile.ml"), "bob's");
  // The exact spellings still work.
  EXPECT_EQ(HostPath(dir.path + "\\users\\BOB\\MSGFILE.ML"), dir.At("users/BOB/MSGFILE.ML"));
  EXPECT_FALSE(DosPathAmbiguous(dir.path + "\\users\\bob\\msgfile.ml"));
}

TEST(DosPath, EmptyPathNamesNothing) {
  HostPathResult r = MapDosPath("");
  // An empty path maps without an error but to an empty host name, so callers cannot take ok alone
  // as a sign that there is something to open.
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.host, "");
  EXPECT_FALSE(DosExists(""));
}

TEST(DosPath, MissingComponentsKeepTheirSpelling) {
  ScratchDir dir;
  dir.Put("Mail/x", "");
  // "MAIL" takes the spelling found on disk, while "New" and what follows do not exist and stay as
  // typed, ready for being created.
  EXPECT_EQ(HostPath(dir.path + "\\MAIL\\New\\BOB.2ND"), dir.At("Mail/New/BOB.2ND"));
}

TEST(DosPath, DeviceNamesInAnyCaseWithOrWithoutExtension) {
  struct Case {
    const char* path;
    DosDevice device;
    const char* host;
  } cases[] = {
      {"NUL", DosDevice::Nul, "/dev/null"},
      {"nul.txt", DosDevice::Nul, "/dev/null"},
      {"C:\\TMP\\Nul", DosDevice::Nul, "/dev/null"},
      {"CON", DosDevice::Con, "/dev/tty"},
      {"prn", DosDevice::Printer, ""},
      {"LPT1", DosDevice::Printer, ""},
      {"lpt3.out", DosDevice::Printer, ""},
      {"LPT4", DosDevice::None, "LPT4"},
      {"NULL", DosDevice::None, "NULL"},
      {"prn\\x", DosDevice::None, "prn/x"},
  };
  ScratchDir dir;
  // In an empty working directory, names that are no devices, such as LPT4, find no entry and come
  // back with their own spelling.
  ScopedWorkingDir cwd(dir.path);
  for (const Case& c : cases) {
    HostPathResult r = MapDosPath(c.path);
    EXPECT_EQ(r.device, c.device) << c.path;
    // DeviceOf has to agree with the full mapping, also for "prn\\x", where the device name is not
    // the last component and so does not count.
    EXPECT_EQ(DeviceOf(c.path), c.device) << c.path;
    EXPECT_EQ(r.host, c.host) << c.path;
    EXPECT_TRUE(r.ok) << c.path;
  }
}

TEST(DosPath, CurrentDirectoryIsDriveCWithBackslashes) {
  ScratchDir dir;
  dir.Put("Sub/x", "");
  EnvSetting c("KOVALA_DRIVE_C", nullptr);
  ScopedWorkingDir cwd(dir.path);
  std::string expected = "C:" + dir.path;
  for (char& ch : expected)
    if (ch == '/') ch = '\\';
  EXPECT_EQ(CurrentDosDirectory(), expected);
  ASSERT_TRUE(ChangeDosDirectory("SUB"));
  // The name was given as "SUB", yet the current directory shows the spelling on disk.
  EXPECT_EQ(CurrentDosDirectory(), expected + "\\Sub");
  EXPECT_EQ(DosPathFromHost("/home/bob/mail"), "C:\\home\\bob\\mail");
  EXPECT_FALSE(ChangeDosDirectory("NOWHERE"));
}

TEST(DosPath, FileHelpersWorkOnDosPaths) {
  ScratchDir dir;
  dir.Put("Box", "12345");
  std::string base = dir.path + "\\";
  EXPECT_TRUE(DosExists(base + "BOX"));
  EXPECT_FALSE(DosIsDirectory(base + "BOX"));
  EXPECT_EQ(DosFileSize(base + "box"), 5);
  // A missing file gives -1, which keeps it apart from an empty file.
  EXPECT_EQ(DosFileSize(base + "none"), -1);
  EXPECT_TRUE(DosRename(base + "BOX", base + "Box.bak"));
  EXPECT_EQ(dir.Read("Box.bak"), "12345");
  EXPECT_TRUE(DosRemove(base + "BOX.BAK"));
  EXPECT_FALSE(DosExists(base + "Box.bak"));
  EXPECT_TRUE(DosMakeDirectory(base + "NEWDIR"));
  // The lower-case name finds the existing NEWDIR, so the call fails instead of making a second
  // directory that differs only in case.
  EXPECT_FALSE(DosMakeDirectory(base + "newdir"));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_TRUE(DosIsDirectory(base + "NewDir"));
  EXPECT_TRUE(DosRemoveDirectory(base + "newdir"));
  EXPECT_FALSE(DosExists(base + "NEWDIR"));
}

TEST(NormalizePath, TurnsSlashesAndUpperCases) {
  std::string p = "c:/mail/bob";
  // The string is changed in place. The result is true for the path with a drive and directories
  // and false for the bare file name, though both are upper-cased.
  EXPECT_TRUE(NormalizePath(p));
  EXPECT_EQ(p, "C:\\MAIL\\BOB");
  std::string q = "bob.2nd";
  EXPECT_FALSE(NormalizePath(q));
  EXPECT_EQ(q, "BOB.2ND");
}
