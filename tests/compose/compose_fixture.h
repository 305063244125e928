// The scratch installation of the compose tests: the one of the send tests,
// with the composition's own state cleared.
#pragma once
#include "compose/compose.h"
#include "compose/editor.h"
#include "mail_installation.h"
#include "mailbox/outgoing_header.h"

class ComposeTest : public MailInstallationTest {
 protected:
  void SetUp() override {
    MailInstallationTest::SetUp();
    gOutgoingHeader = OutgoingHeader{};
    gComposeState = ComposeState{};
    gAutoEncryptKey.clear();
  }
};
