#pragma once

// The base of the host's narrower watchers (one kind of event each), owned by
// a plug-in id. Registered watchers hear events only while enabled.

#include <win32/OrvexExport.h>
#include <windows.h>

class ORVEX_EXPORT COrvexEventWatcherEx {
 public:
  explicit COrvexEventWatcherEx(const GUID& plugin_id);
  virtual ~COrvexEventWatcherEx();
  COrvexEventWatcherEx(const COrvexEventWatcherEx&) = delete;
  COrvexEventWatcherEx& operator=(const COrvexEventWatcherEx&) = delete;

  const GUID& PlugInId() const { return m_plugin_id; }
  bool Register();
  bool IsRegistered() const { return m_registered; }
  void Enable(bool enable = true) { m_enabled = enable; }
  bool IsEnabled() const { return m_enabled; }

 private:
  GUID m_plugin_id;
  bool m_registered = false;
  bool m_enabled = false;
};
