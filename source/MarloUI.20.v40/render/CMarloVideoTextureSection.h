#pragma once

// The video texture's section in the kit's content editor (template 14070):
// the video or picture file (typed, chosen or dropped), a preview of the
// current frame with the picture's size and the file's size, the frame
// number within the texture's frame range, and the transparent colour with
// its tolerance.
//
// The texture makes the section in its UI-sections operation; the kit's
// holder owns it from then on. Everything the section does acts only while
// its content is a CMarloVideoTexture; with any other content it shows
// nothing and writes nothing.
//
// - Shown (DisplayData): the fields, then the file as the kit finds it
//   (QvVukFindFile): a video or a supported picture gives the preview of the
//   current frame (CMarloVideoTexture::FrameImageFile, transparent pixels on a
//   checker) and the information "<size>\r\n<file size>" with, when the file
//   was found elsewhere than the text says, "\r\n\r\nFound in: <folder>";
//   otherwise no preview and text 3612.
// - Written: each control when it loses the focus (the file through
//   SetVideoFile, the others as fields, change context 0), the check box and
//   the colour button at once. The editor then shows the new values.
// - A new texture (no file yet) opens the file chooser once the section is
//   shown (timer 1029).
// - Files dropped: one video file is taken (change context 1); more than one
//   file, or anything else, is refused in a message box (3625, 3626).

#include <CQvVukColorButton.h>
#include <CQvVukTextureUISection.h>
#include <IQvVukHeaderButtonHandler.h>
#include <afx.h>
#include <windows.h>

#include "CZVKStaticTextBar.h"
#include "CZVKString.h"
#include "controls/CMarloNumberEdits.h"
#include "render/CBitmapPreview.h"

class CMarloVideoTexture;
class CQvVukContent;

class CMarloVideoTextureSection : public CQvVukTextureUISection, public IQvVukHeaderButtonHandler {
  DECLARE_DYNAMIC(CMarloVideoTextureSection)

 public:
  static constexpr UINT kTemplateId = 14070;
  // Controls of the template, and the preview made over the placeholder.
  enum : int {
    kPreviewPlaceholderId = 14071,
    kInformationId = 14072,
    kFileHeadingId = 14073,
    kFileId = 14074,
    kBrowseId = 14075,
    kTransparentId = 14076,
    kColorId = 14077,
    kToleranceId = 14078,
    kFrameLabelId = 14079,
    kFrameId = 14080,
    kPreviewId = 81,
  };
  // The one-shot timer that opens the chooser for a texture without a file.
  static constexpr UINT_PTR kChooseFileTimer = 1029;
  // The longest file text read from the edit.
  static constexpr int kMaxFileText = 300;
  // Texts: caption; file sizes (byte, bytes, KB, MB, GB); picture size; the
  // file-size line; no usable file; drop errors.
  static constexpr UINT kCaptionText = 3600;
  static constexpr UINT kByteText = 3603;
  static constexpr UINT kBytesText = 3604;
  static constexpr UINT kKilobytesText = 3605;
  static constexpr UINT kMegabytesText = 3606;
  static constexpr UINT kGigabytesText = 3607;
  static constexpr UINT kPictureSizeText = 3608;
  static constexpr UINT kFileSizeLineText = 3611;
  static constexpr UINT kNoFileText = 3612;
  static constexpr UINT kDropOneFileText = 3625;
  static constexpr UINT kDropNotVideoText = 3626;
  static constexpr UINT kHelpTooltipText = 13100;
  static constexpr UINT kHelpIcon = 14134;
  // The largest sizes shown in bytes, kilobytes and megabytes.
  static constexpr unsigned long long kMaxBytes = 1023;
  static constexpr unsigned long long kMaxKilobytes = 1022975;
  static constexpr unsigned long long kMaxMegabytes = 1047527423;

  // {2EA810D6-0D6F-4CE4-9250-39EF0FCB64E4}
  static const GUID kSectionId;

  // A section for the texture (not owned; see CQvVukTextureUISection).
  explicit CMarloVideoTextureSection(CQvVukContent* texture);
  ~CMarloVideoTextureSection() override;

  // The file-size text of a file of `bytes` bytes (texts 3603 to 3607).
  static CZVKString FileSizeText(unsigned long long bytes);
  // The chooser's filter list, in the order of the chooser.
  static CZVKString ChooserFilter();

  // ---- Texture UI section
  void DisplayData() override;
  void EnableDisableControls() override;
  void RepositionControls(bool firstTime) override;
  void Uuid(UUID& id) const override { id = kSectionId; }
  AFX_MODULE_STATE* GetModuleState() override;
  CString Caption() override;
  IQvVukHeaderButtonHandler* HeaderButtonHandler() override { return this; }

  // ---- Header: one help button
  bool GetButtonInfo(int index, HICON& icon, CString& tooltip) override;
  bool OnButtonClicked(int index) override;
  void GetButtonRect(int index, const RECT& header, RECT& button) override;

  // The file chooser: on OK the chosen file becomes the texture's file.
  void ChooseFile();
  // The preview window; null before the section's window exists.
  CBitmapPreview* Preview() { return m_preview.GetSafeHwnd() != nullptr ? &m_preview : nullptr; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg LRESULT OnDropFiles(WPARAM wParam, LPARAM lParam);
  afx_msg void OnBrowse();
  afx_msg void OnTransparentClicked();
  afx_msg void OnFileKillFocus();
  afx_msg void OnFrameKillFocus();
  afx_msg void OnToleranceKillFocus();
  afx_msg LRESULT OnColorChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // The content as a video texture; null for any other content.
  CMarloVideoTexture* Texture() const;
  // The file edit's text, at most kMaxFileText characters.
  CString FileText() const;
  // The preview and the information for the found file (steps 4 to 6 of
  // showing the values).
  void ShowFile(CMarloVideoTexture& texture);

  CZVKStaticTextBar m_fileHeading;
  CEdit m_information;
  CEdit m_file;
  CButton m_browse;
  CButton m_transparent;
  CQvVukColorButton m_colorButton;
  CMarloRealNumberEdit m_tolerance;
  CStatic m_frameLabel;
  CMarloIntegerNumberEdit m_frame;
  CBitmapPreview m_preview;
};
