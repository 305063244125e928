// Runs the real build/logtrim with a scratch installation.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "logtrim_fixture.h"

// Starts the built logtrim as a child process and checks its exit status, its standard output and
// the files it leaves behind. Each test lays out logs and, where needed, a configuration under the
// scratch root, adjusts the environment through env_, and calls Run, which hands over to
// RunProgram. The child inherits the environment as it stands at the fork, so env_.Set has to come
// before Run. RunProgram returns only after the output has ended and the child has been waited
// for, so the logs can be compared straight afterwards.
extern char** environ;

namespace {

// An exit code lies in 0 to 255, so a status of -1 marks a run without one: the pipe or the fork
// failed, or a signal ended the child.
struct ProgramResult {
  int status = -1;
  std::string output;
};

std::string ProgramPath() {
  // The quoted name is an environment variable and the bare one a macro fixed at build time; the
  // variable wins unless it is unset or empty.
  const char* dir = std::getenv("KV_BINARY_DIR");
  return std::string(dir && *dir ? dir : KV_BINARY_DIR) + "/logtrim";
}

// Runs logtrim with the arguments, in the environment of the test, and
// collects standard output (standard error goes to the test's own).
ProgramResult RunProgram(const std::vector<std::string>& args, const fs::path& workDir) {
  ProgramResult result;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return result;
  std::string path = ProgramPath();
  std::vector<char*> argv{path.data()};
  // execve wants writable char pointers, so argv points into these copies; changing the vector
  // after argv is filled would leave the pointers dangling.
  std::vector<std::string> copies = args;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    dup2(pipeFds[1], 1);
    close(pipeFds[0]);
    close(pipeFds[1]);
    // The codes 126 and 127 tell a failed chdir from a failed exec. _exit skips the exit handlers
    // and stdio buffers copied from the test process, which would otherwise run or be flushed
    // twice.
    if (chdir(workDir.c_str()) != 0) _exit(126);
    execve(path.c_str(), argv.data(), environ);
    _exit(127);
  }
  // While the parent holds a write end open, read never reports end of file and the loop below
  // would hang.
  close(pipeFds[1]);
  char buffer[4096];
  // The pipe is drained before the wait; the other way round, a child that fills the pipe would
  // block in its write while the parent waits for it.
  for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    result.output.append(buffer, static_cast<size_t>(got));
  close(pipeFds[0]);
  int status = 0;
  // After a failed fork child is -1, and waitpid(-1) would wait for any child, hence the check
  // first.
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
    result.status = WEXITSTATUS(status);
  return result;
}

class LogtrimProgramTest : public LogtrimTest {
 protected:
  void SetUp() override {
    LogtrimTest::SetUp();
    ASSERT_EQ(access(ProgramPath().c_str(), X_OK), 0) << "build the logtrim target first";
    fs::create_directories(Root() / "work");
  }
  ProgramResult Run(const std::vector<std::string>& args) {
    return RunProgram(args, Root() / "work");
  }
  // The C: paths land under DriveC() through KOVALA_DRIVE_C, so the mail and spool directories can
  // be looked for there.
  void WriteConfig() {
    WriteFile(ConfigDir() / "Kovala.INI",
              "[Paths]\r\nKovalaPath=K:\\kovala\r\nMail=C:\\mail\r\nSpool=C:\\spool\r\n"
              "[Config]\r\nSite=kovala\r\nMailflags=1\r\n");
  }
  fs::path Log(const std::string& name) const { return LogDir() / name; }
};

TEST_F(LogtrimProgramTest, WithoutKovalaTellsHowToConfigure) {
  env_.Set("KOVALA", std::nullopt);
  ProgramResult result = Run({});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output,
            "?  You must configure the KOVALA environmental variable\n"
            "   to point to the directory in which you store your\n"
            "   Kovala.INI file.\n");
}

TEST_F(LogtrimProgramTest, MissingConfigurationFileIsReported) {
  ProgramResult result = Run({});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output,
            "Can not open configuration file (" + ConfigDir().string() + "/Kovala.INI)\n");
}

TEST_F(LogtrimProgramTest, MoreThanOneArgumentPrintsUsage) {
  WriteConfig();
  WriteFile(Log("uucp.log"), MakeLogText(40000));
  ProgramResult result = Run({"30000", "40000"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output, "Usage:\n\nlogtrim <max_log_len>\n\n");
  // 40000 bytes exceed both the first argument and the default of 25000, so an unchanged size
  // shows that nothing was trimmed.
  EXPECT_EQ(fs::file_size(Log("uucp.log")), 40000u);
}

TEST_F(LogtrimProgramTest, ConfigurationIsReadBeforeTheArgumentsAreChecked) {
  env_.Set("KOVALA", std::nullopt);
  ProgramResult result = Run({"1", "2"});
  EXPECT_EQ(result.status, 1);
  // rfind with position 0 matches only at the start, so this is a prefix test: the configuration
  // message must come first, not the usage text.
  EXPECT_EQ(result.output.rfind("?  You must configure", 0), 0u) << result.output;
}

// The limit is the one the run is expected to apply, which need not be the number in args.
struct ArgumentCase {
  const char* name;
  std::vector<std::string> args;
  size_t limit;
};
void PrintTo(const ArgumentCase& c, std::ostream* os) {
  *os << c.name;
}

class LogtrimArgumentTest : public LogtrimProgramTest,
                            public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(LogtrimArgumentTest, TrimsAllThreeLogsToTheLimitSilently) {
  WriteConfig();
  std::map<std::string, std::string> texts;
  for (const char* name : {"uucp.log", "uuxqt.log", "rmail.log"}) {
    // The file name is the line tag, so the three logs differ and a mix-up between them would
    // show.
    texts[name] = MakeLogText(50000, name);
    WriteFile(Log(name), texts[name]);
  }
  ProgramResult result = Run(GetParam().args);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, "");
  for (auto& [name, text] : texts) {
    SCOPED_TRACE(name);
    std::string trimmed = ReadFile(Log(name));
    // With a limit of 30000 the cut in the 50000 bytes falls at offset 20000, and the kept text
    // starts after the first line feed from there on.
    EXPECT_EQ(trimmed, ExpectedTrim(text, GetParam().limit));
    EXPECT_LE(trimmed.size(), GetParam().limit);
  }
  EXPECT_TRUE(fs::is_directory(DriveC() / "mail"));
  EXPECT_TRUE(fs::is_directory(DriveC() / "spool"));
  // "Mailflags=1" is not the MAIL keyword: no stray directory appears.
  EXPECT_TRUE(fs::is_empty(Root() / "work"));
}

// Of the arguments only 30000 is expected to be used as given; 100, 40000 and -7 must give the
// same 25000 as no argument.
INSTANTIATE_TEST_SUITE_P(Limits, LogtrimArgumentTest,
                         ::testing::Values(ArgumentCase{"NoArgument", {}, 25000},
                                           ArgumentCase{"Below", {"100"}, 25000},
                                           ArgumentCase{"Within", {"30000"}, 30000},
                                           ArgumentCase{"Wraps", {"40000"}, 25000},
                                           ArgumentCase{"Negative", {"-7"}, 25000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogtrimProgramTest, MissingLogsAreSkipped) {
  WriteConfig();
  std::string rmail = MakeLogText(30000, "rmail");
  WriteFile(Log("rmail.log"), rmail);
  ProgramResult result = Run({});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(ReadFile(Log("rmail.log")), ExpectedTrim(rmail, 25000));
  // A skipped log must not be created as an empty file either.
  EXPECT_FALSE(fs::exists(Log("uucp.log")));
}

// A log that cannot be rewritten (its first write fails) is reported, left
// as it was, and the logs after it are not handled.
TEST_F(LogtrimProgramTest, FailedRewriteStopsBeforeTheLaterLogs) {
  WriteConfig();
  std::string uucp = MakeLogText(40000, "uucp");
  std::string rmail = MakeLogText(40000, "rmail");
  WriteFile(Log("uucp.log"), uucp);
  WriteFile(Log("rmail.log"), rmail);
  env_.Set("KOVALA_WRITE_FAULT", "1,uucp.log");
  ProgramResult result = Run({});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output, "?Can't copy log: " + LogDosPath("uucp.log") + "\n");
  EXPECT_EQ(ReadFile(Log("uucp.log")), uucp);
  // At 40000 bytes this log is over the limit too, so finding it whole proves that the run stopped
  // before it.
  EXPECT_EQ(ReadFile(Log("rmail.log")), rmail);
}

}  // namespace
