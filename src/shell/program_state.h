// Program-wide state of the mailer: one instance, lives for the whole run.
#pragma once
#include <cstdint>
#include <string>

#include "shell/settings.h"

struct PathSettings {
  std::string kovalaPath;                      // configuration directory
  std::string mail, bin, uDir, spool, pubDir;  // '/' turned into '\'
  // Derived file names: KovalaPath joined with '/'.
  std::string systemsFile, domainFile, permsFile, sequenceFile, passwordFile, aliasFile;
};

struct ConfigSettings {
  std::string user, site, domain, printerPort, printerInit;
  bool addFormFeed = false;
  bool logoutExit = true;
  bool loginAlways = true;
  bool noPassword = false;
};

struct UserSettings {
  bool forceMarg = false;
  bool hideAll = false;
  std::string highlights;  // "From:;To:;Subject:;" by default
  std::string hideLines;
  bool useSig = false;
  uint8_t tabs = 3;  // 1..10
  uint8_t rightMarg = 75;
};

struct ProgramState {
  std::string configPath;       // the KOVALA.INI path
  std::string userName;         // current user as typed
  std::string userSection;      // "User:" + name
  std::string mailboxPath;      // the open mailbox file
  std::string userAliasFile;    // u_dir\name\alias
  uint32_t messageCount = 0;    // counts no file carries may be wider than 16 bits
  uint32_t currentMessage = 0;  // 0-based
  uint8_t statusChanged = 0;
  uint64_t recordedSize = 0;  // mailbox length at the last read; 0: nothing to compare
  uint8_t newMailReentry = 0;
  bool startupPhase = false;
  uint16_t spoolWork = 0;  // set when an outgoing spool job was written this run
  int mainWindow = 0;      // kit handle of the mailbox list window
  bool loggedIn = false;

  PathSettings paths;
  ConfigSettings config;
  UserSettings user;
  Palette palette;
};

extern ProgramState gState;
