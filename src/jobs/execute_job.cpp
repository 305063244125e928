// A remote-execution job from the command text the user typed: the command
// word with its options, the arguments, and the files the redirection words
// name ("<!" standard input, "!" another input file, ">" the output).
#include <cctype>
#include <cstring>

#include "config/session.h"
#include "jobs/jobs.h"
#include "jobs/local_path_internal.h"
#include "jobs/request_fields.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "spool/spool.h"
#include "support/notice.h"

namespace {

bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
  return true;
}

// Whether the systems file has the name as a first field (compared exactly),
// comment and empty lines skipped.
bool ListedSystem(const std::string& name) {
  FilePtr file = DosOpenPtr(gState.paths.systemsFile, "r");
  if (!file) return false;
  char piece[256];
  while (std::fgets(piece, sizeof piece, file.get())) {
    if (piece[0] == '#') continue;
    std::string first(piece, std::strcspn(piece, " \t\r\n"));
    if (!first.empty() && first == name) return true;
  }
  return false;
}

void RemoveFirstWord(std::vector<std::string>& words, const std::string& word) {
  for (auto it = words.begin(); it != words.end(); ++it) {
    if (SameNoCase(*it, word)) {
      words.erase(it);
      return;
    }
  }
}

// Resolves a file name of the command for the job; false after a notice.
bool ResolveJobFile(const std::string& name, std::string& path, bool mustExist) {
  if (name.empty()) {
    ErrorNotice(Centred("File Does not Exist"));
    return false;
  }
  std::string base;
  LocalPathResult found = ResolveLocalPathIn(name, path, base);
  if (found == LocalPathResult::NoHome) {
    ErrorNotice(Centred("Cannot Find Path in\nPassword File"));
    return false;
  }
  if (mustExist && found == LocalPathResult::Missing) {
    ErrorNotice(Centred("File Does not Exist"));
    return false;
  }
  return CheckRequestPath(path, base) && CheckRequestField(path);
}

// The output word ">name": which system receives the file, and which file.
bool ResolveOutput(const std::string& name, RemoteFile& file) {
  file.role = RemoteFileRole::Output;
  file.outputSystem = gState.config.site;
  std::string fileName = name;
  size_t bang = name.find('!');
  if (bang == 0) {
    fileName = name.substr(1);
  } else if (bang != std::string::npos) {
    std::string system = name.substr(0, bang);
    if (!ListedSystem(system)) {
      ErrorNotice(Centred("System >" + system + "< Not Found\nin Systems File"));
      return false;
    }
    file.outputSystem = system;
    fileName = name.substr(bang + 1);
  }
  if (!ResolveJobFile(fileName, file.path, false)) return false;
  if (DosExists(file.path) && !AskOverwrite(file.path)) return false;
  return true;
}

}  // namespace

ExecuteResult WriteExecuteJob(const std::string& system, const std::string& command) {
  std::vector<std::string> words = RequestFields(command);
  if (words.empty()) return ExecuteResult::Empty;

  // The command word and its options, then the other words.
  RemoteExecutionJob job;
  std::vector<std::string> arguments;
  bool trailing = command.back() == ' ';
  if (words.size() == 1 && !trailing) {
    arguments.push_back(words[0]);
  } else {
    job.commandPart = words[0] + " ";
    for (size_t i = 1; i < words.size(); ++i) {
      if (words[i][0] == '-')
        job.commandPart += words[i] + " ";
      else
        arguments.push_back(words[i]);
    }
  }

  std::vector<std::string> kept = arguments;
  for (const std::string& word : arguments) {
    RemoteFile file;
    if (word.size() > 2 && word.rfind("<!", 0) == 0) {
      file.role = RemoteFileRole::StandardInput;
      if (!ResolveJobFile(word.substr(2), file.path, true)) return ExecuteResult::Stopped;
      RemoveFirstWord(kept, word);
    } else if (word.size() > 1 && word[0] == '!') {
      file.role = RemoteFileRole::Input;
      if (!ResolveJobFile(word.substr(1), file.path, true)) return ExecuteResult::Stopped;
    } else if (word.size() > 1 && word[0] == '>') {
      RemoveFirstWord(kept, word);
      if (!ResolveOutput(word.substr(1), file)) return ExecuteResult::Stopped;
    } else {
      continue;
    }
    job.files.push_back(file);
  }
  for (const std::string& word : kept) job.argumentPart += word + " ";

  uint16_t number = 0;
  if (!DrawSequenceNumber(number)) return ExecuteResult::FileFailed;
  return WriteRemoteExecutionJob(system, number, job) ? ExecuteResult::Written
                                                      : ExecuteResult::FileFailed;
}
