/*
 * Answers the render kit's questions about the UI plug-in: it gives the id and object of that
 * plug-in, so the two share one identity, and supplies a video texture factory and a section
 * manager when the kit runs the two register calls.
 */
#include "shell/CMarloUIVukPlugIn.h"

#include <CQvVukContentFactories.h>

#include "panels/CMarloViewDockBarCustomSectionManager.h"
#include "render/CMarloVideoTexture.h"
#include "shell/CMarloUI20v40PlugIn.h"

CMarloUIVukPlugIn::~CMarloUIVukPlugIn() = default;

GUID CMarloUIVukPlugIn::PlugInId() const { return CMarloUI20v40PlugIn::kPlugInId; }

void CMarloUIVukPlugIn::VersionTriple(int& major, int& minor, int& build) const {
  major = 4;
  minor = 50;
  build = 1;
}

COrvexPlugIn& CMarloUIVukPlugIn::OrvexPlugIn() const { return MarloUIPlugIn(); }

void CMarloUIVukPlugIn::RegisterContent(CQvVukContentFactories& factories) {
  factories.Add(new CMarloVideoTextureFactory());
}

bool CMarloUIVukPlugIn::RegisterCustomPlugIns() {
  AddCustomPlugIn(new CMarloViewDockBarCustomSectionManager());
  return true;
}
