// Shared set-up of the fuzz targets: notices go nowhere, a scratch
// directory under /tmp holds the files a target needs.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/session.h"
#include "mailbox/mailbox.h"
#include "support/notice.h"
#include "support/question.h"

inline const std::string& FuzzScratchDirectory() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/kv-fuzz-XXXXXX";
    std::string d = mkdtemp(tmpl);
    // The directory goes when the program ends.
    static std::string removeAtExit = d;
    atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(removeAtExit, ec);
    });
    SetNoticeSink([](const std::string&, const std::string&) {});
    SetQuestionAnswerer([](const MessageBoxRequest&) { return BoxAnswer::No; });
    gState.config.domain = "D";
    gState.user.tabs = 3;
    return d;
  }();
  return dir;
}
