#pragma once

// The keyframe editor's general section: a parameter transport with one
// switch, the editor's "show only animated properties" setting. The kit
// makes the rows; the section's header buttons come from a
// CMarloEntityParamSectionButtonHandler the editor installs for it, which
// sends the button names below to Command.
//
// Made with new by the editor and handed to its automatic UI, which owns
// and deletes it; the editor outlives it.

#include <IQvVukParamTransport.h>
#include <afx.h>
#include <windows.h>

class CMarloKeyframeEditorDlg;

class CMarloKfeGeneralSection : public IQvVukParamTransport {
 public:
  static constexpr UINT kCaptionText = 13400;
  static constexpr UINT kShowOnlyAnimatedLabelText = 13401;
  // The switch's parameter name: its id, upper case, without braces.
  static const wchar_t kShowOnlyAnimatedParameter[];
  static const wchar_t kHelpTopic[];

  explicit CMarloKfeGeneralSection(CMarloKeyframeEditorDlg& editor);
  ~CMarloKfeGeneralSection() override;
  CMarloKfeGeneralSection(const CMarloKfeGeneralSection&) = delete;
  CMarloKfeGeneralSection& operator=(const CMarloKfeGeneralSection&) = delete;

  // UI text 13400.
  CString Caption() override;
  // The one boolean parameter with the editor's flag, then EndParameters(true).
  void BuildParameterControls(IQvVukParamBlock& block) override;
  // The switch's edited value, when neither null nor varying, becomes the
  // editor's flag; other pairs are ignored.
  void ApplyParameterValues(IQvVukParamBlock& block) override;
  // "MarloDefaultsButton": the editor's general defaults; "MarloHelpButton":
  // the editor's help topic (both compared without case); anything else
  // nothing. Always null.
  void* Command(const wchar_t* command, void* data) override;

 private:
  CMarloKeyframeEditorDlg& m_editor;
};
