/*
 * Reads small text files that name a toolbar file id and its groups, and keeps the open ones in
 * one list for the whole process. FileOpen parses outside the lock and then adds the entry; the
 * other calls look the file up by id and read or change its groups. One mutex guards the list, and
 * results are returned as copies, so no pointer into it leaves the lock. Failures come back as a
 * nil id, an empty string, zero or false.
 */
#include "COrvexUiFile.h"

#include "HostText.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Group {
  UUID id{};
  std::wstring name;
  bool shown = false;
};

struct ToolbarFile {
  UUID id{};
  std::wstring path;
  std::vector<Group> groups;
};

struct OpenFiles {
  std::mutex mutex;
  std::vector<ToolbarFile> files;
};

OpenFiles& Files() {
  static OpenFiles files;
  return files;
}

bool IsNil(const UUID& id) { return id == UUID(); }

// The path as compared: '\' as '/', "." and ".." steps resolved.
std::wstring Normal(const wchar_t* path) {
  // The work is purely on the text: a relative and an absolute path to the same file stay
  // different, and so do names that differ in case.
  std::wstring text = path != nullptr ? path : L"";
  for (wchar_t& c : text) {
    if (c == L'\\') c = L'/';
  }
  return std::filesystem::path(text).lexically_normal().wstring();
}

std::wstring NameOf(const std::wstring& normal) {
  return std::filesystem::path(normal).filename().wstring();
}

// The pointer aims into the vector, so it holds only while the caller keeps the mutex; an open or
// close may move the entries.
ToolbarFile* Find(OpenFiles& files, const UUID& id) {
  for (ToolbarFile& file : files.files) {
    if (file.id == id) return &file;
  }
  return nullptr;
}

Group* FindGroup(ToolbarFile* file, const UUID& id) {
  // Null is accepted so that the result of Find can be passed straight in.
  if (file == nullptr) return nullptr;
  for (Group& group : file->groups) {
    if (group.id == id) return &group;
  }
  return nullptr;
}

// A "{...}" id; false for anything else or the nil id.
bool ReadId(std::wistringstream& line, UUID& id) {
  std::wstring word;
  // 38 characters are the 36 of a written UUID plus the two braces.
  if (!(line >> word) || word.size() != 38 || word.front() != L'{' || word.back() != L'}')
    return false;
  std::wstring inner = word.substr(1, 36);
  return UuidFromStringW(reinterpret_cast<RPC_WSTR>(inner.data()), &id) == RPC_S_OK && !IsNil(id);
}

// The file read into `file`; false when it is not of the form.
bool Parse(const std::string& bytes, ToolbarFile& file) {
  // The first line that is neither blank nor starts with # must be "orvex-toolbar-file 1". One
  // "file" line and any number of "group" lines follow, in any order. On failure `file` may be
  // partly filled, and FileOpen drops it.
  std::wistringstream lines(orvex_host::FromUtf8(bytes));
  std::wstring text;
  bool header = false;
  bool has_id = false;
  while (std::getline(lines, text)) {
    // getline cuts at the line feed, so a CRLF file leaves a carriage return at the end of each
    // line.
    if (!text.empty() && text.back() == L'\r') text.pop_back();
    std::wistringstream line(text);
    std::wstring keyword;
    if (!(line >> keyword) || keyword[0] == L'#') continue;
    if (!header) {
      int version = 0;
      if (keyword != L"orvex-toolbar-file" || !(line >> version) || version != 1) return false;
      header = true;
    } else if (keyword == L"file") {
      if (has_id || !ReadId(line, file.id)) return false;
      has_id = true;
    } else if (keyword == L"group") {
      Group group;
      if (!ReadId(line, group.id) || FindGroup(&file, group.id) != nullptr) return false;
      line >> std::ws;
      if (line.get() != L'"') return false;
      // Reading up to the closing quote stops before the end of the line; reaching the end means
      // the quote is missing. "Draw" in quotes is taken, an opening quote followed by Draw alone
      // is refused.
      if (!std::getline(line, group.name, L'"') || line.eof()) return false;
      file.groups.push_back(group);
    } else {
      return false;
    }
    std::wstring rest;
    // Any word left after a complete entry makes the whole file invalid.
    if (line >> rest) return false;
  }
  return header && has_id;
}

}  // namespace

CString COrvexUiFile::FileName(const UUID& file_id) {
  OpenFiles& files = Files();
  std::lock_guard<std::mutex> lock(files.mutex);
  const ToolbarFile* file = Find(files, file_id);
  return file != nullptr ? CString(file->path.c_str()) : CString();
}

bool COrvexUiFile::FileIsOpen(const wchar_t* path, bool name_only) {
  const std::wstring wanted = Normal(path);
  if (wanted.empty()) return false;
  OpenFiles& files = Files();
  std::lock_guard<std::mutex> lock(files.mutex);
  for (const ToolbarFile& file : files.files) {
    const std::wstring open = Normal(file.path.c_str());
    // With name_only just the last path part counts, so a file open from one folder matches the
    // same name in another.
    if (name_only ? NameOf(open) == NameOf(wanted) : open == wanted) return true;
  }
  return false;
}

UUID COrvexUiFile::FileOpen(const wchar_t* path) {
  if (path == nullptr || *path == L'\0') return UUID();
  const std::wstring wanted = Normal(path);
  {
    OpenFiles& files = Files();
    std::lock_guard<std::mutex> lock(files.mutex);
    for (const ToolbarFile& file : files.files) {
      // A path that is already open gives its existing id, and the file is not read again.
      if (Normal(file.path.c_str()) == wanted) return file.id;
    }
  }
  CFile input;
  if (!input.Open(path, CFile::modeRead | CFile::shareDenyNone)) return UUID();
  // A toolbar file is a few lines; anything larger is not one.
  constexpr ULONGLONG kLargest = 1 << 20;
  const ULONGLONG length = input.GetLength();
  // Checked before the buffer is allocated; exactly 1,048,576 bytes still pass.
  if (length > kLargest) return UUID();
  std::string bytes(static_cast<std::size_t>(length), '\0');
  if (input.Read(bytes.data(), static_cast<UINT>(length)) != length) return UUID();
  ToolbarFile file;
  file.path = path;
  if (!Parse(bytes, file)) return UUID();
  OpenFiles& files = Files();
  std::lock_guard<std::mutex> lock(files.mutex);
  // The lock was released while reading, so another call may have added this id meanwhile. The
  // same id under another path is refused too.
  if (Find(files, file.id) != nullptr) return UUID();
  files.files.push_back(std::move(file));
  return files.files.back().id;
}

bool COrvexUiFile::FileClose(const UUID& file_id) {
  OpenFiles& files = Files();
  std::lock_guard<std::mutex> lock(files.mutex);
  for (auto it = files.files.begin(); it != files.files.end(); ++it) {
    if (it->id == file_id) {
      files.files.erase(it);
      return true;
    }
  }
  return false;
}

UUID COrvexUiFile::GroupID(const UUID& file_id, int index) {
  OpenFiles& files = Files();
  std::lock_guard<std::mutex> lock(files.mutex);
  const ToolbarFile* file = Find(files, file_id);
  // Indexes count from 0 in the order of the "group" lines; one outside the range gives the nil
  // id.
  if (file == nullptr || index < 0 || index >= static_cast<int>(file->groups.size())) return UUID();
  return file->groups[static_cast<std::size_t>(index)].id;
}

int COrvexUiFile::GroupCount(const UUID& file_id) {
  OpenFiles& files = Files();
  std::lock_guard<std::mutex> lock(files.mutex);
  const ToolbarFile* file = Find(files, file_id);
  return file != nullptr ? static_cast<int>(file->groups.size()) : 0;
}

CString COrvexUiFile::GroupName(const UUID& file_id, const UUID& group_id) {
  OpenFiles& files = Files();
  std::lock_guard<std::mutex> lock(files.mutex);
  const Group* group = FindGroup(Find(files, file_id), group_id);
  // An empty result means an unknown file or group, or a group whose name is empty.
  return group != nullptr ? CString(group->name.c_str()) : CString();
}

bool COrvexUiFile::GroupShow(const UUID& file_id, const UUID& group_id, bool show) {
  OpenFiles& files = Files();
  std::lock_guard<std::mutex> lock(files.mutex);
  Group* group = FindGroup(Find(files, file_id), group_id);
  if (group == nullptr) return false;
  group->shown = show;
  return true;
}

bool COrvexUiFile::IsGroupVisible(const UUID& file_id, const UUID& group_id) {
  OpenFiles& files = Files();
  std::lock_guard<std::mutex> lock(files.mutex);
  const Group* group = FindGroup(Find(files, file_id), group_id);
  return group != nullptr && group->shown;
}

int COrvexUiFile::FileCount() {
  OpenFiles& files = Files();
  std::lock_guard<std::mutex> lock(files.mutex);
  return static_cast<int>(files.files.size());
}

void COrvexUiFile::CloseAll() {
  OpenFiles& files = Files();
  std::lock_guard<std::mutex> lock(files.mutex);
  files.files.clear();
}
