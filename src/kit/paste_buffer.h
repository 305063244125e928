// The kit's paste buffer: one text shared by every edit window and dialog
// entry of the program (Ctrl-Ins copies into it, Shift-Ins pastes from it).
// Lines are separated by '\n'.
#pragma once
#include <string>

void SetPasteBuffer(const std::string& text);
const std::string& PasteBuffer();
void ClearPasteBuffer();
