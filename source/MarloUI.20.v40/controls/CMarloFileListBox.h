#pragma once

// The list of model files in the "Files To Render" dialog: an editable list
// whose browse button opens the file dialog for a model file.

#include "CListBoxEx.h"

class CMarloFileListBox : public CZVKDirectoryListBox {
 public:
  CMarloFileListBox() = default;
  ~CMarloFileListBox() override = default;

  // The file dialog, starting at the item's text, for an existing model
  // file; the chosen path goes into the editor when it is shown.
  void OnBrowse(int item) override;
};
