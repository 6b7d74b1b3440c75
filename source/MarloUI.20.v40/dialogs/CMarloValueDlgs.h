#pragma once

// Three small modal dialogs that ask for one value each: an Euler rotation
// order (template 115), one integer within limits that may be left without a
// value (template 108) and one line of text (template 105). Callers fill
// them before DoModal and read them only after IDOK.

#include <afx.h>
#include <windows.h>

#include "CZVKString.h"
#include "controls/CMarloNumberEdits.h"
#include "dialogs/CMarloDialog.h"

// The rotation order as the object setting "rotation_order" stores it: 0 XYZ,
// 1 XZY, 2 YXZ, 3 YZX, 4 ZXY, 5 ZYX, one radio button each (1051 to 1056).
// -1 shows no radio checked (the objects disagree) and is what OK answers
// when none is checked.
class CMarloRotationOrderDlg : public CMarloDialog {
 public:
  static constexpr UINT kTemplateId = 115;
  static constexpr int kFirstRadio = 1051;

  explicit CMarloRotationOrderDlg(CWnd* parent);
  ~CMarloRotationOrderDlg() override;

  void SetRotationOrder(int order) { m_rotationOrder = order; }
  int RotationOrder() const { return m_rotationOrder; }

  void ShowHelp() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  DECLARE_MESSAGE_MAP()

 private:
  int m_rotationOrder = 0;
  // The radio group's index, exchanged with the buttons.
  int m_selectedRadio = -1;
};

// One integer. Minimum and maximum limit the edit only when they differ.
// Enter in the edit (message 1324) closes the dialog as OK does. The edit
// keeps its value within its limits; the dialog checks nothing else.
class CMarloEditBoxDlg : public CMarloDialog {
 public:
  static constexpr UINT kTemplateId = 108;
  static constexpr int kPrompt = 1049;
  static constexpr int kEdit = 1048;

  explicit CMarloEditBoxDlg(CWnd* parent);
  ~CMarloEditBoxDlg() override;

  void SetValue(int value, int minimum, int maximum, bool varies);
  // After IDOK: true when the edit was left without a value; the value must
  // then not be applied.
  bool Varies() const { return m_varies; }
  int Value() const { return m_value; }

  void ShowHelp() override;

  // Written by the caller before DoModal; empty ones leave the template's.
  // The help topic is opened by Help and F1.
  CZVKString m_helpTopic;
  CZVKString m_caption;
  CZVKString m_prompt;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg LRESULT OnEditEnter(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // Reads the edit and ends with IDOK.
  void Accept();

  CStatic m_promptStatic;
  CMarloIntegerNumberEdit m_edit;
  int m_value = 0;
  int m_minimum = 0;
  int m_maximum = 1;
  bool m_varies = false;
};

// The one-number dialog of the timeline's menus: caption and prompt are UI
// texts, the value starts at value and is kept within minimum .. maximum.
// True with the entered number after OK; false after Cancel or when the edit
// was left without a value. A null parent stands for the host's main window.
bool MarloAskTimelineNumber(CWnd* parent, UINT captionText, UINT promptText,
                            const wchar_t* helpTopic, int value, int minimum, int maximum,
                            int& answer);

// One line of text. OK takes the text as it stands, empty included: checking
// it is the caller's.
class CMarloStringEditDlg : public CMarloDialog {
  DECLARE_DYNAMIC(CMarloStringEditDlg)

 public:
  static constexpr UINT kTemplateId = 105;
  static constexpr int kPrompt = 1003;
  static constexpr int kEdit = 1002;

  explicit CMarloStringEditDlg(CWnd* parent);
  ~CMarloStringEditDlg() override;

  void SetCaption(const CZVKString& text) { m_caption = text; }
  void SetPrompt(const CZVKString& text) { m_prompt = text; }
  void SetText(const CZVKString& text) { m_text = text; }
  // After IDOK.
  CZVKString Text() const { return m_text; }

  // No topic of its own: help opens at the empty topic.
  void ShowHelp() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  DECLARE_MESSAGE_MAP()

 private:
  CZVKString m_text;
  CZVKString m_caption;
  CZVKString m_prompt;
  CEdit m_edit;
  CStatic m_promptStatic;
};
