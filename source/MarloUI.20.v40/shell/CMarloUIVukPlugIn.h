#pragma once

// The UI plug-in's face to the render kit: made and initialised when the UI
// plug-in loads, uninitialised and deleted when it unloads. Initialising
// registers the plug-in's content types with the kit, and its sections of
// the kit's view properties bar.

#include <CQvVukEventSink.h>
#include <CQvVukPlugIn.h>

class CMarloUIVukPlugIn : public CQvVukPlugIn, public CQvVukEventSink {
 public:
  CMarloUIVukPlugIn() = default;
  ~CMarloUIVukPlugIn() override;

  // The UI plug-in's id.
  GUID PlugInId() const override;
  // 4, 50, 1.
  void VersionTriple(int& major, int& minor, int& build) const override;
  // The module-wide UI plug-in object.
  COrvexPlugIn& OrvexPlugIn() const override;

  // The video texture's factory.
  void RegisterContent(CQvVukContentFactories& factories) override;
  // The view properties bar's section manager. True: a manager the kit
  // refuses must not cost the plug-in its content types.
  bool RegisterCustomPlugIns() override;
};
