#pragma once

// The list of loaded plug-ins, by id. This host loads no plug-in files; a
// plug-in object is on the list while it exists.

#include <win32/OrvexExport.h>
#include <windows.h>

#include <vector>

class COrvexPlugIn;

class ORVEX_EXPORT COrvexPlugInManager {
 public:
  COrvexPlugInManager();
  ~COrvexPlugInManager();
  COrvexPlugInManager(const COrvexPlugInManager&) = delete;
  COrvexPlugInManager& operator=(const COrvexPlugInManager&) = delete;

  // Null when no loaded plug-in has the id.
  COrvexPlugIn* GetLoadedPlugIn(const GUID& plugin_id) const;
  int PlugInCount() const { return static_cast<int>(m_plugins.size()); }
  // In loading order; null outside the range.
  COrvexPlugIn* PlugIn(int index) const;

 private:
  friend class COrvexPlugIn;
  void Add(COrvexPlugIn* plugin);
  void Remove(COrvexPlugIn* plugin);
  std::vector<COrvexPlugIn*> m_plugins;
};
