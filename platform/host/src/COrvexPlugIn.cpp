#include "COrvexPlugIn.h"

#include <algorithm>

#include "COrvexApp.h"
#include "COrvexPlugInManager.h"
#include "COrvexUtilityPlugIn.h"

COrvexPlugIn::COrvexPlugIn() { OrvexApp().PlugInManager().Add(this); }

COrvexPlugIn::~COrvexPlugIn() { OrvexApp().PlugInManager().Remove(this); }

bool COrvexPlugIn::ShouldWriteDocumentData(const COrvexDoc&, const COrvexFileWriteOptions&) {
  return false;
}

bool COrvexPlugIn::WriteDocumentData(const COrvexDoc&, XG_BinaryArchive&,
                                     const COrvexFileWriteOptions&) {
  return false;
}

bool COrvexPlugIn::ReadDocumentData(COrvexDoc&, XG_BinaryArchive&, const COrvexFileReadOptions&) {
  return false;
}

COrvexUtilityPlugIn::COrvexUtilityPlugIn() = default;
COrvexUtilityPlugIn::~COrvexUtilityPlugIn() = default;

// ---- COrvexPlugInManager

COrvexPlugInManager::COrvexPlugInManager() = default;
COrvexPlugInManager::~COrvexPlugInManager() = default;

COrvexPlugIn* COrvexPlugInManager::GetLoadedPlugIn(const GUID& plugin_id) const {
  for (COrvexPlugIn* plugin : m_plugins) {
    if (plugin->PlugInID() == plugin_id) return plugin;
  }
  return nullptr;
}

COrvexPlugIn* COrvexPlugInManager::PlugIn(int index) const {
  if (index < 0 || index >= PlugInCount()) return nullptr;
  return m_plugins[static_cast<std::size_t>(index)];
}

void COrvexPlugInManager::Add(COrvexPlugIn* plugin) {
  if (std::find(m_plugins.begin(), m_plugins.end(), plugin) == m_plugins.end()) {
    m_plugins.push_back(plugin);
  }
}

void COrvexPlugInManager::Remove(COrvexPlugIn* plugin) {
  m_plugins.erase(std::remove(m_plugins.begin(), m_plugins.end(), plugin), m_plugins.end());
}
