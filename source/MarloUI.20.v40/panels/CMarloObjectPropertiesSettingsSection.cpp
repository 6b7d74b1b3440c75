/*
 * Ties each check box id to a getter and a setter in one table, so showing values, handling clicks
 * and restoring defaults work through the same indices. Values travel from the selected objects
 * through CommonValue to the controls; a click travels through WriteBox or WriteRotationOrder to
 * WriteToSelection, which puts the change into an undo record and refreshes the scene.
 * kProperties, kBoxes and m_boxes must keep the same order, because an index found in one is used
 * in the others. ShowValues has to run before UpdateEnabledState, which reads a check state that
 * ShowValues sets.
 */
#include "panels/CMarloObjectPropertiesSettingsSection.h"

#include <COrvexApp.h>

#include <iterator>

#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "IMarloObjectProperties.h"
#include "commands/CMarloObjectList.h"
#include "shared/CMarloUndoRecordScope.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloObjectProperties;
using Section = CMarloObjectPropertiesSettingsSection;

// One box's property: its getter and setter on the object's settings.
struct BoxProperty {
  int box;
  // Both member pointers are called without a null check, so a new table row needs a getter as
  // well as a setter.
  bool (IMarloObjectProperties::*get)() const;
  void (IMarloObjectProperties::*set)(bool);
};

// In the order of Section::kBoxes.
constexpr BoxProperty kProperties[Section::kBoxCount] = {
    {Section::kEnabledBox, &IMarloObjectProperties::Enabled, &IMarloObjectProperties::SetEnabled},
    {Section::kShowPivotBox, &IMarloObjectProperties::ShowPivot,
     &IMarloObjectProperties::SetShowPivot},
    {Section::kLockedToPivotBox, &IMarloObjectProperties::LockedToPivot,
     &IMarloObjectProperties::SetLockedToPivot},
    {Section::kShowPathBox, &IMarloObjectProperties::ShowPivotPath,
     &IMarloObjectProperties::SetShowPivotPath},
    {Section::kShowPathPointsBox, &IMarloObjectProperties::ShowPivotPathPoints,
     &IMarloObjectProperties::SetShowPivotPathPoints},
    {Section::kLoopBox, &IMarloObjectProperties::LoopEnabled,
     &IMarloObjectProperties::SetLoopEnabled},
    {Section::kRotateInWorldBox, &IMarloObjectProperties::RotateInWcs,
     &IMarloObjectProperties::SetRotateInWcs},
    {Section::kTweening3dBox, &IMarloObjectProperties::Tweening3dEnabled,
     &IMarloObjectProperties::SetTweening3dEnabled},
};

// The order in which the defaults are restored: path points, enabled,
// looping, locked, world space, pivot shown, path shown, 3-D tweening (the
// rotation order comes last).
constexpr int kDefaultsOrder[Section::kBoxCount] = {4, 0, 5, 2, 6, 1, 3, 7};

// Turns a control id into the index shared by the tables and m_boxes: 1159 gives 7, while 1154,
// the list's id, gives -1. Callers that receive an id from outside must test for -1 before
// indexing.
int PropertyIndex(int boxId) {
  for (int i = 0; i < Section::kBoxCount; ++i)
    if (kProperties[i].box == boxId) return i;
  return -1;
}

// The common value of what the animated objects contribute.
template <class T>
class CommonValue {
 public:
  // The first value becomes the reference and later ones are only compared with it. After true,
  // false, true the result stays mixed, because a later match does not clear the flag.
  void Add(const T& value) {
    if (m_count == 0) m_value = value;
    else if (!(value == m_value)) m_mixed = true;
    ++m_count;
  }
  bool Mixed() const { return m_mixed; }
  // The common value, or the fallback when nothing was added.
  const T& Or(const T& fallback) const { return m_count == 0 ? fallback : m_value; }

 private:
  // Means something only once m_count is above 0; until then Or hands out the fallback.
  T m_value{};
  int m_count = 0;
  bool m_mixed = false;
};

// Sets the value on every selected object, animated or not, inside one undo
// record: the list's release commits before the record ends, so the change
// is one undo step; then the scene is refreshed.
template <class Apply>
void WriteToSelection(Apply apply) {
  CMarloUndoRecordScope undo(Section::kUndoRecordText);
  {
    CMarloObjectList list;
    for (int i = 0; i < list.Count(); ++i) {
      if (IMarloObjectProperties* settings = list.SmartObject(i)->ObjectProperties())
        apply(*settings);
    }
  }
  // Comes after the list's block, so the refresh already works on the committed values, and still
  // lies within the undo scope.
  Marlo2SDK::CMarloDocument().RefreshScene();
}

}  // namespace

// DoDataExchange attaches m_boxes[i] to kBoxes[i], while Box(PropertyIndex(id)) looks up by the
// row in kProperties. If the two orders differed, a click would read another box's state.
const int CMarloObjectPropertiesSettingsSection::kBoxes[kBoxCount] = {
    kEnabledBox,       kShowPivotBox, kLockedToPivotBox,  kShowPathBox,
    kShowPathPointsBox, kLoopBox,     kRotateInWorldBox, kTweening3dBox};

const wchar_t CMarloObjectPropertiesSettingsSection::kHelpTopic[] =
    L"object_properties.htm#Object_settings";

IMPLEMENT_DYNAMIC(CMarloObjectPropertiesSettingsSection, CMarloExpandingSection)

BEGIN_MESSAGE_MAP(CMarloObjectPropertiesSettingsSection, CMarloExpandingSection)
  ON_WM_SIZE()
  // Before the boxes' range, which holds the list's id: a click's code (0)
  // matches code 1 too, and the list's selection change is code 1.
  ON_CBN_SELCHANGE(kRotationOrderList, &CMarloObjectPropertiesSettingsSection::OnRotationOrderChosen)
  ON_CONTROL_RANGE(BN_CLICKED, kEnabledBox, kTweening3dBox,
                   &CMarloObjectPropertiesSettingsSection::OnBoxClicked)
END_MESSAGE_MAP()

void CMarloObjectPropertiesSettingsSection::SectionUuid(UUID& id) {
  // {16BF2556-D3A7-4335-9942-8EF91AD831AB}
  id = {0x16BF2556, 0xD3A7, 0x4335, {0x99, 0x42, 0x8E, 0xF9, 0x1A, 0xD8, 0x31, 0xAB}};
}

CMarloObjectPropertiesSettingsSection::CMarloObjectPropertiesSettingsSection()
    : CMarloExpandingSection(kTemplateId) {}

CMarloObjectPropertiesSettingsSection::~CMarloObjectPropertiesSettingsSection() = default;

CString CMarloObjectPropertiesSettingsSection::Caption() {
  return MarloUI().LocalizedString(kCaptionText).AsWide();
}

bool CMarloObjectPropertiesSettingsSection::WriteBox(int boxId, bool value) {
  const int index = PropertyIndex(boxId);
  // Checked before WriteToSelection opens the undo record, so an unknown id neither records nor
  // refreshes anything.
  if (index < 0) return false;
  const BoxProperty& property = kProperties[index];
  WriteToSelection([&](IMarloObjectProperties& settings) { (settings.*property.set)(value); });
  return true;
}

bool CMarloObjectPropertiesSettingsSection::WriteRotationOrder(int order) {
  // The list index is stored as the order itself, so 0 to 5 pass and 6 is refused before an undo
  // record is opened.
  if (order < 0 || order >= kRotationOrderCount) return false;
  WriteToSelection([order](IMarloObjectProperties& settings) { settings.SetRotationOrder(order); });
  return true;
}

void CMarloObjectPropertiesSettingsSection::OnDefaultsButton() {
  // The handle on the nil id supplies the default values and stays in scope for as long as they
  // are read below. Without them the method returns before opening an undo record.
  CMarloSmartObject nil(GUID{});
  const IMarloObjectProperties* defaults = nil.ObjectProperties();
  if (defaults == nullptr) return;
  CMarloUndoRecordScope undo(kUndoRecordText);
  {
    // As in WriteToSelection, the list lives in an inner block so that it is released before the
    // refresh and before the undo record ends. Unlike there, objects that are not animated are
    // skipped.
    CMarloObjectList list;
    for (int i = 0; i < list.Count(); ++i) {
      CMarloSmartObject* object = list.SmartObject(i);
      if (!object->IsAnimated()) continue;
      IMarloObjectProperties* settings = object->ObjectProperties();
      if (settings == nullptr) continue;
      // The numbers in kDefaultsOrder are row indices of kProperties: the first, 4, is the path
      // points row. Reordering that table means renumbering this order too.
      for (int p : kDefaultsOrder)
        (settings->*kProperties[p].set)((defaults->*kProperties[p].get)());
      settings->SetRotationOrder(defaults->RotationOrder());
    }
  }
  Marlo2SDK::CMarloDocument().RefreshScene();
}

void CMarloObjectPropertiesSettingsSection::OnHelpButton() {
  Marlo2SDK::MarloApp().DoHelp(kHelpTopic);
}

void CMarloObjectPropertiesSettingsSection::UpdateFromSelection() {
  // Sets the check state of the path box, which UpdateEnabledState then reads to decide about the
  // path points box. In the reverse order that decision would rest on the previous selection.
  ShowValues();
  UpdateEnabledState();
}

void CMarloObjectPropertiesSettingsSection::ShowValues() {
  if (GetSafeHwnd() == nullptr) return;
  CommonValue<bool> boxes[kBoxCount];
  CommonValue<int> order;
  CMarloObjectList list;
  // An empty selection is handled apart from one without animated objects: the latter goes on
  // below and ends up with the fallback values, since nothing is added to the CommonValue objects.
  if (list.Count() == 0) {
    for (CButton& box : m_boxes) {
      box.SetButtonStyle(BS_AUTOCHECKBOX);
      box.SetCheck(BST_UNCHECKED);
    }
    return;
  }
  // One temporary handle per object for all its settings.
  for (int i = 0; i < list.Count(); ++i) {
    CMarloSmartObject object(list.HostObject(i));
    if (!object.IsAnimated()) continue;
    const IMarloObjectProperties* settings = object.ObjectProperties();
    if (settings == nullptr) continue;
    for (int p = 0; p < kBoxCount; ++p) boxes[p].Add((settings->*kProperties[p].get)());
    order.Add(settings->RotationOrder());
  }
  CMarloSmartObject nil(GUID{});
  const IMarloObjectProperties* defaults = nil.ObjectProperties();
  for (int p = 0; p < kBoxCount; ++p) {
    if (boxes[p].Mixed()) {
      // The style has to change before the check state, because Windows supports the indeterminate
      // state only on three-state buttons. SetCheck sends no click notification, so showing values
      // does not write them back.
      Box(p).SetButtonStyle(BS_AUTO3STATE);
      Box(p).SetCheck(BST_INDETERMINATE);
      continue;
    }
    // If the default settings cannot be had, the fallback is an unchecked box, and likewise
    // rotation order 0 below.
    const bool fallback = defaults != nullptr && (defaults->*kProperties[p].get)();
    Box(p).SetButtonStyle(BS_AUTOCHECKBOX);
    Box(p).SetCheck(boxes[p].Or(fallback) ? BST_CHECKED : BST_UNCHECKED);
  }
  const int fallbackOrder = defaults != nullptr ? defaults->RotationOrder() : 0;
  // An index of -1 clears the list's selection. SetCurSel raises no selection-change message, so
  // OnRotationOrderChosen does not run from here.
  m_rotationOrder.SetCurSel(order.Mixed() ? -1 : order.Or(fallbackOrder));
}

void CMarloObjectPropertiesSettingsSection::UpdateEnabledState() {
  if (GetSafeHwnd() == nullptr) return;
  bool anyAnimated = false;
  {
    CMarloObjectList list;
    // The search ends at the first animated object, as one is enough to enable the controls.
    for (int i = 0; i < list.Count() && !anyAnimated; ++i)
      anyAnimated = CMarloSmartObject(list.HostObject(i)).IsAnimated();
  }
  for (CButton& box : m_boxes) box.EnableWindow(anyAnimated);
  m_rotationOrder.EnableWindow(anyAnimated);
  m_rotationOrderGroup.EnableWindow(anyAnimated);
  // An indeterminate path box means that at least one animated object shows its path, so the
  // points box stays usable for it.
  const int path = Box(PropertyIndex(kShowPathBox)).GetCheck();
  Box(PropertyIndex(kShowPathPointsBox))
      .EnableWindow(anyAnimated && (path == BST_CHECKED || path == BST_INDETERMINATE));
}

BOOL CMarloObjectPropertiesSettingsSection::DestroyWindow() {
  // MFC keeps its window maps per module, so the plug-in's module state must be current while the
  // base class tears the window down.
  AFX_MANAGE_STATE(GetModuleState());
  return CMarloExpandingSection::DestroyWindow();
}

BOOL CMarloObjectPropertiesSettingsSection::OnInitDialog() {
  // The base call comes first because it runs DoDataExchange, which attaches m_rotationOrder to
  // its window; strings cannot be added before that.
  CMarloExpandingSection::OnInitDialog();
  // List index i shows text 13302 + i, so index 2 shows text 13304. The index is later written as
  // the rotation order, so the strings must stay in the order in which they are added.
  for (int i = 0; i < kRotationOrderCount; ++i)
    m_rotationOrder.AddString(
        MarloUI().LocalizedString(kFirstRotationOrderText + static_cast<UINT>(i)).AsWide());
  UpdateFromSelection();
  return TRUE;
}

void CMarloObjectPropertiesSettingsSection::DoDataExchange(CDataExchange* pDX) {
  CMarloExpandingSection::DoDataExchange(pDX);
  for (int i = 0; i < kBoxCount; ++i) DDX_Control(pDX, kBoxes[i], m_boxes[i]);
  DDX_Control(pDX, kRotationOrderList, m_rotationOrder);
  DDX_Control(pDX, kRotationOrderGroup, m_rotationOrderGroup);
}

void CMarloObjectPropertiesSettingsSection::RepositionControls(bool firstTime) {
  static constexpr int kOrder[] = {kEnabledBox,       kShowPivotBox,       kLockedToPivotBox,
                                   kShowPathBox,      kShowPathPointsBox,  kLoopBox,
                                   kRotateInWorldBox, kTweening3dBox,      kRotationOrderList,
                                   kRotationOrderGroup};
  // A control passes the same position on the first call and on the later ones, because both
  // branches take it from kOrder.
  for (int position = 0; position < static_cast<int>(std::size(kOrder)); ++position) {
    if (firstTime) InitControl(kOrder[position], BandEdge, BandEdge, BandEdge, 0, 0, position);
    else SizeControl(kOrder[position], BandEdge, BandEdge, BandEdge, 0, 0, position);
  }
}

void CMarloObjectPropertiesSettingsSection::OnSize(UINT nType, int cx, int cy) {
  CMarloExpandingSection::OnSize(nType, cx, cy);
  // WM_SIZE can arrive while the dialog is being created, before its controls exist.
  if (GetDlgItem(kEnabledBox) == nullptr) return;
  CWnd& box = Box(PropertyIndex(kTweening3dBox));
  CRect client;
  GetClientRect(&client);
  CRect rect;
  box.GetWindowRect(&rect);
  // GetWindowRect answers in screen coordinates, so the rectangle is converted before it is
  // compared with the client area. With a client right edge of 200, a box ending at 210 is hidden
  // and one ending at 200 is shown.
  ScreenToClient(&rect);
  box.ShowWindow(rect.right > client.right ? SW_HIDE : SW_SHOW);
}

void CMarloObjectPropertiesSettingsSection::OnBoxClicked(UINT id) {
  const int index = PropertyIndex(static_cast<int>(id));
  // The message map covers the whole id range 1147 to 1159, which also holds ids that are no
  // boxes, such as the group's 1155.
  if (index < 0) return;
  // Read before the style changes below, so the value is the state that the click produced.
  const bool value = Box(index).GetCheck() == BST_CHECKED;
  if (static_cast<int>(id) != kTweening3dBox) Box(index).SetButtonStyle(BS_AUTOCHECKBOX);
  WriteBox(static_cast<int>(id), value);
}

void CMarloObjectPropertiesSettingsSection::OnRotationOrderChosen() {
  const int chosen = m_rotationOrder.GetCurSel();
  // GetCurSel gives -1 when nothing is selected, as after ShowValues met differing orders.
  if (chosen < 0) return;
  WriteRotationOrder(chosen);
}
