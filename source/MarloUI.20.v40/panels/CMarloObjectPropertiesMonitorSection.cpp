/*
 * Shows where the selected objects are at the current tick: each object's transform is decomposed
 * into translation, angles and scale, and the results are merged into nine edits. ShowValues does
 * this work and reads everything afresh on each call; dialog start, a new selection, a core event
 * and a new choice of space all lead to it. The chosen space lives in one variable for the whole
 * process, so ShowValues also copies it into the list box. Core events pass a visibility test
 * first, which spares a hidden section the work.
 */
#include "panels/CMarloObjectPropertiesMonitorSection.h"

#include <cmath>

#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "IMarloDocumentProperties.h"
#include "IMarloObjectProperties.h"
#include "XG_Xform.h"
#include "commands/CMarloObjectList.h"
#include "shared/MarloModuleIcon.h"
#include "shared/MarloTextTests.h"
#include "shared/MarloXformUtilities.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUiSettings.h"

namespace {

using Monitor = CMarloObjectPropertiesMonitorSection;

// The margins and widths of the rows, in dialog units.
constexpr int kSpaceRowMargin = 7;
constexpr int kValueRowLeftMargin = 20;
constexpr int kValueRowRightMargin = 7;
// The value rows span label and edit three times: their percentages are
// taken of the row less this much.
constexpr int kValueRowGap = -37;
constexpr char kSpaceRowLayout[] = "26 Fill";
// The widths follow the order in which OnInitDialog adds the controls: 12 for a label, 33% for its
// edit, three times over.
constexpr char kValueRowLayout[] = "12, 33%, 12, 33%, 12, 33%";

// The space every monitor shows.
int g_space = Monitor::kAbsolute;

// Angles are compared within one turn of the start's.
double WrapAngle(double degrees) {
  // A turn is added or taken off once at most. An angle of 170 against a start of -170 differs by
  // 340, which becomes -20. Exactly 180 and -180 both stay as they are.
  if (degrees < -180.0) return degrees + 360.0;
  if (degrees > 180.0) return degrees - 360.0;
  return degrees;
}

// The values of one edit over the selection.
struct Collected {
  // Objects that supplied a value; first means nothing while this is 0.
  int count = 0;
  double first = 0.0;
  bool equal = true;
  // The comparison is exact, so the caller has to round before adding. Once equal is false, no
  // later value sets it back.
  void Add(double value) {
    if (count == 0) first = value;
    else if (value != first) equal = false;
    ++count;
  }
};

}  // namespace

const wchar_t CMarloObjectPropertiesMonitorSection::kHelpTopic[] = L"object_properties.htm#Monitor";

IMPLEMENT_DYNAMIC(CMarloObjectPropertiesMonitorSection, CMarloExpandingSection)

BEGIN_MESSAGE_MAP(CMarloObjectPropertiesMonitorSection, CMarloExpandingSection)
  ON_WM_SIZE()
  ON_CBN_SELCHANGE(kSpaceListId, &CMarloObjectPropertiesMonitorSection::OnSpaceChosen)
END_MESSAGE_MAP()

int CMarloObjectPropertiesMonitorSection::Space() { return g_space; }
// Anything but kRelative becomes kAbsolute, which keeps g_space a valid index of the two-entry
// list. Nothing is redrawn here; the caller follows with ShowValues.
void CMarloObjectPropertiesMonitorSection::SetSpace(int space) {
  g_space = space == kRelative ? kRelative : kAbsolute;
}

void CMarloObjectPropertiesMonitorSection::SectionUuid(UUID& id) {
  // {10A333A7-0343-4DAF-A1C3-0652934B552E}
  id = {0x10A333A7, 0x0343, 0x4DAF, {0xA1, 0xC3, 0x06, 0x52, 0x93, 0x4B, 0x55, 0x2E}};
}

// The layouts receive the addresses of the label and the edits. Members are constructed in
// declaration order, so the controls have to stay declared before the layouts.
CMarloObjectPropertiesMonitorSection::CMarloObjectPropertiesMonitorSection()
    : CMarloExpandingSection(kTemplateId),
      m_spaceLayout(this, &m_spaceLabel, kSpaceRowMargin, kSpaceRowMargin),
      m_rowLayouts{{this, &m_edits[kPositionRow][0], kValueRowLeftMargin, kValueRowRightMargin},
                   {this, &m_edits[kRotationRow][0], kValueRowLeftMargin, kValueRowRightMargin},
                   {this, &m_edits[kScaleRow][0], kValueRowLeftMargin, kValueRowRightMargin}} {}

CMarloObjectPropertiesMonitorSection::~CMarloObjectPropertiesMonitorSection() = default;

CString CMarloObjectPropertiesMonitorSection::Caption() {
  return MarloUI().LocalizedString(kCaptionText).AsWide();
}

void CMarloObjectPropertiesMonitorSection::OnHelpButton() {
  Marlo2SDK::MarloApp().DoHelp(kHelpTopic);
}

void CMarloObjectPropertiesMonitorSection::ShowValues() {
  if (GetSafeHwnd() == nullptr) return;
  CMarloObjectList list;
  const int selected = list.Count();
  if (selected == 0) return;
  m_spaceList.SetCurSel(g_space);
  Marlo2SDK::CMarloDocument document;
  const Marlo2SDK::IMarloDocumentProperties* documentSettings = document.DocumentProperties();
  // Without document settings the objects are read at tick 0.
  const double tick = documentSettings != nullptr ? documentSettings->CurrentTickAsDouble() : 0.0;
  const int digits = MarloUI().Settings()->EditBoxDigits();
  const bool relative = g_space == kRelative;

  // All objects are gathered before an edit is touched, because only the full count tells a common
  // value from a mixed or missing one.
  Collected collected[kRowCount][kAxisCount];
  for (int i = 0; i < selected; ++i) {
    Marlo2SDK::CMarloSmartObject object(list.HostObject(i));
    const Marlo2SDK::IMarloObjectProperties* settings = object.ObjectProperties();
    // The object adds to no edit but still counts in selected, so edits that other objects fill
    // turn undefined.
    if (settings == nullptr) continue;
    const XG_Xform m = object.TransformAtTick(tick) * settings->ObjectXform();
    const bool sheared = XformHasShear(m);
    XG_3dVector parts[kRowCount];  // translation, angles, scale
    DecomposeXform(m, parts[kScaleRow], parts[kRotationRow], parts[kPositionRow]);
    // Whether the scale ratio along an axis exists (relative space).
    bool ratio[kAxisCount] = {true, true, true};
    if (relative) {
      // The start placement is built like m, with the inverse animation transform in place of the
      // one at the tick, so the two decompositions can be compared part by part.
      const XG_Xform r = settings->InverseAnimationXform() * settings->ObjectXform();
      XG_3dVector start[kRowCount];
      DecomposeXform(r, start[kScaleRow], start[kRotationRow], start[kPositionRow]);
      for (int axis = 0; axis < kAxisCount; ++axis) {
        // For example, position 12 with start 5 shows 7, and scale 3 with start 2 shows 1.5.
        parts[kPositionRow][axis] -= start[kPositionRow][axis];
        parts[kRotationRow][axis] = WrapAngle(parts[kRotationRow][axis] - start[kRotationRow][axis]);
        // A flattened start has no ratio: 0 would show inf or NaN.
        ratio[axis] = start[kScaleRow][axis] != 0.0;
        if (ratio[axis]) parts[kScaleRow][axis] /= start[kScaleRow][axis];
      }
    }
    for (int row = 0; row < kRowCount; ++row) {
      // A sheared transform has no angles and no scale factors.
      if (sheared && row != kPositionRow) continue;
      for (int axis = 0; axis < kAxisCount; ++axis) {
        if (row == kScaleRow && !ratio[axis]) continue;
        // Rounding comes before the comparison in Add: with two decimals, 1.001 and 1.004 both
        // become 1.00 and count as equal. A value that is not finite is left out and so counts as
        // missing.
        const double value = RoundToDecimals(parts[row][axis], digits);
        if (std::isfinite(value)) collected[row][axis].Add(value);
      }
    }
  }

  for (int row = 0; row < kRowCount; ++row) {
    for (int axis = 0; axis < kAxisCount; ++axis) {
      CMarloRealNumberEditExt& edit = m_edits[row][axis];
      const Collected& values = collected[row][axis];
      edit.ShowSpinButtons(false);
      edit.SetZeroBelowPrecision(true);
      edit.SetFixedText(L"");
      // With three objects selected and one of them sheared, the rotation edits get a count of 2
      // and turn undefined even if both values agree, while the position edits can still show a
      // common value.
      if (values.count == 0) {
        edit.SetFixedText(kNoValueText);
        edit.SetValue(0.0);
      } else if (values.count == selected && values.equal) {
        edit.SetValue(values.first);
      } else {
        edit.SetUndefined(true);
      }
    }
  }
  UpdateEnabledState();
}

// IsWindowVisible is also false when a parent window is hidden.
void CMarloObjectPropertiesMonitorSection::ShowValuesIfVisible() {
  if (GetSafeHwnd() != nullptr && IsWindowVisible()) ShowValues();
}

// The arguments are not used: whichever entity changed, the whole selection is read again.
void CMarloObjectPropertiesMonitorSection::OnEntityPropertiesChanged(
    const UUID&, const Marlo2SDK::IMarloProperties&, const Marlo2SDK::IMarloProperties&,
    const Marlo2SDK::CMarloEntity::eEntityType&) {
  ShowValuesIfVisible();
}

// The ticks passed in are not used either; ShowValues takes the current tick from the document
// settings.
void CMarloObjectPropertiesMonitorSection::OnSmoothScrubbingPositionChanged(const double&,
                                                                            const double&) {
  ShowValuesIfVisible();
}

BOOL CMarloObjectPropertiesMonitorSection::DestroyWindow() {
  // Switches MFC to this module's state until the function returns, so that the base call runs
  // under it.
  AFX_MANAGE_STATE(GetModuleState());
  return CMarloExpandingSection::DestroyWindow();
}

BOOL CMarloObjectPropertiesMonitorSection::OnInitDialog() {
  CMarloExpandingSection::OnInitDialog();
  m_spaceLayout.AddControl(&m_spaceLabel);
  m_spaceLayout.AddControl(&m_spaceList);
  m_spaceLayout.AddLayout(kSpaceRowLayout);
  for (int row = 0; row < kRowCount; ++row) {
    CZVKQvControlLayoutManager& layout = m_rowLayouts[row];
    layout.SetGap(kValueRowGap);
    for (int axis = 0; axis < kAxisCount; ++axis) {
      layout.AddControl(&m_labels[row][axis]);
      layout.AddControl(&m_edits[row][axis]);
    }
    layout.AddLayout(kValueRowLayout);

    CMarloTooltipStatic& icon = m_rowIcons[row];
    icon.SetWindowText(L"");
    // The static control's type is a value, not a set of flags, so the old type bits are cleared
    // before SS_ICON goes in. SetIcon needs that style to be in place.
    icon.ModifyStyle(SS_TYPEMASK, SS_ICON | SS_CENTERIMAGE);
    icon.ShowWindow(SW_SHOW);
    icon.SetIcon(LoadModuleIcon(kRowIcons[row], kRowIconSize, kRowIconSize));
    icon.SetTooltipText(MarloUI().LocalizedString(kRowTooltipTexts[row]).AsWide(), true);
  }
  // The order of the two entries must match eSpace, since list indexes are used directly as space
  // values. They are added before ShowValues, which selects one of them.
  m_spaceList.AddString(MarloUI().LocalizedString(kAbsoluteText).AsWide());
  m_spaceList.AddString(MarloUI().LocalizedString(kRelativeText).AsWide());
  ShowValues();
  // Registered last, so that an event finds the list, the layouts and the edits set up.
  RegisterSink(true);
  return TRUE;
}

void CMarloObjectPropertiesMonitorSection::DoDataExchange(CDataExchange* pDX) {
  CMarloExpandingSection::DoDataExchange(pDX);
  DDX_Control(pDX, kSpaceLabelId, m_spaceLabel);
  DDX_Control(pDX, kSpaceListId, m_spaceList);
  for (int row = 0; row < kRowCount; ++row) {
    DDX_Control(pDX, kRowIconIds[row], m_rowIcons[row]);
    for (int axis = 0; axis < kAxisCount; ++axis) {
      DDX_Control(pDX, kLabelIds[row][axis], m_labels[row][axis]);
      DDX_Control(pDX, kEditIds[row][axis], m_edits[row][axis]);
    }
  }
}

void CMarloObjectPropertiesMonitorSection::OnSize(UINT nType, int cx, int cy) {
  CMarloExpandingSection::OnSize(nType, cx, cy);
  // WM_SIZE can arrive while the dialog has no controls yet; the space label is tested on behalf
  // of them all.
  if (GetDlgItem(kSpaceLabelId) == nullptr) return;
  m_spaceLayout.ArrangeLayout(0);
  for (CZVKQvControlLayoutManager& layout : m_rowLayouts) layout.ArrangeLayout(0);
}

void CMarloObjectPropertiesMonitorSection::OnSpaceChosen() {
  const int chosen = m_spaceList.GetCurSel();
  // GetCurSel returns -1 when no entry is selected; without this test SetSpace would turn that
  // into absolute.
  if (chosen < 0) return;
  // Stored first, because ShowValues reads the space from there and sets the list box from it.
  SetSpace(chosen);
  ShowValues();
}
