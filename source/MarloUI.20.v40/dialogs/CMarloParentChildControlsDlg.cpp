/*
 * Shows six hierarchy settings as check boxes and keeps their states in an array that outlives the
 * window. Set fills the states and enabled flags, OnInitDialog copies them to the controls, and
 * OnCheckClicked copies each click back. CheckId and Check map a setting to its control id and
 * control, so the two must agree. Inherit governs the rest: while it is checked, EnableControls
 * disables the other five.
 */
#include "dialogs/CMarloParentChildControlsDlg.h"

#include <cassert>

#include "CMarloApp.h"

// clang-format off
BEGIN_MESSAGE_MAP(CMarloParentChildControlsDlg, CMarloDialog)
  ON_CONTROL_RANGE(BN_CLICKED, CMarloParentChildControlsDlg::kMovementCheck,
                   CMarloParentChildControlsDlg::kLoopingCheck,
                   &CMarloParentChildControlsDlg::OnCheckClicked)
END_MESSAGE_MAP()
// clang-format on

CMarloParentChildControlsDlg::CMarloParentChildControlsDlg(CWnd* parent)
    : CMarloDialog(kTemplateId, parent) {}

CMarloParentChildControlsDlg::~CMarloParentChildControlsDlg() = default;

// Stores the values without touching a control, so it has to be called before OnInitDialog for the
// dialog to show them. The setting indexes both arrays and must be below kSettingCount.
void CMarloParentChildControlsDlg::Set(eSetting setting, int state, bool enabled) {
  m_states[setting] = state;
  m_enabled[setting] = enabled;
}

void CMarloParentChildControlsDlg::ShowHelp() {
  Marlo2SDK::MarloApp().DoHelp(L"animation_manager.htm#Advanced_Hierarchy_Settings");
}

int CMarloParentChildControlsDlg::CheckId(eSetting setting) {
  switch (setting) {
    case Movement:
      return kMovementCheck;
    case Rotation:
      return kRotationCheck;
    case Scaling:
      return kScalingCheck;
    case ActsAroundPivot:
      return kActsAroundPivotCheck;
    case Inherit:
      return kInheritCheck;
    case Looping:
      return kLoopingCheck;
    default:
      break;
  }
  assert(false && "no such hierarchy setting");
  return 0;
}

CButton& CMarloParentChildControlsDlg::Check(eSetting setting) {
  switch (setting) {
    case Movement:
      return m_movementCheck;
    case Rotation:
      return m_rotationCheck;
    case Scaling:
      return m_scalingCheck;
    case ActsAroundPivot:
      return m_actsAroundPivotCheck;
    case Inherit:
      return m_inheritCheck;
    default:
      break;
  }
  // Looping has no case of its own and arrives here with any unknown value, since a reference must
  // be returned. A new setting needs a case here as well as in CheckId.
  return m_loopingCheck;
}

void CMarloParentChildControlsDlg::DoDataExchange(CDataExchange* pDX) {
  CMarloDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kScalingCheck, m_scalingCheck);
  DDX_Control(pDX, kRotationCheck, m_rotationCheck);
  DDX_Control(pDX, kMovementCheck, m_movementCheck);
  DDX_Control(pDX, kInheritCheck, m_inheritCheck);
  DDX_Control(pDX, kActsAroundPivotCheck, m_actsAroundPivotCheck);
  DDX_Control(pDX, kLoopingCheck, m_loopingCheck);
}

BOOL CMarloParentChildControlsDlg::OnInitDialog() {
  CMarloDialog::OnInitDialog();
  for (int i = 0; i < kSettingCount; ++i) {
    const auto setting = static_cast<eSetting>(i);
    CButton& check = Check(setting);
    // An indeterminate check keeps the template's button style, unlike the others, which are
    // switched to two states.
    if (m_states[i] == Indeterminate) {
      check.SetCheck(BST_INDETERMINATE);
    } else {
      // A given state is a two-state check from here on: the person cannot
      // make it indeterminate.
      check.SetCheck(m_states[i] == Checked ? BST_CHECKED : BST_UNCHECKED);
      check.SetButtonStyle(BS_AUTOCHECKBOX);
    }
  }
  EnableControls();
  return TRUE;
}

void CMarloParentChildControlsDlg::OnCheckClicked(UINT id) {
  for (int i = 0; i < kSettingCount; ++i) {
    const auto setting = static_cast<eSetting>(i);
    // The message map covers a whole range of ids; one that belongs to no setting falls out of the
    // loop without effect.
    if (CheckId(setting) != static_cast<int>(id)) continue;
    // An automatic check box has already changed when BN_CLICKED arrives, so this reads the new
    // state.
    const int check = Check(setting).GetCheck();
    m_states[i] = check == BST_INDETERMINATE ? Indeterminate
                  : check == BST_CHECKED     ? Checked
                                             : Unchecked;
    // The other controls depend on Inherit alone, so no other click needs a refresh.
    if (setting == Inherit) EnableControls();
    return;
  }
}

void CMarloParentChildControlsDlg::EnableControls() {
  // Indeterminate counts as not inheriting, so the other checks stay available then.
  const bool inheritOn = m_states[Inherit] == Checked;
  if (CWnd* group = GetDlgItem(kControllersGroup)) group->EnableWindow(!inheritOn);
  for (int i = 0; i < kSettingCount; ++i) {
    const auto setting = static_cast<eSetting>(i);
    // Inherit follows its own flag alone; if it were disabled by its own check, it could not be
    // switched off again. For Rotation with its flag true, Inherit checked gives disabled and
    // Inherit unchecked gives enabled; with its flag false it stays disabled either way.
    const bool enable = setting == Inherit ? m_enabled[i] : !inheritOn && m_enabled[i];
    Check(setting).EnableWindow(enable);
  }
}
