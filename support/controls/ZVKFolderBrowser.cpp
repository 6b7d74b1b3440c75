/*
 * Runs the shell's modal folder dialog and keeps the chosen path and name in fixed buffers inside
 * the object. Browse passes the object through the dialog's user data, and the static callback
 * uses it to preselect a folder and to refresh the buffers and status line as the selection moves.
 */
#include "ZVKFolderBrowser.h"

#include <cstdio>
#include <cwchar>

#include "win32/FileDialogs.h"

// Longer titles are cut to MAX_PATH - 1 characters; wcsncpy adds no terminator when it fills its
// count, hence the explicit one.
ZVKFolderBrowser::ZVKFolderBrowser(HWND owner, const wchar_t* title) : m_owner(owner) {
  m_title[0] = 0;
  if (title != nullptr) {
    std::wcsncpy(m_title, title, MAX_PATH - 1);
    m_title[MAX_PATH - 1] = 0;
  }
  m_displayName[0] = 0;
  m_path[0] = 0;
}

// The initial folder is borrowed for the length of the call. The callback also writes the buffers
// while the person browses, so take the results only after true.
bool ZVKFolderBrowser::Browse(const wchar_t* initialFolder, int rootFolder, UINT flags) {
  if (rootFolder != kZVKFolderRootDesktop) {
    // Special folders other than the desktop have no item lists here.
    std::fprintf(stderr, "ZVKFolderBrowser: root folder %d is not available, only the desktop\n",
                 rootFolder);
    return false;
  }
  m_initialFolder = initialFolder;
  BROWSEINFOW info{};
  info.hwndOwner = m_owner;
  info.pidlRoot = nullptr;  // the desktop
  info.pszDisplayName = m_displayName;
  info.lpszTitle = m_title;
  info.ulFlags = flags | BIF_STATUSTEXT;
  info.lpfn = &ZVKFolderBrowser::Callback;
  info.lParam = reinterpret_cast<LPARAM>(this);
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  m_initialFolder = nullptr;
  if (chosen == nullptr) return false;
  const bool hasPath = SHGetPathFromIDListW(chosen, m_path) != FALSE;
  if (!hasPath) m_path[0] = 0;
  // The caller owns the item list the dialog returns.
  ILFree(chosen);
  return hasPath || m_displayName[0] != 0;
}

int CALLBACK ZVKFolderBrowser::Callback(HWND hwnd, UINT message, LPARAM lParam, LPARAM data) {
  auto* self = reinterpret_cast<ZVKFolderBrowser*>(data);
  if (message == BFFM_INITIALIZED) {
    // TRUE tells the dialog that the selection is a path string, not an item list.
    if (self->m_initialFolder != nullptr && self->m_initialFolder[0] != 0)
      ::SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(self->m_initialFolder));
    self->m_treeView = nullptr;  // the platform's dialog shows no folder tree
  } else if (message == BFFM_SELCHANGED) {
    const auto item = reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam);
    if (!SHGetPathFromIDListW(item, self->m_path)) self->m_path[0] = 0;
    // Without a folder tree the display name is the folder's last component.
    const wchar_t* name = self->m_path;
    // Keeps the part after the last separator of either kind: "C:\Music\Loops" gives "Loops".
    for (const wchar_t* p = self->m_path; *p != 0; ++p)
      if (*p == L'/' || *p == L'\\') name = p + 1;
    std::wcsncpy(self->m_displayName, name, MAX_PATH - 1);
    self->m_displayName[MAX_PATH - 1] = 0;
    ::SendMessageW(hwnd, BFFM_SETSTATUSTEXTW, 0,
                   reinterpret_cast<LPARAM>(self->m_path[0] != 0 ? self->m_path : self->m_displayName));
  }
  return 0;
}
