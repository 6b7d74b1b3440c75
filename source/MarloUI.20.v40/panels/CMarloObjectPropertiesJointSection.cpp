/*
 * Shows the joint settings the selected objects have in common and writes the user's changes back
 * to each selected object. UpdateControls gathers the values, puts them into the controls, then
 * lets the enabled state and the visible limit sections follow from what the controls now hold. A
 * click handler works the other way: it reads its control and passes a small change function
 * through ChangeJoints, which applies it to the selection. While that runs, m_busy keeps
 * UpdateLimitSections from acting, so handlers that alter the type or the limits switch call it
 * once afterwards. The style of an axis row, radio or three-state, is also state: OnAxisButton
 * reads it back to choose its behaviour.
 */
#include "panels/CMarloObjectPropertiesJointSection.h"

#include <CQvVukExpandingSectionHolder.h>

#include "CMarloApp.h"
#include "CMarloObject.h"
#include "CMarloSmartObject.h"
#include "CZVKQvControlLayoutManager.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "commands/CMarloObjectList.h"
#include "panels/CMarloObjPropJointLimitsSection.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloObjectConstraints;
using Limits = CMarloObjPropJointLimitsSection;
constexpr auto EnableControl = &Limits::EnableControl;
template <class T>
using Common = Limits::Common<T>;
using Joint = CMarloObjectPropertiesJointSection;

// Un-animated objects become joints of a chain that is also constrained.
constexpr int kTransformTypeForJoints =
    Marlo2SDK::IMarloObjectProperties::TransformJointAndGlobalConstraint;
// Layout of the type row and of the axis rows, margins in dialog units.
constexpr int kLeftMargin = 12;
constexpr int kRightMargin = 10;
constexpr char kTypeRowLayout[] = "26 Fill";
constexpr char kAxisRowLayout[] = "16,,, Fill, R20<5%, R20<5%, R20<5%";

// What the section shows, gathered over the animated selected objects.
struct JointValues {
  Common<bool> limitsOn;
  Common<bool> axes[Joint::kRowCount][Joint::kAxisCount];
  // Holds the list index, not the joint type, so joint type 1 is stored as 0. Its count also tells
  // UpdateControls whether an animated object contributed.
  Common<int> entry;
  Common<int> priority;

  void Add(const IMarloObjectConstraints& constraints, bool fallback) {
    limitsOn.Add(constraints.JointBoundsEnabled());
    for (int row = 0; row < Joint::kRowCount; ++row) {
      bool flags[Joint::kAxisCount] = {};
      Limits::ReadAxes(constraints, Joint::RowKind(row), flags);
      for (int a = 0; a < Joint::kAxisCount; ++a) axes[row][a].Add(flags[a]);
    }
    // Starts at 0 because that maps to list index -1: if the call leaves it untouched, no entry is
    // selected.
    int type = 0;
    constraints.JointType(type);
    // Without any joint to show, the list offers the rotation joint.
    entry.Add(fallback ? 0 : Joint::JointTypeToListIndex(type));
    priority.Add(constraints.JointPriority());
  }
};

// The radio row of a list entry: 0 rotation, 1 position, 2 scaling; none
// for the universal joint and no entry.
int RadioRowOfEntry(int entry) {
  switch (entry) {
    case 0:
      return Joint::kRotationRow;
    case 1:
      return Joint::kPositionRow;
    case 2:
      return Joint::kScalingRow;
    default:
      return -1;
  }
}

}  // namespace

void JointSectionUuid(UUID& id) {
  id = {0x55D7B7B0, 0x4945, 0x4108, {0xA3, 0x53, 0x9F, 0x63, 0xF6, 0x46, 0xFE, 0xAF}};
}

// The inverse of JointTypeToListIndex: entries 0 to 3 become types 1 to 4. Anything else,
// including the -1 a combo box returns without a selection, becomes 0, which the callers treat as
// no joint.
int ListIndexToJointType(int listIndex) {
  return listIndex >= 0 && listIndex <= 3 ? listIndex + 1 : 0;
}

const wchar_t CMarloObjectPropertiesJointSection::kHelpTopic[] =
    L"inversekinematics.htm#Joint_Properties";

IMPLEMENT_DYNAMIC(CMarloObjectPropertiesJointSection, CMarloIkExpandingSection)

BEGIN_MESSAGE_MAP(CMarloObjectPropertiesJointSection, CMarloIkExpandingSection)
  ON_CONTROL_RANGE(BN_CLICKED, 1139, 1141, &CMarloObjectPropertiesJointSection::OnAxisButton)
  ON_CONTROL_RANGE(BN_CLICKED, 1149, 1151, &CMarloObjectPropertiesJointSection::OnAxisButton)
  ON_CONTROL_RANGE(BN_CLICKED, 1153, 1155, &CMarloObjectPropertiesJointSection::OnAxisButton)
  ON_BN_CLICKED(1146, &CMarloObjectPropertiesJointSection::OnEnableClicked)
  ON_CBN_SELCHANGE(1138, &CMarloObjectPropertiesJointSection::OnTypeChanged)
  ON_CBN_SELCHANGE(1181, &CMarloObjectPropertiesJointSection::OnPriorityChanged)
  ON_WM_SIZE()
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

int CMarloObjectPropertiesJointSection::RowKind(int row) {
  switch (row) {
    case kPositionRow:
      return Limits::kTranslation;
    case kRotationRow:
      return Limits::kRotation;
    default:
      return Limits::kScaling;
  }
}

// A type outside 1..4 gives -1, which SetCurSel takes as clearing the selection. Type 4, the
// universal joint, gives 3.
int CMarloObjectPropertiesJointSection::JointTypeToListIndex(int jointType) {
  return jointType >= 1 && jointType <= 4 ? jointType - 1 : -1;
}

// Looks for an exact match, so a stored priority that is not one of the three listed values leaves
// the priority list without a selection.
int CMarloObjectPropertiesJointSection::PriorityToListIndex(int priority) {
  for (int i = 0; i < 3; ++i)
    if (kPriorities[i] == priority) return i;
  return -1;
}

CMarloObjectPropertiesJointSection::CMarloObjectPropertiesJointSection()
    : CMarloIkExpandingSection(kTemplateId) {}

CMarloObjectPropertiesJointSection::~CMarloObjectPropertiesJointSection() = default;

void CMarloObjectPropertiesJointSection::Uuid(UUID& id) const { JointSectionUuid(id); }

CString CMarloObjectPropertiesJointSection::Caption() {
  return MarloUI().LocalizedString(kCaptionText).AsWide();
}

// ---- Showing

void CMarloObjectPropertiesJointSection::SetRowStyle(int row, bool radio) {
  // The row of a single-motion joint acts as a radio group, the others as three-state boxes that
  // can show a mixed value. Setting the style only when it differs avoids needless redraws.
  const UINT style = radio ? static_cast<UINT>(kPlainRadioStyle) : static_cast<UINT>(BS_AUTO3STATE);
  for (int a = 0; a < kAxisCount; ++a) {
    CButton& button = AxisButton(row, a);
    if (button.GetSafeHwnd() != nullptr && button.GetButtonStyle() != style)
      button.SetButtonStyle(style, TRUE);
  }
}

void CMarloObjectPropertiesJointSection::UpdateControls() {
  JointValues values;
  {
    // Objects that are not animated or have no constraints add nothing, so they cannot cause a
    // mixed state.
    CMarloObjectList list;
    for (int i = 0; i < list.Count(); ++i) {
      CMarloSmartObject object(list.HostObject(i));
      if (!object.IsAnimated()) continue;
      if (const IMarloObjectConstraints* constraints = object.ObjectConstraints())
        values.Add(*constraints, false);
    }
  }
  // With nothing gathered, an object made from the nil id supplies the values to show. Passing
  // true selects entry 0 whatever type it reports.
  if (values.entry.count == 0) {
    CMarloSmartObject fallback(GUID{});
    if (const IMarloObjectConstraints* constraints = fallback.ObjectConstraints())
      values.Add(*constraints, true);
  }
  if (GetSafeHwnd() == nullptr) return;

  // Differing types clear the list. No row is then a radio group, since -1 matches no row index.
  const int entry = values.entry.differ ? -1 : values.entry.value;
  if (m_typeList.GetSafeHwnd() != nullptr) m_typeList.SetCurSel(entry);
  const int radioRow = RadioRowOfEntry(entry);
  // The styles come before the checks below, which depend on whether a row is a radio group.
  for (int row = 0; row < kRowCount; ++row) SetRowStyle(row, row == radioRow);

  if (m_enableBox.GetSafeHwnd() != nullptr) {
    // An indeterminate check needs a three-state button, so the style is settled before SetCheck.
    if (m_enableBox.GetButtonStyle() != BS_AUTO3STATE) m_enableBox.SetButtonStyle(BS_AUTO3STATE);
    m_enableBox.SetCheck(values.limitsOn.differ  ? BST_INDETERMINATE
                         : values.limitsOn.value ? BST_CHECKED
                                                 : BST_UNCHECKED);
  }
  for (int row = 0; row < kRowCount; ++row) {
    for (int a = 0; a < kAxisCount; ++a) {
      CButton& button = AxisButton(row, a);
      if (button.GetSafeHwnd() == nullptr) continue;
      const Common<bool>& axis = values.axes[row][a];
      int check = axis.value ? BST_CHECKED : BST_UNCHECKED;
      // A radio button has no mixed look, so a differing axis is shown unchecked there. With two
      // rotation joints, one about axis 0 and one about axis 1, both axes differ and axis 2 is off
      // in both, so the row shows no choice at all.
      if (axis.differ) check = row == radioRow ? BST_UNCHECKED : BST_INDETERMINATE;
      button.SetCheck(check);
    }
  }
  if (m_priorityList.GetSafeHwnd() != nullptr)
    m_priorityList.SetCurSel(values.priority.differ ? -1
                                                    : PriorityToListIndex(values.priority.value));
  // Both calls read the type list, and the second also the limits box, so they must follow the
  // SetCurSel and SetCheck calls above.
  UpdateEnabledState();
  UpdateLimitSections();
}

void CMarloObjectPropertiesJointSection::UpdateEnabledState() {
  if (GetSafeHwnd() == nullptr) return;
  // Counts un-animated objects too: they can be edited, as a change first turns them into joints.
  const bool any = CMarloObjectList().Count() > 0;
  // Comes from the list rather than from the objects. When the selected types differ, the list has
  // no entry, type is 0 and everything but the two outer groups is disabled.
  const int type =
      m_typeList.GetSafeHwnd() != nullptr ? ListIndexToJointType(m_typeList.GetCurSel()) : 0;
  const bool editable = any && type != 0;
  EnableControl(m_limitsGroup, any);
  EnableControl(m_detailsGroup, any);
  CWnd* const typed[] = {&m_enableBox, &m_typeList, &m_typeLabel, &m_priorityList,
                         &m_frictionGroup, &m_rowIcons[0], &m_rowIcons[1], &m_rowIcons[2]};
  for (CWnd* control : typed) EnableControl(*control, editable);
  // The rows of the joint's own kind of motion; all three for a universal
  // joint.
  const bool rowEnabled[kRowCount] = {editable && (type == 2 || type == 4),
                                      editable && (type == 1 || type == 4),
                                      editable && (type == 3 || type == 4)};
  for (int row = 0; row < kRowCount; ++row) {
    EnableControl(m_rowLabels[row], rowEnabled[row]);
    for (int a = 0; a < kAxisCount; ++a) EnableControl(AxisButton(row, a), rowEnabled[row]);
  }
}

void CMarloObjectPropertiesJointSection::UpdateLimitSections() {
  if (m_busy) return;
  CQvVukExpandingSectionHolder* holder = Holder();
  if (holder == nullptr) return;
  // Translation, rotation, scaling, universal: the joint types 2, 1, 3, 4.
  UUID ids[4];
  Limits::SectionUuid(Limits::kTranslation, ids[0]);
  Limits::SectionUuid(Limits::kRotation, ids[1]);
  Limits::SectionUuid(Limits::kScaling, ids[2]);
  Limits::UniversalSectionUuid(ids[3]);
  static constexpr int kJointTypes[4] = {2, 1, 3, 4};
  // The indices are collected before any section is shown or hidden. If one of the four is absent
  // from the holder, the method leaves them all as they are.
  int indices[4];
  for (int s = 0; s < 4; ++s) {
    indices[s] = holder->SectionIndex(holder->FindSection(ids[s]));
    if (indices[s] < 0) return;
  }
  // 0 matches none of the joint types, so all four limit sections are hidden unless this section
  // is shown and its box is fully checked. A mixed box counts as not checked.
  int shownType = 0;
  const int own = holder->SectionIndex(this);
  if (own >= 0 && holder->IsSectionShown(own) && m_enableBox.GetSafeHwnd() != nullptr &&
      m_enableBox.GetCheck() == BST_CHECKED) {
    const int entry = m_typeList.GetSafeHwnd() != nullptr ? m_typeList.GetCurSel() : -1;
    // Limits on but no type: the sections stay as they are.
    if (entry < 0) return;
    shownType = ListIndexToJointType(entry);
  }
  // At most one section is shown. Entry 1, for example, gives type 2, so the translation section
  // appears and the other three are hidden.
  for (int s = 0; s < 4; ++s) holder->ShowSection(indices[s], kJointTypes[s] == shownType);
}

void CMarloObjectPropertiesJointSection::UpdateFromSelection() {
  UpdateControls();
  if (GetSafeHwnd() != nullptr) Invalidate();
}

// ---- Changing

namespace {

// A change of the section on every selected object, with the section busy
// meanwhile so that the limit sections are not decided in between.
void ChangeJoints(bool& busy, const Limits::ObjectChange& change) {
  // The flag is the section's m_busy. A request to update the limit sections during the change is
  // dropped, not postponed, so a caller whose change affects them has to ask again afterwards.
  busy = true;
  Limits::ChangeSelection(Joint::kUndoRecordText, false, kTransformTypeForJoints, change);
  busy = false;
}

}  // namespace

void CMarloObjectPropertiesJointSection::OnAxisButton(UINT id) {
  int row = -1;
  int axis = -1;
  for (int r = 0; r < kRowCount; ++r)
    for (int a = 0; a < kAxisCount; ++a)
      if (kAxisButtonIds[r][a] == static_cast<int>(id)) {
        row = r;
        axis = a;
      }
  // An id that is not in the button table changes nothing.
  if (row < 0) return;
  CButton& button = AxisButton(row, axis);
  // A plain radio button does not check itself: the row acts as a group.
  const bool radio = button.GetButtonStyle() == kPlainRadioStyle;
  if (radio)
    for (int a = 0; a < kAxisCount; ++a)
      AxisButton(row, a).SetCheck(a == axis ? BST_CHECKED : BST_UNCHECKED);
  // Read after the group was updated, so it is true for every radio click, even on a button
  // already chosen. For a three-state box, unchecked and indeterminate both count as off.
  const bool on = button.GetCheck() == BST_CHECKED;
  const int kind = RowKind(row);
  // Each object's own flags are read first, so a three-state click changes one axis and keeps the
  // objects' other differences. From {on, off, off}, switching on axis 1 gives {on, on, off}; as a
  // radio click it gives {off, on, off}.
  ChangeJoints(m_busy, [=](CMarloSmartObject&, IMarloObjectConstraints& constraints) {
    bool flags[kAxisCount] = {};
    Limits::ReadAxes(constraints, kind, flags);
    for (int a = 0; a < kAxisCount; ++a) {
      if (a == axis) flags[a] = on;
      else if (radio) flags[a] = false;
    }
    Limits::WriteAxes(constraints, kind, flags);
  });
}

// The box is an automatic three-state button, so a click on a checked box has already moved it to
// indeterminate when this runs. Turning that into unchecked makes the click switch the limits off.
void CMarloObjectPropertiesJointSection::OnEnableClicked() {
  // Limits are on or off for each joint: a mixed box clicked goes off first.
  if (m_enableBox.GetCheck() == BST_INDETERMINATE) m_enableBox.SetCheck(BST_UNCHECKED);
  const bool on = m_enableBox.GetCheck() > 0;
  ChangeJoints(m_busy, [on](CMarloSmartObject&, IMarloObjectConstraints& constraints) {
    constraints.SetJointBoundsEnabled(on);
  });
  UpdateLimitSections();
}

void CMarloObjectPropertiesJointSection::OnTypeChanged() {
  const int entry = m_typeList.GetCurSel();
  if (entry < 0) return;
  const int type = ListIndexToJointType(entry);
  ChangeJoints(m_busy, [type](CMarloSmartObject&, IMarloObjectConstraints& constraints) {
    constraints.SetJointType(type);
  });
  UpdateLimitSections();
}

void CMarloObjectPropertiesJointSection::OnPriorityChanged() {
  const int entry = m_priorityList.GetCurSel();
  // The entry indexes kPriorities, so no selection (-1) and anything past the third value must
  // stop here.
  if (entry < 0 || entry > 2) return;
  const int priority = kPriorities[entry];
  ChangeJoints(m_busy, [priority](CMarloSmartObject&, IMarloObjectConstraints& constraints) {
    constraints.SetJointPriority(priority);
  });
}

void CMarloObjectPropertiesJointSection::OnDefaultsButton() {
  // The core's defaults: what an object without animation data answers.
  bool limitsOn = false;
  bool axes[kRowCount][kAxisCount] = {};
  int type = 0;
  int priority = 0;
  {
    Marlo2SDK::CMarloObject defaults(GUID{});
    const IMarloObjectConstraints* constraints = defaults.ObjectConstraints();
    // Without default values to copy, the selection stays untouched.
    if (constraints == nullptr) return;
    limitsOn = constraints->JointBoundsEnabled();
    for (int row = 0; row < kRowCount; ++row)
      Limits::ReadAxes(*constraints, RowKind(row), axes[row]);
    constraints->JointType(type);
    priority = constraints->JointPriority();
  }
  // The function captures the local values by reference, so it must not be kept beyond this call.
  // Unlike the other handlers, this one passes transform type 0 and leaves m_busy alone.
  Limits::ChangeSelection(kUndoRecordText, true, 0,
                          [&](CMarloSmartObject&, IMarloObjectConstraints& constraints) {
                            constraints.SetJointBoundsEnabled(limitsOn);
                            for (int row = 0; row < kRowCount; ++row)
                              Limits::WriteAxes(constraints, RowKind(row), axes[row]);
                            constraints.SetJointType(type);
                            constraints.SetJointPriority(priority);
                          });
}

void CMarloObjectPropertiesJointSection::OnHelpButton() { Marlo2SDK::MarloApp().DoHelp(kHelpTopic); }

BOOL CMarloObjectPropertiesJointSection::OnHelpInfo(HELPINFO* pHelpInfo) {
  (void)pHelpInfo;
  Marlo2SDK::MarloApp().DoHelp(L"");
  return TRUE;
}

// ---- Window

BOOL CMarloObjectPropertiesJointSection::DestroyWindow() {
  // Makes this module's MFC state current until the method returns, so the base class destroys the
  // window with the right handle maps whichever module called.
  AFX_MANAGE_STATE(GetModuleState());
  return CMarloIkExpandingSection::DestroyWindow();
}

BOOL CMarloObjectPropertiesJointSection::OnInitDialog() {
  // Comes first because the base's data exchange attaches the control members to their windows,
  // which the layouts and lists below rely on.
  CMarloIkExpandingSection::OnInitDialog();
  {
    AFX_MANAGE_STATE(GetModuleState());
    // Layout 0 is the type row; layouts 1 and up are the axis rows, in row order.
    m_layouts[0] = std::make_unique<CZVKQvControlLayoutManager>(this, &m_typeList, kLeftMargin,
                                                                kRightMargin);
    m_layouts[0]->AddControl(&m_typeLabel);
    m_layouts[0]->AddControl(&m_typeList);
    m_layouts[0]->AddLayout(kTypeRowLayout);
    for (int row = 0; row < kRowCount; ++row) {
      auto& layout = m_layouts[1 + row];
      layout = std::make_unique<CZVKQvControlLayoutManager>(this, &m_rowIcons[row], kLeftMargin,
                                                            kRightMargin);
      layout->AddControl(&m_rowIcons[row]);
      layout->AddControl(&m_rowLabels[row]);
      for (int a = 0; a < kAxisCount; ++a) layout->AddControl(&AxisButton(row, a));
      layout->AddLayout(kAxisRowLayout);
    }
  }
  for (int row = 0; row < kRowCount; ++row)
    Limits::DressRowIcon(m_rowIcons[row], kRowIcons[row], kRowTooltipTexts[row]);
  // The position in the list is the meaning: OnTypeChanged turns entry n into joint type n + 1.
  // The texts must therefore stay in the order rotation, position, scaling, universal, and the
  // list must not sort them. The priority texts below must likewise match the order of
  // kPriorities.
  for (UINT text : kTypeEntryTexts) m_typeList.AddString(MarloUI().LocalizedString(text).AsWide());
  for (UINT text : kPriorityEntryTexts)
    m_priorityList.AddString(MarloUI().LocalizedString(text).AsWide());
  // Needs the filled lists, since an entry that does not exist yet cannot be selected.
  UpdateControls();
  return TRUE;
}

void CMarloObjectPropertiesJointSection::DoDataExchange(CDataExchange* pDX) {
  // Until this has run, the control members have no window, which is why the update methods test
  // GetSafeHwnd before using them.
  CMarloIkExpandingSection::DoDataExchange(pDX);
  for (int row = 0; row < kRowCount; ++row) {
    for (int a = 0; a < kAxisCount; ++a) DDX_Control(pDX, kAxisButtonIds[row][a], AxisButton(row, a));
    DDX_Control(pDX, kRowLabelIds[row], m_rowLabels[row]);
    DDX_Control(pDX, kRowIconIds[row], m_rowIcons[row]);
  }
  DDX_Control(pDX, kEnableBoxId, m_enableBox);
  DDX_Control(pDX, kTypeLabelId, m_typeLabel);
  DDX_Control(pDX, kFrictionGroupId, m_frictionGroup);
  DDX_Control(pDX, kLimitsGroupId, m_limitsGroup);
  DDX_Control(pDX, kDetailsGroupId, m_detailsGroup);
  DDX_Control(pDX, kTypeListId, m_typeList);
  DDX_Control(pDX, kPriorityListId, m_priorityList);
}

void CMarloObjectPropertiesJointSection::RepositionControls(bool firstTime) {
  struct Placement {
    int id, left, top, right, bottom;
  };
  static constexpr Placement kPlacements[] = {
      {kEnableBoxId, BandEdge, BandEdge, BandEdge, 0},
      {kTypeListId, BandEdge, BandEdge, BandEdge, 0},
      {kPriorityListId, BandEdge, BandEdge, BandEdge, 0},
      {kLimitsGroupId, BandEdge, BandEdge, BandEdge, BandEdge},
      {kDetailsGroupId, BandEdge, BandEdge, BandEdge, BandEdge},
      {kFrictionGroupId, BandEdge, BandEdge, BandEdge, BandEdge},
  };
  // The number follows the table position, so a control gets the same one at its first placement
  // and at every later sizing. Reordering the table changes both alike.
  int order = 0;
  for (const Placement& p : kPlacements) {
    if (firstTime) InitControl(p.id, p.left, p.top, p.right, p.bottom, 0, order);
    else SizeControl(p.id, p.left, p.top, p.right, p.bottom, 0, order);
    ++order;
  }
}

void CMarloObjectPropertiesJointSection::OnSize(UINT nType, int cx, int cy) {
  CMarloIkExpandingSection::OnSize(nType, cx, cy);
  if (GetSafeHwnd() == nullptr) return;
  // WM_SIZE can arrive while the window is being created, before OnInitDialog has made the
  // layouts, so empty pointers are skipped.
  for (auto& layout : m_layouts)
    if (layout) layout->ArrangeLayout(0);
}
