// The key script of the memory backend (see ScriptKeys in screen.h), parsed
// into events. A pure function so that the syntax can be tested on its own.
#pragma once
#include <string>
#include <vector>

#include "kit/screen.h"

// Parses script into events (appended to out). False, with a reason in
// error, for a <Name> the syntax does not know or a malformed <Click>.
// A '<' that does not start a name ("<", "<<", "< x") is the plain character;
// <lt> is a '<' too.
bool ParseKeyScript(const std::string& script, std::vector<Event>& out, std::string& error);
