/*
 * Starts real child processes from scripts planted in a scratch directory and checks which file
 * was chosen, what reached it and how its end is reported. The fixture sets PATH, COMSPEC and
 * SHELL, a test plants programs under bin, and the scripts leave their evidence in files such as
 * args.out, read back once the spawn call has returned. Resolution is tested first by itself, then
 * through SpawnChild, while SpawnCommandLine covers lines a user types and SpawnDirect a program
 * given by its path. Several tests also check that a file is absent, since text taken for shell
 * syntax would create one.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "scratch_dir.h"
#include "working_dir.h"

namespace {

// A bin directory first on PATH, a POSIX shell as the interpreter.
struct ChildFixture : ::testing::Test {
  ScratchDir dir;
  // Must stay below dir: members are initialised in the order they are written, and this one and
  // the PATH setting read dir.
  std::string bin = dir.At("bin");
  EnvSetting path{"PATH", (dir.At("bin") + ":/usr/bin:/bin").c_str()};
  // With no COMSPEC the interpreter choice falls to SHELL, so whatever the caller's environment
  // holds cannot change the results.
  EnvSetting comspec{"COMSPEC", nullptr};
  EnvSetting shell{"SHELL", "/bin/sh"};

  // A script that writes each argument on a line of its own into args.out.
  void PutArgsScript(const std::string& name, mode_t mode = 0755) {
    // The redirection belongs to the whole loop, so a run without arguments still creates an empty
    // args.out. A missing args.out therefore proves that the script never ran.
    dir.Put(
        "bin/" + name,
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + dir.At("args.out") + "\n",
        mode);
  }
};

}  // namespace

TEST_F(ChildFixture, ResolutionFollowsTheDosOrder) {
  dir.Put("bin/uudecode.bat", "", 0755);
  dir.Put("bin/noexec.bat", "", 0644);
  dir.Put("bin/TOOL.EXE", "", 0755);
  // Both tool.com and TOOL.EXE match a bare "tool", and the .com has to win. Only a name that
  // spells out its extension, as in the Tool.Exe row, reaches the other.
  dir.Put("bin/tool.com", "", 0755);
  dir.Put("bin/pgp.Exe", "", 0755);
  dir.Put("bin/plain", "", 0755);
  dir.Put("bin/runit.btm", "", 0755);
  dir.Put("bin/data", "", 0644);
  struct Case {
    std::string name;
    int error;
    std::string host;
    bool via;
  } cases[] = {
      {"uudecode", 0, bin + "/uudecode.bat", true},
      {"tool", 0, bin + "/tool.com", false},
      {"PGP", 0, bin + "/pgp.Exe", false},
      {"pgp.exe", 0, bin + "/pgp.Exe", false},
      {"plain", 0, bin + "/plain", false},
      {"RUNIT", 0, bin + "/runit.btm", true},
      {"data", 0, bin + "/data", false},          // found, but exec will refuse it
      {"noexec", 0, bin + "/noexec.bat", false},  // likewise: no execute bit
      {bin + "\\UUDECODE", 0, bin + "/uudecode.bat", true},
      {bin + "/Tool.Exe", 0, bin + "/TOOL.EXE", false},
      {"nosuchprogram", ENOENT, "", false},
      {bin + "/nosuch", ENOENT, "", false},
  };
  for (const Case& c : cases) {
    std::string host;
    // Starts as true so that the rows expecting false, the ENOENT ones included, prove that the
    // call sets it.
    bool via = true;
    EXPECT_EQ(ResolveProgram(c.name, host, via), c.error) << c.name;
    EXPECT_EQ(host, c.host) << c.name;
    EXPECT_EQ(via, c.via) << c.name;
  }
}

TEST_F(ChildFixture, WorkingDirectoryIsNotSearched) {
  dir.Put("cwd/planted.bat", "", 0755);
  // DOS looks in the current directory before PATH. Here the file is there and executable, yet the
  // name must not be found.
  ScopedWorkingDir cwd(dir.At("cwd"));
  std::string host;
  bool via;
  EXPECT_EQ(ResolveProgram("planted", host, via), ENOENT);
}

// uudecode writes the files a message brings into the working directory; a
// mailed "uudecode.bat" there must not run in place of the real tool,
// whatever PATH entry stands for the working directory.
TEST_F(ChildFixture, PlantedUudecodeBatNeverRunsThroughARelativePathEntry) {
  PutArgsScript("uudecode");
  dir.Put("cwd/uudecode.bat", "#!/bin/sh\ntouch " + dir.At("planted-ran") + "\n", 0755);
  dir.Put("cwd/sub/uudecode.bat", "#!/bin/sh\ntouch " + dir.At("planted-ran") + "\n", 0755);
  ScopedWorkingDir cwd(dir.At("cwd"));
  for (std::string path : {":" + bin, "." + std::string(":") + bin, "sub:" + bin,
                           "/nonexistent::" + bin, bin + ":", "./sub:" + bin}) {
    // An empty PATH element means the working directory by POSIX rules, whether it leads, trails
    // or lies between two colons. With the trailing one the real tool comes first, so the planted
    // file would win only if extensions were tried along the whole PATH before the bare name.
    EnvSetting p("PATH", path.c_str());
    // Without this the output of the round before could pass for this one's.
    dir.Remove("args.out");
    ChildResult r = SpawnChild({"uudecode", "x.uue"});
    EXPECT_TRUE(r.ran) << path;
    EXPECT_EQ(dir.Read("args.out"), "x.uue\n") << path;
    EXPECT_FALSE(dir.Exists("planted-ran")) << path;
  }
  // Both entries stand for the working directory, so nothing is left to search and the result is
  // ENOENT, with no fallback to the planted file.
  EnvSetting onlyHere("PATH", ":.");
  EXPECT_EQ(SpawnChild({"uudecode"}).startError, ENOENT);
  EXPECT_FALSE(dir.Exists("planted-ran"));
}

TEST(CommandInterpreterChoice, ComspecThenShellThenBinSh) {
  struct Case {
    const char* comspec;
    const char* shell;
    const char* program;
    const char* runSwitch;
  } cases[] = {
      {"/usr/bin/bash", "/bin/zsh", "/usr/bin/bash", "-c"},
      {"C:\\4DOS\\4DOS.COM", "/bin/bash", "C:\\4DOS\\4DOS.COM", "/C"},
      {nullptr, "/bin/dash", "/bin/dash", "-c"},
      {"", "/opt/dos/COMMAND.COM", "/opt/dos/COMMAND.COM", "/C"},
      {nullptr, nullptr, "/bin/sh", "-c"},
  };
  // An empty COMSPEC counts as none: the fourth row goes on to SHELL. The switch follows the
  // program chosen and not the variable it came from, so COMMAND.COM taken from SHELL still gets
  // /C.
  for (const Case& c : cases) {
    EnvSetting comspec("COMSPEC", c.comspec);
    EnvSetting shell("SHELL", c.shell);
    std::string program, runSwitch;
    CommandInterpreter(program, runSwitch);
    EXPECT_EQ(program, c.program);
    EXPECT_EQ(runSwitch, c.runSwitch);
  }
}

TEST_F(ChildFixture, BatchFileGetsItsArgumentsAsParametersNeverAsACommandLine) {
  PutArgsScript("uudecode.bat");
  // The working directory is the one checked below, so a "touch pwned" that did run would leave
  // its file where the test looks.
  ScopedWorkingDir cwd(dir.path);
  const std::vector<std::string> args = {"uudecode",       "$$$$.uue", "a; touch pwned",
                                         "$(touch pwned)", ">pwned",   "`touch pwned`"};
  ChildResult r = SpawnChild(args);
  EXPECT_TRUE(r.ran);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(dir.Read("args.out"),
            "$$$$.uue\na; touch pwned\n$(touch pwned)\n>pwned\n`touch pwned`\n");
  EXPECT_FALSE(dir.Exists("pwned"));
}

TEST_F(ChildFixture, BatchFileWithoutTheExecuteBitDoesNotRun) {
  // A shell could still read and run this file, since reading needs no execute bit. The refusal
  // has to come back as EACCES instead.
  PutArgsScript("mailtool.bat", 0644);
  ChildResult r = SpawnChild({"mailtool", "x"});
  EXPECT_FALSE(r.ran);
  EXPECT_EQ(r.startError, EACCES);
  EXPECT_FALSE(dir.Exists("args.out"));
}

TEST_F(ChildFixture, RedirectionCharactersInArgumentsArePlainText) {
  dir.Put("bin/say.exe", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done\n", 0755);
  ScopedWorkingDir cwd(dir.path);
  ChildRedirect out;
  out.stdoutPath = dir.At("said.txt");
  // These arguments name files in the working directory, one of them the output file itself. Taken
  // as redirections they would leave x.txt or err.txt behind, or change what said.txt holds.
  ChildResult r = SpawnChild({"say", "$$ 'quoted' *.* >x.txt", "<said.txt", "2>err.txt"}, out);
  EXPECT_TRUE(r.ran);
  EXPECT_EQ(dir.Read("said.txt"), "$$ 'quoted' *.* >x.txt\n<said.txt\n2>err.txt\n");
  EXPECT_FALSE(dir.Exists("x.txt"));
  EXPECT_FALSE(dir.Exists("err.txt"));
}

TEST_F(ChildFixture, ADosInterpreterRunsTypedLinesButNeverBatchFiles) {
  // Records how many arguments came and the first two. The 2 expected below shows that the typed
  // line arrived as one argument after the switch, not split at its blanks.
  dir.Put("cmd/command.com",
          "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$#\" \"$1\" \"$2\" > " + dir.At("cmd.out") + "\n",
          0755);
  EnvSetting comspec("COMSPEC", dir.At("cmd/command.com").c_str());
  // The user's own command line goes to the interpreter as it was typed.
  SpawnCommandLine("sort -r >x");
  EXPECT_EQ(dir.Read("cmd.out"), "2|/C|sort -r >x\n");
  // A batch file with arguments from mail runs under a POSIX shell.
  dir.Remove("cmd.out");
  PutArgsScript("prog.bat");
  // The two blanks in the argument would shrink to one if the words were split and joined again on
  // the way.
  EXPECT_TRUE(SpawnChild({"prog", "-d  >x"}).ran);
  EXPECT_EQ(dir.Read("args.out"), "-d  >x\n");
  EXPECT_FALSE(dir.Exists("cmd.out"));
}

TEST_F(ChildFixture, TypedCommandLineRunsThroughThePosixShell) {
  ScopedWorkingDir cwd(dir.path);
  ChildResult r = SpawnCommandLine("echo piped | tr a-z A-Z > typed.txt");
  EXPECT_TRUE(r.ran);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(dir.Read("typed.txt"), "PIPED\n");
}

TEST_F(ChildFixture, PlainProgramGetsItsArgumentsAsTheyAre) {
  PutArgsScript("pgp");
  ChildResult r = SpawnChild({"pgp", "-fea", "$$$$.uue", "a b", "*"});
  EXPECT_TRUE(r.ran);
  EXPECT_EQ(dir.Read("args.out"), "-fea\n$$$$.uue\na b\n*\n");
}

TEST_F(ChildFixture, StartFailuresAreTold) {
  dir.Put("bin/text.exe", "not a program\n", 0644);
  dir.Put("bin/noshebang.exe", "echo hi\n", 0755);
  struct Case {
    const char* name;
    int error;
  } cases[] = {{"missing", ENOENT}, {"text", EACCES}, {"noshebang", ENOEXEC}};
  // The file without a "#!" line has its execute bit, but the kernel does not know its format and
  // answers ENOEXEC. A shell would then run it as a script itself; here the error is reported.
  for (const Case& c : cases) {
    ChildResult r = SpawnChild({c.name});
    EXPECT_FALSE(r.ran) << c.name;
    EXPECT_EQ(r.startError, c.error) << c.name;
    // Only the missing one is not found; the others are there but refused.
    EXPECT_EQ(r.found, c.error != ENOENT) << c.name;
  }
  // Linux limits a single argument string to 32 pages, 128 KiB with 4 KiB pages, so 3 MiB fails in
  // exec although the program exists.
  ChildResult tooBig = SpawnChild({"/bin/true", std::string(3 * 1024 * 1024, 'x')});
  EXPECT_EQ(tooBig.startError, E2BIG);
  // A redirection target that is missing says ENOENT too, but the program
  // itself was found: a caller can tell "PGP missing" from a missing file.
  ChildRedirect noInput;
  noInput.stdinPath = dir.At("no-such-input");
  ChildResult noFile = SpawnChild({"/bin/cat"}, noInput);
  EXPECT_EQ(noFile.startError, ENOENT);
  EXPECT_TRUE(noFile.found);
  EXPECT_FALSE(noFile.Succeeded());
}

TEST_F(ChildFixture, ExitStatusAndSignals) {
  ChildResult failed = SpawnChild({"/bin/sh", "-c", "exit 3"});
  EXPECT_TRUE(failed.found && failed.ran);
  EXPECT_EQ(failed.exitStatus, 3);
  EXPECT_FALSE(failed.Succeeded());
  EXPECT_TRUE(SpawnChild({"/bin/sh", "-c", "exit 0"}).Succeeded());
  // Death by a signal is given as 128 plus its number, as shells do: 128 + 9 = 137. The program
  // did start, so ran stays true.
  ChildResult killed = SpawnChild({"/bin/sh", "-c", "kill -9 $$"});
  EXPECT_TRUE(killed.ran);
  EXPECT_EQ(killed.exitStatus, 137);
  EXPECT_FALSE(killed.Succeeded());
}

TEST_F(ChildFixture, StandardHandlesAreRedirectedInTheChild) {
  dir.Put("in.txt", "line one\n");
  ChildRedirect r;
  // A DOS spelling of in.txt: the backslash and the capitals must still lead to the file.
  r.stdinPath = dir.path + "\\IN.TXT";
  r.stdoutPath = dir.At("out.txt");
  ChildResult res = SpawnChild({"/bin/cat"}, r);
  EXPECT_EQ(res.exitStatus, 0);
  EXPECT_EQ(dir.Read("out.txt"), "line one\n");

  r.appendStdout = true;
  SpawnChild({"/bin/cat"}, r);
  EXPECT_EQ(dir.Read("out.txt"), "line one\nline one\n");

  dir.Put("both.sh", "echo out; echo err >&2; echo out2\n");
  ChildRedirect both;
  // The same path for both must end in one shared file offset. Two separate opens would each write
  // from the start, and "err" would overwrite "out".
  both.stdoutPath = both.stderrPath = dir.At("both.txt");
  SpawnChild({"/bin/sh", dir.At("both.sh")}, both);
  EXPECT_EQ(dir.Read("both.txt"), "out\nerr\nout2\n");

  ChildRedirect errOnly;
  errOnly.stdoutPath = "NUL";
  errOnly.stderrPath = dir.At("err.txt");
  SpawnChild({"/bin/sh", dir.At("both.sh")}, errOnly);
  EXPECT_EQ(dir.Read("err.txt"), "err\n");
  EXPECT_EQ(dir.Read("both.txt"), "out\nerr\nout2\n");
}

TEST_F(ChildFixture, StdinFdEnvironmentKeptDescriptorAndWorkDir) {
  int feed[2];
  ASSERT_EQ(pipe(feed), 0);
  ASSERT_EQ(write(feed[1], "fed\n", 4), 4);
  // The write end must be closed before the child starts, or the script's first cat would never
  // see the end of its input.
  close(feed[1]);
  int pass[2];
  // Marked close-on-exec, so the child can read it only because keepFds names it.
  ASSERT_EQ(pipe2(pass, O_CLOEXEC), 0);
  ASSERT_EQ(write(pass[1], "secret", 6), 6);
  close(pass[1]);
  int stray = open("/dev/null", O_RDONLY);  // not kept: must be closed in the child

  dir.Put("work/x", "");
  ChildRedirect r;
  r.stdinFd = feed[0];
  r.stdoutPath = dir.At("out.txt");
  r.env = {{"PGPPASSFD", std::to_string(pass[0])}, {"SHELL", "/bin/changed"}};
  r.keepFds = {pass[0]};
  r.workDir = dir.path + "\\WORK";
  // The kept pipe holds no line end, so the bare echo after it supplies one. The final true keeps
  // the exit status 0 when the stray descriptor is absent and the test before it fails.
  dir.Put("child.sh", "cat; echo \"$SHELL\"; cat <&$PGPPASSFD; echo; pwd; [ -e /proc/self/fd/" +
                          std::to_string(stray) + " ] && echo stray; true\n");
  ChildResult res = SpawnChild({"/bin/sh", dir.At("child.sh")}, r);
  close(feed[0]);
  close(pass[0]);
  close(stray);
  EXPECT_EQ(res.exitStatus, 0);
  EXPECT_EQ(dir.Read("out.txt"), "fed\n/bin/changed\nsecret\n" + dir.At("work") + "\n");
}

TEST_F(ChildFixture, SpawnDirectPassesEachArgumentWholeAndUsesNoInterpreter) {
  PutArgsScript("decrypt");
  // The list holds arguments alone, without the program's name in front as SpawnChild has it. The
  // empty last one must arrive too and shows as the blank line at the end of args.out.
  ChildResult r = SpawnDirect(bin + "/decrypt", {"+bat", "$$$$.asc", ">out", "a b  c", ""});
  EXPECT_TRUE(r.found && r.Succeeded());
  EXPECT_EQ(dir.Read("args.out"), "+bat\n$$$$.asc\n>out\na b  c\n\n");
  ChildResult missing = SpawnDirect(bin + "/decrypt.exe", {});
  EXPECT_EQ(missing.startError, ENOENT);
  EXPECT_FALSE(missing.found);
}

TEST_F(ChildFixture, StandardOutputToADescriptor) {
  int out = memfd_create("child-output", MFD_CLOEXEC);
  ASSERT_GE(out, 0);
  ChildRedirect r;
  r.stdoutFd = out;
  EXPECT_TRUE(SpawnChild({"/bin/sh", "-c", "echo captured"}, r).Succeeded());
  char buf[32] = {};
  // Reads from offset 0 explicitly, because the child's writes moved the offset it shares with
  // this descriptor. "captured" and its line end make 9 bytes, and the zeroed buffer ends the
  // string.
  ASSERT_EQ(pread(out, buf, sizeof buf - 1, 0), 9);
  EXPECT_STREQ(buf, "captured\n");
  close(out);
}

// The files a child makes for a user's composition are the user's alone;
// without the switch the caller's umask holds.
TEST_F(ChildFixture, PrivateFilesAreMadeForTheCallerAlone) {
  // Fixes the mask so that the expected modes do not depend on who runs the test. The shell asks
  // for 0666: 022 leaves 0644 for the plain file, while the private one must come out as 0600.
  mode_t old = umask(022);
  ChildRedirect r;
  r.privateFiles = true;
  EXPECT_TRUE(SpawnChild({"/bin/sh", "-c", "echo x > '" + dir.At("private") + "'"}, r).Succeeded());
  EXPECT_TRUE(SpawnChild({"/bin/sh", "-c", "echo x > '" + dir.At("plain") + "'"}).Succeeded());
  // Put back before the first ASSERT, which would leave the function on failure with the mask
  // still changed.
  umask(old);
  struct stat st;
  ASSERT_EQ(stat(dir.At("private").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(dir.At("plain").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}
