// Frames drawn into a window's page with the PC's line characters.
#pragma once
#include <cstdint>
#include <string>

#include "kit/window.h"

constexpr uint8_t kLineHorizontal = 0xC4;
constexpr uint8_t kLineVertical = 0xB3;
constexpr uint8_t kCornerTopLeft = 0xDA;
constexpr uint8_t kCornerTopRight = 0xBF;
constexpr uint8_t kCornerBottomLeft = 0xC0;
constexpr uint8_t kCornerBottomRight = 0xD9;
constexpr uint8_t kTeeLeft = 0xC3;
constexpr uint8_t kTeeRight = 0xB4;

// A single-line box with its corners at (top, left) and (bottom, right),
// the title (when given) written into the top line after the corner.
void DrawBox(WinHandle w, int top, int left, int bottom, int right, uint8_t attr,
             const std::string& title = std::string());
// A separator across a box: tees at both ends, a line between.
void DrawBoxSeparator(WinHandle w, int row, int left, int right, uint8_t attr);
