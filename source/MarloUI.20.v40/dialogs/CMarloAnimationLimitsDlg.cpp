/*
 * Carries a set of limits from the caller through the edit controls and back. The setters only
 * fill members, OnInitDialog copies those into the controls and OnOK reads the controls back, so a
 * setter called once the dialog is open changes nothing on screen. Meanwhile change notices from
 * the start and stop edits move each other's limits, and OnOK checks the stored pair once more.
 */
#include "dialogs/CMarloAnimationLimitsDlg.h"

#include "CMarloApp.h"
#include "CZVKNumberEdit.h"
#include "shell/CMarloUI.h"

namespace {

// A variable, not a constant expression, because ON_REGISTERED_MESSAGE stores its address; the
// message number is known only at run time.
const UINT g_numberEditChanged = CZVKNumberEdit::ChangedMessage();

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CMarloAnimationLimitsDlg, CMarloDialog)
  ON_REGISTERED_MESSAGE(g_numberEditChanged, &CMarloAnimationLimitsDlg::OnNumberEditChanged)
END_MESSAGE_MAP()
// clang-format on

CMarloAnimationLimitsDlg::CMarloAnimationLimitsDlg(int captionTextId, CWnd* parent)
    : CMarloDialog(kTemplateId, parent), m_captionTextId(captionTextId) {}

CMarloAnimationLimitsDlg::~CMarloAnimationLimitsDlg() = default;

void CMarloAnimationLimitsDlg::SetStart(int value, int minimum, int maximum, bool varies) {
  m_start = value;
  m_startMinimum = minimum;
  m_startMaximum = maximum;
  m_startVaries = varies;
}

void CMarloAnimationLimitsDlg::SetStop(int value, int minimum, int maximum, bool varies) {
  m_stop = value;
  m_stopMinimum = minimum;
  m_stopMaximum = maximum;
  m_stopVaries = varies;
}

void CMarloAnimationLimitsDlg::SetRepeats(int value, int minimum, int maximum, bool varies) {
  m_repeats = value;
  m_repeatsMinimum = minimum;
  m_repeatsMaximum = maximum;
  m_repeatsVaries = varies;
}

void CMarloAnimationLimitsDlg::SetEnable(bool value, bool varies) {
  m_enable = value;
  m_enableVaries = varies;
}

void CMarloAnimationLimitsDlg::ShowHelp() {
  Marlo2SDK::MarloApp().DoHelp(L"timeline_overview.htm#MarloSetTimelineDisplayRange_command");
}

void CMarloAnimationLimitsDlg::DoDataExchange(CDataExchange* pDX) {
  CMarloDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kStopLabel, m_stopLabel);
  DDX_Control(pDX, kStartLabel, m_startLabel);
  DDX_Control(pDX, kRepeatsLabel, m_repeatsLabel);
  DDX_Control(pDX, kEnableCheck, m_enableCheck);
  DDX_Control(pDX, kStopEdit, m_stopEdit);
  DDX_Control(pDX, kStartEdit, m_startEdit);
  DDX_Control(pDX, kRepeatsEdit, m_repeatsEdit);
}

BOOL CMarloAnimationLimitsDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which binds the control members to the template's controls;
  // the uses of those members below depend on it.
  CMarloDialog::OnInitDialog();
  SetWindowText(MarloUI().LocalizedString(static_cast<UINT>(m_captionTextId)).AsWide());
  if (m_groupLabel.Length() > 0) SetDlgItemText(kGroupBox, m_groupLabel.AsWide());

  m_startEdit.SetLimits(m_startMinimum, m_startMaximum);
  m_startEdit.SetValue(m_start);
  m_startEdit.SetUndefined(m_startVaries);
  m_startEdit.SetFocus();
  m_startEdit.SetSel(0, -1);

  m_stopEdit.SetLimits(m_stopMinimum, m_stopMaximum);
  m_stopEdit.SetValue(m_stop);
  m_stopEdit.SetUndefined(m_stopVaries);

  m_repeatsEdit.SetLimits(m_repeatsMinimum, m_repeatsMaximum);
  m_repeatsEdit.SetValue(m_repeats);
  m_repeatsEdit.SetUndefined(m_repeatsVaries);
  const int repeatsShown = m_repeatsHidden ? SW_HIDE : SW_SHOW;
  m_repeatsEdit.ShowWindow(repeatsShown);
  m_repeatsLabel.ShowWindow(repeatsShown);

  if (m_enableVaries) {
    m_enableCheck.SetCheck(BST_INDETERMINATE);
  } else {
    // A two-state check from here on: the person cannot go back to "varies".
    m_enableCheck.SetCheck(m_enable ? BST_CHECKED : BST_UNCHECKED);
    m_enableCheck.SetButtonStyle(BS_AUTOCHECKBOX);
  }
  m_enableCheck.ShowWindow(m_enableHidden ? SW_HIDE : SW_SHOW);
  return TRUE;
}

LRESULT CMarloAnimationLimitsDlg::OnNumberEditChanged(WPARAM, LPARAM lParam) {
  // Start stays below stop while the person edits either.
  const HWND edit = reinterpret_cast<HWND>(lParam);
  // With a start of 10 the stop's minimum becomes 11; with a stop of 20 the start's maximum
  // becomes 19. An edit without a value leaves the other's limit as it was.
  if (edit == m_startEdit.GetSafeHwnd() && !m_startEdit.IsUndefined()) {
    m_stopEdit.SetMinimum(m_startEdit.GetIntegerValue() + 1);
  } else if (edit == m_stopEdit.GetSafeHwnd() && !m_stopEdit.IsUndefined()) {
    m_startEdit.SetMaximum(m_stopEdit.GetIntegerValue() - 1);
  }
  return 0;
}

void CMarloAnimationLimitsDlg::OnOK() {
  // The flags are read first because they decide which values may be read below.
  m_startVaries = m_startEdit.IsUndefined();
  m_stopVaries = m_stopEdit.IsUndefined();
  m_repeatsVaries = m_repeatsEdit.IsUndefined();
  m_enableVaries = m_enableCheck.GetCheck() == BST_INDETERMINATE;
  // A start left without a value keeps the caller's number and still counts in the check: with a
  // caller's start of 40, typing a stop of 30 keeps the dialog open, since 40 >= 30.
  if (!m_startVaries) m_start = m_startEdit.GetIntegerValue();
  if (!m_stopVaries) m_stop = m_stopEdit.GetIntegerValue();
  if (!m_repeatsVaries && !m_repeatsHidden) m_repeats = m_repeatsEdit.GetIntegerValue();
  if (!m_enableVaries && !m_enableHidden) m_enable = m_enableCheck.GetCheck() == BST_CHECKED;
  // An impossible range keeps the dialog open without a word; the fields
  // read so far keep their new values.
  if (m_repeats < 0 || m_start >= m_stop) return;
  CMarloDialog::OnOK();
}
