// Tones reach the user as the terminal's bell: the chirp of the items not
// built, the bell of a refused login and the signature file's warning tone.
#include "shell/mailer_run.h"

namespace {

struct ToneCase {
  const char* name;
  const char* config;
  std::string keys;  // F8 notes the bells rung so far
  unsigned tones;    // tones and bells of the speaker by then
  int bells;
  friend void PrintTo(const ToneCase& c, std::ostream* os) { *os << c.name; }
};

class Tones : public MailerRun, public ::testing::WithParamInterface<ToneCase> {
 protected:
  std::vector<int> bells;
};

TEST_P(Tones, EveryToneRingsTheBell) {
  const ToneCase& c = GetParam();
  WriteIni(c.config);
  dir.Write("users/bob/sig.txt", "-- Bob\n");
  extraSetup = [this] { BindKey(kKeyF8, [this] { bells.push_back(BeepCount()); }); };
  ClearToneLog();
  Run(c.keys);
  ASSERT_EQ(bells.size(), 1u) << c.name;
  EXPECT_EQ(ToneLog().size(), c.tones) << c.name;
  EXPECT_EQ(bells[0], c.bells) << c.name;
}

std::string Backspaces(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "<BS>";
  return s;
}

constexpr const char* kBob = "User=bob\r\nLoginAlways=0\r\nLogoutExit=0\r\n";
constexpr const char* kAsk = "User=\r\nLoginAlways=1\r\nLogoutExit=0\r\n";

INSTANTIATE_TEST_SUITE_P(
    Shell, Tones,
    ::testing::Values(ToneCase{"xfer status chirps twice", kBob, "<A-x>t<F8><F10>x", 2, 2},
                      ToneCase{"help keyboard chirps twice", kBob, "<A-h>k<F8><F10>x", 2, 2},
                      ToneCase{"invalid login rings once", kAsk,
                               "bob<Tab>bob12<Enter><F8><Enter><Esc>", 1, 1},
                      ToneCase{"missing signature file sounds its tone", kBob,
                               "<A-m>c<Tab><Tab><End>" + Backspaces(80) +
                                   "K:\\users\\bob\\nosig<Enter><F8><Enter><Esc><F10>x",
                               1, 1}),
    [](const ::testing::TestParamInfo<ToneCase>& info) {
      std::string n;
      for (const char* p = info.param.name; *p; ++p) n += std::isalnum(*p) ? *p : '_';
      return n;
    });

}  // namespace
