// SearchDialog: the search prompt of every compose window. The form keeps
// its values from one use to the next for the whole program run.
#include <cctype>

#include "compose/editor_internal.h"
#include "compose/search_form.h"
#include "kit/dialog.h"
#include "resources/commands.h"
#include "resources/resource_numbers.h"

// Shared by the compose windows: SearchDialog passes it to RunSearchForm as starting values and
// reads the answers back from it.
SearchFormValues gSearchForm;

namespace {

std::string Upper(std::string s) {
  // toupper is undefined for negative values other than EOF, so a char above 127 has to pass
  // through unsigned char first.
  for (char& c : s) c = char(toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

void ApplySearchForm(const SearchFormValues& v, TextSearch& s) {
  // The early return leaves the replacement text and the flags as the previous search set them.
  if (v.find.empty()) {
    s.find.clear();  // searches for nothing
    return;
  }
  s.find = v.find;
  s.replace = v.replace;
  if (v.direction == "F") s.backwards = false;
  if (v.direction == "B") s.backwards = true;
  // These tests know only capitals, which RunSearchForm supplies. An unexpected answer falls to
  // the careful side: confirm "X" still asks, global "X" is not global.
  s.caseSensitive = v.caseSensitive == "Y";
  s.noConfirm = v.confirm == "N";
  s.global = v.global == "Y";
}

bool RunSearchForm(bool replaceMode, SearchFormValues& values) {
  const DialogRes* res = FindDialog(kResEditorSearchDlg);
  if (!res) return false;
  // The title depends on the mode, so it is set on a copy and the shared resource stays unchanged.
  DialogRes form = *res;
  form.title = replaceMode ? "[ Search/Replace ]" : "[ Search ]";
  // The handler writes only to this copy, so leaving the form without accepting keeps the earlier
  // answers in values.
  SearchFormValues typed = values;
  bool accepted = false;
  ItemHandler accept = [&](int& phase) {
    if (phase == kPhaseFill) {
      SetDialogText(kItemSearchFor, typed.find);
      SetDialogText(kItemSearchReplace, typed.replace);
      SetDialogText(kItemSearchDirection, typed.direction);
      SetDialogText(kItemSearchCase, typed.caseSensitive);
      SetDialogText(kItemSearchConfirm, typed.confirm);
      SetDialogText(kItemSearchGlobal, typed.global);
      for (uint16_t item : {kItemSearchReplace, kItemSearchConfirm, kItemSearchGlobal})
        EnableDialogItem(item, replaceMode);
      SetDialogFocus(kItemSearchFor);
    } else if (phase == kPhaseAccept) {
      // Lower-case answers count as their capitals.
      typed.find = DialogText(kItemSearchFor);
      typed.replace = DialogText(kItemSearchReplace);
      typed.direction = Upper(DialogText(kItemSearchDirection));
      typed.caseSensitive = Upper(DialogText(kItemSearchCase));
      typed.confirm = Upper(DialogText(kItemSearchConfirm));
      typed.global = Upper(DialogText(kItemSearchGlobal));
      accepted = true;
      phase |= kPhaseClose;
    }
  };
  RunDialogFrom(form, {{kItemAccept, accept}});
  if (!accepted) return false;
  values = typed;
  return true;
}

void SearchDialog(EditHandle h) {
  TextSearch& s = EditBufferOf(h).search;
  // The form runs first, so the second test sees the new answers. An empty search text that was
  // accepted is therefore remembered and shown next time.
  if (!RunSearchForm(s.replaceMode, gSearchForm) || gSearchForm.find.empty()) {
    s.find.clear();  // Esc or nothing to look for: the search finds nothing
    return;
  }
  ApplySearchForm(gSearchForm, s);
}
