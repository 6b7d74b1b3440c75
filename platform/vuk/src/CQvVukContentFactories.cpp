/*
 * Keeps the list of content factories and makes new content from a type id. The list starts with
 * one built-in material factory and grows through Add, which files each entry under the owner held
 * in m_registering at that moment; RemoveFactoriesOf later drops an owner's entries together.
 * Lookup goes by type id, which Add keeps unique.
 */
#include "CQvVukContentFactories.h"

#include "CQvVukContent.h"
#include "QvVukKit.h"

namespace {

class BasicMaterialFactory : public CQvVukContentFactory {
 public:
  GUID ContentTypeId() const override { return uuidBasicMaterialType; }
  const wchar_t* Kind() const override { return L"material"; }
};

}  // namespace

CQvVukContent* CQvVukContentFactory::NewContent() const {
  return new CQvVukContent(ContentTypeId(), Kind());
}

CQvVukContentFactories::CQvVukContentFactories() {
  m_factories.push_back(Entry{std::make_unique<BasicMaterialFactory>(), nullptr});
}

CQvVukContentFactories::~CQvVukContentFactories() = default;

// Takes ownership in every case: a rejected factory is destroyed on return, so the caller must not
// use the pointer after false. A null pointer, an empty id, an unknown kind and an id already
// listed are refused.
bool CQvVukContentFactories::Add(CQvVukContentFactory* factory) {
  std::unique_ptr<CQvVukContentFactory> owned(factory);
  if (!owned || owned->ContentTypeId() == GUID() || qvvuk::KindIndex(owned->Kind()) < 0 ||
      FindFactory(owned->ContentTypeId()) != nullptr) {
    return false;
  }
  m_factories.push_back(Entry{std::move(owned), m_registering});
  return true;
}

CQvVukContentFactory* CQvVukContentFactories::Factory(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return m_factories[static_cast<std::size_t>(index)].factory.get();
}

CQvVukContentFactory* CQvVukContentFactories::FindFactory(const GUID& typeId) const {
  for (const Entry& entry : m_factories) {
    if (entry.factory->ContentTypeId() == typeId) return entry.factory.get();
  }
  return nullptr;
}

CQvVukContent* CQvVukContentFactories::NewContentFromType(const GUID& typeId) const {
  const CQvVukContentFactory* factory = FindFactory(typeId);
  return factory != nullptr ? factory->NewContent() : nullptr;
}

// Owners are matched by pointer alone, so passing null removes the built-in entry too.
void CQvVukContentFactories::RemoveFactoriesOf(const CQvVukPlugIn* owner) {
  std::erase_if(m_factories, [owner](const Entry& entry) { return entry.owner == owner; });
}

CQvVukContentFactories& QvVukContentFactories() {
  // Never destroyed: plug-ins may hand back their factories during static destruction.
  static CQvVukContentFactories* factories = new CQvVukContentFactories();
  return *factories;
}
