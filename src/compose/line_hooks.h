// The two line hooks the compose editor installs in the edit control: every
// line that enters the text from a file passes ExpandAndBreakLine, every
// line written to a file or printed passes RetabLine.
#pragma once
#include <string>
#include <string_view>

// Tabs become blanks up to the next tab stop (a tab at offset p becomes
// tabWidth - p % tabWidth blanks); a line longer than rightMargin - 1
// characters is then broken: at the last white space among the offsets
// rightMargin - 1 down to rightMargin - 10, or at offset rightMargin - 1 when
// there is none, a line break and tabWidth blanks are put in (the white space
// stays at the start of the continuation). A continuation that is still too
// long is broken again the same way, so a line of any length ends as lines
// that fit. Returns the line's text with the breaks as '\n'.
// The break text (line break and blanks) is made on first use in a program
// run, with the tab width of that moment; ForgetBreakText starts over (tests).
std::string ExpandAndBreakLine(const std::string& line, int tabWidth, int rightMargin);
// The same in place: a line without tabs that fits is left as it is, without
// a copy (the hook runs for every line of a file the editor loads).
void ExpandAndBreakLineInPlace(std::string& line, int tabWidth, int rightMargin);
// Whether ExpandAndBreakLine changes the line at all: it holds a tab, or it
// is longer than rightMargin - 1 characters. A line it leaves alone can go
// where it goes as it is, without a copy.
bool ExpandAndBreakChanges(std::string_view line, int rightMargin);
void ForgetBreakText();

// Gives back tabs for blanks: in every run of four or more blanks, each
// stretch that ends on a tab stop (columns counted from the start of the
// line, a stop every tabWidth columns) becomes one tab; blanks after the
// last stop of the run stay. Expanding the tabs of the result with the same
// width gives the line back exactly.
std::string RetabLine(const std::string& line, int tabWidth);
