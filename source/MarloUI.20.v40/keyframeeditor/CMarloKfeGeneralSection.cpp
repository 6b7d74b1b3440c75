/*
 * Shows the editor's show-only-animated flag as a single switch in a parameter block and carries
 * edits back to the editor. The flag is kept by the editor alone: building the controls reads it,
 * applying values sets it, and the defaults command resets it there.
 */
#include "keyframeeditor/CMarloKfeGeneralSection.h"

#include <IQvVukParamBlock.h>

#include "CMarloApp.h"
#include "keyframeeditor/CMarloEntityParamSectionButtonHandler.h"
#include "keyframeeditor/CMarloKeyframeEditorDlg.h"
#include "shell/CMarloUI.h"

const wchar_t CMarloKfeGeneralSection::kShowOnlyAnimatedParameter[] =
    L"B239BAC0-016A-4BE0-8E0B-24062B1233DF";
const wchar_t CMarloKfeGeneralSection::kHelpTopic[] = L"keyframes.htm#Keyframe_Editor";

CMarloKfeGeneralSection::CMarloKfeGeneralSection(CMarloKeyframeEditorDlg& editor)
    : m_editor(editor) {}

CMarloKfeGeneralSection::~CMarloKfeGeneralSection() = default;

CString CMarloKfeGeneralSection::Caption() {
  return MarloUI().LocalizedString(kCaptionText).AsWide();
}

void CMarloKfeGeneralSection::BuildParameterControls(IQvVukParamBlock& block) {
  const CZVKString label = MarloUI().LocalizedString(kShowOnlyAnimatedLabelText);
  block.AddParameter(kShowOnlyAnimatedParameter, L"", label.AsWide(),
                     CQvVukVariant(m_editor.ShowOnlyAnimatedProps()), CQvVukVariant(),
                     CQvVukVariant(), nullptr, nullptr);
  block.EndParameters(true);
}

void CMarloKfeGeneralSection::ApplyParameterValues(IQvVukParamBlock& block) {
  CQvVukParamEnumeration* values = block.BeginEditedValues();
  CString name;
  CQvVukVariant value;
  // The block hands out edited pairs until it has no more; names are compared without case.
  while (block.NextEditedValue(values, name, value)) {
    if (name.CompareNoCase(kShowOnlyAnimatedParameter) != 0) continue;
    // A null or varying value holds no single true or false, so the editor's flag stays as it is.
    if (value.IsNull() || value.Varies()) continue;
    m_editor.SetShowOnlyAnimatedProps(value.AsBool());
  }
  // The enumeration from BeginEditedValues is given back here, so the loop must not return early.
  block.DeleteEnumeration(values);
}

void* CMarloKfeGeneralSection::Command(const wchar_t* command, void* data) {
  (void)data;
  if (command == nullptr) return nullptr;
  const CString name(command);
  if (name.CompareNoCase(CMarloEntityParamSectionButtonHandler::kDefaultsCommand) == 0)
    m_editor.RestoreGeneralDefaults();
  else if (name.CompareNoCase(CMarloEntityParamSectionButtonHandler::kHelpCommand) == 0)
    Marlo2SDK::MarloApp().DoHelp(kHelpTopic);
  return nullptr;
}
