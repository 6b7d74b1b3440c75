#pragma once

// The advanced hierarchy dialog (template 109): how a parent drives a child.
// The child may inherit these settings from its parent; when it does not,
// the parent may act around the child's pivot and control its movement,
// rotation, scaling and looping. Every setting is a three-state check so that
// one dialog edits several objects at once:
//   0 unchecked, 1 checked, 2 indeterminate (the objects differ; left as they
//   are).
// A check given 0 or 1 cycles through those two only, so it never comes back
// as 2; one given 2 cycles through all three. The caller gives each setting's
// state and whether it is offered at all, runs DoModal and, after IDOK only,
// applies every state that is not 2.
//
// While the inherit check is checked (state 1; an indeterminate one does not
// count) the "Controllers" group and its five checks are disabled; otherwise
// each controller check is enabled exactly when it is offered. The inherit
// check itself is enabled exactly when it is offered.

#include <afx.h>
#include <windows.h>

#include "dialogs/CMarloDialog.h"

class CMarloParentChildControlsDlg : public CMarloDialog {
 public:
  static constexpr UINT kTemplateId = 109;
  // Controls of the template.
  static constexpr int kInheritCheck = 1011;
  static constexpr int kControllersGroup = 1013;
  static constexpr int kActsAroundPivotCheck = 1012;
  static constexpr int kMovementCheck = 1007;
  static constexpr int kRotationCheck = 1008;
  static constexpr int kScalingCheck = 1010;
  static constexpr int kLoopingCheck = 1014;

  // Check states.
  enum eState { Unchecked = 0, Checked = 1, Indeterminate = 2 };

  explicit CMarloParentChildControlsDlg(CWnd* parent);
  ~CMarloParentChildControlsDlg() override;

  // ---- Before DoModal: the state (0, 1 or 2) and whether it is offered.
  void SetControlsMovement(int state, bool enabled) { Set(Movement, state, enabled); }
  void SetControlsRotation(int state, bool enabled) { Set(Rotation, state, enabled); }
  void SetControlsScaling(int state, bool enabled) { Set(Scaling, state, enabled); }
  void SetActsAroundChildPivot(int state, bool enabled) { Set(ActsAroundPivot, state, enabled); }
  void SetInheritFromParent(int state, bool enabled) { Set(Inherit, state, enabled); }
  void SetControlsLooping(int state, bool enabled) { Set(Looping, state, enabled); }

  // ---- After IDOK: the states as the person left them.
  int ControlsMovement() const { return m_states[Movement]; }
  int ControlsRotation() const { return m_states[Rotation]; }
  int ControlsScaling() const { return m_states[Scaling]; }
  int ActsAroundChildPivot() const { return m_states[ActsAroundPivot]; }
  int InheritFromParent() const { return m_states[Inherit]; }
  int ControlsLooping() const { return m_states[Looping]; }

  void ShowHelp() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnCheckClicked(UINT id);
  DECLARE_MESSAGE_MAP()

 private:
  // The settings in the order of the fields.
  enum eSetting { Movement, Rotation, Scaling, ActsAroundPivot, Inherit, Looping, kSettingCount };

  void Set(eSetting setting, int state, bool enabled);
  // The setting's check control id, and its button.
  static int CheckId(eSetting setting);
  CButton& Check(eSetting setting);
  // Enables the group and the checks by the inherit state and the flags.
  void EnableControls();

  bool m_enabled[kSettingCount] = {true, true, true, true, true, true};
  int m_states[kSettingCount] = {Checked, Checked, Checked, Checked, Checked, Checked};
  CButton m_scalingCheck;
  CButton m_rotationCheck;
  CButton m_movementCheck;
  CButton m_inheritCheck;
  CButton m_actsAroundPivotCheck;
  CButton m_loopingCheck;
};
