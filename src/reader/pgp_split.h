// Splitting the copy of a message around its PGP block: the text before
// the block, the block itself (or, for one part of a multi-part message,
// all its parts collected from the mailbox), and the text after it. The
// PGP program gets the middle; the text around is shown around the
// decrypted text.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "reader/pgp_part_assembly.h"

// Written after the collected parts of a multi-part message.
constexpr const char* kEndOfMultiPart = "End of multi-part\n";

// Where the parts of a multi-part message are looked for.
struct PgpPartSource {
  int fd = -1;  // the mailbox file
  uint64_t limit = 0;
};

struct PgpSplitResult {
  bool foundBlock = false;  // a line began with the begin prefix
  bool foundEnd = false;    // and the block ended
  uint32_t partCount = 0;   // the block was one part of a message of so many
  PgpPartScan assembly;     // what the mailbox held of those parts
  bool writeError = false;  // a part file could not be written (or the mailbox read)

  // The middle file holds something the PGP program can work on.
  bool Usable() const {
    return foundBlock && !writeError && (partCount == 0 || assembly.Complete());
  }
};

// Reads the copy line by line. Lines go to before until one begins with
// beginPrefix (case ignored over the prefix); from that line on to block,
// up to and including the first that begins with endPrefix; every further
// line goes to after. When the begin line names a part ("PART 02/03"), all
// parts of that message are written to block from the mailbox instead, the
// copy's own part is passed over up to its "-----END PGP" line, and
// kEndOfMultiPart closes the block; the text after that part goes to
// after, as for a single block.
PgpSplitResult PgpSplit(FILE* copy, FILE* before, FILE* block, FILE* after,
                        std::string_view beginPrefix, std::string_view endPrefix,
                        const PgpPartSource& mailbox);
