/*
 * Shows and edits the expressions held by the selected properties of the entities in the keyframe
 * editor's records. UpdateControls walks the records and merges what it finds into one set of
 * controls; a change to a control goes back through ApplyControlValue to the same properties
 * inside an undo record. Typing in the equation edit takes a second path: FeedCompletion hands
 * text and caret to m_completion, whose reply and list state ShowCompletionState puts into the
 * edit and a pop-up list. UpdateSyntaxAndResult checks and evaluates the edit's text without
 * storing it, so it also serves for scene and time changes.
 */
#include "keyframeeditor/CMarloKfpExpSection.h"

#include <COrvexApp.h>
#include <COrvexObject.h>

#include <algorithm>
#include <string>

#include "CMarloAnimatableProperties.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "CMarloEntity.h"
#include "CMarloObject.h"
#include "CMarloSolidEntity.h"
#include "IMarloConstraint.h"
#include "IMarloDocumentProperties.h"
#include "IMarloExpression.h"
#include "IMarloExpressions.h"
#include "IMarloObjectConstraints.h"
#include "keyframeeditor/CMarloKeyframeEditorDlg.h"
#include "keyframeeditor/CMarloKeyframeEditorSectionList.h"
#include "module/MarloUIModuleObjects.h"
#include "shared/CMarloUndoRecordScope.h"
#include "shared/MarloHostLookups.h"
#include "shared/MarloTextTests.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUiSettings.h"

namespace {

using Marlo2SDK::CMarloEntity;
using Marlo2SDK::IMarloExpression;
using Marlo2SDK::IMarloExpressions;

// Calls visit(expressions, propertyId, builtIn) for each entity of each
// record and each selected property (built-in, then registered). With
// commit, the entity's commit carries the editor's source of change; the
// handle's deletion commits what visit changed.
template <class Visit>
void ForEachSelectedProperty(const CMarloKeyframeEditorDataArray& records, bool commit,
                             Visit visit) {
  for (int r = 0; r < records.Count(); ++r) {
    const CMarloKeyframeEditorData* record = records[r];
    if (record == nullptr) continue;
    const XG_SimpleArray<GUID>* lists[] = {&record->ParameterIds(),
                                           &record->RegisteredParameterIds()};
    for (int e = 0; e < record->EntityIds().Count(); ++e) {
      // Entity returns a handle that this loop owns and deletes below, once for each id; an id
      // that gives no handle is skipped.
      CMarloEntity* entity = Marlo2SDK::Entity(
          record->EntityIds()[e], static_cast<CMarloEntity::eEntityType>(record->EntityType()));
      if (entity == nullptr) continue;
      if (IMarloExpressions* expressions = entity->Expressions()) {
        for (int l = 0; l < 2; ++l) {
          for (int p = 0; p < lists[l]->Count(); ++p) visit(*expressions, (*lists[l])[p], l == 0);
        }
      }
      // The source of change has to be set before the deletion, as the deletion is what commits.
      if (commit)
        entity->SetSourceOfChange(CMarloKeyframeEditorDlg::kKeyframeEditorSourceOfChange);
      delete entity;
    }
  }
}

// The common value of a collection: none, one, or differing.
template <class T>
struct CCommon {
  int m_count = 0;
  T m_first{};
  bool m_differ = false;
  // Comparing with the first value is enough to find a difference. Adding 50, 50, 80 ends with
  // m_count 3, m_first 50 and m_differ true. m_first has a meaning only when m_count is above
  // zero, so readers test the count first.
  void Add(const T& value) {
    if (m_count == 0) m_first = value;
    else if (!(value == m_first)) m_differ = true;
    ++m_count;
  }
};

CZVKString UiText(UINT id) { return MarloUI().LocalizedString(id); }

}  // namespace

const wchar_t CMarloKfpExpSection::kHelpTopic[] = L"keyframes.htm#Keyframe_Editor";

IMPLEMENT_DYNAMIC(CMarloKfpExpSection, CMarloExpandingSection)

BEGIN_MESSAGE_MAP(CMarloKfpExpSection, CMarloExpandingSection)
  ON_EN_UPDATE(kExpressionEditId, &CMarloKfpExpSection::OnExpressionUpdate)
  ON_BN_CLICKED(kStoreCheckId, &CMarloKfpExpSection::OnStoreExpressionInformationClicked)
  ON_CBN_SELCHANGE(kUsageComboId, &CMarloKfpExpSection::OnUsageSelChange)
  ON_CBN_SELCHANGE(kSpaceComboId, &CMarloKfpExpSection::OnSpaceSelChange)
  ON_REGISTERED_MESSAGE(g_zvkNumberEditChangedMessage, &CMarloKfpExpSection::OnNumberEditChanged)
  ON_MESSAGE(CEditExpressions::kPasteMessage, &CMarloKfpExpSection::OnMessage800)
  ON_MESSAGE(CEditExpressions::kMouseDownMessage, &CMarloKfpExpSection::OnMessage800)
  ON_MESSAGE(CEditExpressions::kCharMessage, &CMarloKfpExpSection::OnMessage801)
  ON_MESSAGE(CEditExpressions::kKeyDownMessage, &CMarloKfpExpSection::OnMessage804)
  ON_MESSAGE(CEditExpressions::kCharDoneMessage, &CMarloKfpExpSection::OnMessage806)
  ON_MESSAGE(CEditExpressions::kListSelChangeMessage, &CMarloKfpExpSection::OnMessage807)
  ON_MESSAGE(CEditExpressions::kListDoubleClickMessage, &CMarloKfpExpSection::OnMessage808)
  ON_MESSAGE(CEditExpressions::kModifiedFocusLostMessage, &CMarloKfpExpSection::OnMessage809)
END_MESSAGE_MAP()

void CMarloKfpExpSection::SectionUuid(UUID& id) {
  id = CMarloKeyframeEditorSectionList::SectionId(CMarloKeyframeEditorSectionList::kExpressions);
}

// Stored values start at 1 and combo indices at 0: 1 becomes 0, 2 becomes 1. Another stored value
// gives -1, which a combo box shows as no selection.
int CMarloKfpExpSection::ComboIndexOf(int storedValue) {
  return storedValue == 1 ? 0 : storedValue == 2 ? 1 : -1;
}

// The inverse of ComboIndexOf for indices 0 and 1. No selection (-1) gives 0, which is neither of
// the two stored values, so callers test the index before they write.
int CMarloKfpExpSection::StoredValueOf(int comboIndex) {
  return comboIndex == 0 ? 1 : comboIndex == 1 ? 2 : 0;
}

// The digits limit the value by rounding before it is formatted; the format string itself carries
// no precision.
CZVKString CMarloKfpExpSection::FormatResult(double value, int digits) {
  return ZVKFormat(L"%f", RoundToDecimals(value, digits));
}

CMarloKfpExpSection::CMarloKfpExpSection(const CMarloKeyframeEditorDataArray& records)
    : CMarloExpandingSection(kTemplateId), m_records(records), m_completion(this) {}

CMarloKfpExpSection::~CMarloKfpExpSection() {
  // The open list is held by a plain pointer and belongs to this section. Its window goes first,
  // while the CListBoxX object is still whole to receive the window's last messages.
  if (m_completionList != nullptr) {
    if (m_completionList->GetSafeHwnd() != nullptr) m_completionList->DestroyWindow();
    delete m_completionList;
  }
}

CString CMarloKfpExpSection::Caption() { return UiText(kCaptionText).AsWide(); }

// ---- Initialisation and layout

BOOL CMarloKfpExpSection::OnInitDialog() {
  // The order matters: the combos need their items before UpdateControls can select one, and
  // EnableDisableControls reads the check, the usage and m_spaceEnabled that UpdateControls sets.
  // The sink is registered last, so events find filled controls. FALSE tells Windows to leave the
  // keyboard focus where it is.
  CMarloExpandingSection::OnInitDialog();
  InitControls();
  UpdateControls();
  EnableDisableControls();
  BuildNameLists();
  UpdateSyntaxAndResult();
  RegisterSink(true);
  return FALSE;
}

void CMarloKfpExpSection::DoDataExchange(CDataExchange* pDX) {
  CMarloExpandingSection::DoDataExchange(pDX);
  DDX_Control(pDX, kStoreCheckId, m_storeCheck);
  DDX_Control(pDX, kExpressionLabelId, m_expressionLabel);
  DDX_Control(pDX, kWeightLabelId, m_weightLabel);
  DDX_Control(pDX, kUsageLabelId, m_usageLabel);
  DDX_Control(pDX, kSpaceLabelId, m_spaceLabel);
  DDX_Control(pDX, kResultLabelId, m_resultLabel);
  DDX_Control(pDX, kSyntaxLabelId, m_syntaxLabel);
  DDX_Control(pDX, kExpressionEditId, m_expressionEdit);
  DDX_Control(pDX, kWeightEditId, m_weightEdit);
  DDX_Control(pDX, kUsageComboId, m_usageCombo);
  DDX_Control(pDX, kSpaceComboId, m_spaceCombo);
  DDX_Control(pDX, kResultFieldId, m_resultField);
  DDX_Control(pDX, kSyntaxFieldId, m_syntaxField);
}

void CMarloKfpExpSection::InitControls() {
  m_weightEdit.SetStep(1);
  m_weightEdit.SetLimits(kMinimumWeight, kMaximumWeight);
  // The position of a text is its meaning: item 0 stands for stored value 1 and item 1 for stored
  // value 2, as ComboIndexOf and StoredValueOf expect. Reordering the texts would change what gets
  // stored.
  for (UINT text : kUsageItemTexts) m_usageCombo.AddString(UiText(text).AsWide());
  for (UINT text : kSpaceItemTexts) m_spaceCombo.AddString(UiText(text).AsWide());
}

void CMarloKfpExpSection::RepositionControls(bool firstTime) {
  // The check box across the width, then label and field pairs: labels from
  // the edge to the middle, fields from the middle to the edge.
  static constexpr int kPairs[][2] = {
      {kExpressionLabelId, kExpressionEditId}, {kWeightLabelId, kWeightEditId},
      {kUsageLabelId, kUsageComboId},          {kSpaceLabelId, kSpaceComboId},
      {kResultLabelId, kResultFieldId},        {kSyntaxLabelId, kSyntaxFieldId},
  };
  // The first layout pass registers the controls, later passes resize them; both use the same
  // edges and order numbers, so the two cannot drift apart.
  auto place = [&](int id, int left, int right, int order) {
    if (firstTime) InitControl(id, left, BandEdge, right, 0, 0, order);
    else SizeControl(id, left, BandEdge, right, 0, 0, order);
  };
  place(kStoreCheckId, BandEdge, BandEdge, 0);
  // The check box has order 0, so the pairs run from 1 (expression label) and 2 (expression edit)
  // to 11 and 12 for the syntax pair.
  int order = 1;
  for (const auto& pair : kPairs) {
    place(pair[0], BandEdge, BandMiddle, order++);
    place(pair[1], BandMiddle, BandEdge, order++);
  }
  // The completion list is a pop-up placed in screen coordinates and would stay behind when the
  // edit moves.
  CloseCompletionLists();
}

// ---- Showing

void CMarloKfpExpSection::UpdateControls() {
  if (GetSafeHwnd() == nullptr) return;
  CCommon<bool> stored;
  CCommon<int> weights;
  CCommon<std::wstring> equations;
  CCommon<int> usages;
  CCommon<int> spaces;
  CCommon<bool> spaceSupported;
  // A property without an expression counts in stored alone. With one property of weight 80 and
  // one without an expression, the check box becomes indeterminate while the weight edit shows 80.
  ForEachSelectedProperty(m_records, false,
                          [&](IMarloExpressions& expressions, const GUID& id, bool builtIn) {
                            if (IMarloExpression* expression = expressions.Expression(id)) {
                              stored.Add(true);
                              weights.Add(expression->Weight());
                              equations.Add(expression->Equation().Array());
                              usages.Add(ComboIndexOf(expression->Usage()));
                              spaces.Add(ComboIndexOf(expression->Space()));
                            } else {
                              stored.Add(false);
                            }
                            // Registered properties are not asked about space support, so they
                            // neither allow nor prevent the space combo.
                            if (builtIn) {
                              bool space = false;
                              Marlo2SDK::CMarloAnimatableProperty(id).SupportsExpressions(&space);
                              spaceSupported.Add(space);
                            }
                          });

  if (stored.m_differ) {
    // The third state is offered just while the selection is mixed. With the two-state style
    // restored, clicks switch between checked and unchecked.
    m_storeCheck.SetButtonStyle(BS_AUTO3STATE);
    m_storeCheck.SetCheck(BST_INDETERMINATE);
  } else {
    m_storeCheck.SetButtonStyle(BS_AUTOCHECKBOX);
    m_storeCheck.SetCheck(stored.m_count > 0 && stored.m_first ? BST_CHECKED : BST_UNCHECKED);
  }

  // The text first: setting it clears the cue text (EN_UPDATE).
  const bool oneEquation = equations.m_count > 0 && !equations.m_differ;
  m_expressionEdit.SetWindowText(oneEquation ? equations.m_first.c_str() : L"");
  // The cue text is more than a hint: while it is set, ApplyExpressionText stores nothing. That
  // keeps an edit left blank for differing equations from overwriting them.
  if (equations.m_differ) m_expressionEdit.CueText = UiText(kDifferingEquationsCue);
  else if (!oneEquation || equations.m_first.empty()) m_expressionEdit.CueText = UiText(kNoEquationCue);
  else m_expressionEdit.CueText = L"";
  m_expressionEdit.Invalidate();

  // Without expressions the edit offers the default weight. Differing weights make it undefined, a
  // state that ApplyControlValue and OnNumberEditChanged test so that they leave the weights
  // alone.
  if (weights.m_count == 0) m_weightEdit.SetValue(kDefaultWeight);
  else if (!weights.m_differ) m_weightEdit.SetValue(weights.m_first);
  else m_weightEdit.SetUndefined(true);

  // No expression at all shows the first item, which is stored value 1; differing values clear the
  // selection with -1.
  auto showIndex = [](CComboBox& combo, const CCommon<int>& indices) {
    if (indices.m_count == 0) combo.SetCurSel(0);
    else combo.SetCurSel(indices.m_differ ? -1 : indices.m_first);
  };
  showIndex(m_usageCombo, usages);
  showIndex(m_spaceCombo, spaces);

  // The space combo needs at least one built-in property, and all built-in ones selected must
  // support it. A selection of registered properties alone leaves the count at 0 and the combo
  // disabled.
  m_spaceEnabled = spaceSupported.m_count > 0 && !spaceSupported.m_differ && spaceSupported.m_first;

  UpdateSyntaxAndResult();
  // The text is read back from the edit, so UndoText matches what the control holds after loading.
  CString text;
  m_expressionEdit.GetWindowText(text);
  m_expressionEdit.UndoText = text;
}

void CMarloKfpExpSection::EnableDisableControls() {
  if (GetSafeHwnd() == nullptr) return;
  // An indeterminate box is not checked here, so a mixed selection keeps the fields disabled until
  // the person checks the box.
  const bool checked = m_storeCheck.GetCheck() == BST_CHECKED;
  // Combo index 1, stored value 2, is the usage for which the weight cannot be edited. With no
  // selection (-1) the weight stays enabled.
  const bool weight = checked && m_usageCombo.GetCurSel() != 1;
  const bool space = checked && m_spaceEnabled;
  const std::pair<CWnd*, bool> states[] = {
      {&m_expressionLabel, checked}, {&m_expressionEdit, checked}, {&m_usageLabel, checked},
      {&m_usageCombo, checked},      {&m_weightLabel, weight},     {&m_weightEdit, weight},
      {&m_spaceLabel, space},        {&m_spaceCombo, space},
  };
  for (const auto& [control, enable] : states)
    if (control->GetSafeHwnd() != nullptr) control->EnableWindow(enable);
}

void CMarloKfpExpSection::UpdateSyntaxAndResult() {
  if (GetSafeHwnd() == nullptr) return;
  CString text;
  m_expressionEdit.GetWindowText(text);
  // An empty edit is not treated as a syntax error: both fields are blanked and nothing is
  // checked.
  if (text.IsEmpty()) {
    m_syntaxField.SetWindowText(L"");
    m_resultField.SetWindowText(L"");
    return;
  }
  // The checks belong to no entity: a handle of the nil id answers them.
  Marlo2SDK::CMarloObject nobody(GUID{});
  IMarloExpressions* expressions = nobody.Expressions();
  if (expressions == nullptr) {
    m_syntaxField.SetWindowText(L"");
    m_resultField.SetWindowText(L"");
    return;
  }
  const XG_wString equation(text.GetString());
  const int code = expressions->CheckEquation(equation, nullptr);
  if (code != 0) {
    // Leaving the edit then stores nothing; Enter still does.
    m_expressionEdit.SetModify(FALSE);
    // The colour is set before the text, because CtlColor reads m_syntaxColor when the field
    // repaints.
    m_syntaxColor = kSyntaxErrorColor;
    m_syntaxField.SetWindowText(expressions->ErrorText(code).Array());
    m_resultField.SetWindowText(L"");
  } else {
    m_syntaxColor = kSyntaxOkColor;
    m_syntaxField.SetWindowText(UiText(kSyntaxOkText).AsWide());
    // The document owns its properties object: it lives as long as it.
    Marlo2SDK::CMarloDocument document;
    // Tick 0 is used when the document gives no properties object.
    double tick = 0.0;
    if (Marlo2SDK::IMarloDocumentProperties* properties = document.DocumentProperties())
      tick = properties->CurrentTickAsDouble();
    double value = 0.0;
    // An equation can pass the check and still fail to evaluate. The syntax field then reports it
    // as correct while the result stays blank.
    if (expressions->EvaluateEquation(equation, tick, value) != 0)
      m_resultField.SetWindowText(L"");
    else
      m_resultField.SetWindowText(
          FormatResult(value, MarloUI().Settings()->EditBoxDigits()).AsWide());
  }
  m_syntaxField.Invalidate();
}

HBRUSH CMarloKfpExpSection::CtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CMarloExpandingSection::CtlColor(pDC, pWnd, nCtlColor);
  // The handles are compared so that just the syntax field gets the colour. The transparent mode
  // lets the base class's brush show behind the letters.
  if (pWnd != nullptr && pWnd->GetSafeHwnd() == m_syntaxField.GetSafeHwnd()) {
    pDC->SetTextColor(m_syntaxColor);
    pDC->SetBkMode(TRANSPARENT);
  }
  return brush;
}

// ---- Writing

void CMarloKfpExpSection::ApplyControlValue(int controlId) {
  // The controls are read once, before the first write, so all the selected properties receive the
  // same values. The control id picks what is written: a single control writes its own value, the
  // check box writes equation and weight together.
  CString equation;
  m_expressionEdit.GetWindowText(equation);
  const bool weightDefined = !m_weightEdit.IsUndefined();
  const int weight = m_weightEdit.GetIntegerValue();
  const int usage = m_usageCombo.GetCurSel();
  const int space = m_spaceCombo.GetCurSel();
  {
    // One scope spans the whole loop, so the changes to all the entities fall into the same undo
    // record.
    CMarloUndoRecordScope undo(kUndoRecordText);
    ForEachSelectedProperty(
        m_records, true, [&](IMarloExpressions& expressions, const GUID& id, bool) {
          IMarloExpression* expression = expressions.AddExpression(id);
          if (expression == nullptr) return;
          switch (controlId) {
            case kExpressionEditId:
              expression->SetEquation(equation.GetString());
              break;
            case kWeightEditId:
              // An undefined weight stands for differing weights; skipping it leaves each
              // expression with its own.
              if (weightDefined) expression->SetWeight(weight);
              break;
            case kStoreCheckId:
              expression->SetEquation(equation.GetString());
              if (weightDefined) expression->SetWeight(weight);
              break;
            case kUsageComboId:
              // With differing usages the combo has no selection. StoredValueOf would turn that -1
              // into 0, so nothing is written.
              if (usage >= 0) expression->SetUsage(StoredValueOf(usage));
              break;
            case kSpaceComboId:
              if (space >= 0) expression->SetSpace(StoredValueOf(space));
              break;
            default:
              break;
          }
        });
    // A new usage can switch the weight edit on or off. The scene is refreshed after the loop,
    // when the entity handles are deleted and their changes committed.
    EnableDisableControls();
    Marlo2SDK::CMarloDocument().RefreshScene();
  }
}

void CMarloKfpExpSection::ApplyExpressionText() {
  // A cue text stands for differing or missing equations: the edit's empty
  // text is no equation the person gave.
  if (m_expressionEdit.CueText.Length() != 0) return;
  // Typing clears the cue text through OnExpressionUpdate, so an edit that the person emptied does
  // get here and stores an empty equation.
  ApplyControlValue(kExpressionEditId);
  UpdateSyntaxAndResult();
}

void CMarloKfpExpSection::OnStoreExpressionInformationClicked() {
  // The button has already changed its state when the click arrives, so this reads the new one.
  // From indeterminate Windows goes to unchecked, so the first click on a mixed selection deletes
  // the expressions and the next one adds them.
  switch (m_storeCheck.GetCheck()) {
    case BST_CHECKED:
      ApplyControlValue(kStoreCheckId);
      break;
    case BST_UNCHECKED: {
      CMarloUndoRecordScope undo(kUndoRecordText);
      // The controls keep their contents after the deletion, so checking the box again stores the
      // equation and weight still shown.
      ForEachSelectedProperty(m_records, true,
                              [](IMarloExpressions& expressions, const GUID& id, bool) {
                                expressions.DeleteExpression(id);
                              });
      EnableDisableControls();
      Marlo2SDK::CMarloDocument().RefreshScene();
      break;
    }
    default:
      break;
  }
}

void CMarloKfpExpSection::OnUsageSelChange() { ApplyControlValue(kUsageComboId); }

void CMarloKfpExpSection::OnSpaceSelChange() { ApplyControlValue(kSpaceComboId); }

LRESULT CMarloKfpExpSection::OnNumberEditChanged(WPARAM, LPARAM lParam) {
  // Undefined: the weights differ and an operation would have to be applied
  // to each; answering 0 makes the edit flash.
  if (reinterpret_cast<HWND>(lParam) != m_weightEdit.GetSafeHwnd() || m_weightEdit.IsUndefined())
    return 0;
  ApplyControlValue(kWeightEditId);
  return 0;
}

void CMarloKfpExpSection::OnExpressionUpdate() {
  // The edit sends this notification before it draws the changed text, so the cue is gone by the
  // time of that paint.
  m_expressionEdit.CueText = L"";
  m_expressionEdit.Invalidate();
  UpdateSyntaxAndResult();
}

// ---- Header buttons and lifetime

void CMarloKfpExpSection::OnDefaultsButton() {
  CloseCompletionLists();
  CMarloUndoRecordScope undo(kUndoRecordText);
  // Expressions that exist are reset but not deleted, and none are added for properties that lack
  // one.
  ForEachSelectedProperty(m_records, true,
                          [](IMarloExpressions& expressions, const GUID& id, bool) {
                            IMarloExpression* expression = expressions.Expression(id);
                            if (expression == nullptr) return;
                            expression->SetWeight(kDefaultWeight);
                            expression->SetEquation(L"");
                            expression->SetUsage(1);
                            expression->SetSpace(1);
                          });
  // The controls are filled from the entities again, which works because the loop has committed
  // its changes by now. Enabling comes after that, since it depends on the usage just shown.
  UpdateControls();
  EnableDisableControls();
  UpdateSyntaxAndResult();
  Marlo2SDK::CMarloDocument().RefreshScene();
}

void CMarloKfpExpSection::OnHelpButton() {
  CloseCompletionLists();
  Marlo2SDK::MarloApp().DoHelp(kHelpTopic);
}

BOOL CMarloKfpExpSection::DestroyWindow() {
  // The pop-up list goes before the edit that owns it. The module state is then switched for the
  // rest of the call, so MFC uses this module's handle maps and resources in the base class.
  CloseCompletionLists();
  AFX_MANAGE_STATE(GetModuleState());
  return CMarloExpandingSection::DestroyWindow();
}

// ---- Events

void CMarloKfpExpSection::OnEntityChanged() {
  // A hidden section skips the work. Just the check and the result are renewed, not the controls,
  // so an entity change does not replace an equation that is still being typed.
  if (GetSafeHwnd() != nullptr && IsWindowVisible()) UpdateSyntaxAndResult();
}

void CMarloKfpExpSection::OnEntityPropertiesChanged(const UUID&,
                                                    const Marlo2SDK::IMarloProperties&,
                                                    const Marlo2SDK::IMarloProperties&,
                                                    const CMarloEntity::eEntityType&) {
  OnEntityChanged();
}

void CMarloKfpExpSection::OnSmoothScrubbingPositionChanged(const double&, const double&) {
  // Scrubbing moves the current tick at which the equation is evaluated, so the result follows the
  // time position.
  OnEntityChanged();
}

// ---- Completion

void CMarloKfpExpSection::BuildNameLists() {
  // The lists are emptied first, so a rebuild does not add to old names.
  m_completion.ClearWordLists();
  XG_SimpleArray<GUID> ids;
  Marlo2SDK::CMarloDocument().AnimatedEntities(CMarloEntity::Object, ids);
  XG_SimpleArray<GUID> targets;
  for (int i = 0; i < ids.Count(); ++i) {
    const COrvexObject* object = LookupObjectById(ids[i]);
    if (object == nullptr) continue;
    const wchar_t* name = object->Attributes().Name().Array();
    // A name that the completion refuses is skipped along with its constraints.
    if (!m_completion.AddObjectName(name)) continue;
    // The first constraint with a named target puts the object in the map.
    targets.Empty();
    Marlo2SDK::CMarloObject::AppendConstraintTargets(*object, targets);
    for (int t = 0; t < targets.Count(); ++t) {
      const COrvexObject* target = LookupObjectById(targets[t]);
      if (target != nullptr && target->Attributes().Name().Length() > 0) {
        m_completion.AddObjectWithTargets(name, ids[i]);
        break;
      }
    }
  }
  // Without object names the parameter names are not collected either.
  if (m_completion.ObjectNames().IsEmpty()) return;
  const Marlo2SDK::CMarloAnimatableProperties properties;
  XG_SimpleArray<GUID> parameterIds;
  properties.Properties(parameterIds, CMarloEntity::Object,
                        Marlo2SDK::CMarloAnimatableProperty::BuiltIn, false, true);
  properties.Properties(parameterIds, CMarloEntity::Object,
                        Marlo2SDK::CMarloAnimatableProperty::Registered, true, true);
  for (int i = 0; i < parameterIds.Count(); ++i) {
    const Marlo2SDK::CMarloAnimatableProperty property(parameterIds[i]);
    // Properties that cannot carry expressions are not offered as parameter names.
    if (property.SupportsExpressions()) m_completion.AddParameterName(property.Name(true).AsWide());
  }
}

void CMarloKfpExpSection::AppendTargetNames(const GUID& objectId,
                                            XG_ClassArray<CZVKString>& names) {
  // The targets are looked up at the time of the call instead of being kept from BuildNameLists,
  // so constraints changed since then are seen. Names are appended to the caller's array, which is
  // not cleared; targets that no longer exist are left out.
  const COrvexObject* object = LookupObjectById(objectId);
  if (object == nullptr) return;
  XG_SimpleArray<GUID> targets;
  Marlo2SDK::CMarloObject::AppendConstraintTargets(*object, targets);
  for (int i = 0; i < targets.Count(); ++i) {
    if (const COrvexObject* target = LookupObjectById(targets[i]))
      names.Append(CZVKString(target->Attributes().Name().Array()));
  }
}

void CMarloKfpExpSection::FeedCompletion() {
  // The completion works on its own copy of text and caret, so this must run before a call that
  // acts on them. The end of the selection serves as the caret: with characters 3 to 7 selected, 7
  // is passed.
  CString text;
  m_expressionEdit.GetWindowText(text);
  int start = 0, end = 0;
  m_expressionEdit.GetSel(start, end);
  m_completion.SetText(text.GetString(), end);
}

void CMarloKfpExpSection::CloseCompletionLists() {
  // Close changes the completion's state; the call after it makes the list window follow.
  m_completion.Close();
  ShowCompletionState(CMarloExpressionCompletion::CReply());
}

void CMarloKfpExpSection::DestroyCompletionList() {
  if (m_completionList == nullptr) return;
  // The window goes at once, but the object is parked in m_closedList. A click on the list reaches
  // this method from inside the list's own message handling, and deleting the object there would
  // free it while its code still runs. The parked object is released when the next list is parked
  // or the section ends.
  if (m_completionList->GetSafeHwnd() != nullptr) m_completionList->DestroyWindow();
  m_closedList.reset(m_completionList);
  m_completionList = nullptr;
}

void CMarloKfpExpSection::ShowCompletionState(const CMarloExpressionCompletion::CReply& reply) {
  if (reply.m_textChanged && m_expressionEdit.GetSafeHwnd() != nullptr) {
    // The order matters: replacing the text resets the caret, so the selection follows it.
    // SetModify comes last because both the new text and a failed syntax check clear the flag, and
    // without it leaving the edit would not store the completed equation.
    m_expressionEdit.SetWindowText(m_completion.Text().AsWide());
    m_expressionEdit.SetSel(m_completion.Caret(), m_completion.Caret());
    UpdateSyntaxAndResult();
    m_expressionEdit.SetModify(TRUE);
  }
  // The window is rebuilt when the generation number differs from the one shown. With 4 shown and
  // 5 reported, the old list goes and a new one is made if the completion is open; with equal
  // numbers just the selection below is updated.
  if (m_completion.ListGeneration() != m_shownGeneration) {
    m_shownGeneration = m_completion.ListGeneration();
    DestroyCompletionList();
    if (m_completion.IsOpen() && m_expressionEdit.GetSafeHwnd() != nullptr) {
      auto* list = new CListBoxX;
      list->SetListId(m_completion.OpenList());
      list->SetMessageHandler(this);
      const CRect start(0, 0, 1000, 1000);
      // A pop-up's creation id would be a menu: the list id is set after.
      if (!list->CreateEx(0, L"ListBox", L"",
                          WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
                          start, &m_expressionEdit, 0)) {
        // On failure m_completionList stays null, which its users test, so typing goes on without
        // a list.
        delete list;
        return;
      }
      ::SetWindowLongPtrW(list->GetSafeHwnd(), GWLP_ID, m_completion.OpenList());
      // The member must be set before PlaceCompletionList, which works on it. Font and items come
      // first too, as the placement measures the texts in that font.
      m_completionList = list;
      list->SetFont(GetFont(), FALSE);
      const XG_ClassArray<CZVKString>& items = m_completion.Items();
      for (int i = 0; i < items.Count(); ++i) list->AddString(items[i].AsWide());
      PlaceCompletionList();
      // The list appears without being activated and the focus returns to the edit, so typing
      // continues there.
      list->ShowWindow(SW_SHOWNOACTIVATE);
      m_expressionEdit.SetFocus();
    }
  }
  if (m_completionList != nullptr) m_completionList->SetCurSel(m_completion.Selection());
}

void CMarloKfpExpSection::PlaceCompletionList() {
  CListBoxX* list = m_completionList;
  if (list == nullptr) return;
  int width = 0;
  int height = 0;
  {
    CClientDC dc(list);
    CFont* oldFont = dc.SelectObject(list->GetFont());
    const XG_ClassArray<CZVKString>& items = m_completion.Items();
    for (int i = 0; i < items.Count(); ++i) {
      // The widest text sets the width, with one average character added below as a margin; the
      // tallest sets the height of all rows.
      const CSize size = dc.GetTextExtent(items[i].AsWide(), items[i].Length());
      width = std::max<int>(width, size.cx);
      height = std::max<int>(height, size.cy);
    }
    TEXTMETRICW metrics{};
    dc.GetTextMetrics(&metrics);
    width += metrics.tmAveCharWidth;
    if (oldFont != nullptr) dc.SelectObject(oldFont);
  }
  // A list without items has no height and is not placed.
  if (height <= 0) return;
  list->SetItemHeight(0, static_cast<UINT>(height));

  CRect editRect;
  m_expressionEdit.GetWindowRect(&editRect);
  const LRESULT at = m_expressionEdit.SendMessage(
      EM_POSFROMCHAR, static_cast<WPARAM>(m_completion.Caret()), 0);
  // The position packs two signed 16-bit values. The casts keep the sign for text scrolled out to
  // the left: 0xFFF6 becomes -10. An answer of -1 means no position, and the list then goes by the
  // edit's top left corner.
  const int caretX = at == -1 ? 0 : static_cast<short>(LOWORD(static_cast<DWORD>(at)));
  const int caretY = at == -1 ? 0 : static_cast<short>(HIWORD(static_cast<DWORD>(at)));

  CRect window, client;
  list->GetWindowRect(&window);
  list->GetClientRect(&client);
  const int frameWidth = window.Width() - client.Width();
  const int frameHeight = window.Height() - client.Height();

  CRect placed;
  placed.left = editRect.left + caretX;
  placed.top = editRect.top + caretY + height;
  placed.right = placed.left + width + frameWidth;
  // The list begins one row below the top of the caret's line. Five items of 16 pixels with a
  // frame of 2 make it 82 pixels high.
  placed.bottom = placed.top + m_completion.Items().Count() * height + frameHeight;
  RECT workArea{};
  // A list that would pass the bottom of the work area is cut there, not moved up. It then needs a
  // scroll bar, so it grows by that width to keep the names readable.
  if (SystemParametersInfo(SPI_GETWORKAREA, 0, &workArea, 0) && placed.bottom > workArea.bottom) {
    placed.bottom = workArea.bottom;
    placed.right += GetSystemMetrics(SM_CXVSCROLL);
  }
  list->MoveWindow(&placed, FALSE);
}

bool CMarloKfpExpSection::OnLButtonDown(int listId, UINT, CPoint) {
  // Clicks from a list other than the open one are left unhandled.
  if (m_completionList == nullptr || listId != m_completion.OpenList()) return false;
  // The item under the mouse is selected already (hot tracking).
  m_completion.SetSelection(m_completionList->GetCurSel());
  FeedCompletion();
  // Accept must come after the selection was read from the window, because showing its result can
  // destroy the list.
  ShowCompletionState(m_completion.Accept());
  return true;
}

LRESULT CMarloKfpExpSection::OnMessage800(WPARAM, LPARAM) {
  // Pasting and clicking in the edit change text or caret without passing through the completion,
  // so an open list would no longer fit.
  CloseCompletionLists();
  return 0;
}

LRESULT CMarloKfpExpSection::OnMessage801(WPARAM, LPARAM lParam) {
  const auto ch = static_cast<wchar_t>(lParam);
  // Enter accepts or applies on its key; an equation holds no line break.
  if (ch == L'\r' || ch == L'\n') return 1;
  FeedCompletion();
  const CMarloExpressionCompletion::CReply reply =
      m_completion.OnCharBefore(ch, (GetKeyState(VK_CONTROL) & 0x8000) != 0);
  ShowCompletionState(reply);
  return reply.m_answer;
}

LRESULT CMarloKfpExpSection::OnMessage804(WPARAM, LPARAM lParam) {
  FeedCompletion();
  const CMarloExpressionCompletion::CReply reply =
      m_completion.OnKeyDown(static_cast<UINT>(lParam));
  // The reply is shown before the text is applied, because ApplyExpressionText reads the equation
  // from the edit and must find the completed text there.
  ShowCompletionState(reply);
  if (reply.m_applyText) ApplyExpressionText();
  return reply.m_answer;
}

LRESULT CMarloKfpExpSection::OnMessage806(WPARAM, LPARAM lParam) {
  // By now the edit holds the new character. Typing c after ab, OnMessage801 feeds ab with the
  // caret at 2, and this handler feeds abc with the caret at 3.
  FeedCompletion();
  ShowCompletionState(m_completion.OnCharAfter(static_cast<wchar_t>(lParam)));
  return 0;
}

LRESULT CMarloKfpExpSection::OnMessage807(WPARAM, LPARAM) {
  // A selection change just moves the completion's selection and accepts nothing; the focus goes
  // back to the edit so that typing can continue.
  if (m_completionList != nullptr) m_completion.SetSelection(m_completionList->GetCurSel());
  m_expressionEdit.SetFocus();
  return 1;
}

LRESULT CMarloKfpExpSection::OnMessage808(WPARAM wParam, LPARAM) {
  // A double click accepts the item just as OnLButtonDown does, provided that the message comes
  // from the list still open.
  if (m_completionList != nullptr && static_cast<int>(wParam) == m_completion.OpenList()) {
    m_completion.SetSelection(m_completionList->GetCurSel());
    FeedCompletion();
    ShowCompletionState(m_completion.Accept());
  }
  return 1;
}

LRESULT CMarloKfpExpSection::OnMessage809(WPARAM, LPARAM) {
  // Leaving a modified edit stores its equation. UpdateSyntaxAndResult clears the modified flag
  // when the check fails, which keeps a typed equation with an error from being stored this way.
  ApplyExpressionText();
  return 1;
}
