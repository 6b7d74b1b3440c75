#include "CQvVukPlugIn.h"

#include <COrvexApp.h>
#include <COrvexPlugIn.h>
#include <COrvexPlugInManager.h>

#include <algorithm>

#include "CQvVukContent.h"
#include "CQvVukContentFactories.h"
#include "QvVukFieldProperties.h"
#include "QvVukKit.h"

CQvVukPlugIn::CQvVukPlugIn() = default;

CQvVukPlugIn::~CQvVukPlugIn() {
  // No virtual call from here: the derived part is gone.
  if (m_state != State::uninitialized) Unregister();
}

void CQvVukPlugIn::RegisterContent(CQvVukContentFactories&) {}

void CQvVukPlugIn::RegisterContentIOPlugIns() {}

bool CQvVukPlugIn::RegisterCustomPlugIns() { return true; }

bool CQvVukPlugIn::Initialize() {
  if (m_state != State::uninitialized) return false;
  const GUID id = PlugInId();
  if (id == GUID()) return false;
  for (const CQvVukPlugIn* other : qvvuk::PlugIns()) {
    if (other->PlugInId() == id) return false;
  }
  // The kit talks to a plug-in through the host plug-in that owns it: the one
  // loaded under the id, or the one whose load is running, since plug-ins
  // initialise their side of the kit while they load.
  const COrvexPlugInManager& manager = OrvexApp().PlugInManager();
  const COrvexPlugIn* owner = manager.GetLoadedPlugIn(id);
  if (owner == nullptr && manager.PlugInBeingLoaded() != nullptr &&
      manager.PlugInBeingLoaded()->PlugInID() == id) {
    owner = manager.PlugInBeingLoaded();
  }
  if (owner != &OrvexPlugIn()) return false;
  qvvuk::EnsureKitHost();

  m_state = State::initializing;
  qvvuk::PlugIns().push_back(this);
  CQvVukContentFactories& factories = QvVukContentFactories();
  const CQvVukPlugIn* outer = factories.m_registering;
  factories.m_registering = this;
  const int before = factories.Count();
  RegisterContent(factories);
  factories.m_registering = outer;
  // The fields of the new types animate as registered content properties.
  for (int i = before; i < factories.Count(); ++i) {
    qvvuk::RegisterFieldProperties(*this, *factories.Factory(i));
  }
  RegisterContentIOPlugIns();
  if (!RegisterCustomPlugIns()) {
    Unregister();
    return false;
  }
  m_state = State::initialized;
  return true;
}

void CQvVukPlugIn::Uninitialize() {
  if (m_state != State::uninitialized) Unregister();
}

void CQvVukPlugIn::Unregister() {
  // The data the plug-in's factories made may not outlive the plug-in's code:
  // it is kept as stored bytes until a factory of its id comes again.
  for (IQvVukCustomPlugIn* custom : m_customs) {
    if (custom->InterfaceId() != uuidCustomUserDataFactoryInterface) continue;
    if (auto* factory = dynamic_cast<CQvVukContent::CCustomUserDataFactory*>(custom)) {
      QvVukContentAccess::StoreAll(factory->DataId());
    }
  }
  std::vector<IQvVukCustomPlugIn*> customs;
  customs.swap(m_customs);
  for (IQvVukCustomPlugIn* custom : customs) custom->DeleteThis();
  qvvuk::UnregisterFieldProperties(*this);
  QvVukContentFactories().RemoveFactoriesOf(this);
  std::erase(qvvuk::PlugIns(), this);
  m_state = State::uninitialized;
}

bool CQvVukPlugIn::AddCustomPlugIn(IQvVukCustomPlugIn* object) {
  if (object == nullptr) return false;
  const auto refuse = [object] {
    object->DeleteThis();
    return false;
  };
  if (m_state == State::uninitialized || object->PlugInId() != PlugInId()) return refuse();
  if (object->InterfaceId() == uuidCustomUserDataFactoryInterface) {
    auto* factory = dynamic_cast<CQvVukContent::CCustomUserDataFactory*>(object);
    if (factory == nullptr || factory->DataId() == GUID() ||
        qvvuk::FindUserDataFactory(factory->DataId()) != nullptr) {
      return refuse();
    }
    m_customs.push_back(object);
    // Data read while the factory was missing becomes live again.
    QvVukContentAccess::ReviveAll(*factory);
    return true;
  }
  m_customs.push_back(object);
  return true;
}

std::vector<IQvVukCustomPlugIn*> QvVukCustomPlugIns(const GUID& interfaceId) {
  std::vector<IQvVukCustomPlugIn*> found;
  for (const CQvVukPlugIn* plugin : qvvuk::PlugIns()) {
    for (IQvVukCustomPlugIn* custom : QvVukContentAccess::Customs(*plugin)) {
      if (custom->InterfaceId() == interfaceId) found.push_back(custom);
    }
  }
  return found;
}

namespace qvvuk {

std::vector<CQvVukPlugIn*>& PlugIns() {
  static auto* plugins = new std::vector<CQvVukPlugIn*>();
  return *plugins;
}

const CQvVukContent::CCustomUserDataFactory* FindUserDataFactory(const GUID& dataId) {
  for (IQvVukCustomPlugIn* custom : QvVukCustomPlugIns(uuidCustomUserDataFactoryInterface)) {
    auto* factory = dynamic_cast<const CQvVukContent::CCustomUserDataFactory*>(custom);
    if (factory != nullptr && factory->DataId() == dataId) return factory;
  }
  return nullptr;
}

}  // namespace qvvuk
