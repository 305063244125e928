// Putting a decoded or decrypted file where the user keeps it: the decoder
// and the PGP program write into the private work directory only; the
// result is then copied to its name through the durable replace, so that
// neither a link that stands at the name nor a half-written file ever
// replaces what the user had.
#pragma once
#include <sys/types.h>

#include <string>

enum class PlaceOutcome {
  Placed,    // the file stands at the name, complete
  Declined,  // a file stood there and the user kept it
  Failed,    // refused or not written (the notice has been shown)
};

// Copies the work file `from` (a host path) to `target` (a DOS path), with
// mode `mode` (less the umask; the mode of a file that stood there is not
// taken over). The target must pass CheckOwnFilePath. A new name is taken
// only while it is free; where something stands at it already, the user is
// asked (a Yes/No box titled `title`) and only a Yes replaces it, in one
// step once the new file is complete. A link at the name is replaced
// itself, never followed; a directory there is never replaced.
PlaceOutcome PlaceDecodedFile(const std::string& from, const std::string& target, mode_t mode,
                              const std::string& title);

// The question asked before a file that stands at `target` is replaced.
std::string ReplaceQuestion(const std::string& target);
