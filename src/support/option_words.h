// The option texts of the configuration that become a child program's
// arguments (UUDECODE_OPT, UUENCODE_OPT, EnCrypt_opt, DeCrypt_opt).
//
// The text is split into words first and only then are the values put in
// place of the "%s" placeholders, so a value (a file name, a recipient, a
// pass phrase) is always part of one argument, whatever blanks or quote
// characters it holds. Filling in first and splitting after would let a
// recipient "bob -o /x" become three arguments.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// The words of an option text, split at blanks and tabs. A text that is
// empty or only blanks has no words (and so gives no argument at all).
std::vector<std::string> SplitOptionWords(std::string_view text);

// True when the word holds a "%s" placeholder ("%%" is a plain '%').
bool HoldsPlaceholder(std::string_view word);

// The word with each "%s" replaced by the next of values, taken from
// *next on (advanced past those used; a placeholder beyond the values gets
// nothing) and each "%%" by '%'. Any other '%' stays as it is.
std::string FillPlaceholders(std::string_view word, const std::vector<std::string>& values,
                             size_t* next);

// The arguments of an option text: its words, with the values put in for
// the placeholders in order, as the text's printf-style template says.
std::vector<std::string> ExpandOptionWords(std::string_view text,
                                           const std::vector<std::string>& values);
