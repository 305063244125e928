// The dialogs of each subsystem; MailerDialogs() joins them.
#pragma once
#include <vector>

#include "kit/resource_types.h"

std::vector<DialogRes> ShellDialogs();    // About, login, configuration, status
std::vector<DialogRes> MailboxDialogs();  // mailbox selection
std::vector<DialogRes> ReaderDialogs();   // search, digest, save, pipe, decrypt
std::vector<DialogRes> ComposeDialogs();  // mail header dialog, editor prompts
std::vector<DialogRes> AliasDialogs();    // personal aliases
std::vector<DialogRes> XferDialogs();     // transfer requests
