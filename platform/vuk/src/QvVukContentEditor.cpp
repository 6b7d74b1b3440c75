#include "QvVukContentEditor.h"

#include <afx.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>

#include <algorithm>
#include <vector>

#include "CQvVukContent.h"
#include "CQvVukEventSink.h"
#include "CQvVukExpandingSectionHolder.h"
#include "CQvVukTextureUISection.h"
#include "IQvVukAutomaticUI.h"
#include "QvVukKit.h"

namespace {

// Posted to the editor after a change of its content: one showing of the
// values for a burst of field changes (a new file sets four fields).
constexpr UINT kShowValuesMessage = WM_APP + 0x3A1;
// The editor's first client size (pixels): as wide as a section template of
// about 210 dialog units with room for the scroll bar.
constexpr int kClientWidth = 360;
constexpr int kClientHeight = 520;

class CQvVukContentEditorWnd;

std::vector<CQvVukContentEditorWnd*>& OpenEditors() {
  static auto* editors = new std::vector<CQvVukContentEditorWnd*>;
  return *editors;
}

// Whether `content` is `ancestor` or lies under it.
bool IsWithin(const CQvVukContent* content, const CQvVukContent* ancestor) {
  for (; content != nullptr; content = content->Parent())
    if (content == ancestor) return true;
  return false;
}

class CQvVukContentEditorWnd : public CWnd, public CQvVukEventSink {
 public:
  explicit CQvVukContentEditorWnd(CQvVukContent& content)
      : m_content(&content), m_documentSerial(content.Document()->RuntimeSerialNumber()) {
    OpenEditors().push_back(this);
  }

  bool Open() {
    const LPCWSTR windowClass = AfxRegisterWndClass(
        CS_HREDRAW | CS_VREDRAW, ::LoadCursorW(nullptr, IDC_ARROW),
        ::GetSysColorBrush(COLOR_BTNFACE), nullptr);
    RECT frame{0, 0, kClientWidth, kClientHeight};
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    ::AdjustWindowRectEx(&frame, style, FALSE, WS_EX_TOOLWINDOW);
    HWND owner = OrvexApp().MainWnd();
    if (!CreateEx(WS_EX_TOOLWINDOW, windowClass, m_content->InstanceName(), style, 120, 120,
                  frame.right - frame.left, frame.bottom - frame.top, owner, nullptr)) {
      return false;
    }
    m_ui = QvVukNewAutomaticUI(this, 2);
    if (m_ui == nullptr) return false;
    FitStack();
    m_content->AddUISections(*m_ui);
    ShowWindow(SW_SHOW);
    return true;
  }

  const CQvVukContent* Content() const { return m_content; }
  unsigned int DocumentSerial() const { return m_documentSerial; }

  // Closes the window; the object goes with it (PostNcDestroy).
  void Close() {
    if (GetSafeHwnd() != nullptr) {
      DestroyWindow();
    } else {
      delete this;
    }
  }

  // ---- The content's events
  void OnContentChanged(const CQvVukContent* content, CQvVukContent::eChangeContext) override {
    if (content != m_content || m_showPending || GetSafeHwnd() == nullptr) return;
    m_showPending = PostMessage(kShowValuesMessage, 0, 0) != FALSE;
  }
  void OnContentRenamed(const CQvVukContent* content) override {
    if (content == m_content && GetSafeHwnd() != nullptr) SetWindowText(m_content->InstanceName());
  }
  void OnContentDeleting(const CQvVukContent* content) override {
    // The sections hold the content: they go before it.
    if (IsWithin(m_content, content)) Close();
  }

 protected:
  ~CQvVukContentEditorWnd() override {
    auto& editors = OpenEditors();
    editors.erase(std::remove(editors.begin(), editors.end(), this), editors.end());
  }

  void PostNcDestroy() override { delete this; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_SIZE:
        FitStack();
        break;
      case WM_DESTROY:
        if (m_ui != nullptr) {
          m_ui->Release();
          m_ui = nullptr;
        }
        break;
      case kShowValuesMessage:
        m_showPending = false;
        ShowValues();
        return 0;
      default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }

 private:
  void FitStack() {
    if (m_ui == nullptr || m_ui->GetWnd()->GetSafeHwnd() == nullptr) return;
    CRect client;
    GetClientRect(&client);
    m_ui->GetWnd()->MoveWindow(&client);
  }

  // Every section shows the content's values again: the texture sections
  // through their hooks, the generated ones by a refill.
  void ShowValues() {
    if (m_ui == nullptr) return;
    auto* holder = static_cast<CQvVukExpandingSectionHolder*>(m_ui->GetWnd());
    for (int i = 0; i < holder->SectionCount(); ++i) {
      auto* section = dynamic_cast<CQvVukTextureUISection*>(holder->SectionAt(i));
      if (section == nullptr || section->GetSafeHwnd() == nullptr) continue;
      section->DisplayData();
      section->EnableDisableControls();
    }
    m_ui->EVF(L"DisplayData", nullptr);
  }

  CQvVukContent* m_content;
  unsigned int m_documentSerial;
  IQvVukAutomaticUI* m_ui = nullptr;
  bool m_showPending = false;
};

CQvVukContentEditorWnd* EditorOf(const CQvVukContent& content) {
  for (CQvVukContentEditorWnd* editor : OpenEditors())
    if (editor->Content() == &content) return editor;
  return nullptr;
}

}  // namespace

HWND QvVukEditContent(CQvVukContent& content) {
  if (content.Document() == nullptr) return nullptr;
  if (CQvVukContentEditorWnd* open = EditorOf(content)) {
    open->ShowWindow(SW_SHOW);
    open->SetForegroundWindow();
    return open->GetSafeHwnd();
  }
  auto* editor = new CQvVukContentEditorWnd(content);
  if (!editor->Open()) {
    editor->Close();
    return nullptr;
  }
  return editor->GetSafeHwnd();
}

HWND QvVukContentEditorWindow(const CQvVukContent& content) {
  CQvVukContentEditorWnd* editor = EditorOf(content);
  return editor != nullptr ? editor->GetSafeHwnd() : nullptr;
}

void QvVukCloseContentEditors() {
  // Each close takes the editor off the list.
  while (!OpenEditors().empty()) OpenEditors().back()->Close();
}

namespace qvvuk {

void CloseContentEditorsOf(unsigned int documentSerial) {
  std::vector<CQvVukContentEditorWnd*> closing;
  for (CQvVukContentEditorWnd* editor : OpenEditors())
    if (editor->DocumentSerial() == documentSerial) closing.push_back(editor);
  for (CQvVukContentEditorWnd* editor : closing) editor->Close();
}

}  // namespace qvvuk
