#pragma once

// A plug-in's supplier of sections for the view properties bar
// (QvVukViewPropertiesBar.h). The plug-in hands it to the kit with
// CQvVukPlugIn::AddCustomPlugIn; the kit owns it from then on.
//
// When the bar makes its sections it asks every manager whose RenderEngineId
// is the current renderer's (COrvexApp::GetDefaultRenderApp) for its
// sections, in the order the managers were added. It also asks each manager
// EVF(L"DoesNotSupportNamedViews", nullptr) and keeps the answer (non-null:
// yes): this host's bar has no named-view page, so the answer changes nothing.
//
// A manager that goes (its plug-in uninitialises) takes the sections it gave
// out of the bar first, so no section outlives the module that made it.

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include <XG_SimpleArray.h>

#include "IQvVukCustomPlugIn.h"

class CQvVukViewDockBarCustomSection;

// The interface id of view dock-bar section managers.
inline constexpr GUID uuidViewDockBarCustomSectionManagerInterface = {
    0x9B1F4E27, 0x5C83, 0x4A0D, {0xB6, 0x2E, 0x71, 0xD4, 0x08, 0x9A, 0xC3, 0x5F}};

class ORVEX_EXPORT CQvVukViewDockBarCustomSectionManager : public IQvVukCustomPlugIn {
 public:
  CQvVukViewDockBarCustomSectionManager();
  // Removes the sections this manager gave from the bar.
  ~CQvVukViewDockBarCustomSectionManager() override;

  GUID InterfaceId() const override { return uuidViewDockBarCustomSectionManagerInterface; }

  // The renderer whose views the sections are for; the bar shows them while
  // it is the current renderer.
  virtual GUID RenderEngineId() const = 0;
  // Appends new sections (made with new, without windows) to `sections`, in
  // the order the bar shows them. The bar owns whatever is appended, also
  // when the answer is false; false says the manager has nothing to show.
  virtual bool AddSections(XG_SimpleArray<CQvVukViewDockBarCustomSection*>& sections) = 0;
};
