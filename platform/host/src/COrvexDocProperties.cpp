/*
 * Keeps a document's render settings and named views, and lets free-standing copies of them be
 * made. A setter puts its write between two calls: the first notes the old values for undo, the
 * second marks the document modified and tells the watchers. A copy has no document, so changing
 * it does neither.
 */
#include "COrvexDocProperties.h"

#include "COrvexDoc.h"
#include "COrvexDocUndo.h"
#include "HostEvents.h"
#include "HostNames.h"
#include "UserDataCopy.h"

COrvexDocProperties::COrvexDocProperties(COrvexDoc* document) : m_document(document) {}

COrvexDocProperties::COrvexDocProperties(const COrvexDocProperties& source) : m_document(nullptr) {
  *this = source;
}

COrvexDocProperties& COrvexDocProperties::operator=(const COrvexDocProperties& source) {
  if (this == &source) return *this;
  // The document link is not copied. Undo assigns a stored copy, which has none, to the document's
  // own properties, and these must stay linked.
  m_render_settings = source.m_render_settings;
  m_named_views.clear();
  m_named_views.resize(source.m_named_views.size());
  for (std::size_t i = 0; i < source.m_named_views.size(); ++i) {
    HostCopy::AssignNamedView(m_named_views[i], source.m_named_views[i]);
  }
  return *this;
}

COrvexDocProperties::~COrvexDocProperties() = default;

void COrvexDocProperties::Changing() {
  if (m_document != nullptr) m_document->m_undo->NoteProperties();
}

void COrvexDocProperties::Changed() {
  if (m_document == nullptr) return;
  m_document->SetModifiedFlag();
  HostEvents::DocumentPropertiesChanged(*m_document);
}

void COrvexDocProperties::SetRenderSettings(const XG_kmfRenderSettings& settings) {
  // Equal settings leave no undo entry and send no notice.
  if (m_render_settings == settings) return;
  Changing();
  m_render_settings = settings;
  Changed();
}

const XG_kmfView* COrvexDocProperties::NamedView(int index) const {
  if (index < 0 || index >= NamedViewCount()) return nullptr;
  return &m_named_views[static_cast<std::size_t>(index)];
}

const XG_kmfView* COrvexDocProperties::NamedView(const wchar_t* name) const {
  return NamedView(NamedViewIndex(name));
}

int COrvexDocProperties::NamedViewIndex(const wchar_t* name) const {
  if (name == nullptr || *name == 0) return -1;
  for (int i = 0; i < NamedViewCount(); ++i) {
    if (SameNameNoCase(m_named_views[static_cast<std::size_t>(i)].Name(), name)) return i;
  }
  return -1;
}

int COrvexDocProperties::AddNamedView(const XG_kmfView& view) {
  // Names are the keys and are compared without regard to case: a known name overwrites its entry,
  // a new one is appended, and an empty one is refused.
  if (view.Name().IsEmpty()) return -1;
  Changing();
  int index = NamedViewIndex(view.Name());
  if (index < 0) {
    index = NamedViewCount();
    m_named_views.emplace_back();
  }
  // The record may be the table's own: copy through a temporary.
  XG_kmfView copy;
  HostCopy::AssignNamedView(copy, view);
  HostCopy::AssignNamedView(m_named_views[static_cast<std::size_t>(index)], copy);
  Changed();
  return index;
}

bool COrvexDocProperties::DeleteNamedView(int index) {
  if (index < 0 || index >= NamedViewCount()) return false;
  Changing();
  m_named_views.erase(m_named_views.begin() + index);
  Changed();
  return true;
}
