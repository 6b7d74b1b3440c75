/*
 * Supplies the view properties bar with its two sections and answers named requests on their
 * behalf. AddSections creates the sections; their EVF methods can then call the static
 * SectionExtension, passing their own caption text and icon ids, and turn to their base class when
 * it reports a request as not handled.
 */
#include "panels/CMarloViewDockBarCustomSectionManager.h"

#include <COrvexApp.h>
#include <afx.h>

#include "ZVKWindowHelpers.h"
#include "panels/CMarloViewPropertiesConstraintSection.h"
#include "panels/CMarloViewPropertiesGeneralSection.h"
#include "shared/MarloModuleIcon.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUI20v40PlugIn.h"

CMarloViewDockBarCustomSectionManager::CMarloViewDockBarCustomSectionManager() = default;

CMarloViewDockBarCustomSectionManager::~CMarloViewDockBarCustomSectionManager() = default;

GUID CMarloViewDockBarCustomSectionManager::PlugInId() const {
  return CMarloUI20v40PlugIn::kPlugInId;
}

void* CMarloViewDockBarCustomSectionManager::EVF(const wchar_t* function, void* data) {
  // Any non-null answer says yes; this one needs no lifetime.
  if (function != nullptr && wcscmp(function, L"DoesNotSupportNamedViews") == 0)
    return const_cast<wchar_t*>(function);
  return CQvVukViewDockBarCustomSectionManager::EVF(function, data);
}

GUID CMarloViewDockBarCustomSectionManager::RenderEngineId() const {
  return OrvexApp().GetDefaultRenderApp();
}

bool CMarloViewDockBarCustomSectionManager::AddSections(
    XG_SimpleArray<CQvVukViewDockBarCustomSection*>& sections) {
  // Makes the plug-in's module state current, so that MFC work in the section constructors uses
  // this module.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  sections.Append(new CMarloViewPropertiesGeneralSection());
  sections.Append(new CMarloViewPropertiesConstraintSection());
  return true;
}

void* CMarloViewDockBarCustomSectionManager::SectionExtension(const wchar_t* name, void* data,
                                                              UINT captionText, UINT icon,
                                                              CString& englishCaption,
                                                              bool& handled) {
  // Lets the caller tell a request that is not answered here from one whose answer happens to be
  // null.
  handled = false;
  if (name == nullptr) return nullptr;
  if (orvex::CompareNoCase(name, L"EnglishCaption") == 0) {
    handled = true;
    // The text is kept in the caller's string because the returned pointer refers to its buffer
    // and is valid only while that string stays unchanged.
    englishCaption = MarloUI().LocalizedString(captionText, true).AsWide();
    return const_cast<wchar_t*>(englishCaption.GetString());
  }
  if (wcscmp(name, L"GetIcon") == 0) {
    handled = true;
    int width = kDefaultIconSize;
    int height = kDefaultIconSize;
    if (data != nullptr) {
      // The pointer value itself carries the size and is not dereferenced: 0x00200010 gives width
      // 16 and height 32.
      const auto size = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(data));
      width = LOWORD(size);
      height = HIWORD(size);
    }
    return LoadModuleIcon(icon, width, height);
  }
  return nullptr;
}
