#include "shell/CMarloNamedView.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexDocProperties.h>
#include <XG_kmfView.h>
#include <win32/Unsupported.h>

#include <string>

#include "ZVKUuidFromName.h"

namespace {

// The viewport of the active document's named view of that name; null when
// there is none.
XG_Viewport* RecordViewport(const wchar_t* name) {
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr || name == nullptr) return nullptr;
  const XG_kmfView* record = doc->Properties().NamedView(name);
  // The table's own record: its animation is read (and written) where it is.
  return record != nullptr ? const_cast<XG_Viewport*>(&record->Viewport()) : nullptr;
}

}  // namespace

CMarloNamedView::CMarloNamedView(const wchar_t* name)
    : CMarloView(RecordViewport(name), PrivateBinding()) {
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr || name == nullptr) return;
  const COrvexDocProperties& properties = doc->Properties();
  if (const XG_kmfView* record = properties.NamedView(name)) {
    m_record.index = properties.NamedViewIndex(name);
    m_record.name = CZVKString(record->Name().Array());
  }
}

CMarloNamedView::~CMarloNamedView() = default;

CMarloNamedView::eEntityType CMarloNamedView::Type() const {
  return static_cast<eEntityType>(kNamedViewKind);
}

CZVKString CMarloNamedView::TypeString() const { return CZVKString(L"NamedView"); }

CZVKString CMarloNamedView::Name() const { return m_record.name; }

bool CMarloNamedView::IsSelected() const { return false; }

void CMarloNamedView::SetCurrentTick(double tick) {
  (void)tick;
  OrvexUnsupported("CMarloNamedView::SetCurrentTick",
                   "the camera at a tick (CMarloCalculateViewport)");
}

GUID CMarloNamedView::NamedViewId() const {
  if (m_record.name.Length() == 0) return GUID();
  const wchar_t* name = m_record.name.AsWide();
  const int size = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return GUID();
  std::string text(static_cast<std::size_t>(size), '\0');
  if (WideCharToMultiByte(CP_ACP, 0, name, -1, text.data(), size, nullptr, nullptr) <= 0) {
    return GUID();
  }
  return ZVKUuidFromName(text.c_str());
}
