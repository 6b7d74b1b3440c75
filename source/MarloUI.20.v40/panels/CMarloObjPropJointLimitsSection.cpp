/*
 * Shows the joint limits of the selected objects for one kind of motion in six number edits and
 * writes typed limits and defaults back. ReadSelection merges the animated objects' axes and
 * limits into a Shown, UpdateControls puts that into the edits, and UpdateEnabledState works from
 * the axis mask and selection flag cached on the way. A finished edit goes through OnLimitChanged
 * to OnEditChanged, which either writes the value through WriteLimitToSelection or posts a message
 * that reloads the edits. Both limit and default writes pass through ChangeSelection, which ties
 * the undo record, the commits and the scene refresh together in that order. Limits alternate
 * minimum and maximum, and the index arithmetic throughout depends on that.
 */
#include "panels/CMarloObjPropJointLimitsSection.h"

#include <COrvexObject.h>

#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "CMarloObject.h"
#include "CMarloSmartObject.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "commands/CMarloObjectList.h"
#include "module/MarloUIModuleObjects.h"
#include "shared/CMarloSuspendIkPrecalculation.h"
#include "shared/CMarloUndoRecordScope.h"
#include "shared/MarloModuleIcon.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloObjectConstraints;
using Section = CMarloObjPropJointLimitsSection;

// Limits are written only where a joint moves: un-animated objects become
// joints of a chain that is also constrained.
constexpr int kTransformTypeForLimits = Marlo2SDK::IMarloObjectProperties::TransformJointAndGlobalConstraint;

// Positions in this table, not eKind values, index the default arrays in WriteDefaultsToSelection
// and its kOrder.
constexpr int kSortedKinds[] = {Section::kRotation, Section::kTranslation, Section::kScaling};

// One kind of what the selection holds, gathered object by object.
struct KindGathering {
  // Starts true because each contribution is and-ed in: an axis stays set only while no gathered
  // joint lacks it.
  bool allAxes[3] = {true, true, true};
  double first[Section::kLimitCount] = {};
  bool differ[Section::kLimitCount] = {};
};

}  // namespace

const wchar_t CMarloObjPropJointLimitsSection::kHelpTopic[] = L"inversekinematics.htm#Joint_Properties";

IMPLEMENT_DYNAMIC(CMarloObjPropJointLimitsSection, CMarloIkExpandingSection)

BEGIN_MESSAGE_MAP(CMarloObjPropJointLimitsSection, CMarloIkExpandingSection)
  ON_REGISTERED_MESSAGE(g_zvkNumberEditChangedMessage,
                        &CMarloObjPropJointLimitsSection::OnLimitChanged)
  ON_MESSAGE(kShowAgainMessage, &CMarloObjPropJointLimitsSection::OnShowAgain)
END_MESSAGE_MAP()

// ---- Ids and one kind of a joint

void CMarloObjPropJointLimitsSection::SectionUuid(int kind, UUID& id) {
  switch (kind) {
    case kTranslation:
      id = {0xCD37A759, 0x1A70, 0x4651, {0xA1, 0xDB, 0x99, 0xA1, 0xDB, 0xEB, 0x52, 0xB3}};
      break;
    case kRotation:
      id = {0x0D8EAEBA, 0x1844, 0x42FF, {0xAE, 0xA1, 0x14, 0x70, 0x77, 0x04, 0x28, 0x2C}};
      break;
    default:
      id = {0xE411CCA5, 0xB8B8, 0x4385, {0xA6, 0x80, 0xA9, 0x21, 0x7E, 0x39, 0x08, 0x22}};
      break;
  }
}

void CMarloObjPropJointLimitsSection::UniversalSectionUuid(UUID& id) {
  id = {0x95A2222A, 0xDC53, 0x42AE, {0xB0, 0x89, 0xDC, 0x93, 0xFB, 0x18, 0x42, 0x04}};
}

void CMarloObjPropJointLimitsSection::ReadAxes(const IMarloObjectConstraints& constraints,
                                               int kind, bool axes[3]) {
  switch (kind) {
    case kRotation:
      constraints.JointRotationAxis(axes[0], axes[1], axes[2]);
      break;
    case kTranslation:
      constraints.JointTranslationAxis(axes[0], axes[1], axes[2]);
      break;
    default:
      constraints.JointScalingAxis(axes[0], axes[1], axes[2]);
      break;
  }
}

void CMarloObjPropJointLimitsSection::WriteAxes(IMarloObjectConstraints& constraints, int kind,
                                                const bool axes[3]) {
  switch (kind) {
    case kRotation:
      constraints.SetJointRotationAxis(axes[0], axes[1], axes[2]);
      break;
    case kTranslation:
      constraints.SetJointTranslationAxis(axes[0], axes[1], axes[2]);
      break;
    default:
      constraints.SetJointScalingAxis(axes[0], axes[1], axes[2]);
      break;
  }
}

// The bounds go out as minimum, maximum for x, y, z, which is the order of eLimit. Callers rely on
// it: index ^ 1 is the partner limit and index / 2 the axis, so 3 (kYMax) pairs with 2 (kYMin) on
// axis 1.
void CMarloObjPropJointLimitsSection::ReadLimits(const IMarloObjectConstraints& constraints,
                                                 int kind, double l[kLimitCount]) {
  switch (kind) {
    case kRotation:
      constraints.JointRotationBounds(l[0], l[1], l[2], l[3], l[4], l[5]);
      break;
    case kTranslation:
      constraints.JointTranslationBounds(l[0], l[1], l[2], l[3], l[4], l[5]);
      break;
    default:
      constraints.JointScalingBounds(l[0], l[1], l[2], l[3], l[4], l[5]);
      break;
  }
}

void CMarloObjPropJointLimitsSection::WriteLimits(IMarloObjectConstraints& constraints, int kind,
                                                  const double l[kLimitCount]) {
  switch (kind) {
    case kRotation:
      constraints.SetJointRotationBounds(l[0], l[1], l[2], l[3], l[4], l[5]);
      break;
    case kTranslation:
      constraints.SetJointTranslationBounds(l[0], l[1], l[2], l[3], l[4], l[5]);
      break;
    default:
      constraints.SetJointScalingBounds(l[0], l[1], l[2], l[3], l[4], l[5]);
      break;
  }
}

void CMarloObjPropJointLimitsSection::EnableControl(CWnd& control, bool enable) {
  if (control.GetSafeHwnd() != nullptr) control.EnableWindow(enable);
}

void CMarloObjPropJointLimitsSection::DressRowIcon(CMarloTooltipStatic& icon, UINT iconId,
                                                   UINT tooltipText) {
  static constexpr int kRowIconSize = 24;
  // The static's type is a number in the low bits, not a set of flags, so the old type has to be
  // cleared first: SS_BLACKRECT (4) or-ed with SS_ICON (3) would give 7, another type. The style
  // also has to be in place before SetIcon, which works on icon statics.
  icon.ModifyStyle(SS_TYPEMASK, SS_ICON | SS_CENTERIMAGE | WS_VISIBLE);
  icon.SetWindowText(L"");
  icon.SetIcon(LoadModuleIcon(iconId, kRowIconSize, kRowIconSize));
  icon.SetTooltipText(MarloUI().LocalizedString(tooltipText).AsWide(), true);
}

// ---- Changing the selection

void CMarloObjPropJointLimitsSection::ChangeSelection(UINT undoText, bool animatedOnly,
                                                      int transformType,
                                                      const ObjectChange& change) {
  // Opened before the list and the refresh, so it is destroyed after both, and the record encloses
  // the commits as well as the refresh.
  CMarloUndoRecordScope undo(static_cast<int>(undoText));
  {
    CMarloObjectList list;
    for (int i = 0; i < list.Count(); ++i) {
      CMarloSmartObject* object = list.SmartObject(i);
      if (object == nullptr) continue;
      const bool animated = object->IsAnimated();
      if (animatedOnly && !animated) continue;
      // The type is set before the constraints are asked for, so `change` already works on the
      // converted object. An object that is animated keeps the type it has.
      if (!animated && transformType != 0) {
        if (Marlo2SDK::IMarloObjectProperties* properties = object->ObjectProperties())
          properties->SetTransformType(transformType);
      }
      // An object that answers no constraints is passed over without stopping the loop; the others
      // are still changed.
      if (IMarloObjectConstraints* constraints = object->ObjectConstraints())
        change(*object, *constraints);
    }
  }  // the handles commit here, inside the record
  RefreshSceneSuspendingIk();
}

// `suspend` is declared after `document` and so ends before it, which keeps the suspension in
// force for the whole refresh and the document alive for the whole suspension.
void CMarloObjPropJointLimitsSection::RefreshSceneSuspendingIk() {
  Marlo2SDK::CMarloDocument document;
  CMarloSuspendIkPrecalculation suspend(document);
  document.RefreshScene();
}

// ---- Showing and writing limits

void CMarloObjPropJointLimitsSection::ReadSelection(const int* kinds, int count, Shown* shown,
                                                    bool& anySelected) {
  KindGathering gathered[3];
  // Bounded by the three gathering slots; entries of `shown` past the third would be left
  // untouched.
  count = count < 3 ? count : 3;
  int contributions = 0;
  const auto gather = [&](const IMarloObjectConstraints& constraints) {
    for (int k = 0; k < count; ++k) {
      bool axes[3] = {};
      double limits[kLimitCount] = {};
      ReadAxes(constraints, kinds[k], axes);
      ReadLimits(constraints, kinds[k], limits);
      KindGathering& g = gathered[k];
      for (int a = 0; a < 3; ++a) g.allAxes[a] = g.allAxes[a] && axes[a];
      for (int l = 0; l < kLimitCount; ++l) {
        // Comparing with the first value alone is enough to find a difference: with 10, 20, 10 the
        // second object sets `differ`, and the third, though equal to the first, does not clear
        // it. The comparison is exact, without a tolerance.
        if (contributions == 0) g.first[l] = limits[l];
        else if (limits[l] != g.first[l]) g.differ[l] = true;
      }
    }
    // Counted after the loop over the kinds, so that the first object supplies the first value of
    // each kind and not just of kind 0.
    ++contributions;
  };
  {
    CMarloObjectList list;
    // Counts un-animated objects too. A selection of only such objects therefore shows the default
    // limits in usable edits, and typing one turns the objects into joints.
    anySelected = list.Count() > 0;
    for (int i = 0; i < list.Count(); ++i) {
      // A passing handle: reading commits nothing.
      CMarloSmartObject object(list.HostObject(i));
      if (!object.IsAnimated()) continue;
      if (const IMarloObjectConstraints* constraints = object.ObjectConstraints())
        gather(*constraints);
    }
  }
  // Reached with an empty selection, with no animated object in it, or when none of them answers
  // constraints. The handle on the nil id then supplies the defaults as the single contribution,
  // so nothing can differ.
  if (contributions == 0) {
    CMarloSmartObject fallback(GUID{});
    if (const IMarloObjectConstraints* constraints = fallback.ObjectConstraints())
      gather(*constraints);
  }
  for (int k = 0; k < count; ++k) {
    const KindGathering& g = gathered[k];
    Shown& s = shown[k];
    // For example, joints that all move along x and z but not all along y give 1 | 4 = 5.
    s.axisMask = (g.allAxes[0] ? kAxisX : 0) | (g.allAxes[1] ? kAxisY : 0) |
                 (g.allAxes[2] ? kAxisZ : 0);
    for (int l = 0; l < kLimitCount; ++l) {
      // The first object's value is passed on even when the objects differ, so a caller has to
      // look at `differ` before showing it.
      s.limits[l] = g.first[l];
      s.differ[l] = g.differ[l];
    }
  }
}

bool CMarloObjPropJointLimitsSection::IsLimitAccepted(int index, double value, double partner) {
  // Even indices are minima. Parity also holds for indices over several kinds, because each kind
  // takes six places. Equal values are refused: with a maximum of 45, a minimum of 44 passes and
  // 45 does not.
  return index % 2 == 0 ? value < partner : value > partner;
}

bool CMarloObjPropJointLimitsSection::IsLimitAcceptedBySelection(int kind, int index,
                                                                 double value) {
  CMarloObjectList list;
  for (int i = 0; i < list.Count(); ++i) {
    CMarloSmartObject object(list.HostObject(i));
    const IMarloObjectConstraints* constraints = object.ObjectConstraints();
    if (constraints == nullptr) continue;
    double limits[kLimitCount] = {};
    ReadLimits(*constraints, kind, limits);
    // One refusal rejects the value for the whole selection, before anything is written. A minimum
    // of 20 against maxima of 45 and 10 passes the first object and fails on the second. An empty
    // selection is accepted, and the write that follows then finds no object to change.
    if (!IsLimitAccepted(index, value, limits[index ^ 1])) return false;
  }
  return true;
}

void CMarloObjPropJointLimitsSection::WriteLimitToSelection(int kind, int index, double value) {
  ChangeSelection(kUndoRecordText, false, kTransformTypeForLimits,
                  [kind, index, value](CMarloSmartObject&, IMarloObjectConstraints& constraints) {
                    // The bounds are set six at a time, so the object's own limits are read first
                    // and a single one is replaced. The other five keep their values even where
                    // the selected objects differ.
                    double limits[kLimitCount] = {};
                    ReadLimits(constraints, kind, limits);
                    limits[index] = value;
                    WriteLimits(constraints, kind, limits);
                  });
}

void CMarloObjPropJointLimitsSection::WriteDefaultsToSelection(bool axesFirst) {
  // The core's defaults: what an object without animation data answers.
  bool axes[3][3] = {};
  double limits[3][kLimitCount] = {};
  {
    // The handle on the nil id lives only in this block and is gone before the selection changes.
    // Without constraints there are no defaults to write, and the return comes before an undo
    // record is opened.
    Marlo2SDK::CMarloObject defaults(GUID{});
    const IMarloObjectConstraints* constraints = defaults.ObjectConstraints();
    if (constraints == nullptr) return;
    for (int k = 0; k < 3; ++k) {
      ReadAxes(*constraints, kSortedKinds[k], axes[k]);
      ReadLimits(*constraints, kSortedKinds[k], limits[k]);
    }
  }
  // Type 0 leaves the transform types alone; un-animated objects are skipped anyway. The lambda
  // may capture the arrays by reference because ChangeSelection runs it before returning.
  ChangeSelection(kUndoRecordText, true, 0,
                  [&](CMarloSmartObject&, IMarloObjectConstraints& constraints) {
                    if (axesFirst) {
                      // Translation, rotation, scaling: axes, then limits.
                      static constexpr int kOrder[] = {1, 0, 2};
                      for (int k : kOrder) WriteAxes(constraints, kSortedKinds[k], axes[k]);
                      for (int k : kOrder) WriteLimits(constraints, kSortedKinds[k], limits[k]);
                    } else {
                      for (int k = 0; k < 3; ++k) {
                        WriteAxes(constraints, kSortedKinds[k], axes[k]);
                        WriteLimits(constraints, kSortedKinds[k], limits[k]);
                      }
                    }
                  });
}

LRESULT CMarloObjPropJointLimitsSection::OnEditChanged(CWnd& section, HWND from,
                                                       CMarloRealNumberEdit* edits,
                                                       int editCount, const int* kinds,
                                                       bool& busy) {
  // Writing refreshes the scene, so a changed message that arrives during the write is dropped
  // here instead of starting a second one.
  if (busy) return 0;
  busy = true;
  int index = -1;
  for (int i = 0; i < editCount && index < 0; ++i)
    if (from != nullptr && edits[i].GetSafeHwnd() == from) index = i;
  LRESULT written = 0;
  if (index >= 0) {
    const CMarloRealNumberEdit& edit = edits[index];
    // With several kinds in one array, edit 9 belongs to kinds[1] (9 / 6), is limit 3 (9 % 6,
    // kYMax) and has edit 8 as its partner.
    const CMarloRealNumberEdit& partner = edits[index ^ 1];
    const double value = edit.GetValue();
    const int kind = kinds[index / kLimitCount];
    // An undefined partner holds no value to compare with: each object's
    // own partner decides, so that no object gets a minimum over its maximum.
    const bool accepted =
        !edit.IsUndefined() &&
        (partner.IsUndefined() ? IsLimitAcceptedBySelection(kind, index % kLimitCount, value)
                               : IsLimitAccepted(index, value, partner.GetValue()));
    if (!accepted) {
      // The typed value goes; the selection's comes back once the edit has
      // ended its notification.
      section.PostMessage(kShowAgainMessage);
    } else {
      WriteLimitToSelection(kind, index % kLimitCount, value);
      written = 1;
    }
  }
  // Any return added between setting and clearing the flag would leave the section deaf to later
  // edits.
  busy = false;
  return written;
}

void CMarloObjPropJointLimitsSection::PlaceRows(CQvVukResizingDialog& dialog, bool firstTime,
                                                const int* labelIds, const int* editIds,
                                                int editCount, const int* headingIds,
                                                int headingCount) {
  static constexpr int kColumns[4][2] = {{BandEdge, BandFirstQuarter},
                                         {BandFirstQuarter, BandMiddle},
                                         {BandMiddle, BandThirdQuarter},
                                         {BandThirdQuarter, BandEdge}};
  // Numbers the controls in placing order, the same on the first and on later calls: six edits
  // make three rows of four controls, 0 to 11, and the first heading gets 12.
  int order = 0;
  const auto place = [&](int id, int left, int right) {
    if (firstTime) dialog.InitControl(id, left, BandEdge, right, 0, 0, order);
    else dialog.SizeControl(id, left, BandEdge, right, 0, 0, order);
    ++order;
  };
  for (int row = 0; row < editCount / 2; ++row) {
    const int ids[4] = {labelIds[2 * row], editIds[2 * row], labelIds[2 * row + 1],
                        editIds[2 * row + 1]};
    for (int c = 0; c < 4; ++c) place(ids[c], kColumns[c][0], kColumns[c][1]);
  }
  for (int h = 0; h < headingCount; ++h) place(headingIds[h], BandEdge, BandEdge);
}

// ---- The section

CMarloObjPropJointLimitsSection::CMarloObjPropJointLimitsSection(int kind)
    : CMarloIkExpandingSection(kTemplateId), m_kind(kind) {}

CMarloObjPropJointLimitsSection::~CMarloObjPropJointLimitsSection() = default;

CString CMarloObjPropJointLimitsSection::Caption() {
  const UINT text = m_kind == kTranslation ? kTranslationCaptionText
                    : m_kind == kRotation  ? kRotationCaptionText
                                           : kScalingCaptionText;
  return MarloUI().LocalizedString(text).AsWide();
}

void CMarloObjPropJointLimitsSection::UpdateControls() {
  Shown shown;
  // Read before the window check, so that AxisMask() and the selection flag are current even while
  // the section has no window.
  ReadSelection(&m_kind, 1, &shown, m_anySelected);
  m_axisMask = shown.axisMask;
  if (GetSafeHwnd() == nullptr) return;
  const CZVKString suffix =
      m_kind == kRotation ? MarloUI().LocalizedString(kRotationSuffixText) : CZVKString(L" ");
  for (int l = 0; l < kLimitCount; ++l) {
    CMarloRealNumberEdit& edit = m_edits[l];
    if (edit.GetSafeHwnd() == nullptr) continue;
    if (shown.differ[l]) edit.SetUndefined(true);
    else edit.SetValue(shown.limits[l]);
    edit.SetUnitSuffix(suffix.AsWide());
  }
  UpdateEnabledState();
}

void CMarloObjPropJointLimitsSection::UpdateEnabledState() {
  if (GetSafeHwnd() == nullptr) return;
  const bool any = m_anySelected;
  if (m_heading.GetSafeHwnd() != nullptr) m_heading.EnableWindow(any);
  for (int l = 0; l < kLimitCount; ++l) {
    // Both limits of an axis share one mask bit: limits 4 and 5 give 1 << 2, which is kAxisZ. The
    // mask is the one cached by UpdateControls, so after a change of selection that has to run
    // first.
    const bool enable = any && (m_axisMask & (1 << (l / 2))) != 0;
    if (m_edits[l].GetSafeHwnd() != nullptr) m_edits[l].EnableWindow(enable);
    if (m_labels[l].GetSafeHwnd() != nullptr) m_labels[l].EnableWindow(enable);
  }
}

void CMarloObjPropJointLimitsSection::UpdateFromSelection() {
  UpdateControls();
  // The inherited background depends on whether IK is on, and setting the edits alone would not
  // repaint it.
  if (GetSafeHwnd() != nullptr) Invalidate();
}

void CMarloObjPropJointLimitsSection::OnDefaultsButton() { WriteDefaultsToSelection(false); }

void CMarloObjPropJointLimitsSection::OnHelpButton() { Marlo2SDK::MarloApp().DoHelp(kHelpTopic); }

BOOL CMarloObjPropJointLimitsSection::DestroyWindow() {
  // MFC keeps its window maps per module state, so the window is destroyed under the plug-in's
  // state, not the one the caller happens to have. The macro restores the caller's state on
  // return.
  AFX_MANAGE_STATE(GetModuleState());
  return CMarloIkExpandingSection::DestroyWindow();
}

BOOL CMarloObjPropJointLimitsSection::OnInitDialog() {
  // Comes first because the heading and the edits used below must already be attached to their
  // windows.
  CMarloIkExpandingSection::OnInitDialog();
  {
    AFX_MANAGE_STATE(GetModuleState());
    const UINT heading = m_kind == kRotation      ? kRotationHeadingText
                         : m_kind == kTranslation ? kTranslationHeadingText
                                                  : kScalingHeadingText;
    m_heading.SetWindowText(MarloUI().LocalizedString(heading).AsWide());
  }
  // A drag or the wheel is one change, written when the edit ends.
  for (CMarloRealNumberEdit& edit : m_edits) edit.SetLiveNotify(false);
  UpdateControls();
  return TRUE;
}

void CMarloObjPropJointLimitsSection::DoDataExchange(CDataExchange* pDX) {
  CMarloIkExpandingSection::DoDataExchange(pDX);
  // Only attaches the controls; values travel through UpdateControls and OnLimitChanged. An edit's
  // place in the array decides which limit it stands for, so the id tables have to keep the order
  // of eLimit.
  for (int l = 0; l < kLimitCount; ++l) {
    DDX_Control(pDX, kEditIds[l], m_edits[l]);
    DDX_Control(pDX, kLabelIds[l], m_labels[l]);
  }
  DDX_Control(pDX, kHeadingId, m_heading);
}

void CMarloObjPropJointLimitsSection::RepositionControls(bool firstTime) {
  PlaceRows(*this, firstTime, kLabelIds, kEditIds, kLimitCount, &kHeadingId, 1);
}

LRESULT CMarloObjPropJointLimitsSection::OnLimitChanged(WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  // The message carries the sending edit's window in lParam. The section's one kind is passed as
  // an array of one, which suffices because indices 0 to 5 all divide to kinds[0].
  return OnEditChanged(*this, reinterpret_cast<HWND>(lParam), m_edits, kLimitCount, &m_kind,
                       m_busy);
}

LRESULT CMarloObjPropJointLimitsSection::OnShowAgain(WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  (void)lParam;
  // Runs from the message queue after the refused edit's notification has returned, and overwrites
  // the typed text with a fresh reading of the selection.
  UpdateControls();
  return 0;
}
