#pragma once

// The host face of a wrapper: what binds to one host thing (an object's
// attributes, a light, a layer, a view, a render content or the document),
// keeps a pending modified copy of it while its data is edited, and writes
// the copy back into the host document. IZVKQvWrapper<T> types it over the
// user-data class that carries the product's data on that thing.
//
// Every handle of a host thing holds one counted reference on its wrapper;
// the last handle to go commits.

#include <windows.h>

class IWrapperBase {
 public:
  virtual ~IWrapperBase() = default;

  // The host thing to read: the pending modified copy when there is one, else
  // the bound thing; null when the thing no longer exists. Its class depends
  // on the kind (an object's attributes, a light, a layer, a render content).
  virtual const void* HostObject() const = 0;
  // The id of the bound thing.
  virtual GUID Id() const = 0;
  // The bound thing as found in the document.
  virtual const void* BoundObject() const = 0;
  // Detaches and deletes the whole user data from (a modified copy of) the
  // thing; true when it was detached or there was none.
  virtual bool RemoveUserData() = 0;
  // Drops the pending modified copy.
  virtual void UndoModification() = 0;
  // Writes the pending modified copy into the host document through the
  // host's own operations; true when something was written.
  virtual bool Commit() = 0;
  // Finds the bound thing again in the document by its id.
  virtual void Rebind() = 0;
  // Starts a modification: makes the modified copy with writable user data.
  virtual void BeginModification() = 0;
  // The thing carries user data of the product.
  virtual bool HasUserData() const = 0;
  // A pending modified copy exists.
  virtual bool IsModified() const = 0;
  // Exactly one handle holds the wrapper.
  virtual bool IsSoleReference() const = 0;
  // The wrapper's kind code (the Kind values below).
  virtual int Kind() const = 0;
  // Run when a modification starts (the modified copy was just made).
  virtual void OnBeforeModification() = 0;

  // Kind codes. They are not the entity kinds of the SDK.
  enum : int {
    kObjectKind = 1,
    kViewKind = 2,
    kLayerKind = 4,
    kDocumentKind = 5,
    kLightKind = 6,
    kContentKind = 7,
  };
};

template <class T>
class IZVKQvWrapper : public IWrapperBase {
 public:
  // The user data attached to the thing to read. Without one: null when
  // noDefault is set, else a shared empty default instance, which callers
  // only read.
  virtual T* UserData(bool noDefault) const = 0;
  // Makes the modified copy when there is none and returns its user data,
  // attaching new user data with the default tree when it has none; null
  // when no copy can be had.
  virtual T* ModifiableUserData() = 0;

  void BeginModification() override { ModifiableUserData(); }
  bool HasUserData() const override { return UserData(true) != nullptr; }
};
