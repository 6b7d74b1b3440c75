#pragma once

// The plug-in's supplier of the render kit's view properties bar: the view
// general section and the view constraint section, in this order, for the
// views of whatever renderer is current.

#include <CQvVukViewDockBarCustomSectionManager.h>
#include <windows.h>

class CMarloViewDockBarCustomSectionManager : public CQvVukViewDockBarCustomSectionManager {
 public:
  CMarloViewDockBarCustomSectionManager();
  ~CMarloViewDockBarCustomSectionManager() override;

  void DeleteThis() override { delete this; }
  // The UI plug-in's id.
  GUID PlugInId() const override;
  // "DoesNotSupportNamedViews" answers yes (non-null); any other request
  // goes to the kit.
  void* EVF(const wchar_t* function, void* data) override;
  // The host's current default renderer, read at each call: the sections
  // follow every renderer.
  GUID RenderEngineId() const override;
  // Under the plug-in's module state: a new CMarloViewPropertiesGeneralSection
  // and a new CMarloViewPropertiesConstraintSection. True.
  bool AddSections(XG_SimpleArray<CQvVukViewDockBarCustomSection*>& sections) override;

  // The extension requests both sections answer: "EnglishCaption" (without
  // case) the caption text in the English table, kept in `englishCaption`;
  // "GetIcon" (exact) the icon, shared, at the size packed into `data`
  // itself (low half width, high half height; 24 x 24 when null).
  // `handled` false (null answer) for any other request.
  static void* SectionExtension(const wchar_t* name, void* data, UINT captionText, UINT icon,
                                CString& englishCaption, bool& handled);
  static constexpr int kDefaultIconSize = 24;
};
