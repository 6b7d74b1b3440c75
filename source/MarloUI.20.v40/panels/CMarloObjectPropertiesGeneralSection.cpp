/*
 * Runs a row of icon buttons from one table and applies the clicked action to the selected
 * objects. A click either changes the objects here, through ActOnSelection, or runs the script in
 * the button's table row. UpdateFromSelection reads the selection, sets the first button's mode
 * and face, then enables or disables the row. The click handler trusts the mode left by that last
 * update and does not look at the selection again. The table, kButtons and m_buttons share one
 * order, so an index found in the table is valid in each of them.
 */
#include "panels/CMarloObjectPropertiesGeneralSection.h"

#include <COrvexApp.h>

#include <iterator>

#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "IMarloKeyframes.h"
#include "commands/CMarloObjectList.h"
#include "panels/MarloPanelHelpers.h"
#include "shared/CMarloUndoRecordScope.h"
#include "shared/MarloModuleIcon.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::CMarloSmartObject;
using Section = CMarloObjectPropertiesGeneralSection;

// Each button's tooltip, icon and script (null: the section acts itself), in
// the order of Section::kButtons. The first button's face follows its mode.
struct ButtonFace {
  int id;
  UINT tooltip;
  UINT icon;
  const wchar_t* script;
};
constexpr ButtonFace kFaces[Section::kButtonCount] = {
    {Section::kAnimateButton, Section::kAnimateTooltip, Section::kAnimateIcon, nullptr},
    {Section::kDeleteKeyframesButton, 6302, 420, nullptr},
    {Section::kMatchButton, 6309, 14146, L"!_MarloMatchAnimationProperties"},
    {Section::kMovePivotButton, 6310, 14151, L"!_MarloMovePivot"},
    {Section::kRotatePivotButton, 6311, 14148, L"!_MarloRotatePivot"},
    {Section::kSelectParentButton, 6312, 14150, L"!_MarloSelectParent"},
    {Section::kSelectChildrenButton, 6315, 14149, L"!_MarloSelectChildren"},
    {Section::kHierarchyButton, 6313, 14143, L"!_MarloAdvancedHierarchySettings _Object"},
    {Section::kHeadingButton, 6314, 14145, L"!_MarloChangeConstraintHeading"},
};
constexpr int kIconSize = 16;

// The ids do not run in table order, so an index cannot be computed by subtraction: 1164 - 1156
// gives 8, but the select-parent button sits at index 5. The search returns -1 for an id outside
// the table, and callers must test for it before indexing.
int IndexOf(int buttonId) {
  for (int i = 0; i < Section::kButtonCount; ++i)
    if (kFaces[i].id == buttonId) return i;
  return -1;
}

void Dress(CMarloThemeBitmapButton& button, UINT tooltip, UINT icon) {
  button.SetIcon(LoadModuleIcon(icon, kIconSize, kIconSize));
  button.SetTooltipText(MarloUI().LocalizedString(tooltip).AsWide());
}

// Applies the action to every selected object in one undo record: the list's
// release commits, then the scene is refreshed inside the record.
template <class Act>
void ActOnSelection(Act act) {
  CMarloUndoRecordScope undo(Section::kUndoRecordText);
  {
    // The inner block ends the list's life before RefreshScene runs. Without it the list would be
    // released only after the refresh, and the scene would be redrawn from uncommitted data.
    CMarloObjectList list;
    for (int i = 0; i < list.Count(); ++i) act(*list.SmartObject(i));
  }
  Marlo2SDK::CMarloDocument().RefreshScene();
}

}  // namespace

const int CMarloObjectPropertiesGeneralSection::kButtons[kButtonCount] = {
    kAnimateButton,     kDeleteKeyframesButton, kMatchButton,
    kMovePivotButton,   kRotatePivotButton,     kSelectParentButton,
    kSelectChildrenButton, kHierarchyButton,    kHeadingButton};

const wchar_t CMarloObjectPropertiesGeneralSection::kHelpTopic[] =
    L"object_properties.htm#Marlo_Object_Properties";

IMPLEMENT_DYNAMIC(CMarloObjectPropertiesGeneralSection, CMarloExpandingSection)

BEGIN_MESSAGE_MAP(CMarloObjectPropertiesGeneralSection, CMarloExpandingSection)
  ON_WM_SIZE()
  ON_CONTROL_RANGE(BN_CLICKED, kAnimateButton, kSelectParentButton,
                   &CMarloObjectPropertiesGeneralSection::OnButtonClicked)
END_MESSAGE_MAP()

const wchar_t* CMarloObjectPropertiesGeneralSection::ScriptOf(int buttonId) {
  const int index = IndexOf(buttonId);
  return index < 0 ? nullptr : kFaces[index].script;
}

void CMarloObjectPropertiesGeneralSection::SectionUuid(UUID& id) {
  // {E5A95E1A-F349-4AC4-A279-5EF93DE529AD}
  id = {0xE5A95E1A, 0xF349, 0x4AC4, {0xA2, 0x79, 0x5E, 0xF9, 0x3D, 0xE5, 0x29, 0xAD}};
}

CMarloObjectPropertiesGeneralSection::CMarloObjectPropertiesGeneralSection()
    : CMarloExpandingSection(kTemplateId) {}

CMarloObjectPropertiesGeneralSection::~CMarloObjectPropertiesGeneralSection() = default;

CMarloThemeBitmapButton* CMarloObjectPropertiesGeneralSection::Button(int buttonId) {
  const int index = IndexOf(buttonId);
  return index < 0 ? nullptr : &m_buttons[index];
}

CString CMarloObjectPropertiesGeneralSection::Caption() {
  return MarloUI().LocalizedString(kCaptionText).AsWide();
}

void CMarloObjectPropertiesGeneralSection::OnHelpButton() {
  Marlo2SDK::MarloApp().DoHelp(kHelpTopic);
}

void CMarloObjectPropertiesGeneralSection::AnimateSelection() {
  ActOnSelection([](CMarloSmartObject& object) { object.Animate(); });
}

void CMarloObjectPropertiesGeneralSection::RemoveSelectionAnimation() {
  // The active animation set's data only; other sets keep theirs.
  ActOnSelection([](CMarloSmartObject& object) { object.DestroyAnimation(false); });
}

void CMarloObjectPropertiesGeneralSection::DeleteSelectionKeyframes() {
  // An object without keyframe data answers null here and is passed over, while the rest of the
  // selection is still handled.
  ActOnSelection([](CMarloSmartObject& object) {
    if (Marlo2SDK::IMarloKeyframes* keyframes = object.Keyframes()) DeleteAllKeyframes(*keyframes);
  });
}

void CMarloObjectPropertiesGeneralSection::UpdateFromSelection() {
  UpdateFirstButton();
  UpdateEnabledState();
}

// One object that is not animated is enough for animate mode, so the loop stops at the first. With
// nothing selected the mode becomes remove. The mode is stored before the window test, so
// IsAnimateMode is right even without a window.
void CMarloObjectPropertiesGeneralSection::UpdateFirstButton() {
  bool anyUnanimated = false;
  {
    CMarloObjectList list;
    for (int i = 0; i < list.Count() && !anyUnanimated; ++i) {
      CMarloSmartObject object(list.HostObject(i));
      anyUnanimated = !object.IsAnimated();
    }
  }
  m_animateMode = anyUnanimated;
  if (GetSafeHwnd() == nullptr) return;
  Dress(m_buttons[0], m_animateMode ? kAnimateTooltip : kRemoveTooltip,
        m_animateMode ? kAnimateIcon : kRemoveIcon);
  m_buttons[0].Invalidate();
}

void CMarloObjectPropertiesGeneralSection::UpdateEnabledState() {
  if (GetSafeHwnd() == nullptr) return;
  int count = 0;
  int animated = 0;
  bool anyKeyframe = false;
  {
    CMarloObjectList list;
    count = list.Count();
    for (int i = 0; i < count; ++i) {
      CMarloSmartObject object(list.HostObject(i));
      if (!object.IsAnimated()) continue;
      ++animated;
      // One keyframe anywhere in the selection settles the question, so later objects are only
      // counted as animated.
      if (!anyKeyframe) {
        Marlo2SDK::IMarloKeyframes* keyframes = object.Keyframes();
        anyKeyframe = keyframes != nullptr && keyframes->KeyframeCount(GUID{}) > 0;
      }
    }
  }
  for (int i = 0; i < kButtonCount; ++i) {
    bool enable = count > 0;
    if (kFaces[i].id == kDeleteKeyframesButton) enable = enable && anyKeyframe;
    // This replaces the general rule instead of narrowing it. Two selected objects of which one is
    // animated give count 2 and animated 1, so the button is disabled.
    if (kFaces[i].id == kMatchButton) enable = count == 1 && animated == 1;
    m_buttons[i].EnableWindow(enable ? TRUE : FALSE);
  }
}

BOOL CMarloObjectPropertiesGeneralSection::OnInitDialog() {
  CMarloExpandingSection::OnInitDialog();
  SetCollapsable(false);
  // The table holds only the animate face for the first button, so UpdateFirstButton must follow
  // this loop to put the face of the current mode on it.
  for (int i = 0; i < kButtonCount; ++i) Dress(m_buttons[i], kFaces[i].tooltip, kFaces[i].icon);
  UpdateFirstButton();
  return TRUE;
}

void CMarloObjectPropertiesGeneralSection::DoDataExchange(CDataExchange* pDX) {
  CMarloExpandingSection::DoDataExchange(pDX);
  for (int i = 0; i < kButtonCount; ++i) DDX_Control(pDX, kFaces[i].id, m_buttons[i]);
}

void CMarloObjectPropertiesGeneralSection::OnSize(UINT nType, int cx, int cy) {
  CMarloExpandingSection::OnSize(nType, cx, cy);
  // A size message can arrive while the dialog is still being created, before DoDataExchange has
  // attached the buttons to their windows.
  if (m_buttons[0].GetSafeHwnd() != nullptr) HideButtonsBeyondRightEdge();
}

void CMarloObjectPropertiesGeneralSection::HideButtonsBeyondRightEdge() {
  CRect client;
  GetClientRect(&client);
  for (CMarloThemeBitmapButton& button : m_buttons) {
    CRect rect;
    button.GetWindowRect(&rect);
    ScreenToClient(&rect);
    // A button that ends exactly at the edge stays: with a client width of 200, a right edge of
    // 200 is shown and 201 is hidden. Showing is set each time too, so buttons come back when the
    // section is widened.
    button.ShowWindow(rect.right > client.right ? SW_HIDE : SW_SHOW);
  }
}

// The message map sends the whole id range 1156 to 1164 here, which covers the nine buttons. The
// two that act directly return early, and the others fall through to their script.
void CMarloObjectPropertiesGeneralSection::OnButtonClicked(UINT id) {
  const int button = static_cast<int>(id);
  if (button == kAnimateButton) {
    if (m_animateMode) AnimateSelection();
    else RemoveSelectionAnimation();
    return;
  }
  if (button == kDeleteKeyframesButton) {
    DeleteSelectionKeyframes();
    return;
  }
  if (const wchar_t* script = ScriptOf(button)) OrvexApp().RunScript(script, 0);
}
