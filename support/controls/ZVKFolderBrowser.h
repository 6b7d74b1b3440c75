#pragma once

// The shell's folder dialog with a status line that shows the full path of
// the selection; answers the chosen folder.

#include <afx.h>

// The desktop, the only root the platform's folder dialog offers.
constexpr int kZVKFolderRootDesktop = 0x0000;

class ZVKFolderBrowser {
 public:
  // The title is shown above the folders; null leaves it empty.
  ZVKFolderBrowser(HWND owner, const wchar_t* title);

  // Runs the dialog with the initial folder selected (null or empty: none)
  // under the given root. False when the person cancels (or the root is one
  // the platform cannot offer, said on stderr); true when a folder was chosen
  // and it has a path or at least a display name.
  bool Browse(const wchar_t* initialFolder, int rootFolder, UINT flags);
  const wchar_t* GetPath() const { return m_path; }
  const wchar_t* GetDisplayName() const { return m_displayName; }

  wchar_t m_title[MAX_PATH];
  wchar_t m_displayName[MAX_PATH];
  wchar_t m_path[MAX_PATH];
  HWND m_owner = nullptr;
  // The dialog's folder tree; the platform's dialog has none, so it stays null.
  HWND m_treeView = nullptr;

 private:
  static int CALLBACK Callback(HWND hwnd, UINT message, LPARAM lParam, LPARAM data);

  const wchar_t* m_initialFolder = nullptr;
};
