/*
 * Passes the render kit's content events on to the core's event machine, and gives the kit the
 * core's identity and its user data factory. CoreInitialise makes the object first and calls
 * Initialize later, once the document, entity and view watchers exist. The event handlers keep no
 * state here: each asks EventDocument for the document and reaches the event machine through the
 * core context.
 */
#include "shell/CMarloVukPlugIn.h"

#include <COrvexApp.h>
#include <CQvVukContent.h>
#include <OrvexSdk.h>

#include "base/CMarloCoreContext.h"
#include "base/CMarloEventMachine.h"
#include "model/CMarloContentUserData.h"

namespace {

using Marlo2SDK::CMarloEntity;

// The document the core's events name: the host's active one. Null, and
// nothing is raised, for no content or no active document.
COrvexDoc* EventDocument(const CQvVukContent* content) {
  if (content == nullptr) return nullptr;
  return OrvexApp().ActiveDoc();
}

}  // namespace

CMarloVukPlugIn::CMarloVukPlugIn(COrvexPlugIn& host) : m_host(host) {}

CMarloVukPlugIn::~CMarloVukPlugIn() = default;

// The leading :: picks the free function; without it the member would call itself without end.
GUID CMarloVukPlugIn::PlugInId() const { return ::PlugInId(); }

void CMarloVukPlugIn::VersionTriple(int& major, int& minor, int& build) const {
  major = 4;
  minor = 50;
  build = 1;
}

COrvexPlugIn& CMarloVukPlugIn::OrvexPlugIn() const { return m_host; }

void CMarloVukPlugIn::RegisterContent(CQvVukContentFactories&) {}

bool CMarloVukPlugIn::RegisterCustomPlugIns() {
  return AddCustomPlugIn(new CMarloContentUserDataFactory());
}

void CMarloVukPlugIn::OnContentAdded(const CQvVukContent* content) {
  // A document comes back only for a content that is not null, so content needs no second test
  // here.
  if (COrvexDoc* doc = EventDocument(content)) {
    CoreContext().EventMachine().OnAddOrvexEntity(*doc, content->InstanceId(),
                                                  CMarloEntity::Content);
  }
}

void CMarloVukPlugIn::OnContentRenamed(const CQvVukContent* content) {
  if (COrvexDoc* doc = EventDocument(content)) {
    CoreContext().EventMachine().OnRenameOrvexEntity(*doc, content->InstanceId(),
                                                     CMarloEntity::Content, L"",
                                                     content->InstanceName().GetString());
  }
}

void CMarloVukPlugIn::OnContentSelected(const CQvVukContent* content, const GUID&) {
  // This event carries neither document nor id, so the document is only tested for.
  if (EventDocument(content) != nullptr) {
    CoreContext().EventMachine().OnEntitySelectionChanged(CMarloEntity::Content);
  }
}

void CMarloVukPlugIn::OnContentDeleting(const CQvVukContent* content) {
  if (COrvexDoc* doc = EventDocument(content)) {
    CoreContext().EventMachine().OnDeleteOrvexEntity(*doc, content->InstanceId(),
                                                     CMarloEntity::Content);
  }
}
