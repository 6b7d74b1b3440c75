// The transform edits of the timeline window: three mode buttons (position,
// rotation, scale) and the X/Y/Z edits, which show the selected objects'
// values of the mode at the current tick and key what is entered on every
// selected object.

#include <XG_3dVector.h>

#include <array>
#include <cmath>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "CQvVukVariant.h"
#include "IMarloDocumentProperties.h"
#include "commands/CMarloObjectList.h"
#include "timeline/CMarloTimelineDlg.h"

namespace {

using Marlo2SDK::CMarloSmartObject;
namespace Ids = Marlo2SDK::MarloPropertyIds;

constexpr UINT kInteractiveEditText = 4122;

enum TransformMode { kNoMode = -1, kPosition = 0, kRotation = 1, kScale = 2 };

// Indexed by axis, 0 to 2 for X, Y and Z. Rotation and scale have one property per axis, while a
// position is a single vector property and needs no table.
const GUID* const kRotationIds[3] = {&Ids::RotationX, &Ids::RotationY, &Ids::RotationZ};
const GUID* const kScaleIds[3] = {&Ids::ScaleX, &Ids::ScaleY, &Ids::ScaleZ};

using Vector = std::array<double, 3>;

// What a component shows when no keyframe holds it.
double DefaultComponent(int mode) { return mode == kScale ? 1.0 : 0.0; }

// Should several buttons be down, position wins over rotation and rotation over scale. The click
// handlers release the other two, so that at most one stays down.
int PressedMode(const CButtonST& position, const CButtonST& rotation, const CButtonST& scale) {
  if (position.GetCheck() != 0) return kPosition;
  if (rotation.GetCheck() != 0) return kRotation;
  if (scale.GetCheck() != 0) return kScale;
  return kNoMode;
}

// The mode's three values of the object at the tick; a value no keyframe
// holds takes the mode's default.
Vector TransformAt(CMarloSmartObject& object, int mode, int tick) {
  const double fallback = DefaultComponent(mode);
  Vector vector{fallback, fallback, fallback};
  if (mode == kPosition) {
    const CQvVukVariant value = object.TweenedValue(tick, Ids::Translation);
    // The translation is held as a whole, so either all three components are replaced or none.
    if (!value.IsNull()) {
      const XG_3dVector v = value.AsVector3d();
      vector = {v.x, v.y, v.z};
    }
    return vector;
  }
  const GUID* const* ids = mode == kRotation ? kRotationIds : kScaleIds;
  for (int axis = 0; axis < 3; ++axis) {
    const CQvVukVariant value = object.TweenedValue(tick, *ids[axis]);
    // Each axis is looked up by itself: with only X scaled to 2, the result is 2, 1, 1.
    if (!value.IsNull()) vector[axis] = value.AsDouble();
  }
  return vector;
}

// The component after the edit's change; 0 is the plain value entered.
double Apply(const ZVKNumberEditOperation& change, double component, double value) {
  // The four operations work on each object's own component: adding 2 to objects at 1 and 3 gives
  // 3 and 5. A plain value makes them equal. Dividing by 0 gives an infinity or NaN, which
  // WriteTransformValue turns away.
  switch (change.code) {
    case CZVKNumberEdit::kAdd:
      return component + change.operand;
    case CZVKNumberEdit::kSubtract:
      return component - change.operand;
    case CZVKNumberEdit::kMultiply:
      return component * change.operand;
    case CZVKNumberEdit::kDivide:
      return component / change.operand;
    default:
      return value;
  }
}

void ReleaseModes(CButtonST& other, CButtonST& another) {
  other.SetCheck(0, TRUE);
  another.SetCheck(0, TRUE);
}

int CurrentDocumentTick() {
  Marlo2SDK::CMarloDocument document;
  return document.DocumentProperties()->CurrentTick();
}

}  // namespace

void CMarloTimelineDlg::UpdateTransformControls() {
  if (m_positionButton.GetSafeHwnd() == nullptr) return;
  CMarloObjectList selection;
  // The mode buttons need a selection and the animate button pressed; the edits and their labels
  // need a pressed mode as well.
  const bool buttons = selection.Count() > 0 && m_animateButton.m_pressed != 0;
  const bool edits =
      buttons && PressedMode(m_positionButton, m_rotationButton, m_scaleButton) != kNoMode;
  for (CWnd* button : {static_cast<CWnd*>(&m_positionButton),
                       static_cast<CWnd*>(&m_rotationButton), static_cast<CWnd*>(&m_scaleButton)}) {
    button->EnableWindow(buttons ? TRUE : FALSE);
  }
  for (CWnd* control : {static_cast<CWnd*>(&m_xLabel), static_cast<CWnd*>(&m_yLabel),
                        static_cast<CWnd*>(&m_zLabel), static_cast<CWnd*>(&m_xEdit),
                        static_cast<CWnd*>(&m_yEdit), static_cast<CWnd*>(&m_zEdit)}) {
    if (control->GetSafeHwnd() != nullptr) control->EnableWindow(edits ? TRUE : FALSE);
  }
}

void CMarloTimelineDlg::UpdateTransformEdits() {
  CMarloTimelineRealNumberEdit* edits[3] = {&m_xEdit, &m_yEdit, &m_zEdit};
  if (m_xEdit.GetSafeHwnd() == nullptr) return;
  CMarloObjectList selection;
  const int mode = PressedMode(m_positionButton, m_rotationButton, m_scaleButton);
  if (selection.Count() == 0 || mode == kNoMode) {
    for (CMarloTimelineRealNumberEdit* edit : edits) edit->SetUndefined(true);
    return;
  }

  const int tick = CurrentDocumentTick();
  std::vector<double> values[3];
  for (int i = 0; i < selection.Count(); ++i) {
    CMarloSmartObject& object = *selection.SmartObject(i);
    // Objects without animation have no say in what is shown: next to an animated object at 5, the
    // edit shows 5. WriteTransformValue makes no such test and keys them too.
    if (!object.IsAnimated()) continue;
    const Vector vector = TransformAt(object, mode, tick);
    for (int axis = 0; axis < 3; ++axis) values[axis].push_back(vector[axis]);
  }

  for (int axis = 0; axis < 3; ++axis) {
    const std::vector<double>& list = values[axis];
    // Reached with an empty list when no selected object is animated.
    if (list.empty()) {
      edits[axis]->SetValue(DefaultComponent(mode));
      continue;
    }
    bool same = true;
    // An exact comparison: values that differ only in the last digits already count as different
    // and leave the edit undefined.
    for (double value : list) same = same && value == list.front();
    if (same) {
      edits[axis]->SetValue(list.front());
    } else {
      edits[axis]->SetUndefined(true);
    }
  }
}

// Works in two passes, first computing, then keying. It returns 0 when the axis, the selection or
// a computed number rules the change out, before anything is keyed, and 1 otherwise, even if the
// core refused a scale.
LRESULT CMarloTimelineDlg::WriteTransformValue(int axis, const ZVKNumberEditOperation& change,
                                               double value) {
  if (axis < 0 || axis > 2) return 0;
  const int tick = CurrentDocumentTick();
  CMarloObjectList selection;
  if (selection.Count() == 0) return 0;
  const int mode = PressedMode(m_positionButton, m_rotationButton, m_scaleButton);
  // Without a mode nothing stands behind the edits.
  if (mode == kNoMode) return 1;

  // Every object's new values first: a change that gives any object no
  // number (a division by 0) keys nothing at all.
  std::vector<Vector> vectors;
  for (int i = 0; i < selection.Count(); ++i) {
    Vector vector = TransformAt(*selection.SmartObject(i), mode, tick);
    vector[axis] = Apply(change, vector[axis], value);
    if (!std::isfinite(vector[axis])) return 0;
    vectors.push_back(vector);
  }

  for (int i = 0; i < selection.Count(); ++i) {
    CMarloSmartObject& object = *selection.SmartObject(i);
    // Both loops run over the same selection, so index i means the same object in each.
    const Vector& vector = vectors[static_cast<std::size_t>(i)];
    const double component = vector[axis];
    // Keying a position writes the whole vector, so the two components not edited are keyed too,
    // at the values they have at this tick. Rotation and scale key the edited axis alone.
    if (mode == kPosition) {
      object.SetParameter(Ids::Translation, tick,
                          CQvVukVariant(XG_3dVector(vector[0], vector[1], vector[2])), true);
    } else if (mode == kRotation) {
      object.SetParameter(*kRotationIds[axis], tick, CQvVukVariant(component), true);
    } else {
      const CQvVukVariant scale(component);
      if (!Marlo2SDK::CMarloAnimatableProperty(*kScaleIds[axis]).IsValueValid(scale)) {
        // Refused by the core: the edit gets the stored value back.
        Mark(kDirtyTransformEdits);
        // Only this object is passed over; the rest of the selection is still keyed.
        continue;
      }
      object.SetParameter(*kScaleIds[axis], tick, scale, true);
    }
    object.SetSourceOfChange(kOwnSourceOfChange);
  }
  return 1;
}

// Opens the transaction and preview mode for a run of changes and keeps a handle on each selected
// object. EndInteractiveEdit must follow, as it deletes the handles and closes the transaction.
void CMarloTimelineDlg::BeginInteractiveEdit() {
  BeginTransaction(kInteractiveEditText);
  if (m_transactionDocument == nullptr) return;
  m_transactionDocument->DocumentProperties()->SetPreviewMode(true);
  m_transactionDocument->SetSourceOfChange(kOwnSourceOfChange);
  CMarloObjectList selection;
  for (int i = 0; i < selection.Count(); ++i) {
    // The array holds bare pointers, so these objects live until EndInteractiveEdit deletes them.
    m_transactionObjects.Append(new CMarloSmartObject(selection.HostObject(i)));
  }
}

void CMarloTimelineDlg::EndInteractiveEdit() {
  // Deleted before Empty(), which drops the pointers without freeing what they point to.
  for (int i = 0; i < m_transactionObjects.Count(); ++i) delete m_transactionObjects[i];
  m_transactionObjects.Empty();
  if (m_transactionDocument != nullptr) {
    // Preview mode goes off before the redraw, so the scene is refreshed in its normal mode, and
    // the transaction closes last because its document is used here.
    m_transactionDocument->DocumentProperties()->SetPreviewMode(false);
    m_transactionDocument->RefreshScene();
  }
  EndTransaction();
}

// The clicked button has toggled itself: the others are released, and the
// next refresh shows the new mode's values (a second click leaves no mode).
void CMarloTimelineDlg::OnControl1045Clicked() {
  ReleaseModes(m_rotationButton, m_scaleButton);
  Mark(kDirtyTransformEdits);
}

void CMarloTimelineDlg::OnControl1046Clicked() {
  ReleaseModes(m_positionButton, m_scaleButton);
  Mark(kDirtyTransformEdits);
}

void CMarloTimelineDlg::OnControl1047Clicked() {
  // Without this release PressedMode would go on answering position or rotation, which it tests
  // before scale.
  ReleaseModes(m_positionButton, m_rotationButton);
  Mark(kDirtyTransformEdits);
}
