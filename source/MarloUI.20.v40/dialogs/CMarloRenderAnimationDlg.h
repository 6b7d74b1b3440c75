#pragma once

// The render-animation dialog: shows and edits the active document's render
// settings. Apply writes every control into the settings inside one undo
// record; Render Animation checks the free disk space, applies and ends the
// dialog with IDOK, after which the caller starts the render; Close leaves
// without writing.

#include <afx.h>
#include <windows.h>

#include <vector>

#include "CZVKStaticDialogLinks.h"
#include "CZVKString.h"
#include "controls/CMarloNumberEdits.h"
#include "dialogs/CMarloDialog.h"

namespace Marlo2SDK {
class IMarloAnimationProperties;
}

class CMarloRenderAnimationDlg : public CMarloDialog {
 public:
  static constexpr UINT kTemplateId = 128;

  explicit CMarloRenderAnimationDlg(CWnd* parent);
  ~CMarloRenderAnimationDlg() override;

  // Runs the checks of Apply and writes every setting; true on success. A
  // failed check shows why and leaves the dialog open. Besides the checks of
  // the MPG rate and the renderer's image type, Apply refuses, before writing
  // anything, the settings the render would refuse (shared/MarloRenderChecks.h):
  // a name or folder that cannot stand in a script or name files in the
  // folder, a folder that is not a full path, an unknown image type.
  bool ApplySettings();

  void ShowHelp() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  afx_msg LRESULT OnNumberEditChanged(WPARAM wParam, LPARAM lParam);
  afx_msg void OnVideoTypeChosen();
  afx_msg void OnResolutionChosen();
  afx_msg void OnSpeedChosen();
  afx_msg void OnRendererChosen();
  afx_msg void OnViewportChosen();
  afx_msg void OnSameAsModelFile();
  afx_msg void OnAllFrames();
  afx_msg void OnRangeFrames();
  afx_msg void OnListFrames();
  afx_msg void OnApply();
  afx_msg void OnRenderAnimation();
  afx_msg void OnBrowse();
  afx_msg void OnCompressionOptions();
  afx_msg void OnCreateVideo();
  afx_msg void OnChange();
  afx_msg void OnFolderOrNameLeft();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // The opening steps.
  void FillInputGroup(Marlo2SDK::IMarloAnimationProperties& settings, bool withDocument);
  void FillOutputGroup(Marlo2SDK::IMarloAnimationProperties& settings);
  void FillFramesGroup(Marlo2SDK::IMarloAnimationProperties& settings);
  void FillFileGroup(Marlo2SDK::IMarloAnimationProperties& settings);

  // Enables Apply and runs the enabling rules, as every change does.
  void Changed();
  void ApplyEnablingRules();

  // The speed list's entry or text as an integer; the stored rate when that
  // reads 0 or less.
  int Speed() const;
  // Shows a rate: the list entry of 15, 25 or 30, else the number typed in.
  void ShowSpeed(int rate);
  // length = frames / speed, frames = length × speed.
  void UpdateLengthFromFrames();
  void UpdateFramesFromLength();
  // The last frame's limits and the all-frames caption follow the number of
  // frames.
  void FramesCountChanged();
  void SetSizeFromChosenViewport();

  // Image types of a renderer (nil: viewport capture), upper case.
  std::vector<CZVKString> ImageTypesOf(const GUID& renderer);
  void FillImageTypes(const GUID& renderer);
  // Selects the list's entry of the type without regard to case; none when
  // the list lacks it.
  void SelectImageType(const CZVKString& type);
  bool ImageTypeSuitsRenderer() const;
  // The text that names the first setting the render would refuse
  // (MarloRefusedRenderSetting on what Apply would write); 0 when none.
  UINT RefusedSettingText() const;
  // The codec line; with the codec dialog it shows it first. False while no
  // video is wanted or when the codec dialog failed.
  bool UpdateCodecLine(bool withCodecDialog);

  // The selected entry's id, nil without one or without item data.
  static GUID SelectedId(const CComboBox& list, bool* hasId = nullptr);
  static CZVKString WindowTextOf(const CWnd& window);
  CZVKString ModelFolder() const;
  CZVKString ChosenImageType() const;
  void FreeItemData(CComboBox& list);

  CMarloIntegerNumberEdit m_startTick;
  CMarloIntegerNumberEdit m_stopTick;
  CButton m_loopable;
  CComboBox m_viewports;
  CComboBox m_renderers;
  CMarloIntegerNumberEdit m_frameDelay;
  CComboBox m_resolutions;
  CMarloIntegerNumberEdit m_width;
  CMarloIntegerNumberEdit m_height;
  CMarloIntegerNumberEdit m_framesToRender;
  CMarloIntegerNumberEdit m_length;
  CComboBox m_speeds;
  CZVKStaticDialogLinks m_leftBracket;
  CZVKStaticDialogLinks m_rightBracket;
  CButton m_allFrames;
  CButton m_rangeFrames;
  CButton m_listFrames;
  CMarloIntegerNumberEdit m_firstFrame;
  CMarloIntegerNumberEdit m_lastFrame;
  CEdit m_frameList;
  CButton m_sameAsModelFile;
  CButton m_otherFolder;
  CEdit m_folder;
  CButton m_browse;
  CEdit m_name;
  CComboBox m_imageTypes;
  CMarloIntegerNumberEdit m_frameSuffix;
  CButton m_overwrite;
  CButton m_createVideo;
  CButton m_deleteFrames;
  CComboBox m_videoTypes;
  CButton m_compressionOptions;
  CStatic m_codecLine;
  CButton m_apply;
};

// A render output folder as the render settings keep it: without one trailing
// separator ('\' or '/'); a lone root keeps it, since an empty folder means
// the default folder instead.
CZVKString MarloRenderFolderWithoutSeparator(const wchar_t* folder);

