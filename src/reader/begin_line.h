// The "begin MODE NAME" line that starts a uuencoded file, and the safe
// form the mailer gives it before anything is decoded.
//
// The name comes from the mail. A decoder writes the file wherever that
// name points ("../x", "/x", "~/x", "C:\x") and with the mode it says (set-id
// bits included), so a message could replace any file of the user's or
// leave a program behind. The mailer decodes into a file it names itself
// and moves the result into the user's directory under a bare file name: no
// directory, no drive, no leading '~', no device name, no control
// character, no leading '.' (a hidden file, which in a home directory may
// be a shell start-up file); and the mode keeps at most rwxr-xr-x.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// The bits a decoded file may keep: no set-id or sticky bit, no write for
// others than its owner.
constexpr unsigned kDecodedModeMask = 0755;
// The name of a file whose "begin" line named nothing usable.
constexpr const char* kUnnamedDecodedFile = "decoded.bin";

struct BeginLine {
  unsigned mode = 0;  // as the line gives it (octal digits)
  std::string name;   // the rest of the line, line end and trailing blanks cut
};

// "begin", blanks, octal digits, blanks, a name: the line's parts; nothing
// for any other line (case counts, as for the decoder).
std::optional<BeginLine> ParseBeginLine(std::string_view line);

// The name made a bare file name as described above ("decoded.bin" when
// nothing is left of it); a device name gets '_' in front ("_PRN"), a
// leading '.' becomes '_' (".profile" gives "_profile").
std::string BareFileName(std::string_view name);

// The mode with kDecodedModeMask applied.
unsigned SafeFileMode(unsigned mode);

// The line as the mailer hands it to the decoder: "begin", the safe mode in
// three octal digits, the bare name, a line feed.
std::string SafeBeginLine(const BeginLine& line);
