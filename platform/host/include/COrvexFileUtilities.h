#pragma once

// Folders the host knows: the active model's folder and the user's documents
// folder.

#include <afx.h>
#include <win32/OrvexExport.h>

class ORVEX_EXPORT COrvexFileUtilities {
 public:
  // The folder of the active document's model file, in full: a model named
  // without a folder or with a relative one lies in the current folder. Empty
  // (false) when it has no file.
  static bool ModelFolder(CString& folder);
  // $HOME/Documents (or $HOME when that folder does not exist).
  static bool GetMyDocumentsFolder(CString& folder);
};
