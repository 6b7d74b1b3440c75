#pragma once

// Dialog data exchange: DoDataExchange binds a dialog's members to its
// controls with the DDX_ calls and checks them with the DDV_ calls. When a
// value is refused, the person is told with a message box (the texts the
// framework uses) and the exchange fails: the focus goes to the control and
// UpdateData answers FALSE.

#include "mfc/CDialog.h"
#include "mfc/CException.h"
#include "mfc/CString.h"

// Thrown by CDataExchange::Fail; UpdateData catches it.
class ORVEX_EXPORT CUserException : public CException {
 public:
  CUserException() = default;
};

class ORVEX_EXPORT CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  // The control of the last DDX_ call, for the DDV_ call after it.
  HWND m_hWndLastControl = nullptr;
  BOOL m_bEditLastControl = FALSE;

  // The dialog's control with the id; a missing one stops the process, as the
  // framework asserts.
  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC);
  // Puts the focus on the last control (its text selected) and throws.
  [[noreturn]] void Fail();
};

void ORVEX_EXPORT DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void ORVEX_EXPORT DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void ORVEX_EXPORT DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void ORVEX_EXPORT DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void ORVEX_EXPORT DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void ORVEX_EXPORT DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// 0, 1 or 2 (BST_*).
void ORVEX_EXPORT DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// nIDC is the group's first radio button; the value is the index of the
// checked one, -1 when none is.
void ORVEX_EXPORT DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// The combo box's selected index (-1 for none) or its text.
void ORVEX_EXPORT DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void ORVEX_EXPORT DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
// Attaches the control object to the dialog's control (once), subclassing it.
void ORVEX_EXPORT DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

void ORVEX_EXPORT DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void ORVEX_EXPORT DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void ORVEX_EXPORT DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void ORVEX_EXPORT DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal,
                                   double maxVal);
void ORVEX_EXPORT DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minVal,
                                  float maxVal);
// On save: refuses a longer text; on load: limits the edit to nChars.
void ORVEX_EXPORT DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
