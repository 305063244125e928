// The part files an outside encoder leaves for an enclosure: the uuencoder
// writes its base file ("$$$$.uue") or numbered parts ("$$$$1.uue",
// "$$$$2.uue", ...), the PGP program files that begin with "crypt.".
//
// Every enumeration here walks the same list, so that the import (which
// counts the parts and inserts the first into the text) and the sending
// loop (which sends the others) agree on which file is which part: the
// base file first when it is there, then the numbered parts from 1 on, up
// to the first number that is missing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The base with n put before its extension ("%s%d.%s": "$$$$.uue", 2 gives
// "$$$$2.uue"). The extension is that of the last path element; a '.' in a
// directory name does not count, and a base without one gets the number
// at its end.
std::string PartFileName(const std::string& base, uint32_t n);

// The part files that exist, in the order above.
std::vector<std::string> ListPartFiles(const std::string& base);

// NextPartFile walks the same list one file at a time: a cursor fresh from
// its reset yields the first part, each later call the next one.
struct PartFileCursor {
  uint32_t next = 0;  // 0: the base file has not been looked at
};
// Puts the next part file into name and returns true; at the end empties
// name and returns false (the cursor then stays at the end until reset).
bool NextPartFile(PartFileCursor& cursor, const std::string& base, std::string& name);

// Deletes the base file and every numbered part of it, also those beyond a
// missing number.
void DeletePartFiles(const std::string& base);

// The files of the directory whose names begin with prefix (case ignored),
// ordered by the number their name ends in ("crypt.as2" before
// "crypt.as10"), names without a number first in name order.
std::vector<std::string> PrefixedFiles(const std::string& directory, const std::string& prefix);
// Deletes them.
void DeletePrefixedFiles(const std::string& directory, const std::string& prefix);
