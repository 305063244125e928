// The values of the editor's search form, kept for the program run.
#pragma once
#include <string>

#include "kit/text_buffer.h"

struct SearchFormValues {
  std::string find;     // "Search for:"
  std::string replace;  // "Replace with:"
  std::string direction = "F";
  std::string caseSensitive = "N";
  std::string confirm = "Y";
  std::string global = "N";
};
extern SearchFormValues gSearchForm;

// Copies the form into the control's search values: an empty search string
// searches for nothing; direction "F" forwards, "B" backwards, anything else
// leaves it; Case "Y" case-sensitive; Confirm "N" replaces without asking;
// Global "Y" replaces every match.
void ApplySearchForm(const SearchFormValues& values, TextSearch& search);
// Runs the form (title and enabled fields by mode) starting from values;
// true and values updated when the user accepted it with Enter.
bool RunSearchForm(bool replaceMode, SearchFormValues& values);
