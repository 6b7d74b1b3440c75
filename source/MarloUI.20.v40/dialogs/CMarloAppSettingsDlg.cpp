/*
 * Shows the per-user settings of the core and the UI as list rows and writes them back on an
 * apply. The constructor makes the rows, FillList puts them into the list and loads the current
 * values, and OnApply reads them back. The check rows run through a table of functions paired by
 * index with CheckRows, while the edits are handled one by one. The tangent type is kept as a
 * number in m_tangentChoice, which OnListNotification updates from the drop-down and OnApply
 * reads.
 */
#include "dialogs/CMarloAppSettingsDlg.h"

#include <initializer_list>
#include <iterator>
#include <string>

#include "CMarloApp.h"
#include "IMarloAppSettings.h"
#include "shared/MarloHostLookups.h"
#include "keyframeeditor/CMarloKfpDoubleTweeningSection.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUiSettings.h"

namespace {

using Marlo2SDK::IMarloAppSettings;
using Page = CMarloAppSettingsDlg;

IMarloAppSettings& CoreSettings() { return *Marlo2SDK::MarloApp().AppSettings(); }
CMarloUiSettings& UiSettings() { return *MarloUI().Settings(); }

CZVKString Text(UINT id) { return MarloUI().LocalizedString(id); }
std::wstring Decimal(int value) { return std::to_wstring(value); }

// The rows are indented one level under their group.
constexpr int kRowIndent = 1;

// The six check rows in list order, which is also the order an apply writes
// them in.
struct CheckSetting {
  UINT label;
  // These are plain function pointers, so the lambdas in the table can capture nothing and fetch
  // the settings object anew on each call.
  bool (*current)();
  bool (*builtIn)();
  void (*store)(bool);
};
// Entry i belongs to row i of CheckRows, and the constructor picks the labels by literal index,
// such as kChecks[2] for the splash screen row. A new order here has to be repeated in both
// places. The UI's three entries state their built-in values as constants; the core's ask the
// settings object.
const CheckSetting kChecks[] = {
    {9217, [] { return CoreSettings().CloseEncoder(); },
     [] { return CoreSettings().DefaultCloseEncoder(); },
     [](bool on) { CoreSettings().SetCloseEncoder(on); }},
    {9218, [] { return CoreSettings().ActiveViewRedrawOnly(); },
     [] { return CoreSettings().DefaultActiveViewRedrawOnly(); },
     [](bool on) { CoreSettings().SetActiveViewRedrawOnly(on); }},
    {9219, [] { return UiSettings().ShowSplashScreen(); }, [] { return true; },
     [](bool on) { UiSettings().SetShowSplashScreen(on); }},
    {9221, [] { return UiSettings().SmoothTracking(); }, [] { return true; },
     [](bool on) { UiSettings().SetSmoothTracking(on); }},
    {9222, [] { return CoreSettings().ScalePivotToViewport(); },
     [] { return CoreSettings().DefaultScalePivotToViewport(); },
     [](bool on) { CoreSettings().SetScalePivotToViewport(on); }},
    {9241, [] { return UiSettings().RenderContentSelection(); }, [] { return false; },
     [](bool on) { UiSettings().SetRenderContentSelection(on); }},
};
// This catches a missing or extra entry, but not two entries in the wrong order.
static_assert(std::size(kChecks) == Page::kCheckRowCount);
constexpr int kCheckCount = Page::kCheckRowCount;

// Labels and ranges of the edits; a maximum of 0 leaves the range open above.
constexpr UINT kObjectWeightText = 9216;
constexpr UINT kCameraWeightText = 9215;
constexpr UINT kAnimationLengthText = 9228;
constexpr UINT kEditBoxDigitsText = 9230;
constexpr UINT kTangentTypeText = 9240;
// FillList hands these ranges to the edits. The values used for unreadable text, 100 for a weight,
// 100 for the length and 3 for the digits, lie inside them and should stay so when a range
// changes.
constexpr int kMinWeight = 0;
constexpr int kMaxWeight = 1000;
constexpr int kMinAnimationLength = 2;
constexpr int kMinDigits = 1;
constexpr int kMaxDigits = 7;
// The UI's built-in digits.
constexpr int kDefaultDigits = 3;

}  // namespace

// The colours page passes this same topic to its base, so a change here applies to both pages.
const wchar_t CMarloAppSettingsDlg::kHelpTopic[] = L"options.htm#Marlo_Options";

IMPLEMENT_DYNAMIC(CMarloAppSettingsDlg, CMarloOptionsListPage)

BEGIN_MESSAGE_MAP(CMarloAppSettingsDlg, CMarloOptionsListPage)
  ON_REGISTERED_MESSAGE(COrvexUiOptionsListCtrl::m_custom_win_msg_id,
                        &CMarloAppSettingsDlg::OnListNotification)
END_MESSAGE_MAP()

CMarloAppSettingsDlg::CMarloAppSettingsDlg(CWnd* pParent)
    : CMarloOptionsListPage(kTemplateId, kPlaceholderId, kTitleText, kHelpTopic, pParent),
      m_cameraWeight(Text(kCameraWeightText).AsWide(),
                     Decimal(CoreSettings().CameraDefaultWeight()).c_str(), kRowIndent),
      m_objectWeight(Text(kObjectWeightText).AsWide(),
                     Decimal(CoreSettings().ObjectDefaultWeight()).c_str(), kRowIndent),
      m_animationLength(Text(kAnimationLengthText).AsWide(),
                        Decimal(CoreSettings().AnimationLengthInTicks()).c_str(), kRowIndent),
      m_editBoxDigits(Text(kEditBoxDigitsText).AsWide(),
                      Decimal(UiSettings().EditBoxDigits()).c_str(), kRowIndent),
      m_activeViewRedrawOnly(Text(kChecks[1].label).AsWide(), L"", kRowIndent),
      m_showSplashScreen(Text(kChecks[2].label).AsWide(), L"", kRowIndent),
      m_closeEncoder(Text(kChecks[0].label).AsWide(), L"", kRowIndent),
      m_smoothTracking(Text(kChecks[3].label).AsWide(), L"", kRowIndent),
      m_scalePivotToViewport(Text(kChecks[4].label).AsWide(), L"", kRowIndent),
      m_renderContentSelection(Text(kChecks[5].label).AsWide(), L"", kRowIndent),
      m_tangentType(Text(kTangentTypeText).AsWide(), L"", kRowIndent),
      m_colorsPage(this) {
  // The list type is spelled out because edits, checks and the combo box share only their base
  // class, and a bare braced list of different pointer types would not compile.
  for (COrvexUiOptionsListCtrlItem* row :
       std::initializer_list<COrvexUiOptionsListCtrlItem*>{&m_cameraWeight, &m_objectWeight,
        &m_animationLength, &m_editBoxDigits, &m_activeViewRedrawOnly, &m_showSplashScreen,
        &m_closeEncoder, &m_smoothTracking, &m_scalePivotToViewport, &m_renderContentSelection,
        &m_tangentType}) {
    // All eleven rows are members, so a row missing from the list above could be deleted by the
    // options list and then destroyed again with the page.
    row->SetDoNotDelete(true);
  }
  // The child is handed over by pointer but remains a member, so it lives exactly as long as this
  // page.
  AddPage(&m_colorsPage);
}

// The list goes with the window; the rows and the colours page are members.
CMarloAppSettingsDlg::~CMarloAppSettingsDlg() = default;

void CMarloAppSettingsDlg::SetUpList() { SetUpOptionsList(m_list, kColumnWidth); }

void CMarloAppSettingsDlg::FillList() {
  AddRows();

  // The constructor already gave the edits these numbers as text. They are read again because the
  // window can be made later than the page object.
  const IMarloAppSettings& core = CoreSettings();
  SetUpIntegerEdit(m_objectWeight, kMinWeight, kMaxWeight, core.ObjectDefaultWeight());
  SetUpIntegerEdit(m_cameraWeight, kMinWeight, kMaxWeight, core.CameraDefaultWeight());
  SetUpIntegerEdit(m_animationLength, kMinAnimationLength, 0, core.AnimationLengthInTicks());
  SetUpIntegerEdit(m_editBoxDigits, kMinDigits, kMaxDigits, UiSettings().EditBoxDigits());
  const CheckRowList checks = CheckRows();
  // The pairing by index happens here: row i takes its state from entry i of kChecks.
  for (int i = 0; i < kCheckCount; ++i) SetUpCheckRow(*checks[i], kChecks[i].current());
  m_tangentType.SetShowDropDownOnBeginEdit(true);
  SetTangentChoice(TweeningTypeToComboIndex(core.TweenTangentType()));
}

void CMarloAppSettingsDlg::AddRows() {
  const int generalId = m_list.AddItem(
      new COrvexUiOptionsListCtrlSeparator(Text(kGeneralGroupText).AsWide()));
  // AddItem's result is one above the index used for the parent and for ExpandItem, so both groups
  // subtract 1.
  for (COrvexUiOptionsListCtrlCheckBox* row : CheckRows()) m_list.AddItem(row, generalId - 1);
  m_list.ExpandItem(generalId - 1);

  const int valuesId =
      m_list.AddItem(new COrvexUiOptionsListCtrlSeparator(Text(kValuesGroupText).AsWide()));
  // The object weight stands above the camera weight here, while OnApply reads the camera first.
  // The two orders are independent, because OnApply goes by member and not by list position.
  for (COrvexUiOptionsListCtrlItem* row :
       std::initializer_list<COrvexUiOptionsListCtrlItem*>{&m_objectWeight, &m_cameraWeight,
        &m_animationLength, &m_editBoxDigits, &m_tangentType}) {
    m_list.AddItem(row, valuesId - 1);
  }
  m_list.ExpandItem(valuesId - 1);
}

// The array has a fixed size, so leaving a row out would compile and put a null pointer at the
// end, which the loops over the checks would dereference.
CMarloAppSettingsDlg::CheckRowList CMarloAppSettingsDlg::CheckRows() {
  return {&m_closeEncoder,   &m_activeViewRedrawOnly, &m_showSplashScreen,
          &m_smoothTracking, &m_scalePivotToViewport, &m_renderContentSelection};
}

// Stores the number and updates the text together. Choice 1 shows text 8002 + 1 = 8003 and choice
// 4 shows 8006; a choice outside 0 to 4, such as -1, is stored as it is and shows an empty text.
void CMarloAppSettingsDlg::SetTangentChoice(int choice) {
  m_tangentChoice = choice;
  // Choices 3 and 4 show the texts that follow the three offered ones.
  constexpr int kLastChoice = 4;
  const bool known = choice >= 0 && choice <= kLastChoice;
  // The temporary string lives to the end of the full expression, so its pointer is still valid
  // while SetText runs.
  m_tangentType.SetText(known ? Text(kFirstChoiceText + choice).AsWide() : L"");
}

// wParam tells the kind of notification and lParam the row it concerns. The result is 1 for the
// three kinds served for the tangent row and 0 for everything else.
LRESULT CMarloAppSettingsDlg::OnListNotification(WPARAM wParam, LPARAM lParam) {
  if (reinterpret_cast<COrvexUiOptionsListCtrlItem*>(lParam) != &m_tangentType) return 0;
  switch (static_cast<int>(wParam)) {
    case COrvexUiOptionsListCtrl::fill:
      // Emptying the box first keeps the choices from piling up when it is filled again. They are
      // added in choice order, so an index in the box is also the choice number.
      m_tangentType.ResetContent();
      for (int i = 0; i < kChoiceCount; ++i) {
        m_tangentType.AddString(Text(kFirstChoiceText + i).AsWide());
      }
      return 1;
    case COrvexUiOptionsListCtrl::show_current:
      m_tangentType.SetCurSel(m_tangentChoice);
      return 1;
    case COrvexUiOptionsListCtrl::choice_made:
      // The selection is copied at once because OnApply reads m_tangentChoice, not the box.
      m_tangentChoice = m_tangentType.GetCurSel();
      return 1;
    default:
      return 0;
  }
}

BOOL CMarloAppSettingsDlg::OnApply() {
  // An empty page shows nothing the user could have changed.
  if (m_list.GetSafeHwnd() == nullptr) return TRUE;
  IMarloAppSettings& core = CoreSettings();
  CMarloUiSettings& ui = UiSettings();
  const CheckRowList checks = CheckRows();
  // Only a check state of exactly 1 is stored as on; any other state counts as off.
  for (int i = 0; i < kCheckCount; ++i) kChecks[i].store(checks[i]->GetCheck() == 1);

  // An unreadable weight takes the number read before it.
  int weight = ReadInteger(m_cameraWeight, kUnreadWeight);
  core.SetCameraDefaultWeight(weight);
  // The camera's number is the fallback here: with 250 in the camera row and no number in the
  // object row, both weights become 250. If neither can be read, both become 100.
  weight = ReadInteger(m_objectWeight, weight);
  core.SetObjectDefaultWeight(weight);

  const int length = ReadInteger(m_animationLength, kUnreadLength);
  // The comparison has to come before SetAnimationLengthInTicks below, or the lengths would always
  // match and the note would never appear. Unreadable text counts as 100, so with 250 stored it
  // brings up the note and 100 is written.
  if (length != core.AnimationLengthInTicks()) {
    MarloMessageBox(Text(kLengthChangedText).AsWide(), MB_OK);
  }
  ui.SetEditBoxDigits(ReadInteger(m_editBoxDigits, kUnreadDigits));
  core.SetAnimationLengthInTicks(length);
  // This reverses the mapping FillList used, so a type the drop-down does not offer keeps its
  // choice number, 3 or 4, as long as the user makes no other choice.
  core.SetTweenTangentType(ComboIndexToTweeningType(m_tangentChoice));
  return TRUE;
}

// Changes only the rows and m_tangentChoice, so the settings keep their values until OnApply runs.
// The colours page is not touched; it has its own OnDefaults.
void CMarloAppSettingsDlg::OnDefaults() {
  const IMarloAppSettings& core = CoreSettings();
  const CheckRowList checks = CheckRows();
  for (int i = 0; i < kCheckCount; ++i) checks[i]->SetCheck(kChecks[i].builtIn() ? 1 : 0);
  m_objectWeight.SetIntValue(core.DefaultObjectDefaultWeight());
  m_cameraWeight.SetIntValue(core.DefaultCameraDefaultWeight());
  m_animationLength.SetIntValue(core.DefaultAnimationLengthInTicks());
  m_editBoxDigits.SetIntValue(kDefaultDigits);
  // Going through SetTangentChoice matters: setting only the row's text would leave the old number
  // in m_tangentChoice, and the next apply would write that.
  SetTangentChoice(TweeningTypeToComboIndex(core.DefaultTweenTangentType()));
  RedrawPage();
}
