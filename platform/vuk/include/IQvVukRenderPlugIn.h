#pragma once

// Renderers in the render kit. A host plug-in of the render kind hands the kit
// an IQvVukRenderPlugIn (CQvVukPlugIn::AddCustomPlugIn) that tells which image
// files its renders can be saved as. The kit's list of render plug-ins holds
// the host's built-in renderer, whose object is the kit's own, and every host
// plug-in of the render kind; a plug-in that loads when needed has no object
// in the list until it is loaded.

#include <afx.h>
#include <windows.h>

#include <vector>

#include "IQvVukCustomPlugIn.h"

// The interface id of render plug-in objects.
inline constexpr GUID uuidRenderPlugInInterface = {
    0x6A0C2E51, 0x47D3, 0x4B8A, {0x8E, 0x19, 0x5F, 0x22, 0xC4, 0x90, 0x3D, 0x7B}};

// An image file type: the extension without its dot ("png") and a
// description.
struct CQvVukFileType {
  CString extension;
  CString description;
};

class ORVEX_EXPORT IQvVukRenderPlugIn : public IQvVukCustomPlugIn {
 public:
  GUID InterfaceId() const override { return uuidRenderPlugInInterface; }
  // The types, in the renderer's order.
  virtual void OutputFileTypes(std::vector<CQvVukFileType>& types) const = 0;
};

struct CQvVukRenderPlugInInfo {
  GUID id = {};
  CString name;
  // Null while the host plug-in is not loaded or gave the kit no object.
  const IQvVukRenderPlugIn* plugin = nullptr;
};

// The built-in renderer first, then the host's render plug-ins in the order
// COrvexPlugInManager::RenderPlugIns gives them.
ORVEX_EXPORT std::vector<CQvVukRenderPlugInInfo> QvVukRenderPlugIns();
