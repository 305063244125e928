// Reading the fields of a request line of a command file.
#include "jobs/request_fields.h"

#include "support/notice.h"

// pos rests on the blank that ended a field, so the next search skips the whole run and trailing
// blanks add no empty field.
std::vector<std::string> RequestFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t pos = 0;
  for (;;) {
    size_t start = line.find_first_not_of(' ', pos);
    if (start == std::string::npos) break;
    size_t end = line.find(' ', start);
    if (end == std::string::npos) end = line.size();
    fields.push_back(line.substr(start, end - start));
    pos = end;
  }
  return fields;
}

// The size test comes first so that field[1] exists: "D." fails, "D.x" passes.
bool IsSpoolName(const std::string& field) {
  if (field.size() < 3 || field[1] != '.') return false;
  char c = field[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string TrimBlanks(const std::string& text) {
  size_t start = text.find_first_not_of(' ');
  // Without this return, substr would throw on text that is all blanks.
  if (start == std::string::npos) return "";
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

bool CheckRequestField(const std::string& field) {
  bool ok = !field.empty();
  std::string shown;
  // Unsigned, so bytes above 0x7F pass instead of comparing as negative. A tab is shown as ^I,
  // 0x7F as ^?.
  for (unsigned char c : field) {
    if (c <= ' ' || c == 0x7F) ok = false;
    if (c < ' ' || c == 0x7F) {
      shown += '^';
      shown += char(c == 0x7F ? '?' : c + '@');
    } else {
      shown += char(c);
    }
  }
  if (!ok) ErrorNotice("Name refused in a spool request: `" + shown + "'");
  return ok;
}
