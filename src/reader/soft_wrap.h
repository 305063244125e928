// Breaking long lines at the right margin (ForceMarg / RightMarg).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// How far back from the margin a break looks for a blank.
constexpr size_t kWrapLookBack = 20;

// One piece of a broken line, in columns of the unbroken line.
struct WrapPiece {
  size_t start = 0;
  size_t length = 0;
};

// The pieces the line breaks into at margin (at least one piece; a line no
// longer than the margin is one piece). A break replaces the last blank at
// or before the margin, looking back at most 20 positions; without one the
// line is broken 20 characters before the margin, losing nothing. Margins
// of 20 or less break at the margin itself.
void WrapPieces(std::string_view line, size_t margin, std::vector<WrapPiece>& pieces);

// SoftWrapLine: breaks the line in place with line feeds as WrapPieces says
// and returns the number of breaks inserted.
int SoftWrapLine(std::string& line, size_t margin);
