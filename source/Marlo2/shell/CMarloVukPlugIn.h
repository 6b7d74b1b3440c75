#pragma once

// The core's side of the render kit. The kit talks only to plug-ins that
// registered a render-kit plug-in object, so the core makes one at start-up
// and has the kit initialise it (the core context owns it). Initialising
// registers the factory that lets render contents carry the core's animation
// (CMarloContentUserDataFactory). As the kit's event sink it turns content
// events of the active document into the core's entity events of kind Content.
//
// Made and freed on the kit's heap (CQvVukObject).

#include <CQvVukEventSink.h>
#include <CQvVukPlugIn.h>
#include <windows.h>

class COrvexPlugIn;
class CQvVukContent;
class CQvVukContentFactories;

class CMarloVukPlugIn : public CQvVukPlugIn, public CQvVukEventSink {
 public:
  // host: the core's host plug-in object, which the kit checks is loaded (or
  // being loaded) under the core's id when it initialises this object. It must
  // outlive this object.
  explicit CMarloVukPlugIn(COrvexPlugIn& host);
  // Uninitialises when that was not done.
  ~CMarloVukPlugIn() override;

  // ---- The render kit's plug-in interface

  // The core plug-in's id.
  GUID PlugInId() const override;
  // 4, 50 and 1.
  void VersionTriple(int& major, int& minor, int& build) const override;
  COrvexPlugIn& OrvexPlugIn() const override;
  // The core has no contents of its own.
  void RegisterContent(CQvVukContentFactories& factories) override;
  // Hands one new CMarloContentUserDataFactory to AddCustomPlugIn; the kit
  // owns it from then on, also when it refuses it (the answer is then false
  // and the kit refuses the core).
  bool RegisterCustomPlugIns() override;

  // ---- The render kit's events
  //
  // Each raises the core's event through the event machine, which drops it
  // while a document change is pending. Nothing is raised for a null content
  // or while the host has no active document.

  // OnAddOrvexEntity(active document, instance id, Content).
  void OnContentAdded(const CQvVukContent* content) override;
  // OnRenameOrvexEntity(active document, instance id, Content, "", new name):
  // the kit does not tell the old name.
  void OnContentRenamed(const CQvVukContent* content) override;
  // OnEntitySelectionChanged(Content).
  void OnContentSelected(const CQvVukContent* content, const GUID& editorId) override;
  // OnDeleteOrvexEntity(active document, instance id, Content).
  void OnContentDeleting(const CQvVukContent* content) override;

 private:
  COrvexPlugIn& m_host;
};
