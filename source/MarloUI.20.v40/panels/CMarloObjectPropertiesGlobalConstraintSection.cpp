/*
 * Shows and edits the global constraint of the selected objects: relax boxes for three rows, the
 * target and its mode, and the goal errors. UpdateControls folds the values of the animated
 * selected objects into one Common per control, so that a control shows a shared value or a mixed
 * state; UpdateEnabledState then works from the controls themselves. Most handlers read their
 * control and pass a lambda to Limits::ChangeSelection, while OnPick writes the constraints
 * itself. In the icon, label and layout arrays the relax rows come first and the goal rows start
 * at kRowCount.
 */
#include "panels/CMarloObjectPropertiesGlobalConstraintSection.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexGet.h>
#include <COrvexObject.h>
#include <CQvVukExpandingSectionHolder.h>

#include <vector>

#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "CMarloObject.h"
#include "CMarloSmartObject.h"
#include "CZVKQvControlLayoutManager.h"
#include "IMarloDocumentProperties.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "commands/CMarloObjectList.h"
#include "module/MarloUIModuleObjects.h"
#include "panels/CMarloObjPropJointLimitsSection.h"
#include "panels/CMarloObjectPropertiesJointSection.h"
#include "panels/MarloPanelHelpers.h"
#include "shared/CMarloUndoRecordScope.h"
#include "shared/MarloHostLookups.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloObjectConstraints;
using Limits = CMarloObjPropJointLimitsSection;
constexpr auto EnableControl = &Limits::EnableControl;
template <class T>
using Common = Limits::Common<T>;
using Global = CMarloObjectPropertiesGlobalConstraintSection;

// Row layouts, margins in dialog units.
constexpr int kRelaxLeftMargin = 10;
constexpr int kRelaxRightMargin = 10;
constexpr int kGoalLeftMargin = 15;
constexpr int kGoalRightMargin = 10;
constexpr char kRelaxRowLayout[] = "16,,, Fill, R20<5%, R20<5%, R20<5%";
constexpr char kGoalRowLayout[] = "16,,, Fill, R40%";

// The three relax flags of a row: translation, rotation, scaling.
void ReadRelax(const IMarloObjectConstraints& constraints, int row, bool flags[3]) {
  // Rows other than position and rotation fall to scaling, so the row must be a valid one.
  // WriteRelax uses the same mapping, and the two must be changed together.
  switch (row) {
    case Global::kPositionRow:
      constraints.GlobalConstraintTranslation(flags[0], flags[1], flags[2]);
      break;
    case Global::kRotationRow:
      constraints.GlobalConstraintRotation(flags[0], flags[1], flags[2]);
      break;
    default:
      constraints.GlobalConstraintScaling(flags[0], flags[1], flags[2]);
      break;
  }
}

// The setters take all three axes at once. A caller that changes a single axis must first read the
// other two with ReadRelax, or it would overwrite them.
void WriteRelax(IMarloObjectConstraints& constraints, int row, const bool flags[3]) {
  switch (row) {
    case Global::kPositionRow:
      constraints.SetGlobalConstraintTranslation(flags[0], flags[1], flags[2]);
      break;
    case Global::kRotationRow:
      constraints.SetGlobalConstraintRotation(flags[0], flags[1], flags[2]);
      break;
    default:
      constraints.SetGlobalConstraintScaling(flags[0], flags[1], flags[2]);
      break;
  }
}

// The document's goal errors, which objects without their own use.
struct DocumentErrors {
  double values[Global::kRowCount] = {};
  // Read once per update, before the loop over the objects, so every object is compared with the
  // same document values. They stay 0 when the document gives no properties.
  DocumentErrors() {
    Marlo2SDK::CMarloDocument document;
    if (const Marlo2SDK::IMarloDocumentProperties* properties = document.DocumentProperties()) {
      values[0] = properties->IkTransError();
      values[1] = properties->IkRotError();
      values[2] = properties->IkScaleError();
    }
  }
};

// What the section shows, gathered over the animated selected objects.
struct GlobalValues {
  // Each field collects one value per object. Its differ flag chooses the mixed display of the
  // control, its value is what is shown otherwise, and its count tells whether anything was added.
  Common<bool> relax[Global::kRowCount][Global::kAxisCount];
  Common<GUID> target;
  Common<int> targetType;
  Common<bool> ownErrors;
  Common<double> errors[Global::kRowCount];

  void Add(const IMarloObjectConstraints& constraints, const GUID& ownId,
           const DocumentErrors& document) {
    for (int row = 0; row < Global::kRowCount; ++row) {
      bool flags[Global::kAxisCount] = {};
      ReadRelax(constraints, row, flags);
      for (int a = 0; a < Global::kAxisCount; ++a) relax[row][a].Add(flags[a]);
    }
    const GUID stored = constraints.GlobalConstraintTarget();
    // An object cannot follow itself: that target counts as none.
    target.Add(IsEqualGUID(stored, ownId) ? GUID{} : stored);
    targetType.Add(NormalizeConstraintMode(constraints.GlobalConstraintTargetType()));
    const bool own = constraints.GoalErrorEnabled();
    ownErrors.Add(own);
    // What is compared is the error in effect, not the stored one. If one object has its own error
    // of 0.1 and another takes 0.1 from the document, both add 0.1 and the edit shows it, while
    // ownErrors differs and the box above turns mixed.
    const double mine[Global::kRowCount] = {constraints.GoalTransError(),
                                            constraints.GoalRotError(),
                                            constraints.GoalScaleError()};
    for (int row = 0; row < Global::kRowCount; ++row)
      errors[row].Add(own ? mine[row] : document.values[row]);
  }
};

// A check box as an ordinary automatic box or as a three-state one.
void SetBoxKind(CButton& box, UINT kind) {
  // The style is changed only when it is a different one, which spares a redraw at each refresh. A
  // box that no longer has mixed values goes back to two states, so that a click cannot bring up
  // the mixed mark.
  if (box.GetSafeHwnd() != nullptr && box.GetButtonStyle() != kind) box.SetButtonStyle(kind, TRUE);
}

}  // namespace

// A free function gives the id without a section object at hand. The Uuid override answers with
// the same value, so a search of the holder by this id finds the section.
void GlobalConstraintSectionUuid(UUID& id) {
  id = {0x9820B0E1, 0xBE69, 0x4A7C, {0xB0, 0xBB, 0x0F, 0x32, 0xD5, 0x87, 0x89, 0xF1}};
}

IMPLEMENT_DYNAMIC(CMarloObjectPropertiesGlobalConstraintSection, CMarloIkExpandingSection)

BEGIN_MESSAGE_MAP(CMarloObjectPropertiesGlobalConstraintSection, CMarloIkExpandingSection)
  ON_CONTROL_RANGE(BN_CLICKED, 1161, 1166,
                   &CMarloObjectPropertiesGlobalConstraintSection::OnRelaxBox)
  ON_CONTROL_RANGE(BN_CLICKED, 1173, 1175,
                   &CMarloObjectPropertiesGlobalConstraintSection::OnRelaxBox)
  ON_BN_CLICKED(1168, &CMarloObjectPropertiesGlobalConstraintSection::OnPick)
  ON_BN_CLICKED(14006, &CMarloObjectPropertiesGlobalConstraintSection::OnKeepPlacement)
  ON_BN_CLICKED(14008, &CMarloObjectPropertiesGlobalConstraintSection::OnKeepLocation)
  ON_BN_CLICKED(14007, &CMarloObjectPropertiesGlobalConstraintSection::OnToTarget)
  ON_BN_CLICKED(14076, &CMarloObjectPropertiesGlobalConstraintSection::OnUseDocument)
  ON_REGISTERED_MESSAGE(g_zvkNumberEditChangedMessage,
                        &CMarloObjectPropertiesGlobalConstraintSection::OnGoalErrorChanged)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CMarloObjectPropertiesGlobalConstraintSection::CMarloObjectPropertiesGlobalConstraintSection()
    : CMarloIkExpandingSection(kTemplateId) {}

CMarloObjectPropertiesGlobalConstraintSection::~CMarloObjectPropertiesGlobalConstraintSection() =
    default;

void CMarloObjectPropertiesGlobalConstraintSection::Uuid(UUID& id) const {
  GlobalConstraintSectionUuid(id);
}

CString CMarloObjectPropertiesGlobalConstraintSection::Caption() {
  return MarloUI().LocalizedString(kCaptionText).AsWide();
}

// The transform type that the change handlers pass on follows the page: joint and constraint while
// the joint section is shown, constraint alone while it is hidden. Without a holder, or when the
// holder has no joint section, it falls back to constraint alone.
int CMarloObjectPropertiesGlobalConstraintSection::GlobalConstraintTransformType() const {
  const CQvVukExpandingSectionHolder* holder = Holder();
  if (holder == nullptr) return kConstraintTransformType;
  UUID jointId;
  JointSectionUuid(jointId);
  const int index = holder->SectionIndex(holder->FindSection(jointId));
  if (index < 0) return kConstraintTransformType;
  return holder->IsSectionShown(index) ? kJointAndConstraintTransformType
                                       : kConstraintTransformType;
}

// ---- Showing

void CMarloObjectPropertiesGlobalConstraintSection::UpdateControls() {
  // The values are gathered first, in a block of their own, so that the list and its object
  // handles are released before any control is touched.
  GlobalValues values;
  const DocumentErrors document;
  {
    CMarloObjectList list;
    for (int i = 0; i < list.Count(); ++i) {
      CMarloSmartObject object(list.HostObject(i));
      // Objects without animation are left out of the comparison. A selection of one animated and
      // one plain object therefore shows the animated one's values and no mixed state.
      if (!object.IsAnimated()) continue;
      if (const IMarloObjectConstraints* constraints = object.ObjectConstraints())
        values.Add(*constraints, object.EntityId(), document);
    }
  }
  // Add feeds the target type once per object, so its count is the number of objects gathered.
  const bool none = values.targetType.count == 0;
  if (none) {
    // With nothing gathered, the section shows what an object with a null id answers, which is the
    // core's defaults.
    CMarloSmartObject fallback(GUID{});
    if (const IMarloObjectConstraints* constraints = fallback.ObjectConstraints())
      values.Add(*constraints, GUID{}, document);
    values.target = Common<GUID>{};
  }
  if (GetSafeHwnd() == nullptr) return;

  for (int row = 0; row < kRowCount; ++row) {
    for (int a = 0; a < kAxisCount; ++a) {
      CButton& box = RelaxBox(row, a);
      const Common<bool>& flag = values.relax[row][a];
      // The kind must be set before the check, because a two-state box cannot hold the
      // indeterminate mark.
      SetBoxKind(box, flag.differ ? BS_AUTO3STATE : BS_AUTOCHECKBOX);
      if (box.GetSafeHwnd() != nullptr)
        box.SetCheck(flag.differ ? BST_INDETERMINATE : flag.value ? BST_CHECKED : BST_UNCHECKED);
    }
  }

  CString targetText;
  // The variant starts as a null id and is filled in or marked as varying below.
  // UpdateEnabledState reads it, not the text, to decide whether the to-target button can be
  // chosen.
  m_targetEdit.m_shownTarget = CQvVukVariant(GUID{});
  if (values.target.differ) {
    targetText = MarloUI().LocalizedString(kTargetsDifferText).AsWide();
    m_targetEdit.m_shownTarget.SetVaries(true);
  } else if (values.target.count > 0) {
    m_targetEdit.m_shownTarget = CQvVukVariant(values.target.value);
    // A deleted target is gone for the person too: no name.
    const COrvexDoc* doc = OrvexApp().ActiveDoc();
    if (const COrvexObject* target =
            doc != nullptr ? LookupLiveObject(*doc, values.target.value) : nullptr) {
      // A target without a name gets a substitute text, so that it can be told apart from having
      // no target, where the edit is empty.
      const XG_wString& name = target->Attributes().Name();
      targetText = name.IsEmpty() ? CString(MarloUI().LocalizedString(kUnnamedTargetText).AsWide())
                                  : CString(name.Array());
    }
  }
  if (m_targetEdit.GetSafeHwnd() != nullptr) m_targetEdit.SetWindowText(targetText);

  // Differing types become 0, which matches no t + 1, so all three radio buttons are cleared.
  // UpdateEnabledState then finds no mode and disables the relax boxes and the goal errors.
  const int type = values.targetType.differ ? 0 : values.targetType.value;
  for (int t = 0; t < 3; ++t) {
    CButton& radio = m_targetRadios[t];
    if (radio.GetSafeHwnd() == nullptr) continue;
    // The members run 14006, 14008, 14007: target types 1, 2, 3.
    radio.SetCheck(type == t + 1 ? BST_CHECKED : BST_UNCHECKED);
  }

  // The box asks the opposite of the stored flag: checked means the document's errors, so objects
  // with errors of their own show it unchecked.
  SetBoxKind(m_useDocumentBox, values.ownErrors.differ ? BS_AUTO3STATE : BS_AUTOCHECKBOX);
  if (m_useDocumentBox.GetSafeHwnd() != nullptr)
    m_useDocumentBox.SetCheck(values.ownErrors.differ ? BST_INDETERMINATE
                              : values.ownErrors.value ? BST_UNCHECKED
                                                       : BST_CHECKED);

  for (int row = 0; row < kRowCount; ++row) {
    CMarloRealNumberEdit& edit = m_goalEdits[row];
    if (edit.GetSafeHwnd() == nullptr) continue;
    // Mixed errors leave the edit undefined instead of showing the first object's number, and
    // OnGoalErrorChanged writes nothing while the edit is in that state.
    if (values.errors[row].differ) edit.SetUndefined(true);
    else edit.SetValue(values.errors[row].value);
  }
  // This must come last, since it reads the radio buttons, the document box and the shown target
  // that were set above.
  UpdateEnabledState();
}

// Derives the enabled state from what the controls show now, without reading the objects. Handlers
// can therefore call it right after a click, and UpdateControls after filling the controls.
void CMarloObjectPropertiesGlobalConstraintSection::UpdateEnabledState() {
  if (GetSafeHwnd() == nullptr) return;
  const auto checked = [](CButton& button) {
    return button.GetSafeHwnd() != nullptr && button.GetCheck() == BST_CHECKED;
  };
  const bool keepPlacement = checked(m_targetRadios[0]);
  const bool keepLocation = checked(m_targetRadios[1]);
  const bool toTarget = checked(m_targetRadios[2]);
  const bool any = keepPlacement || keepLocation || toTarget;

  EnableControl(m_targetRadios[0], true);
  EnableControl(m_pickButton, true);
  // The edit only displays the target; a new one is chosen with the pick button, which stays
  // enabled in every mode.
  EnableControl(m_targetEdit, false);
  const CQvVukVariant& shown = m_targetEdit.m_shownTarget;
  const GUID shownId = shown.AsUuid();
  // Following a target needs one known target. Differing targets and a null id both disable this
  // button until a pick supplies one.
  EnableControl(m_targetRadios[2], !shown.Varies() && !IsEqualGUID(shownId, GUID{}));

  EnableControl(m_relaxGroup, keepPlacement || keepLocation);
  EnableControl(m_rowLabels[kPositionRow], keepPlacement || keepLocation);
  for (int row = 0; row < kRowCount; ++row) {
    // Keeping the location concerns the position alone, so only that row can be relaxed; keeping
    // the placement opens all rows. With the location mode on, the position boxes are enabled and
    // the rotation and scaling boxes are not.
    const bool enable = row == kPositionRow ? keepPlacement || keepLocation : keepPlacement;
    if (row != kPositionRow) EnableControl(m_rowLabels[row], enable);
    for (int a = 0; a < kAxisCount; ++a) EnableControl(RelaxBox(row, a), enable);
  }

  EnableControl(m_useDocumentBox, any);
  // Only a plainly unchecked box opens the goal edits. A mixed box keeps them disabled, since some
  // of the objects still use the document's errors.
  const bool ownErrors = any && m_useDocumentBox.GetSafeHwnd() != nullptr &&
                         m_useDocumentBox.GetCheck() == BST_UNCHECKED;
  for (int row = 0; row < kRowCount; ++row) {
    EnableControl(m_icons[kRowCount + row], ownErrors);
    EnableControl(m_rowLabels[kRowCount + row], ownErrors);
    EnableControl(m_goalEdits[row], ownErrors);
  }
}

void CMarloObjectPropertiesGlobalConstraintSection::UpdateFromSelection() {
  UpdateControls();
  if (GetSafeHwnd() != nullptr) Invalidate();
}

// ---- Changing

void CMarloObjectPropertiesGlobalConstraintSection::OnRelaxBox(UINT id) {
  // The box ids lie in two separate ranges, 1161 to 1166 and 1173 to 1175, so row and axis are
  // looked up in the table and not computed.
  int row = -1;
  int axis = -1;
  for (int r = 0; r < kRowCount; ++r)
    for (int a = 0; a < kAxisCount; ++a)
      if (kRelaxBoxIds[r][a] == static_cast<int>(id)) {
        row = r;
        axis = a;
      }
  if (row < 0) return;
  // A mixed box stays relaxed: only unchecked tightens the axis.
  const bool relaxed = RelaxBox(row, axis).GetCheck() != BST_UNCHECKED;
  Limits::ChangeSelection(kUndoRecordText, false, GlobalConstraintTransformType(),
                          [=](CMarloSmartObject&, IMarloObjectConstraints& constraints) {
                            bool flags[kAxisCount] = {};
                            // Each object's own flags are read first, so the other two axes keep
                            // their values. Relaxing axis 1 turns flags of true, false, true into
                            // true, true, true on one object, and false, false, false into false,
                            // true, false on another.
                            ReadRelax(constraints, row, flags);
                            flags[axis] = relaxed;
                            WriteRelax(constraints, row, flags);
                          });
}

void CMarloObjectPropertiesGlobalConstraintSection::OnKeepPlacement() {
  Limits::ChangeSelection(kUndoRecordText, false, GlobalConstraintTransformType(),
                          [](CMarloSmartObject&, IMarloObjectConstraints& constraints) {
                            // The pivot is held where it is in this mode and follows no object, so
                            // the stored target is dropped together with the change of type.
                            constraints.SetGlobalConstraintTarget(GUID{});
                            constraints.SetGlobalConstraintTargetType(
                                IMarloObjectConstraints::KeepPivotPlacement);
                          });
  // The rows that can be relaxed depend on the chosen mode, so the enabled state is worked out
  // again after each of the three mode buttons.
  UpdateEnabledState();
}

void CMarloObjectPropertiesGlobalConstraintSection::OnKeepLocation() {
  Limits::ChangeSelection(kUndoRecordText, false, GlobalConstraintTransformType(),
                          [](CMarloSmartObject&, IMarloObjectConstraints& constraints) {
                            // As with keeping the placement, no target remains; only the type
                            // differs.
                            constraints.SetGlobalConstraintTarget(GUID{});
                            constraints.SetGlobalConstraintTargetType(
                                IMarloObjectConstraints::KeepPivotLocation);
                          });
  UpdateEnabledState();
}

void CMarloObjectPropertiesGlobalConstraintSection::OnToTarget() {
  Limits::ChangeSelection(kUndoRecordText, false, GlobalConstraintTransformType(),
                          [](CMarloSmartObject& object, IMarloObjectConstraints& constraints) {
                            // An object that names itself as target loses it, in line with the
                            // display, which counts such a target as none. Any other stored target
                            // is kept, because this button changes the mode and not the target.
                            if (IsEqualGUID(constraints.GlobalConstraintTarget(),
                                            object.EntityId()))
                              constraints.SetGlobalConstraintTarget(GUID{});
                            constraints.SetGlobalConstraintTargetType(
                                IMarloObjectConstraints::ToTargetObject);
                          });
  UpdateEnabledState();
}

void CMarloObjectPropertiesGlobalConstraintSection::OnUseDocument() {
  // A mixed box counts as wanting own errors; only a checked one returns the objects to the
  // document's. Just the switch is written, so the stored error values survive turning it off and
  // on again.
  const bool own = m_useDocumentBox.GetCheck() != BST_CHECKED;
  Limits::ChangeSelection(kUndoRecordText, false, GlobalConstraintTransformType(),
                          [own](CMarloSmartObject&, IMarloObjectConstraints& constraints) {
                            constraints.SetGoalErrorEnabled(own);
                          });
  UpdateEnabledState();
}

LRESULT CMarloObjectPropertiesGlobalConstraintSection::OnGoalErrorChanged(WPARAM wParam,
                                                                          LPARAM lParam) {
  (void)wParam;
  const HWND from = reinterpret_cast<HWND>(lParam);
  int row = -1;
  // The null test matters: an edit without a window also answers a null handle, so a message
  // without a sender would otherwise match it.
  for (int r = 0; r < kRowCount && row < 0; ++r)
    if (from != nullptr && m_goalEdits[r].GetSafeHwnd() == from) row = r;
  if (row < 0) return 0;
  const CMarloRealNumberEdit& edit = m_goalEdits[row];
  // State and value are read before the change starts, so each object gets the same number even if
  // the edit is refreshed meanwhile.
  const bool defined = !edit.IsUndefined();
  const double value = edit.GetValue();
  // An undefined edit writes nothing, but the change still takes its record
  // and refresh, as every other change of the section does.
  Limits::ChangeSelection(kUndoRecordText, false, GlobalConstraintTransformType(),
                          [=](CMarloSmartObject&, IMarloObjectConstraints& constraints) {
                            if (!defined) return;
                            switch (row) {
                              case kPositionRow:
                                constraints.SetGoalTransError(value);
                                break;
                              case kRotationRow:
                                constraints.SetGoalRotError(value);
                                break;
                              default:
                                constraints.SetGoalScaleError(value);
                                break;
                            }
                          });
  // The answer is 1 only when the edit held a value to write. An undefined edit answers 0, as does
  // a sender that is not one of the goal edits.
  return defined ? 1 : 0;
}

// Sets one picked object as the target of the objects that were selected before. It goes through
// their ids instead of Limits::ChangeSelection, because the selection has changed by the time the
// target is known.
void CMarloObjectPropertiesGlobalConstraintSection::OnPick() {
  // The selection before the pick, by id: the pick changes the selection,
  // and a commit may put new host objects in place of the old.
  std::vector<GUID> ids;
  {
    CMarloObjectList list;
    for (int i = 0; i < list.Count(); ++i) ids.push_back(list.HostObject(i)->ModelObjectId());
  }
  COrvexGetObject get;
  get.SetCommandPrompt(MarloUI().LocalizedString(kPickPromptText).AsWide());
  // With preselection allowed, an object that is already selected could be taken as the answer
  // before the user picks anything.
  get.EnablePreSelect(false);
  // A cancelled pick leaves here, before the undo record is opened, so it changes no constraint
  // and adds no record.
  if (get.GetObjects(1, 1) != COrvexGet::object || get.ObjectCount() != 1) return;
  const GUID picked = get.Object(0)->ModelObjectId();

  CMarloUndoRecordScope undo(kUndoRecordText);
  const int transformType = GlobalConstraintTransformType();
  for (const GUID& id : ids) {
    // An object cannot be its own target. With A, B and C selected and B picked, A and C follow B,
    // and B keeps the constraint it had.
    if (IsEqualGUID(id, picked)) continue;
    CMarloSmartObject object(id);
    // Only an object without animation is given the transform type of the page; one that is
    // already animated keeps its own.
    if (!object.IsAnimated()) {
      if (Marlo2SDK::IMarloObjectProperties* properties = object.ObjectProperties())
        properties->SetTransformType(transformType);
    }
    if (IMarloObjectConstraints* constraints = object.ObjectConstraints()) {
      constraints->SetGlobalConstraintTarget(picked);
      constraints->SetGlobalConstraintTargetType(IMarloObjectConstraints::ToTargetObject);
    }
  }  // each handle commits as it goes
  // The pick has changed the selection, so the earlier one is put back. Each object is looked up
  // again by id, and an id that no longer leads to an object is skipped.
  for (const GUID& id : ids)
    if (const COrvexObject* object = LookupObjectById(id)) object->Select(true);
  // Runs after the handles have committed and while the undo scope is still open, so one refresh
  // shows all new targets within the same record.
  Limits::RefreshSceneSuspendingIk();
}

void CMarloObjectPropertiesGlobalConstraintSection::OnDefaultsButton() {
  // The core's defaults: what an object without animation data answers.
  bool relax[kRowCount][kAxisCount] = {};
  GUID target{};
  int type = 0;
  bool ownErrors = false;
  double errors[kRowCount] = {};
  {
    // The defaults are copied into locals and the object is released before the selection is
    // changed, so the lambda below does not depend on the constraints pointer.
    Marlo2SDK::CMarloObject defaults(GUID{});
    const IMarloObjectConstraints* constraints = defaults.ObjectConstraints();
    // Without defaults to copy, the selection is left as it is; the zeros in the locals must not
    // be written in their place.
    if (constraints == nullptr) return;
    for (int row = 0; row < kRowCount; ++row) ReadRelax(*constraints, row, relax[row]);
    target = constraints->GlobalConstraintTarget();
    type = constraints->GlobalConstraintTargetType();
    ownErrors = constraints->GoalErrorEnabled();
    errors[0] = constraints->GoalTransError();
    errors[1] = constraints->GoalRotError();
    errors[2] = constraints->GoalScaleError();
  }
  // The lambda holds references to the locals above, so it has to run before this method returns.
  // It writes every value the section shows, in one change.
  Limits::ChangeSelection(kUndoRecordText, true, 0,
                          [&](CMarloSmartObject&, IMarloObjectConstraints& constraints) {
                            for (int row = 0; row < kRowCount; ++row)
                              WriteRelax(constraints, row, relax[row]);
                            constraints.SetGlobalConstraintTarget(target);
                            constraints.SetGlobalConstraintTargetType(type);
                            constraints.SetGoalErrorEnabled(ownErrors);
                            constraints.SetGoalTransError(errors[0]);
                            constraints.SetGoalRotError(errors[1]);
                            constraints.SetGoalScaleError(errors[2]);
                          });
}

void CMarloObjectPropertiesGlobalConstraintSection::OnHelpButton() {
  Marlo2SDK::MarloApp().DoHelp(L"");
}

// ---- Window

BOOL CMarloObjectPropertiesGlobalConstraintSection::DestroyWindow() {
  // MFC keeps its window handle maps per module state. The switch makes the base call find this
  // module's windows in the right map, whichever module the call came from.
  AFX_MANAGE_STATE(GetModuleState());
  return CMarloIkExpandingSection::DestroyWindow();
}

BOOL CMarloObjectPropertiesGlobalConstraintSection::OnInitDialog() {
  // The base call comes first, because the controls have to be attached to their windows before
  // they are arranged and dressed below.
  CMarloIkExpandingSection::OnInitDialog();
  {
    AFX_MANAGE_STATE(GetModuleState());
    for (int row = 0; row < kRowCount; ++row) {
      auto& relax = m_layouts[row];
      // Each row gets a manager of its own, and the controls are added from left to right: icon,
      // label, then the three boxes. The order must match the fields of the layout string.
      relax = std::make_unique<CZVKQvControlLayoutManager>(this, &m_icons[row], kRelaxLeftMargin,
                                                           kRelaxRightMargin);
      relax->AddControl(&m_icons[row]);
      relax->AddControl(&m_rowLabels[row]);
      for (int a = 0; a < kAxisCount; ++a) relax->AddControl(&RelaxBox(row, a));
      relax->AddLayout(kRelaxRowLayout);

      // The goal rows use the second half of the arrays and hold one edit in place of the three
      // boxes, hence the shorter layout string.
      auto& goal = m_layouts[kRowCount + row];
      goal = std::make_unique<CZVKQvControlLayoutManager>(this, &m_icons[kRowCount + row],
                                                          kGoalLeftMargin, kGoalRightMargin);
      goal->AddControl(&m_icons[kRowCount + row]);
      goal->AddControl(&m_rowLabels[kRowCount + row]);
      goal->AddControl(&m_goalEdits[row]);
      goal->AddLayout(kGoalRowLayout);
    }
  }
  // Relax and goal rows share their pictures and tooltips, which the remainder selects: with three
  // rows, i = 4 gives 1, the rotation entry.
  for (int i = 0; i < 2 * kRowCount; ++i)
    Limits::DressRowIcon(m_icons[i], kRowIcons[i % kRowCount], kRowTooltipTexts[i % kRowCount]);
  m_pickButton.SetFlat(FALSE);
  m_pickButton.SetIcon(static_cast<int>(kPickPicture));
  // The button shows its picture only, so the text from the template is cleared and the meaning is
  // left to the tooltip.
  m_pickButton.SetWindowText(L"");
  m_pickButton.SetTooltipText(MarloUI().LocalizedString(kPickTooltipText).AsWide());
  for (CMarloRealNumberEdit& edit : m_goalEdits) {
    edit.SetLimits(kGoalErrorMinimum, kGoalErrorMaximum);
    edit.SetStep(kGoalErrorStep);
    // Live: every drag or wheel step is a change of its own.
    edit.SetLiveNotify(true);
  }
  // Filling the controls comes last, when they are attached and the edits have their limits and
  // step.
  UpdateControls();
  return TRUE;
}

void CMarloObjectPropertiesGlobalConstraintSection::DoDataExchange(CDataExchange* pDX) {
  CMarloIkExpandingSection::DoDataExchange(pDX);
  for (int row = 0; row < kRowCount; ++row) {
    DDX_Control(pDX, kRelaxIconIds[row], m_icons[row]);
    DDX_Control(pDX, kGoalIconIds[row], m_icons[kRowCount + row]);
    DDX_Control(pDX, kRelaxLabelIds[row], m_rowLabels[row]);
    DDX_Control(pDX, kGoalLabelIds[row], m_rowLabels[kRowCount + row]);
    for (int a = 0; a < kAxisCount; ++a) DDX_Control(pDX, kRelaxBoxIds[row][a], RelaxBox(row, a));
    DDX_Control(pDX, kGoalEditIds[row], m_goalEdits[row]);
  }
  DDX_Control(pDX, kRelaxGroupId, m_relaxGroup);
  DDX_Control(pDX, kGoalGroupId, m_goalGroup);
  DDX_Control(pDX, kUseDocumentBoxId, m_useDocumentBox);
  // The index is part of the mode: the target type is the index plus 1, and UpdateEnabledState
  // reads the buttons by the same index. Reordering these three lines would show one mode as
  // another.
  DDX_Control(pDX, kKeepPlacementRadioId, m_targetRadios[0]);
  DDX_Control(pDX, kKeepLocationRadioId, m_targetRadios[1]);
  DDX_Control(pDX, kToTargetRadioId, m_targetRadios[2]);
  DDX_Control(pDX, kTargetEditId, m_targetEdit);
  DDX_Control(pDX, kPickButtonId, m_pickButton);
}

// The first call registers each control's edges with InitControl, and later calls resize it with
// SizeControl. Both are followed by a correction of the pick button and the target edit, which
// share a line.
void CMarloObjectPropertiesGlobalConstraintSection::RepositionControls(bool firstTime) {
  struct Placement {
    int id, left, top, right, bottom;
  };
  static constexpr Placement kPlacements[] = {
      {kKeepPlacementRadioId, BandEdge, BandEdge, BandEdge, 0},
      {kKeepLocationRadioId, BandEdge, BandEdge, BandEdge, 0},
      {kToTargetRadioId, BandEdge, BandEdge, BandEdge, 0},
      {kTargetEditId, BandEdge, BandEdge, BandEdge, 0},
      {kUseDocumentBoxId, BandEdge, BandEdge, BandEdge, 0},
      {kPickButtonId, BandTemplate, BandEdge, BandEdge, 0},
      {kRelaxGroupId, BandEdge, BandEdge, BandEdge, BandEdge},
      {kGoalGroupId, BandEdge, BandEdge, BandEdge, BandEdge},
  };
  CWnd* pick = GetDlgItem(kPickButtonId);
  CWnd* target = GetDlgItem(kTargetEditId);
  // The width and the gap are taken before any control is moved, while both still stand as in the
  // template. A button from 180 to 200 beside an edit ending at 176 gives a width of 20 and a gap
  // of 4.
  if (firstTime && pick != nullptr && target != nullptr) {
    CRect pickRect;
    CRect targetRect;
    pick->GetWindowRect(&pickRect);
    target->GetWindowRect(&targetRect);
    m_pickWidth = pickRect.Width();
    m_pickGap = pickRect.left - targetRect.right;
  }
  // The counter runs through the table in the same way on each call, so a control is resized under
  // the number it was registered with.
  int order = 0;
  for (const Placement& p : kPlacements) {
    if (firstTime) InitControl(p.id, p.left, p.top, p.right, p.bottom, 0, order);
    else SizeControl(p.id, p.left, p.top, p.right, p.bottom, 0, order);
    ++order;
  }
  // The kit keeps a left edge of band 0 where the template has it, which
  // stretches the pick button under the widened target edit: the button
  // keeps its width at the right margin, and the edit ends before it.
  if (pick != nullptr && target != nullptr && m_pickWidth > 0) {
    CRect pickRect;
    CRect targetRect;
    pick->GetWindowRect(&pickRect);
    target->GetWindowRect(&targetRect);
    // MoveWindow expects coordinates of the parent's client area for a child window, while
    // GetWindowRect answers in screen coordinates.
    ScreenToClient(&pickRect);
    ScreenToClient(&targetRect);
    // With the width of 20 and gap of 4 from above and a right edge now at 300, the button starts
    // at 280 and the edit ends at 276.
    pickRect.left = pickRect.right - m_pickWidth;
    targetRect.right = pickRect.left - m_pickGap;
    pick->MoveWindow(&pickRect);
    target->MoveWindow(&targetRect);
  }
}

void CMarloObjectPropertiesGlobalConstraintSection::OnSize(UINT nType, int cx, int cy) {
  CMarloIkExpandingSection::OnSize(nType, cx, cy);
  if (GetSafeHwnd() == nullptr) return;
  // The layouts are null until OnInitDialog makes them, and a size message can come before that.
  // Rows are arranged after the base class has handled the new size.
  for (auto& layout : m_layouts)
    if (layout) layout->ArrangeLayout(0);
}
