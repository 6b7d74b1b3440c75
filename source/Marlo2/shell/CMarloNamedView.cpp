#include "shell/CMarloNamedView.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexDocProperties.h>
#include <XG_kmfView.h>

#include <string>

#include "IMarloViewProperties.h"
#include "ZVKScratch.h"
#include "ZVKUuidFromName.h"
#include "model/CMarloViewWrapper.h"
#include "shell/CMarloCalculateViewport.h"
#include "shell/CMarloViewEventWatcher.h"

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
    : CMarloView(RecordViewport(name), PrivateBinding(), IdOfRecord(name)) {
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
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr || !IsAnimated()) return;
  const Marlo2SDK::IMarloViewProperties* properties = ViewProperties();
  if (properties == nullptr || !properties->Enabled()) return;
  if (m_record.name.Length() == 0) return;
  COrvexDocProperties& table = doc->Properties();
  const XG_kmfView* record = table.NamedView(m_record.name.AsWide());
  if (record == nullptr) return;
  // The camera alone is worked on, not the record's user data.
  const CZVKScratch<XG_Viewport> camera;
  camera->CopyCameraFrom(record->Viewport());
  CMarloCalculateViewport evaluation(record->Viewport());
  if (!evaluation.Calculate(*this, *camera, tick)) return;
  XG_3dPoint target = camera->TargetPoint();
  if (target.x == XG_UNSET_VALUE) target = XG_3dPoint(0.0, 0.0, 0.0);
  XG_kmfView updated = *record;
  updated.Viewport().CopyCameraFrom(*camera);
  updated.Viewport().SetTargetPoint(target);
  updated.SetTarget(target);
  {
    // Our own camera change is no user edit to be keyed.
    const CMarloViewEventWatcherTempOffSwitch watcherOff;
    // The table replaces the record of that name in place.
    table.AddNamedView(updated);
  }
  // The record's data was replaced by the copy the table took: the members
  // read it again.
  if (CMarloViewWrapper* wrapper = ViewWrapper()) wrapper->DropMembers();
}

GUID CMarloNamedView::NamedViewId() const { return IdFromName(m_record.name.AsWide()); }

GUID CMarloNamedView::IdOfRecord(const wchar_t* name) {
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr || name == nullptr) return GUID();
  const XG_kmfView* record = doc->Properties().NamedView(name);
  return record != nullptr ? IdFromName(record->Name().Array()) : GUID();
}

GUID CMarloNamedView::IdFromName(const wchar_t* name) {
  if (name == nullptr || name[0] == L'\0') return GUID();
  const int size = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return GUID();
  std::string text(static_cast<std::size_t>(size), '\0');
  if (WideCharToMultiByte(CP_ACP, 0, name, -1, text.data(), size, nullptr, nullptr) <= 0) {
    return GUID();
  }
  return ZVKUuidFromName(text.c_str());
}
