// The header dialog's address check reads the personal alias file only
// where a file of the user's may lie: a planted link to another user's file
// is refused with a notice naming it, and no byte is read out of it.
#include <filesystem>

#include "compose/compose.h"
#include "compose_fixture.h"
#include "config/session.h"

namespace {

namespace fs = std::filesystem;

class OwnFilesCompose : public ComposeTest {
 protected:
  void SetUp() override {
    ComposeTest::SetUp();
    Write("users/ann/alias", "boss   ann-secret-boss@far.dom\n");
  }
};

TEST_F(OwnFilesCompose, APersonalAliasFileLinkedToAnotherUsersIsNotRead) {
  fs::create_symlink(Path("users/ann/alias"), Path("users/bob/alias"));
  std::string field = "boss";
  EXPECT_EQ(CheckAddress(field), AddressCheck::Failed);
  EXPECT_EQ(field, "boss");
  EXPECT_GE(NoticesWith("Refused"), 1);
}

}  // namespace
