#pragma once

// A host plug-in's face to the render kit: the kit talks only to plug-ins whose
// render-kit plug-in object it initialised. Initialising lets the plug-in
// register its content factories and custom plug-in objects (content user-data
// factories among them); uninitialising takes them away again.

#include <windows.h>

#include <memory>
#include <vector>

#include "CQvVukObject.h"
#include "IQvVukCustomPlugIn.h"

class COrvexPlugIn;
class CQvVukContentFactories;

class ORVEX_EXPORT CQvVukPlugIn : public CQvVukObject {
 public:
  CQvVukPlugIn();
  // Uninitialises when that was not done.
  ~CQvVukPlugIn() override;
  CQvVukPlugIn(const CQvVukPlugIn&) = delete;
  CQvVukPlugIn& operator=(const CQvVukPlugIn&) = delete;

  // The id of the owning host plug-in.
  virtual GUID PlugInId() const = 0;
  virtual void VersionTriple(int& major, int& minor, int& build) const = 0;
  virtual COrvexPlugIn& OrvexPlugIn() const = 0;

  // Hooks that Initialize calls, in this order. The defaults do nothing.
  virtual void RegisterContent(CQvVukContentFactories& factories);
  virtual void RegisterContentIOPlugIns();
  // Hands the plug-in's custom plug-in objects to AddCustomPlugIn; false makes
  // the kit refuse the plug-in. The default answers true.
  virtual bool RegisterCustomPlugIns();

  // Registers the plug-in with the kit and runs the hooks. The kit refuses
  // (false, nothing stays registered) a plug-in that is initialised already, a
  // nil id, an id that another initialised plug-in has, an owning host plug-in
  // that is neither loaded under that id nor the one whose load is running
  // (a plug-in initialises its side of the kit from its OnLoadPlugIn), and a
  // plug-in whose RegisterCustomPlugIns answers false.
  bool Initialize();
  // Takes the plug-in's factories and custom plug-in objects away and frees
  // them. User data that the plug-in's factories made is kept on the contents
  // as stored bytes until a factory of its data id is registered again.
  void Uninitialize();
  bool IsInitialized() const { return m_state == State::initialized; }

  // The kit owns the object from here, also when it refuses it: a plug-in that
  // is neither initialising nor initialised, an object of another plug-in id,
  // and a user-data factory that is no CQvVukContent::CCustomUserDataFactory,
  // has a nil data id or one that has a factory already. Refused objects are
  // freed at once.
  bool AddCustomPlugIn(IQvVukCustomPlugIn* object);

 private:
  friend struct QvVukContentAccess;
  enum class State { uninitialized, initializing, initialized };
  // Takes away and frees what the plug-in registered.
  void Unregister();

  State m_state = State::uninitialized;
  // Owned; freed through DeleteThis.
  std::vector<IQvVukCustomPlugIn*> m_customs;
};

// The custom plug-in objects of every initialised plug-in that implement the
// interface, in the order they were added.
ORVEX_EXPORT std::vector<IQvVukCustomPlugIn*> QvVukCustomPlugIns(const GUID& interfaceId);
