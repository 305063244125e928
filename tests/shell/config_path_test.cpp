// Finding and reading the configuration at start-up.
#include <gtest/gtest.h>

#include "config/session.h"
#include "config/settings.h"
#include "scratch_dir.h"
#include "shell/shell.h"
#include "support/notice.h"

namespace {

// The INI file can be opened and names the key, but with an empty value, and that is reported with
// the same notice as an unreadable file.
TEST(ConfigPath, EmptyKovalaPathIsReported) {
  ScratchDir dir;
  gState = ProgramState{};
  std::string seen;
  SetNoticeSink([&](const std::string&, const std::string& body) { seen = body; });
  dir.Write("KOVALA.INI", "[Paths]\nKovalaPath=\n");
  RegisterConfigFile(dir / "KOVALA.INI");
  EXPECT_FALSE(ReadConfiguration());
  EXPECT_EQ(seen, "Cannot Read INI File");
  // The scratch file name and the sink, which refers to the local string, must not outlive this
  // test.
  RegisterConfigFile("");
  SetNoticeSink(nullptr);
}

TEST(ConfigPath, KovalaVariableGivesTheIniPath) {
  struct Case {
    const char* kovala;
    const char* path;
  } cases[] = {{"C:\\KV", "C:\\KV\\KOVALA.INI"},
               {"C:\\KV\\", "C:\\KV\\KOVALA.INI"},
               {"C:/KV/", "C:/KV/KOVALA.INI"},
               {"C:/KV", "C:/KV\\KOVALA.INI"}};
  // A backslash is added only when the value ends in neither kind of slash, so C:/KV gives
  // C:/KV\KOVALA.INI.
  for (const Case& c : cases) EXPECT_EQ(ConfigPathFromEnvironment(c.kovala), c.path) << c.kovala;
}

}  // namespace
