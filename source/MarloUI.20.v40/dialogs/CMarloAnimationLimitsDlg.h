#pragma once

// The limits dialog (template 116): one range of ticks (start below stop), a
// number of repeats and an on/off switch, each of which may be shown without
// a value ("varies") when the caller edits several things at once. Callers
// give the caption text id, each field's value, limits and varies flag, hide
// what they do not use, run DoModal and, after IDOK only, apply every field
// that does not vary.
//
// While the person edits, the stop edit's minimum follows the start + 1 and
// the start edit's maximum the stop - 1. OK closes only when start < stop and
// repeats >= 0, compared on the stored values (a varying field takes part
// with the caller's value); otherwise it does nothing and the dialog stays.

#include <afx.h>
#include <windows.h>

#include "CZVKString.h"
#include "controls/CMarloNumberEdits.h"
#include "dialogs/CMarloDialog.h"

class CMarloAnimationLimitsDlg : public CMarloDialog {
 public:
  static constexpr UINT kTemplateId = 116;
  // Controls of the template.
  static constexpr int kStartLabel = 1017;
  static constexpr int kStartEdit = 1038;
  static constexpr int kStopLabel = 1039;
  static constexpr int kStopEdit = 1040;
  static constexpr int kRepeatsLabel = 1041;
  static constexpr int kRepeatsEdit = 1042;
  static constexpr int kGroupBox = 1043;
  static constexpr int kEnableCheck = 1044;

  CMarloAnimationLimitsDlg(int captionTextId, CWnd* parent);
  ~CMarloAnimationLimitsDlg() override;

  // ---- Before DoModal
  void SetStart(int value, int minimum, int maximum, bool varies);
  void SetStop(int value, int minimum, int maximum, bool varies);
  void SetRepeats(int value, int minimum, int maximum, bool varies);
  void SetEnable(bool value, bool varies);
  void HideRepeats() { m_repeatsHidden = true; }
  void HideEnableCheck() { m_enableHidden = true; }
  // Replaces the group box's text when not empty.
  void SetGroupLabel(const CZVKString& text) { m_groupLabel = text; }

  // ---- After IDOK
  // True when the field was left without a value: the caller must not apply it.
  bool StartVaries() const { return m_startVaries; }
  bool StopVaries() const { return m_stopVaries; }
  bool RepeatsVaries() const { return m_repeatsVaries; }
  bool EnableVaries() const { return m_enableVaries; }
  // A field that varies or is hidden keeps the caller's value.
  int Start() const { return m_start; }
  int Stop() const { return m_stop; }
  int Repeats() const { return m_repeats; }
  bool Enable() const { return m_enable; }

  void ShowHelp() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg LRESULT OnNumberEditChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CStatic m_stopLabel;
  CStatic m_startLabel;
  CStatic m_repeatsLabel;
  CButton m_enableCheck;
  CMarloIntegerNumberEdit m_stopEdit;
  CMarloIntegerNumberEdit m_startEdit;
  CMarloIntegerNumberEdit m_repeatsEdit;
  CZVKString m_groupLabel;
  int m_start = 0;
  int m_stop = 99;
  int m_repeats = 0;
  int m_captionTextId = 0;
  int m_startMinimum = 0;
  int m_startMaximum = 99;
  int m_stopMinimum = 0;
  int m_stopMaximum = 99;
  int m_repeatsMinimum = 0;
  int m_repeatsMaximum = 99;
  bool m_startVaries = false;
  bool m_stopVaries = false;
  bool m_repeatsVaries = false;
  bool m_enableVaries = false;
  bool m_enable = false;
  bool m_repeatsHidden = false;
  bool m_enableHidden = false;
};
