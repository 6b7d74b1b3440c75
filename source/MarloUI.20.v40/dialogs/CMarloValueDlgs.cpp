/*
 * Every dialog here follows one path: the base initialisation connects controls or exchanges data,
 * members fill what the user sees, and OK copies the result back into members before EndDialog.
 * Values therefore survive the destruction of the windows and can be read from the dialog object
 * once DoModal returns. Cancel has no override here, so the stored results keep what the caller
 * put in. MarloAskTimelineNumber wraps the whole sequence for the integer dialog.
 */
#include "dialogs/CMarloValueDlgs.h"

#include <COrvexApp.h>

#include "CMarloApp.h"
#include "shell/CMarloUI.h"

// ---- CMarloRotationOrderDlg

// clang-format off
BEGIN_MESSAGE_MAP(CMarloRotationOrderDlg, CMarloDialog)
END_MESSAGE_MAP()
// clang-format on

CMarloRotationOrderDlg::CMarloRotationOrderDlg(CWnd* parent) : CMarloDialog(kTemplateId, parent) {}

CMarloRotationOrderDlg::~CMarloRotationOrderDlg() = default;

void CMarloRotationOrderDlg::ShowHelp() {
  Marlo2SDK::MarloApp().DoHelp(L"object_properties.htm#MarloChangeRotationOrder_command");
}

void CMarloRotationOrderDlg::DoDataExchange(CDataExchange* pDX) {
  CMarloDialog::DoDataExchange(pDX);
  // Maps the radio group to an index counted from the first button: order 3 checks button 1054,
  // and choosing 1056 reads back as 5. The buttons must stay consecutive and in one group for this
  // to hold.
  DDX_Radio(pDX, kFirstRadio, m_selectedRadio);
}

BOOL CMarloRotationOrderDlg::OnInitDialog() {
  // The base's initialisation exchanges the data, which checks the radio.
  m_selectedRadio = m_rotationOrder;
  CMarloDialog::OnInitDialog();
  return TRUE;
}

void CMarloRotationOrderDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Copied only after the exchange has succeeded, so a failed exchange or a cancelled dialog
  // leaves the caller's order as it was.
  m_rotationOrder = m_selectedRadio;
  EndDialog(IDOK);
}

// ---- CMarloEditBoxDlg

// clang-format off
BEGIN_MESSAGE_MAP(CMarloEditBoxDlg, CMarloDialog)
  ON_MESSAGE(kMarloIntegerEditEnterMessage, &CMarloEditBoxDlg::OnEditEnter)
END_MESSAGE_MAP()
// clang-format on

CMarloEditBoxDlg::CMarloEditBoxDlg(CWnd* parent) : CMarloDialog(kTemplateId, parent) {}

CMarloEditBoxDlg::~CMarloEditBoxDlg() = default;

// Stores the values only; the edit gets them in OnInitDialog, so a call must come before DoModal.
void CMarloEditBoxDlg::SetValue(int value, int minimum, int maximum, bool varies) {
  m_value = value;
  m_minimum = minimum;
  m_maximum = maximum;
  m_varies = varies;
}

void CMarloEditBoxDlg::ShowHelp() { Marlo2SDK::MarloApp().DoHelp(m_helpTopic.AsWide()); }

void CMarloEditBoxDlg::DoDataExchange(CDataExchange* pDX) {
  CMarloDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kPrompt, m_promptStatic);
  DDX_Control(pDX, kEdit, m_edit);
}

BOOL CMarloEditBoxDlg::OnInitDialog() {
  // Must come first: the data exchange it runs attaches m_promptStatic and m_edit, which the lines
  // below use.
  CMarloDialog::OnInitDialog();
  if (m_caption.Length() > 0) SetWindowText(m_caption.AsWide());
  if (m_prompt.Length() > 0) m_promptStatic.SetWindowText(m_prompt.AsWide());
  // Equal limits stand for none from this dialog.
  if (m_minimum != m_maximum) m_edit.SetLimits(m_minimum, m_maximum);
  m_edit.ShowSpinButtons(true);
  m_edit.SetValue(m_value);
  // Set after the number, so that a varying value opens as undefined although m_value was written
  // too.
  if (m_varies) m_edit.SetUndefined(true);
  m_edit.SetSel(0, -1);
  m_edit.SetFocus();
  // The focus is set.
  return FALSE;
}

void CMarloEditBoxDlg::Accept() {
  m_varies = m_edit.IsUndefined();
  // Without a defined number m_value keeps the one passed in, which is why Varies has to be asked
  // before Value.
  if (!m_varies) m_value = m_edit.GetIntegerValue();
  EndDialog(IDOK);
}

void CMarloEditBoxDlg::OnOK() { Accept(); }

LRESULT CMarloEditBoxDlg::OnEditEnter(WPARAM, LPARAM) {
  // Posted: the dialog may have ended meanwhile.
  if (GetSafeHwnd() != nullptr && ::IsWindow(GetSafeHwnd())) Accept();
  return 0;
}

// ---- CMarloStringEditDlg

// Its base keeps no run-time class of its own; the host dialog's stands in.
IMPLEMENT_DYNAMIC(CMarloStringEditDlg, COrvexUiDialog)

// clang-format off
BEGIN_MESSAGE_MAP(CMarloStringEditDlg, CMarloDialog)
END_MESSAGE_MAP()
// clang-format on

CMarloStringEditDlg::CMarloStringEditDlg(CWnd* parent) : CMarloDialog(kTemplateId, parent) {}

CMarloStringEditDlg::~CMarloStringEditDlg() = default;

void CMarloStringEditDlg::ShowHelp() { Marlo2SDK::MarloApp().DoHelp(L""); }

void CMarloStringEditDlg::DoDataExchange(CDataExchange* pDX) {
  CMarloDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kEdit, m_edit);
  DDX_Control(pDX, kPrompt, m_promptStatic);
}

BOOL CMarloStringEditDlg::OnInitDialog() {
  CMarloDialog::OnInitDialog();
  SetWindowText(m_caption.AsWide());
  m_promptStatic.SetWindowText(m_prompt.AsWide());
  m_edit.SetWindowText(m_text.AsWide());
  return TRUE;
}

void CMarloStringEditDlg::OnOK() {
  CString text;
  // The text is fetched here because the edit no longer exists when DoModal returns.
  m_edit.GetWindowText(text);
  m_text = text;
  EndDialog(IDOK);
}

bool MarloAskTimelineNumber(CWnd* parent, UINT captionText, UINT promptText,
                            const wchar_t* helpTopic, int value, int minimum, int maximum,
                            int& answer) {
  // Switches to this module's state until the function returns, so that the dialog template is
  // looked up in this module and not in the host's executable.
  AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
  CMarloEditBoxDlg dialog(parent != nullptr ? parent : CWnd::FromHandle(OrvexApp().MainWnd()));
  dialog.m_caption = MarloUI().LocalizedString(captionText);
  dialog.m_prompt = MarloUI().LocalizedString(promptText);
  dialog.m_helpTopic = helpTopic;
  dialog.SetValue(value, minimum, maximum, false);
  // On both ways of failing, answer is left untouched: with answer at 12, Cancel still leaves 12.
  if (dialog.DoModal() != IDOK || dialog.Varies()) return false;
  answer = dialog.Value();
  return true;
}
