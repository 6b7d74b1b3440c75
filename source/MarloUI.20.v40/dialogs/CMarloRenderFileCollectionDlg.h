#pragma once

// "Files To Render": the batch list of model files, edited in place with a
// button bar above it. Only the usable files of the list are shown; Render
// stores the lines as shown (each once, without regard to case), which drops
// the hidden ones.

#include <windows.h>

#include "controls/CMarloFileListBox.h"
#include "controls/CMarloListBoxExBuddy.h"
#include "dialogs/CMarloDialog.h"

class CMarloRenderFileCollection;

class CMarloRenderFileCollectionDlg : public CMarloDialog {
 public:
  static constexpr UINT kTemplateId = 14097;
  static constexpr int kToolBar = 1260;
  static constexpr int kFileList = 1261;

  // The collection is edited on Render only; not owned.
  CMarloRenderFileCollectionDlg(CMarloRenderFileCollection* collection, CWnd* parent);
  ~CMarloRenderFileCollectionDlg() override;

  void ShowHelp() override;

  CMarloFileListBox& FileList() { return m_fileList; }
  CMarloListBoxExBuddy& ToolBar() { return m_toolBar; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CMarloFileListBox m_fileList;
  CMarloListBoxExBuddy m_toolBar;
  CMarloRenderFileCollection* m_collection;
};
