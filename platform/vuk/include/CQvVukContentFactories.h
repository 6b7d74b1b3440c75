#pragma once

// The kit's list of content factories, one per content type, with the basic
// material's factory always in it (QvVukContentFactories()).

#include <windows.h>

#include <memory>
#include <vector>

#include "CQvVukContentFactory.h"

class CQvVukPlugIn;

class ORVEX_EXPORT CQvVukContentFactories {
 public:
  CQvVukContentFactories();
  ~CQvVukContentFactories();
  CQvVukContentFactories(const CQvVukContentFactories&) = delete;
  CQvVukContentFactories& operator=(const CQvVukContentFactories&) = delete;

  // The list owns the factory from here, also when it refuses it (null, a nil
  // type, a kind other than the three, or a type that has a factory already).
  bool Add(CQvVukContentFactory* factory);
  int Count() const { return static_cast<int>(m_factories.size()); }
  // Null outside the range.
  CQvVukContentFactory* Factory(int index) const;
  // Null when the type has no factory.
  CQvVukContentFactory* FindFactory(const GUID& typeId) const;
  // A new free content of the type (the caller owns it); null when the type has no factory.
  CQvVukContent* NewContentFromType(const GUID& typeId) const;

 private:
  friend class CQvVukPlugIn;

  struct Entry {
    std::unique_ptr<CQvVukContentFactory> factory;
    // The plug-in that added it while it initialised; null for the kit's own.
    const CQvVukPlugIn* owner = nullptr;
  };
  // Factories added now belong to this plug-in.
  const CQvVukPlugIn* m_registering = nullptr;
  void RemoveFactoriesOf(const CQvVukPlugIn* owner);

  std::vector<Entry> m_factories;
};

// The kit's factory list.
ORVEX_EXPORT CQvVukContentFactories& QvVukContentFactories();
