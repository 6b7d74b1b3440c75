/*
 * Puts a stack of expandable sections into a parent window and serves it through
 * IQvVukAutomaticUI. The AddSection overloads all end in one section holder, and a transport is
 * first wrapped in a section of its own. A header button handler set through EVF waits here until
 * the next transport section takes it, so it has to be set before that section is added.
 * QvVukNewAutomaticUI makes the object, and Release ends it.
 */
#include <afx.h>
#include <win32/Unsupported.h>

#include <cwchar>
#include <string>

#include "CQvVukExpandingSectionHolder.h"
#include "IQvVukAutomaticUI.h"
#include "IQvVukHeaderButtonHandler.h"
#include "IQvVukParamTransport.h"
#include "QvVukTransportSection.h"

namespace {

// The only style: the scrolling stack of sections.
constexpr int kScrollingStack = 2;

bool Named(const wchar_t* name, const wchar_t* call) { return std::wcscmp(name, call) == 0; }

class CQvVukAutomaticUI final : public IQvVukAutomaticUI {
 public:
  // False when the holder window could not be made under the parent.
  bool Create(CWnd* parent) { return m_holder.Create(parent, 0) != FALSE; }

  // The sections go first, then the window, then the object that contains the holder. The window
  // check lets this also clean up after a failed Create.
  void Release() override {
    DropPendingHandler();
    m_holder.RemoveAllSections();
    if (m_holder.GetSafeHwnd() != nullptr) m_holder.DestroyWindow();
    delete this;
  }

  // The content editor casts this pointer back to CQvVukExpandingSectionHolder, so it must stay
  // the holder itself.
  CWnd* GetWnd() override { return &m_holder; }

  bool AddSection(CQvVukExpandingSection* section, bool expanded) override {
    return m_holder.AddSection(section, expanded, false, 0, nullptr);
  }
  bool AddSection(int key, CQvVukExpandingSection* section, bool expanded) override {
    return m_holder.AddSection(section, expanded, true, key, nullptr);
  }
  bool AddSection(IQvVukParamTransport* transport, bool expanded) override {
    return AddTransport(transport, expanded, false, 0);
  }
  bool AddSection(int key, IQvVukParamTransport* transport, bool expanded) override {
    return AddTransport(transport, expanded, true, key);
  }

  bool HasSection(int key) override { return m_holder.SectionByKey(key) != nullptr; }
  bool IsSectionExpanded(int key) override {
    return m_holder.IsSectionExpanded(m_holder.SectionIndex(m_holder.SectionByKey(key)));
  }

  // The name decides how data is read: as text, a handler, a pointer to an int key, or not at all.
  // Of the known calls only GetSection gives a result; the others return null.
  void* EVF(const wchar_t* name, void* data) override {
    if (name == nullptr) OrvexUnsupported("IQvVukAutomaticUI::EVF", "a call without a name");
    if (Named(name, L"SetTextWhenBlank")) {
      m_holder.SetTextWhenBlank(static_cast<const wchar_t*>(data));
      return nullptr;
    }
    if (Named(name, L"RemoveAllSections")) {
      m_holder.RemoveAllSections();
      return nullptr;
    }
    if (Named(name, L"SetHeaderButtonHandler")) {
      DropPendingHandler();
      m_pendingHandler = static_cast<IQvVukHeaderButtonHandler*>(data);
      return nullptr;
    }
    if (Named(name, L"DisplayData")) {
      m_holder.DisplayData();
      return nullptr;
    }
    if (Named(name, L"GetSection")) {
      const int* key = static_cast<const int*>(data);
      return key != nullptr ? m_holder.SectionByKey(*key) : nullptr;
    }
    std::string call = "the call \"";
    for (const wchar_t* c = name; *c != L'\0'; ++c) call += *c < 0x80 ? static_cast<char>(*c) : '?';
    OrvexUnsupported("IQvVukAutomaticUI::EVF", (call + "\"").c_str());
  }

 private:
  ~CQvVukAutomaticUI() override = default;

  bool AddTransport(IQvVukParamTransport* transport, bool expanded, bool hasKey, int key) {
    // The pending handler waits for a section that can take it.
    if (transport == nullptr) return false;
    IQvVukHeaderButtonHandler* handler = m_pendingHandler;
    // Cleared before the add, so that one handler reaches one section and a later drop cannot
    // delete it as still pending.
    m_pendingHandler = nullptr;
    return m_holder.AddSection(new CQvVukTransportSection(transport), expanded, hasKey, key,
                               handler);
  }

  void DropPendingHandler() {
    IQvVukHeaderButtonHandler* handler = m_pendingHandler;
    m_pendingHandler = nullptr;
    if (handler != nullptr) handler->EVF(L"DeleteThis", nullptr);
  }

  CQvVukExpandingSectionHolder m_holder;
  // Given by "SetHeaderButtonHandler" for the next transport section.
  IQvVukHeaderButtonHandler* m_pendingHandler = nullptr;
};

}  // namespace

IQvVukAutomaticUI* QvVukNewAutomaticUI(CWnd* parent, int style) {
  if (style != kScrollingStack)
    OrvexUnsupported("QvVukNewAutomaticUI", "styles other than 2 (the scrolling stack)");
  if (parent == nullptr || parent->GetSafeHwnd() == nullptr) return nullptr;
  auto* ui = new CQvVukAutomaticUI;
  if (!ui->Create(parent)) {
    // The destructor is private, so even a half-made object has to end through Release.
    ui->Release();
    return nullptr;
  }
  return ui;
}
