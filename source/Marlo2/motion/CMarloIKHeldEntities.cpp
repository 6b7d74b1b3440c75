#include "motion/CMarloIKHeldEntities.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>

#include <algorithm>

#include "model/CMarloObjectWrapper.h"
#include "model/MarloDocumentState.h"
#include "shared/MarloHostLookups.h"

using Marlo2SDK::CMarloSmartObject;

namespace {

bool g_switchedOn = true;

// The holders alive, so that all of them can let go at once. Host main
// thread only.
std::vector<CMarloIKHeldEntities*>& Holders() {
  static std::vector<CMarloIKHeldEntities*> holders;
  return holders;
}

void Unlist(CMarloIKHeldEntities* holder) {
  std::vector<CMarloIKHeldEntities*>& holders = Holders();
  holders.erase(std::remove(holders.begin(), holders.end(), holder), holders.end());
}

}  // namespace

CMarloIKHeldEntities::~CMarloIKHeldEntities() {
  LetGo();
  Unlist(this);
}

bool CMarloIKHeldEntities::SwitchedOn() { return g_switchedOn; }

void CMarloIKHeldEntities::Switch(bool on) {
  g_switchedOn = on;
  if (!on) LetGoOfAll();
}

void CMarloIKHeldEntities::LetGoOfAll() {
  for (CMarloIKHeldEntities* holder : Holders()) holder->LetGo();
}

void CMarloIKHeldEntities::Release(Held& held) {
  if (held.wrapper != nullptr) held.wrapper->UnmarkHeldReference();
  held.wrapper = nullptr;
  // With its mark gone, the handle writes what is pending if it is the last.
  held.handle.reset();
}

void CMarloIKHeldEntities::Compact() {
  auto keep = m_held.begin();
  for (auto it = m_held.begin(); it != m_held.end(); ++it) {
    if ((*it)->handle.has_value()) {
      if (keep != it) std::swap(*keep, *it);
      ++keep;
    }
  }
  for (auto it = keep; it != m_held.end(); ++it) m_spare.push_back(std::move(*it));
  m_held.erase(keep, m_held.end());
}

int CMarloIKHeldEntities::Count() const {
  return static_cast<int>(std::count_if(m_held.begin(), m_held.end(), [](const auto& held) {
    return held->handle.has_value();
  }));
}

void CMarloIKHeldEntities::LetGo() {
  // Emptied first: letting go of a handle may fire events that come back.
  for (std::unique_ptr<Held>& held : m_held) Release(*held);
  Compact();
  m_docSerial = 0;
}

bool CMarloIKHeldEntities::StillBound(const Held& held, const COrvexDoc& doc,
                                      const GUID& animationId) {
  if (held.wrapper == nullptr) return false;
  const COrvexObject* live = LookupLiveObject(doc, held.id);
  // Compared, never read through: a replaced object may be freed by now.
  return live != nullptr && held.wrapper->BoundObject() == &live->Attributes() &&
         held.wrapper->DocumentSerialNumber() == doc.RuntimeSerialNumber() &&
         held.wrapper->AnimationId() == animationId;
}

void CMarloIKHeldEntities::BeginRound() {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr || doc->RuntimeSerialNumber() != m_docSerial) LetGo();
  if (doc == nullptr) return;
  m_docSerial = doc->RuntimeSerialNumber();
  if (!IsRegistered()) {
    Register();
    Enable(true);
    Holders().push_back(this);
  }
  const GUID animationId = m_held.empty() ? GUID() : MarloActiveAnimationId();
  for (std::unique_ptr<Held>& held : m_held) {
    held->thisRound = false;
    if (!StillBound(*held, *doc, animationId)) Release(*held);
  }
  Compact();
}

CMarloSmartObject* CMarloIKHeldEntities::Hold(const GUID& id) {
  if (id == GUID() || m_docSerial == 0) return nullptr;
  for (std::unique_ptr<Held>& held : m_held) {
    if (held->id != id || !held->handle.has_value()) continue;
    if (held->thisRound) return nullptr;
    held->thisRound = true;
    return &*held->handle;
  }
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  const COrvexObject* object = doc != nullptr ? LookupLiveObject(*doc, id) : nullptr;
  if (object == nullptr) return nullptr;
  std::unique_ptr<Held> held;
  if (m_spare.empty()) {
    held = std::make_unique<Held>();
  } else {
    held = std::move(m_spare.back());
    m_spare.pop_back();
  }
  CMarloSmartObject& handle = held->handle.emplace(object);
  // Lights have wrappers of another kind: they are not held.
  auto* wrapper = dynamic_cast<CMarloObjectWrapper*>(handle.Wrapper());
  if (wrapper == nullptr || wrapper->BoundObject() != &object->Attributes()) {
    held->handle.reset();
    m_spare.push_back(std::move(held));
    return nullptr;
  }
  wrapper->MarkHeldReference();
  held->wrapper = wrapper;
  held->id = id;
  held->thisRound = true;
  m_held.push_back(std::move(held));
  return &*m_held.back()->handle;
}

CMarloSmartObject* CMarloIKHeldEntities::HeldThisRound(const COrvexObject& object) const {
  const GUID id = object.ModelObjectId();
  for (const std::unique_ptr<Held>& held : m_held) {
    if (held->id != id || !held->thisRound || !held->handle.has_value()) continue;
    if (held->wrapper == nullptr || held->wrapper->BoundObject() != &object.Attributes()) break;
    return &*held->handle;
  }
  return nullptr;
}

bool CMarloIKHeldEntities::IsAnimated(const CMarloSmartObject& held) const {
  for (const std::unique_ptr<Held>& entry : m_held) {
    if (!entry->handle.has_value() || &*entry->handle != &held) continue;
    // The wrapper the handle is bound to, as the handle would find it.
    if (entry->wrapper != nullptr) {
      return entry->wrapper->HasAnimation(entry->wrapper->AnimationId());
    }
    break;
  }
  return held.IsAnimated();
}

void CMarloIKHeldEntities::EndRound() {
  for (std::unique_ptr<Held>& held : m_held) {
    if (!held->thisRound) Release(*held);
  }
  Compact();
}

void CMarloIKHeldEntities::LetGoIfAlone(const COrvexObject& object) {
  const GUID id = object.ModelObjectId();
  for (std::unique_ptr<Held>& held : m_held) {
    if (held->id != id || !held->handle.has_value()) continue;
    // Another handle holds the wrapper: whoever changed the object through
    // it binds it again, and the next round checks that it did.
    if (held->wrapper != nullptr && held->wrapper->ActiveReferences() > 0) return;
    // The entry goes at the next round: an event may come while a round
    // walks the entries.
    Release(*held);
    return;
  }
}

void CMarloIKHeldEntities::OnCloseOrvex(COrvexApp&) { LetGo(); }
void CMarloIKHeldEntities::OnCloseDocument(COrvexDoc&) { LetGo(); }
void CMarloIKHeldEntities::OnNewDocument(COrvexDoc&) { LetGo(); }
void CMarloIKHeldEntities::OnBeginOpenDocument(COrvexDoc&, const wchar_t*, bool, bool) {
  LetGo();
}
void CMarloIKHeldEntities::OnDeleteObject(COrvexDoc&, COrvexObject& object) {
  LetGoIfAlone(object);
}
void CMarloIKHeldEntities::OnReplaceObject(COrvexDoc&, COrvexObject& old_object, COrvexObject&) {
  LetGoIfAlone(old_object);
}
void CMarloIKHeldEntities::OnModifyObjectAttributes(COrvexDoc&, COrvexObject& object,
                                                    const COrvexObjectAttributes&) {
  LetGoIfAlone(object);
}
