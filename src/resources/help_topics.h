// Help topic numbers: the screens pushed on the help context stack, the help
// items the kit shows and the topics of the Help menu.
#pragma once
#include <cstdint>

constexpr uint16_t kHelpGettingStarted = 100;  // start-up; the whole program
constexpr uint16_t kHelpMessageWindow = 101;
constexpr uint16_t kHelpDigestWindow = 102;
constexpr uint16_t kHelpPendingJobs = 103;
constexpr uint16_t kHelpCommands = 168;     // Help > Commands
constexpr uint16_t kHelpEditor = 169;       // the compose editor and its keys
constexpr uint16_t kHelpMailboxList = 201;  // main window; a new message's header
constexpr uint16_t kHelpForwardHeader = 202;
constexpr uint16_t kHelpXferSend = 210;
constexpr uint16_t kHelpXferExecute = 211;
constexpr uint16_t kHelpXferPoll = 212;
constexpr uint16_t kHelpXferReceive = 213;
constexpr uint16_t kHelpLogin = 220;
constexpr uint16_t kHelpUpdate = 221;  // the update question, logout
constexpr uint16_t kHelpConfiguration = 225;
constexpr uint16_t kHelpChooseMailbox = 226;
constexpr uint16_t kHelpSaveMessage = 227;
constexpr uint16_t kHelpPipeMessage = 228;
constexpr uint16_t kHelpDecoding = 229;  // uudecode, decrypt, binary save
constexpr uint16_t kHelpDigestList = 230;
constexpr uint16_t kHelpSystemStatus = 235;
constexpr uint16_t kHelpUseAlias = 240;
constexpr uint16_t kHelpAddAlias = 241;
constexpr uint16_t kHelpMailboxFileList = 250;
constexpr uint16_t kHelpSearchMessage = 260;  // Search from the message window
constexpr uint16_t kHelpFindMailbox = 261;    // File > Find
