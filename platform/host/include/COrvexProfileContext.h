#pragma once

// Where a command keeps its remembered settings: bool and int values by key,
// one section per command. The host hands a plug-in's commands their profile
// right after the plug-in file registered them (COrvexCommand::LoadProfile)
// and asks for it back when the host ends, before the plug-ins unload
// (COrvexCommand::SaveProfile); the section is the command's English name.
// A profile lives under HKEY_CURRENT_USER
// "Software\Orvex\5.0\Plug-ins\<plug-in id>\CommandProfiles\<section>", the
// id without braces; the values are REG_DWORD (a bool as 0 or 1).

#include <XG_wString.h>
#include <win32/OrvexExport.h>
#include <windows.h>

class ORVEX_EXPORT COrvexProfileContext {
 public:
  // The profiles of the plug-in with the id.
  explicit COrvexProfileContext(const GUID& plugin_id);

  // The key of the section under HKEY_CURRENT_USER.
  XG_wString SectionKey(const wchar_t* section) const;

  // False, value untouched, when the section holds no such value or one of
  // another type.
  bool LoadProfileBool(const wchar_t* section, const wchar_t* entry, bool* value) const;
  bool LoadProfileInt(const wchar_t* section, const wchar_t* entry, int* value) const;
  // False when the registry refuses the write.
  bool SaveProfileBool(const wchar_t* section, const wchar_t* entry, bool value);
  bool SaveProfileInt(const wchar_t* section, const wchar_t* entry, int value);

 private:
  GUID m_plugin_id;
};
