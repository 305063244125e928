// A hang-up or a termination signal ends the mailer as File > Exit does:
// no save that was not asked for, kill_not removed, the remembered user
// kept or cleared as LogoutExit says, the shutdown callbacks run.
#include <signal.h>

#include "platform/dos_file.h"
#include "platform/termination.h"
#include "shell/mailer_run.h"

namespace {

struct SignalCase {
  const char* name;
  int sig;
  const char* config;
  const char* keys;  // F9 raises the signal
  const char* userAfter;
  friend void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }
};

class SignalEnd : public MailerRun, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalEnd, EndsAsExitDoes) {
  GTEST_FLAG_SET(death_test_style, "fast");
  const SignalCase& c = GetParam();
  WriteIni(c.config);
  extraSetup = [&c] {
    BindKey(kKeyF9, [&c] { raise(c.sig); });
    // A later layer (the editor's checkpoint) adds its own step.
    AddShutdownCallback([] {
      FilePtr f = DosOpenPtr("K:\\spool\\checkpoint", "wb");
      if (f) fputs("written", f.get());
    });
  };
  EXPECT_EXIT(Run(c.keys), ::testing::KilledBySignal(c.sig), "");
  EXPECT_EQ(dir.Read("mail/bob"), kBobMailbox) << "the deletion was not asked to be saved";
  EXPECT_FALSE(dir.Exists("mail/bob.bak"));
  EXPECT_FALSE(dir.Exists("spool/kill_not"));
  EXPECT_NE(Ini().find(c.userAfter), std::string::npos) << Ini();
  EXPECT_EQ(dir.Read("spool/checkpoint"), "written");
}

INSTANTIATE_TEST_SUITE_P(
    Shell, SignalEnd,
    ::testing::Values(SignalCase{"TermInTheList", SIGTERM,
                                 "User=bob\r\nLoginAlways=0\r\nLogoutExit=1\r\n", "<A-m>d<F9>",
                                 "User=\r\n"},
                      SignalCase{"HangupInTheMessageWindow", SIGHUP,
                                 "User=bob\r\nLoginAlways=0\r\nLogoutExit=1\r\n",
                                 "<A-m>d<Up><A-r><F9>", "User=\r\n"},
                      SignalCase{"HangupKeepsTheUserWithoutLogoutExit", SIGHUP,
                                 "User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\n", "<A-m>d<F10><F9>",
                                 "User=bob\r\n"},
                      SignalCase{"TermInTheLoginDialog", SIGTERM,
                                 "User=bob\r\nLoginAlways=1\r\nLogoutExit=1\r\n", "bob<F9>",
                                 "User=\r\n"}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A step of the signal's shutdown that fails (the INI cannot be rewritten)
// reports it without waiting for a key that nobody may be there to give:
// the report goes to the trace file, and the signal ends the program. (On
// the memory screen a wait for a key with the script used up aborts.)
class SignalShutdownReport : public MailerRun {};

TEST_F(SignalShutdownReport, GoesToTheTraceWithoutWaiting) {
  GTEST_FLAG_SET(death_test_style, "fast");
  WriteIni("User=bob\r\nLoginAlways=0\r\nLogoutExit=1\r\n");
  const std::string trace = dir / "trace.txt";
  setenv("KOVALA_TRACE", trace.c_str(), 1);
  extraSetup = [] {
    BindKey(kKeyF9, [] {
      WriteFault fault;
      fault.onlyPathsWith = "KOVALA.INI";
      fault.failAtWrite = 1;
      ArmWriteFault(fault);
      raise(SIGTERM);
    });
  };
  EXPECT_EXIT(Run("<F9>"), ::testing::KilledBySignal(SIGTERM), "");
  unsetenv("KOVALA_TRACE");
  const std::string written = dir.Read("trace.txt");
  EXPECT_NE(written.find("Error Notice"), std::string::npos) << written;
  EXPECT_NE(written.find("KOVALA.INI"), std::string::npos) << written;
  EXPECT_FALSE(dir.Exists("spool/kill_not"));
}

}  // namespace
