/*
 * Gives the selected objects a transform type through a group of buttons and decides which of
 * three neighbouring sections the holder shows. A click sets the buttons, writes the type with its
 * IK settings to the objects in one undo record, refreshes the scene and then updates the
 * sections. A new selection runs the other way, from the objects' common type to the buttons, the
 * sections and the enabled state. The checked buttons are the shared state: ApplyVisibility reads
 * them and not the selection, so they have to be set before it runs.
 */
#include "panels/CMarloObjectPropertiesPivotSection2.h"

#include <CQvVukExpandingSectionHolder.h>

#include <optional>

#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "commands/CMarloObjectList.h"
#include "panels/MarloPanelHelpers.h"
#include "shared/CMarloSuspendIkPrecalculation.h"
#include "shared/CMarloUndoRecordScope.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloObjectConstraints;
using Section = CMarloObjectPropertiesPivotSection2;

// The roles of the selection as the section shows them.
struct SelectionRole {
  // True for a selection without objects; ShowRole then checks no button. If there are objects but
  // none is animated, the default role is shown instead.
  bool empty = true;
  bool anyAnimated = false;
  // The common option index (TransformTypeToOptionIndex) of the animated
  // objects, the default role's without one; -1 when they differ.
  int optionIndex = -1;
};

// Used both to show a role when no object is animated and to reset objects, so the two agree.
// Returns 0 when the core gives no settings.
int DefaultTransformType() {
  CMarloSmartObject nil(GUID{});
  const Marlo2SDK::IMarloObjectProperties* defaults = nil.ObjectProperties();
  return defaults != nullptr ? defaults->TransformType() : 0;
}

SelectionRole ReadSelectionRole() {
  SelectionRole role;
  CMarloObjectList list;
  role.empty = list.Count() == 0;
  int count = 0;
  for (int i = 0; i < list.Count(); ++i) {
    CMarloSmartObject object(list.HostObject(i));
    if (!object.IsAnimated()) continue;
    role.anyAnimated = true;
    const Marlo2SDK::IMarloObjectProperties* settings = object.ObjectProperties();
    const int index = TransformTypeToOptionIndex(settings != nullptr ? settings->TransformType() : 0);
    // The first animated object sets the index and a differing one turns it into -1, which then
    // stays: indexes 1, 3, 1 give 1, -1, -1, because the last 1 differs from -1 as well.
    if (count++ == 0) role.optionIndex = index;
    else if (index != role.optionIndex) role.optionIndex = -1;
  }
  if (count == 0) role.optionIndex = TransformTypeToOptionIndex(DefaultTransformType());
  return role;
}

// The IK settings that go with a transform type: goal and joint.
void ApplyIkSettings(IMarloObjectConstraints& constraints, int transformType) {
  // Type 4 enables the joint, 8 the goal and 12, their sum, both; 1 and 2 switch both off. Any
  // other type leaves the settings untouched.
  switch (transformType) {
    case 1:
    case 2:
      constraints.SetGlobalConstraintEnabled(false);
      constraints.SetJointEnabled(false);
      break;
    case 4: {
      constraints.SetGlobalConstraintEnabled(false);
      constraints.SetJointEnabled(true);
      // A joint type chosen earlier is kept. Just NoJoint is replaced, so that the enabled joint
      // has a type to move by.
      int jointType = 0;
      constraints.JointType(jointType);
      if (jointType == IMarloObjectConstraints::NoJoint)
        constraints.SetJointType(IMarloObjectConstraints::RotationJoint);
      break;
    }
    case 8:
      constraints.SetGlobalConstraintEnabled(true);
      constraints.SetJointEnabled(false);
      break;
    case 12:
      constraints.SetGlobalConstraintEnabled(true);
      constraints.SetJointEnabled(true);
      break;
    default:
      break;
  }
}

// Refreshes the scene without solving the chains at once.
void RefreshSceneSuspendingIk() {
  Marlo2SDK::CMarloDocument document;
  // Lives until the function returns and so covers the refresh. It is declared after the document
  // it refers to and is therefore destroyed before it.
  CMarloSuspendIkPrecalculation suspend(document);
  document.RefreshScene();
}

}  // namespace

// {55D7B7B0-4945-4108-A353-9F63F646FEAF}
const UUID CMarloObjectPropertiesPivotSection2::kJointSectionId = {
    0x55D7B7B0, 0x4945, 0x4108, {0xA3, 0x53, 0x9F, 0x63, 0xF6, 0x46, 0xFE, 0xAF}};
// {9820B0E1-BE69-4A7C-B0BB-0F32D58789F1}
const UUID CMarloObjectPropertiesPivotSection2::kGlobalConstraintSectionId = {
    0x9820B0E1, 0xBE69, 0x4A7C, {0xB0, 0xBB, 0x0F, 0x32, 0xD5, 0x87, 0x89, 0xF1}};
// {DED0CFDE-64D9-4158-8ADC-5B74C47DE60B}
const UUID CMarloObjectPropertiesPivotSection2::kConstraintSectionId = {
    0xDED0CFDE, 0x64D9, 0x4158, {0x8A, 0xDC, 0x5B, 0x74, 0xC4, 0x7D, 0xE6, 0x0B}};

const wchar_t CMarloObjectPropertiesPivotSection2::kHelpTopic[] =
    L"object_properties.htm#SimplePivot";

IMPLEMENT_DYNAMIC(CMarloObjectPropertiesPivotSection2, CMarloExpandingSection)

BEGIN_MESSAGE_MAP(CMarloObjectPropertiesPivotSection2, CMarloExpandingSection)
  ON_CONTROL_RANGE(BN_CLICKED, kNoneButton, kJointAndConstraintButton,
                   &CMarloObjectPropertiesPivotSection2::OnRoleClicked)
END_MESSAGE_MAP()

void CMarloObjectPropertiesPivotSection2::SectionUuid(UUID& id) {
  // {E3C5A317-7B3E-4EE3-A6B0-0B68342CC5AA}
  id = {0xE3C5A317, 0x7B3E, 0x4EE3, {0xA6, 0xB0, 0x0B, 0x68, 0x34, 0x2C, 0xC5, 0xAA}};
}

CMarloObjectPropertiesPivotSection2::CMarloObjectPropertiesPivotSection2()
    : CMarloExpandingSection(kTemplateId) {}

CMarloObjectPropertiesPivotSection2::~CMarloObjectPropertiesPivotSection2() = default;

CString CMarloObjectPropertiesPivotSection2::Caption() {
  return MarloUI().LocalizedString(kCaptionText).AsWide();
}

void CMarloObjectPropertiesPivotSection2::OnHelpButton() {
  Marlo2SDK::MarloApp().DoHelp(kHelpTopic);
}

// Returns 0 without a window or when none of the listed buttons is checked. The heading,
// kChainButton, is not in the table because it is checked together with one of the three chain
// roles: for type 8 both it and kConstraintButton are checked, and the result is 8.
int CMarloObjectPropertiesPivotSection2::CheckedTransformType() const {
  if (GetSafeHwnd() == nullptr) return 0;
  // Read back in this order: None, Simple, Constraint, Joint, both.
  static constexpr struct {
    int button;
    int type;
  } kReadBack[] = {{kNoneButton, 1},
                   {kSimpleButton, 2},
                   {kConstraintButton, 8},
                   {kJointButton, 4},
                   {kJointAndConstraintButton, 12}};
  for (const auto& entry : kReadBack) {
    if (m_buttons[entry.button - kNoneButton].GetCheck() == BST_CHECKED) return entry.type;
  }
  return 0;
}

// Sets all six buttons, so no earlier check survives; a type outside the five known ones, such as
// 0, clears them all. SetCheck sends no BN_CLICKED, so calling this from the click handler does
// not start another click.
void CMarloObjectPropertiesPivotSection2::CheckButtonsOf(int transformType) {
  const bool chain = transformType == 4 || transformType == 8 || transformType == 12;
  // In the order of the control ids from kNoneButton on, with the heading third.
  // CheckedTransformType, OnRoleClicked and DoDataExchange index m_buttons the same way.
  const bool checked[kButtonCount] = {transformType == 1, transformType == 2, chain,
                                      transformType == 4, transformType == 8, transformType == 12};
  for (int i = 0; i < kButtonCount; ++i)
    m_buttons[i].SetCheck(checked[i] ? BST_CHECKED : BST_UNCHECKED);
}

void CMarloObjectPropertiesPivotSection2::ShowRole() {
  if (GetSafeHwnd() == nullptr) return;
  const SelectionRole role = ReadSelectionRole();
  CheckButtonsOf(role.empty ? 0 : OptionIndexToTransformType(role.optionIndex));
}

void CMarloObjectPropertiesPivotSection2::ApplyVisibility() {
  CQvVukExpandingSectionHolder* holder = Holder();
  if (holder == nullptr || GetSafeHwnd() == nullptr) return;
  CQvVukExpandingSection* joint = holder->FindSection(kJointSectionId);
  CQvVukExpandingSection* global = holder->FindSection(kGlobalConstraintSectionId);
  CQvVukExpandingSection* constraint = holder->FindSection(kConstraintSectionId);
  // All three sections have to be found before one is changed, so the holder is never left half
  // updated.
  if (joint == nullptr || global == nullptr || constraint == nullptr) return;
  // Type 12 shows the joint and the global constraint section, type 2 just the constraint section,
  // and types 1 and 0 hide all three.
  const int type = CheckedTransformType();
  holder->ShowSection(holder->SectionIndex(joint), type == 4 || type == 12);
  holder->ShowSection(holder->SectionIndex(global), type == 8 || type == 12);
  holder->ShowSection(holder->SectionIndex(constraint), type == 2);
}

// Writes to every selected object, animated or not, unlike OnDefaultsButton. Settings and
// constraints are tested separately, so an object that lacks one still gets the other.
void CMarloObjectPropertiesPivotSection2::ApplyTransformType(int transformType) {
  {
    CMarloUndoRecordScope undo(kUndoRecordText);
    // Held in an optional so that the list can be ended before the undo record, which a plain
    // local in this block would not allow ahead of the refresh.
    std::optional<CMarloObjectList> list(std::in_place);
    for (int i = 0; i < list->Count(); ++i) {
      CMarloSmartObject* object = list->SmartObject(i);
      if (Marlo2SDK::IMarloObjectProperties* settings = object->ObjectProperties())
        settings->SetTransformType(transformType);
      if (IMarloObjectConstraints* constraints = object->ObjectConstraints())
        ApplyIkSettings(*constraints, transformType);
    }
    // The list and its objects are gone before the scene is refreshed, while the undo record is
    // still open.
    list.reset();
    RefreshSceneSuspendingIk();
  }
  ApplyVisibility();
}

void CMarloObjectPropertiesPivotSection2::OnDefaultsButton() {
  const int type = DefaultTransformType();
  // Declared outside the inner block, so the record stays open over the refresh, whereas the list
  // ends before it.
  CMarloUndoRecordScope undo(kUndoRecordText);
  {
    CMarloObjectList list;
    for (int i = 0; i < list.Count(); ++i) {
      CMarloSmartObject* object = list.SmartObject(i);
      // Objects that are not animated keep their type; a reset does not bring them into the
      // animation.
      if (!object->IsAnimated()) continue;
      if (Marlo2SDK::IMarloObjectProperties* settings = object->ObjectProperties())
        settings->SetTransformType(type);
    }
  }
  Marlo2SDK::CMarloDocument().RefreshScene();
}

void CMarloObjectPropertiesPivotSection2::UpdateFromSelection() {
  // Has to come first: ApplyVisibility reads the checks made here and would otherwise follow the
  // previous selection.
  ShowRole();
  ApplyVisibility();
  UpdateEnabledState();
}

void CMarloObjectPropertiesPivotSection2::UpdateEnabledState() {
  if (GetSafeHwnd() == nullptr) return;
  const SelectionRole role = ReadSelectionRole();
  // Index 0 or 1 turns the three chain roles off, while a mixed selection with -1 leaves them on.
  // The heading depends on anyAnimated alone, so it stays available as the way into a chain role.
  const bool chainRoles = role.anyAnimated && role.optionIndex != 0 && role.optionIndex != 1;
  for (int i = 0; i < kButtonCount; ++i) {
    const int id = kNoneButton + i;
    const bool chainRole =
        id == kJointButton || id == kConstraintButton || id == kJointAndConstraintButton;
    m_buttons[i].EnableWindow(chainRole ? chainRoles : role.anyAnimated);
  }
}

BOOL CMarloObjectPropertiesPivotSection2::DestroyWindow() {
  // Keeps this module's MFC state active until the base call has returned.
  AFX_MANAGE_STATE(GetModuleState());
  return CMarloExpandingSection::DestroyWindow();
}

BOOL CMarloObjectPropertiesPivotSection2::OnInitDialog() {
  CMarloExpandingSection::OnInitDialog();
  // Sets the buttons only; the neighbouring sections are decided later, in UpdateFromSelection.
  ShowRole();
  return TRUE;
}

void CMarloObjectPropertiesPivotSection2::DoDataExchange(CDataExchange* pDX) {
  CMarloExpandingSection::DoDataExchange(pDX);
  // Relies on the six control ids being consecutive, as does the range in the message map.
  for (int i = 0; i < kButtonCount; ++i) DDX_Control(pDX, kNoneButton + i, m_buttons[i]);
}

void CMarloObjectPropertiesPivotSection2::RepositionControls(bool firstTime) {
  // Each of the six buttons appears once; its place in this list is the last argument of the calls
  // below. Both branches pass the same arguments, so a change to one belongs in the other too.
  static constexpr int kOrder[] = {kConstraintButton, kJointButton, kJointAndConstraintButton,
                                   kNoneButton,       kSimpleButton, kChainButton};
  for (int position = 0; position < kButtonCount; ++position) {
    if (firstTime) InitControl(kOrder[position], BandEdge, BandEdge, BandEdge, 0, 0, position);
    else SizeControl(kOrder[position], BandEdge, BandEdge, BandEdge, 0, 0, position);
  }
}

void CMarloObjectPropertiesPivotSection2::OnRoleClicked(UINT id) {
  // The heading stands for its first role.
  const int clicked = static_cast<int>(id) == kChainButton ? kJointButton : static_cast<int>(id);
  // Indexed by button. The third entry belongs to the heading and is not reached, since a click on
  // it was already turned into kJointButton; it keeps the later entries in place.
  static constexpr int kTypes[kButtonCount] = {1, 2, 4, 4, 8, 12};
  const int type = kTypes[clicked - kNoneButton];
  // Comes before ApplyTransformType, whose ApplyVisibility reads the buttons. A click on the
  // heading ends with the heading and kJointButton checked and type 4 written.
  CheckButtonsOf(type);
  if (m_buttons[clicked - kNoneButton].GetCheck() == BST_CHECKED) ApplyTransformType(type);
}
