// The session: what changes while the mailer runs (the user, the open
// mailbox, the position in it). One instance, lives for the whole run; it
// also carries the installation's configuration as LoadPaths read it.
#pragma once
#include <cstdint>
#include <string>

#include "config/installation.h"

struct ProgramState {
  std::string configPath;     // the KOVALA.INI path
  std::string userName;       // current user as typed
  std::string userSection;    // "User:" + name
  std::string mailboxPath;    // the open mailbox file
  std::string userAliasFile;  // u_dir\name\alias
  // The number of messages the list shows (the hits of a searched view), 0
  // while the mailbox commands are off; the index's own size is IndexCount().
  // Counts no file carries may be wider than 16 bits.
  uint32_t messageCount = 0;
  uint32_t currentMessage = 0;  // 0-based
  uint8_t statusChanged = 0;
  uint64_t recordedSize = 0;  // mailbox length at the last read; 0: nothing to compare
  uint8_t newMailReentry = 0;
  bool startupPhase = false;
  uint16_t spoolWork = 0;  // set when an outgoing spool job was written this run
  bool loggedIn = false;
  bool secondFileSwitch = false;  // Toggle Mbox: the user's second mailbox is open

  PathSettings paths;
  ConfigSettings config;
  UserSettings user;
  Palette palette;
};

extern ProgramState gState;
