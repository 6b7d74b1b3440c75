#include "win32/Shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "ClockWaits.h"
#include "HandleTable.h"
#include "MessageBoxQuestion.h"
#include "ProcessObject.h"
#include "Utf.h"
#include "win32/Dialogs.h"
#include "win32/Errors.h"
#include "win32/Files.h"
#include "win32/Messages.h"
#include "win32/Registry.h"
#include "win32/Unsupported.h"
#include "win32/UserInput.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// ---- Starting programs

// What ShellExecuteW returns for a started program: any value above 32.
constexpr INT_PTR kStarted = 42;

HINSTANCE Failed(int error) {
  SetLastError(static_cast<DWORD>(error));
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(error));
}

bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool EndsWithExe(const std::string& path) {
  if (path.size() < 4) return false;
  const std::wstring tail = orvex::win32::DecodeUtf8(path.substr(path.size() - 4));
  return EqualsIgnoringCase(tail, L".exe");
}

// The programs started and not yet ended; their reapers wait for them.
struct StartedPrograms {
  std::mutex mutex;
  std::condition_variable ended;
  int running = 0;
};

// Never destroyed: reapers may still run while the process exits.
StartedPrograms& TheStartedPrograms() {
  static auto* programs = new StartedPrograms;
  return *programs;
}

void Reap(pid_t pid, std::shared_ptr<orvex::win32::ProcessObject> process) {
  int status = 0;
  // ECHILD (children ignored by the process) ends the wait as well.
  int ended = 0;
  while ((ended = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  {
    auto lock = orvex::win32::LockWaits();
    process->ended = true;
    if (ended < 0) {
      // Reaped without us (the process ignores its children's ends): the
      // status is lost, and the program counts as failed.
      process->exitCode = 255;
    } else if (WIFSIGNALED(status)) {
      process->exitCode = 128 + static_cast<DWORD>(WTERMSIG(status));
    } else {
      process->exitCode = static_cast<DWORD>(WEXITSTATUS(status));
    }
    orvex::win32::NotifyWaiters();
  }
  StartedPrograms& programs = TheStartedPrograms();
  std::lock_guard<std::mutex> lock(programs.mutex);
  --programs.running;
  programs.ended.notify_all();
}

int StartError(int err) {
  switch (err) {
    case ENOENT:
      return SE_ERR_FNF;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return SE_ERR_PNF;
    case EACCES:
    case EPERM:
      return SE_ERR_ACCESSDENIED;
    case ENOMEM:
    case EAGAIN:
    case E2BIG:
      return SE_ERR_OOM;
    case ETXTBSY:
      return SE_ERR_SHARE;
    default:
      return ERROR_BAD_FORMAT;
  }
}

enum class FileKind { Missing, MissingFolder, Program, Folder, Document };

FileKind KindOf(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0)
    return errno == ENOTDIR ? FileKind::MissingFolder : FileKind::Missing;
  if (S_ISDIR(info.st_mode)) return FileKind::Folder;
  return ::access(path.c_str(), X_OK) == 0 ? FileKind::Program : FileKind::Document;
}

// The file that a path names, trying a ".exe" name without its extension.
std::string Existing(const std::string& path) {
  if (KindOf(path) == FileKind::Missing && EndsWithExe(path)) {
    const std::string bare = path.substr(0, path.size() - 4);
    if (KindOf(bare) != FileKind::Missing) return bare;
  }
  return path;
}

// A bare name through PATH: the first folder that holds a program of that name.
std::optional<std::string> FromSearchPath(const std::string& name) {
  const char* variable = std::getenv("PATH");
  const std::string folders = variable != nullptr ? variable : "/usr/local/bin:/usr/bin:/bin";
  std::size_t begin = 0;
  while (begin <= folders.size()) {
    std::size_t end = folders.find(':', begin);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end > begin ? folders.substr(begin, end - begin) : ".";
    const std::string candidate = Existing(folder + "/" + name);
    if (KindOf(candidate) == FileKind::Program) return candidate;
    begin = end + 1;
  }
  return std::nullopt;
}

// The file without the pair of double quotes a caller may put around it.
std::wstring Unquoted(std::wstring_view file) {
  if (file.size() >= 2 && file.front() == L'"' && file.back() == L'"')
    file = file.substr(1, file.size() - 2);
  return std::wstring(file);
}

// The environment of a started program: the host's, with the registry folder
// the host uses now. A host pointed at another registry folder (orvex
// --registry, a test's own folder) keeps its helpers on that folder too, so
// that what they change is what the host reads.
std::vector<std::string> StartedEnvironment() {
  static constexpr std::string_view kRegistryVariable = "ORVEX_REGISTRY_DIR=";
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (std::string_view(*entry).substr(0, kRegistryVariable.size()) != kRegistryVariable)
      entries.emplace_back(*entry);
  }
  entries.push_back(std::string(kRegistryVariable) + orvex::RegistryFolder().string());
  return entries;
}

class FileActions {
 public:
  FileActions() { ::posix_spawn_file_actions_init(&actions_); }
  ~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// ---- The file operation

int DeleteOne(LPCWSTR path) {
  // '*' and '?' are legal in file names here: a path that names an existing
  // file is that file. One that names none is no pattern either: the names
  // come from files and settings, and a stray '*' must not delete a folder's
  // worth of files. A folder is never deleted.
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return static_cast<int>(GetLastError());
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return ERROR_ACCESS_DENIED;
  if (!DeleteFileW(path)) return static_cast<int>(GetLastError());
  return 0;
}

// One file copied or moved to a file path or into an existing folder.
int CopyOrMoveOne(const SHFILEOPSTRUCTW& op) {
  const bool move = op.wFunc == FO_MOVE;
  const char* call = move ? "SHFileOperationW FO_MOVE" : "SHFileOperationW FO_COPY";
  LPCWSTR source = op.pFrom;
  if (source[std::wcslen(source) + 1] != L'\0') OrvexUnsupported(call, "more than one source");
  if (op.fFlags & FOF_MULTIDESTFILES) OrvexUnsupported(call, "FOF_MULTIDESTFILES");
  if (op.fFlags & FOF_RENAMEONCOLLISION) OrvexUnsupported(call, "FOF_RENAMEONCOLLISION");
  if (op.pTo == nullptr || op.pTo[0] == L'\0') return ERROR_INVALID_PARAMETER;
  // As for deleting: a name is a name, never a pattern, and no folder moves.
  const DWORD attributes = GetFileAttributesW(source);
  if (attributes == INVALID_FILE_ATTRIBUTES) return static_cast<int>(GetLastError());
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return ERROR_ACCESS_DENIED;
  std::wstring target = op.pTo;
  const DWORD targetAttributes = GetFileAttributesW(target.c_str());
  if (targetAttributes != INVALID_FILE_ATTRIBUTES && (targetAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    const std::wstring from = source;
    const std::size_t slash = from.find_last_of(L"\\/");
    target += L'/';
    target += slash == std::wstring::npos ? from : from.substr(slash + 1);
  } else {
    const fs::path parent = fs::path(orvex::win32::NativePath(target)).parent_path();
    std::error_code ec;
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
      // Without FOF_NOCONFIRMMKDIR the shell would ask, and FOF_NOCONFIRMATION
      // (always given here) answers its questions with yes.
      fs::create_directories(parent, ec);
      if (ec) return ERROR_PATH_NOT_FOUND;
    }
  }
  const BOOL done = move ? MoveFileExW(source, target.c_str(),
                                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)
                         : CopyFileW(source, target.c_str(), FALSE);
  return done ? 0 : static_cast<int>(GetLastError());
}

}  // namespace

int WINAPI SHFileOperationW(LPSHFILEOPSTRUCTW lpFileOp) {
  if (lpFileOp == nullptr) return ERROR_INVALID_PARAMETER;
  if (lpFileOp->wFunc != FO_DELETE && lpFileOp->wFunc != FO_COPY && lpFileOp->wFunc != FO_MOVE)
    OrvexUnsupported("SHFileOperationW", "FO_RENAME and other operations");
  if (lpFileOp->fFlags & FOF_ALLOWUNDO)
    OrvexUnsupported("SHFileOperationW", "FOF_ALLOWUNDO (the recycle bin)");
  // Without these the shell would ask the user, which this layer does not do.
  if (!(lpFileOp->fFlags & FOF_NOCONFIRMATION) || (lpFileOp->fFlags & FOF_CONFIRMMOUSE))
    OrvexUnsupported("SHFileOperationW", "asking the user to confirm");
  lpFileOp->fAnyOperationsAborted = FALSE;
  if (lpFileOp->pFrom == nullptr || lpFileOp->pFrom[0] == L'\0') return ERROR_INVALID_PARAMETER;
  if (lpFileOp->wFunc != FO_DELETE) return CopyOrMoveOne(*lpFileOp);
  for (LPCWSTR path = lpFileOp->pFrom; *path != L'\0'; path += std::wcslen(path) + 1) {
    if (const int error = DeleteOne(path)) return error;
  }
  return 0;
}

// ShellExecuteW and ShellExecuteExW; process receives the started program.
static HINSTANCE StartProgram(LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                              LPCWSTR lpDirectory,
                              std::shared_ptr<orvex::win32::ProcessObject>& process) {
  const std::wstring_view verb = lpOperation != nullptr ? lpOperation : L"";
  if (!verb.empty() && !EqualsIgnoringCase(verb, L"open") && !EqualsIgnoringCase(verb, L"runas"))
    OrvexUnsupported("ShellExecuteW", "a verb other than open and runas");
  const std::wstring file = Unquoted(lpFile != nullptr ? lpFile : L"");
  if (file.empty()) return Failed(SE_ERR_FNF);

  std::string program = orvex::win32::NativePath(file);
  if (program.find('/') == std::string::npos) {
    const std::optional<std::string> found = FromSearchPath(program);
    if (!found) return Failed(SE_ERR_FNF);
    program = *found;
  } else {
    program = Existing(program);
  }
  switch (KindOf(program)) {
    case FileKind::Missing: {
      // A missing program, or a folder on its way that is missing.
      const fs::path parent = fs::path(program).parent_path();
      std::error_code ec;
      return Failed(parent.empty() || fs::is_directory(parent, ec) ? SE_ERR_FNF : SE_ERR_PNF);
    }
    case FileKind::MissingFolder:
      return Failed(SE_ERR_PNF);
    // No program: a folder, or a file that cannot run (its execute bit lost,
    // a file system mounted without execution). Starting it fails as a start
    // that the system refuses; no application opens it here.
    case FileKind::Folder:
    case FileKind::Document:
      return Failed(SE_ERR_ACCESSDENIED);
    case FileKind::Program:
      break;
  }
  // The program path stays what it was for the caller, whatever folder the
  // program starts in.
  if (program.front() != '/') {
    std::error_code ec;
    const fs::path absolute = fs::absolute(program, ec);
    if (!ec) program = absolute.string();
  }

  FileActions actions;
  if (lpDirectory != nullptr && *lpDirectory != L'\0') {
    const std::string folder = orvex::win32::NativePath(lpDirectory);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return Failed(SE_ERR_PNF);
    ::posix_spawn_file_actions_addchdir_np(actions.get(), folder.c_str());
  }
  ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);

  std::vector<std::string> arguments{program};
  for (const std::wstring& argument :
       orvex::SplitCommandLine(lpParameters != nullptr ? lpParameters : L""))
    arguments.push_back(orvex::win32::EncodeUtf8(argument));
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  std::vector<std::string> environment = StartedEnvironment();
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  StartedPrograms& programs = TheStartedPrograms();
  pid_t pid = 0;
  {
    // Counted before the reaper can see it end.
    std::lock_guard<std::mutex> lock(programs.mutex);
    const int err =
        ::posix_spawn(&pid, program.c_str(), actions.get(), nullptr, argv.data(), envp.data());
    if (err != 0) return Failed(StartError(err));
    ++programs.running;
  }
  process = std::make_shared<orvex::win32::ProcessObject>();
  std::thread(Reap, pid, process).detach();
  return reinterpret_cast<HINSTANCE>(kStarted);
}

HINSTANCE WINAPI ShellExecuteW(HWND, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                               LPCWSTR lpDirectory, INT) {
  std::shared_ptr<orvex::win32::ProcessObject> process;
  return StartProgram(lpOperation, lpFile, lpParameters, lpDirectory, process);
}

BOOL WINAPI ShellExecuteExW(LPSHELLEXECUTEINFOW pExecInfo) {
  if (pExecInfo == nullptr || pExecInfo->cbSize != sizeof(SHELLEXECUTEINFOW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  constexpr ULONG kProvided = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  if ((pExecInfo->fMask & ~kProvided) != 0)
    OrvexUnsupported("ShellExecuteExW", "mask bits other than NOCLOSEPROCESS, NOASYNC, FLAG_NO_UI");
  if (pExecInfo->lpIDList != nullptr || pExecInfo->lpClass != nullptr)
    OrvexUnsupported("ShellExecuteExW", "an item id list or a file class");
  pExecInfo->hProcess = nullptr;
  std::shared_ptr<orvex::win32::ProcessObject> process;
  pExecInfo->hInstApp = StartProgram(pExecInfo->lpVerb, pExecInfo->lpFile,
                                     pExecInfo->lpParameters, pExecInfo->lpDirectory, process);
  if (process == nullptr) return FALSE;
  if ((pExecInfo->fMask & SEE_MASK_NOCLOSEPROCESS) != 0)
    pExecInfo->hProcess = orvex::win32::Handles().Add(process);
  return TRUE;
}

BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  const auto process = orvex::win32::Handles().Get<orvex::win32::ProcessObject>(hProcess);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (lpExitCode == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto lock = orvex::win32::LockWaits();
  *lpExitCode = process->exitCode;
  return TRUE;
}

int WINAPI SHMessageBoxCheckW(HWND, LPCWSTR pszText, LPCWSTR pszCaption, UINT uType, int iDefault,
                              LPCWSTR pszRegVal) {
  if (pszRegVal == nullptr || *pszRegVal == L'\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, orvex::kDontShowAgainKey, 0, KEY_QUERY_VALUE, &key) ==
      ERROR_SUCCESS) {
    DWORD type = REG_NONE;
    DWORD stored = 0;
    DWORD size = sizeof stored;
    const LONG read =
        RegQueryValueExW(key, pszRegVal, nullptr, &type, reinterpret_cast<LPBYTE>(&stored), &size);
    RegCloseKey(key);
    if (read == ERROR_SUCCESS && type == REG_DWORD && size == sizeof stored)
      return static_cast<int>(stored);
    if (read == ERROR_SUCCESS || read == ERROR_MORE_DATA) return iDefault;
  }

  orvex::UserQuestion question =
      orvex::win32::MessageBoxQuestion("SHMessageBoxCheckW", pszText, pszCaption, uType);
  question.kind = orvex::UserQuestionKind::MessageBoxCheck;
  const std::size_t buttons = question.choices.size();
  for (std::size_t i = 0; i < buttons; ++i)
    question.choices.push_back(question.choices[i] | orvex::kUserAnswerChecked);
  orvex::PumpPendingMessages();
  const int answer = orvex::AskUser(question);
  const int button = answer & ~orvex::kUserAnswerChecked;
  if ((answer & orvex::kUserAnswerChecked) != 0 && button != IDCANCEL) {
    const DWORD stored = static_cast<DWORD>(button);
    if (RegCreateKeyExW(HKEY_CURRENT_USER, orvex::kDontShowAgainKey, 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key,
                        nullptr) == ERROR_SUCCESS) {
      RegSetValueExW(key, pszRegVal, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored),
                     sizeof stored);
      RegCloseKey(key);
    }
  }
  return button;
}

namespace orvex {

std::vector<std::wstring> SplitCommandLine(std::wstring_view line) {
  std::vector<std::wstring> arguments;
  const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (true) {
    while (i < n && blank(line[i])) ++i;
    if (i == n) break;
    std::wstring argument;
    bool quoted = false;
    while (i < n && (quoted || !blank(line[i]))) {
      std::size_t backslashes = 0;
      while (i + backslashes < n && line[i + backslashes] == L'\\') ++backslashes;
      if (i + backslashes < n && line[i + backslashes] == L'"') {
        argument.append(backslashes / 2, L'\\');
        i += backslashes;
        if (backslashes % 2 == 1) {
          argument += L'"';
          ++i;
        } else if (quoted && i + 1 < n && line[i + 1] == L'"') {
          argument += L'"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else if (backslashes > 0) {
        argument.append(backslashes, L'\\');
        i += backslashes;
      } else {
        argument += line[i++];
      }
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

void WaitForStartedPrograms() {
  StartedPrograms& programs = TheStartedPrograms();
  std::unique_lock<std::mutex> lock(programs.mutex);
  programs.ended.wait(lock, [&] { return programs.running == 0; });
}

}  // namespace orvex

BOOL WINAPI PathIsUNCW(LPCWSTR pszPath) {
  if (pszPath == nullptr) return FALSE;
  // "\\server\share" and "\\?\UNC\...", not the long-path prefix of a local one.
  if (pszPath[0] != L'\\' || pszPath[1] != L'\\') return FALSE;
  if (pszPath[2] == L'?') return std::wcsncmp(pszPath + 2, L"?\\UNC\\", 6) == 0 ? TRUE : FALSE;
  return TRUE;
}
