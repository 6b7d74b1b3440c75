/*
 * Keeps files in a doubly linked list that owns its entries, filled by a recursive folder search,
 * by a block of dropped names or by single calls of Add. New entries go to the tail, and Next
 * walks from the tail to the head through one shared position. Both filling constructors set that
 * position at their end; after later calls of Add, ResetIteration must run for the walk to include
 * the new entries. Remove keeps links and position valid, so entries may go during a walk.
 */
#include "report/CZVKFileCollection.h"

#include <cstring>
#include <cwchar>

#include "CZVKString.h"
#include "report/ZVKReportFiles.h"

namespace {

CString FileNameOf(const CString& path) { return ZVKGetFileName(path.GetString()); }

}  // namespace

CZVKFileCollection::CZVKFileCollection(const wchar_t* folder, const wchar_t* pattern,
                                       bool keepData, bool recurse)
    : m_keepData(keepData) {
  Search(CString(folder != nullptr ? folder : L""), pattern != nullptr ? pattern : L"*", recurse);
  ResetIteration();
}

CZVKFileCollection::CZVKFileCollection(const DROPFILES* dropped, bool keepData)
    : m_keepData(keepData) {
  if (dropped != nullptr) {
    // pFiles is the distance in bytes from the start of the block to the first name. The names
    // follow each other, each with its terminator, and an empty name ends the list.
    const char* names = reinterpret_cast<const char*>(dropped) + dropped->pFiles;
    if (dropped->fWide) {
      for (auto* name = reinterpret_cast<const wchar_t*>(names); *name != 0;
           name += std::wcslen(name) + 1)
        Add(name);
    } else {
      for (const char* name = names; *name != 0; name += std::strlen(name) + 1)
        Add(CZVKString(name).AsWide());
    }
  }
  ResetIteration();
}

CZVKFileCollection::~CZVKFileCollection() {
  while (m_first != nullptr) {
    CZVKFileCollectionEntry* next = m_first->next;
    delete m_first;
    m_first = next;
  }
}

void CZVKFileCollection::Search(const CString& folder, const wchar_t* pattern, bool recurse) {
  CString base = folder;
  // An empty folder becomes "\", the root of the current drive.
  if (base.IsEmpty() || (base[base.GetLength() - 1] != L'\\' && base[base.GetLength() - 1] != L'/'))
    base += L'\\';
  WIN32_FIND_DATAW data;
  // Lists everything, because the pattern applies to files alone: a subfolder is searched whatever
  // its name.
  HANDLE find = FindFirstFileW((base + L"*.*").GetString(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const bool folderEntry = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (folderEntry) {
      // Following "." or ".." would search the same folders again without end.
      if (recurse && std::wcscmp(data.cFileName, L".") != 0 &&
          std::wcscmp(data.cFileName, L"..") != 0)
        Search(base + data.cFileName, pattern, recurse);
    } else if (ZVKWildcardMatch(pattern, data.cFileName)) {
      // The find data is already at hand, so Add stores it whatever the keep-data flag says and
      // need not look the file up.
      Add((base + data.cFileName).GetString(), &data);
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
}

bool CZVKFileCollection::Add(const wchar_t* path, const WIN32_FIND_DATAW* data) {
  auto* entry = new CZVKFileCollectionEntry;
  entry->path = path != nullptr ? path : L"";
  if (data != nullptr) {
    entry->data = *data;
  } else if (m_keepData) {
    HANDLE find = FindFirstFileW(entry->path.GetString(), &entry->data);
    // The entry is not linked yet, so deleting it leaves the list as it was.
    if (find == INVALID_HANDLE_VALUE) {
      delete entry;
      return false;
    }
    FindClose(find);
  }
  // Appends at the tail; in an empty list the entry becomes the head too.
  entry->previous = m_last;
  if (m_last != nullptr) m_last->next = entry;
  else m_first = entry;
  m_last = entry;
  return true;
}

void CZVKFileCollection::Remove(CZVKFileCollectionEntry* entry) {
  if (entry == nullptr) return;
  if (entry->previous != nullptr) entry->previous->next = entry->next;
  else m_first = entry->next;
  if (entry->next != nullptr) entry->next->previous = entry->previous;
  else m_last = entry->previous;
  // Steps the way Next walks, so a walk goes on with the entry it would have reached next and
  // never holds a freed one.
  if (m_position == entry) m_position = entry->previous;
  delete entry;
}

bool CZVKFileCollection::Remove(const wchar_t* path) {
  for (CZVKFileCollectionEntry* e = m_first; e != nullptr; e = e->next) {
    if (e->path.CompareNoCase(path) == 0) {
      Remove(e);
      return true;
    }
  }
  return false;
}

void CZVKFileCollection::RemoveDuplicates() {
  // Only entries behind e are removed, so e and its previous link stay valid. The paths a\x.txt,
  // b\X.TXT and c\y.txt leave the first and the third.
  for (CZVKFileCollectionEntry* e = m_last; e != nullptr; e = e->previous) {
    const CString name = FileNameOf(e->path);
    for (CZVKFileCollectionEntry* later = e->next; later != nullptr;) {
      // Read before Remove frees the entry.
      CZVKFileCollectionEntry* following = later->next;
      if (FileNameOf(later->path).CompareNoCase(name.GetString()) == 0) Remove(later);
      later = following;
    }
  }
}

int CZVKFileCollection::Count() const {
  int count = 0;
  for (CZVKFileCollectionEntry* e = m_first; e != nullptr; e = e->next) ++count;
  return count;
}

double CZVKFileCollection::TotalSizeMiB() const {
  double total = 0;
  // Entries without find data add 0. A single file of 1572864 bytes gives 1.5.
  for (CZVKFileCollectionEntry* e = m_first; e != nullptr; e = e->next) total += e->data.nFileSizeLow;
  return total / (1024.0 * 1024.0);
}

bool CZVKFileCollection::Oldest(CString& path) const {
  const CZVKFileCollectionEntry* oldest = nullptr;
  // The strict comparison keeps the entry added first when times are equal.
  for (CZVKFileCollectionEntry* e = m_first; e != nullptr; e = e->next)
    if (oldest == nullptr || CompareFileTime(&e->data.ftLastWriteTime, &oldest->data.ftLastWriteTime) < 0)
      oldest = e;
  if (oldest == nullptr) return false;
  path = oldest->path;
  return true;
}

bool CZVKFileCollection::Next(CString& path) {
  if (m_position == nullptr) {
    path.Empty();
    return false;
  }
  path = m_position->path;
  m_position = m_position->previous;
  return !path.IsEmpty();
}

bool CZVKFileCollection::Next(wchar_t* buffer) {
  CString path;
  // Tested before the walk moves, so at the end the buffer stays untouched, whereas the CString
  // form empties its path.
  if (m_position == nullptr) return false;
  Next(path);
  std::wcsncpy(buffer, path.GetString(), MAX_PATH - 1);
  // wcsncpy writes no terminator when the path fills the whole count, so longer paths are cut to
  // MAX_PATH - 1 characters.
  buffer[MAX_PATH - 1] = 0;
  return true;
}

bool CZVKFileCollection::Next(char* buffer) {
  CString path;
  if (m_position == nullptr) return false;
  Next(path);
  const CZVKString text(path.GetString());
  std::strncpy(buffer, text.AsNarrow(), MAX_PATH - 1);
  // The same cut as in the wide form, here counted in bytes.
  buffer[MAX_PATH - 1] = 0;
  return true;
}
