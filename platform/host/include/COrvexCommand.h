#pragma once

// What the host tells watchers about a running command: its id and English
// name. This host has no command manager that runs commands.

#include <XG_wString.h>
#include <win32/OrvexExport.h>
#include <windows.h>

class ORVEX_EXPORT COrvexCommand {
 public:
  COrvexCommand(const GUID& id, const wchar_t* english_name);
  virtual ~COrvexCommand();

  const GUID& CommandUUID() const { return m_id; }
  const wchar_t* EnglishCommandName() const { return m_english_name; }

 private:
  GUID m_id;
  XG_wString m_english_name;
};
