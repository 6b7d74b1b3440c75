#include "COrvexUiDockBarManager.h"

#include <algorithm>

namespace {

bool IsNil(const GUID& id) { return id == GUID(); }

}  // namespace

COrvexUiDockBarManager& OrvexDockBarManager() {
  static COrvexUiDockBarManager manager;
  return manager;
}

COrvexUiDockBarManager::~COrvexUiDockBarManager() { Clear(); }

bool COrvexUiDockBarManager::CreateDockBar(const GUID& id, const wchar_t* name) {
  if (IsNil(id) || Find(id) != nullptr) return false;
  m_bars.push_back(new COrvexDockBar(id, name != nullptr ? name : L""));
  return true;
}

bool COrvexUiDockBarManager::DestroyDockBar(const GUID& id) {
  COrvexDockBar* bar = Find(id);
  if (bar == nullptr) return false;
  m_bars.erase(std::find(m_bars.begin(), m_bars.end(), bar));
  delete bar;
  return true;
}

const COrvexDockBar* COrvexUiDockBarManager::FindDockBar(const GUID& id) const { return Find(id); }

bool COrvexUiDockBarManager::ShowDockBar(const GUID& id, bool show, bool /*delay*/) {
  COrvexDockBar* bar = Find(id);
  if (bar == nullptr) return false;
  bar->m_visible = show;
  return true;
}

bool COrvexUiDockBarManager::IsDockBarVisible(const GUID& id) const {
  const COrvexDockBar* bar = Find(id);
  return bar != nullptr && bar->m_visible;
}

bool COrvexUiDockBarManager::AddTab(const GUID& bar_id, const GUID& tab_id) {
  COrvexDockBar* bar = Find(bar_id);
  if (bar == nullptr || IsNil(tab_id) || BarOfTab(tab_id, nullptr) != nullptr) return false;
  bar->m_tabs.push_back(tab_id);
  if (bar->m_activeTab < 0) bar->m_activeTab = 0;
  return true;
}

bool COrvexUiDockBarManager::SelectTab(const GUID& tab_id) {
  int index = -1;
  COrvexDockBar* bar = BarOfTab(tab_id, &index);
  if (bar == nullptr) return false;
  bar->m_activeTab = index;
  return true;
}

bool COrvexUiDockBarManager::RemoveTab(const GUID& tab_id) {
  int index = -1;
  COrvexDockBar* bar = BarOfTab(tab_id, &index);
  if (bar == nullptr) return false;
  bar->m_tabs.erase(bar->m_tabs.begin() + index);
  bar->m_activeTab = bar->m_tabs.empty() ? -1 : 0;
  return true;
}

bool COrvexUiDockBarManager::IsTabVisible(const GUID& tab_id) const {
  int index = -1;
  const COrvexDockBar* bar = BarOfTab(tab_id, &index);
  return bar != nullptr && bar->m_visible && bar->m_activeTab == index;
}

void COrvexUiDockBarManager::Clear() {
  for (COrvexDockBar* bar : m_bars) delete bar;
  m_bars.clear();
}

COrvexDockBar* COrvexUiDockBarManager::Find(const GUID& id) const {
  for (COrvexDockBar* bar : m_bars) {
    if (bar->m_id == id) return bar;
  }
  return nullptr;
}

COrvexDockBar* COrvexUiDockBarManager::BarOfTab(const GUID& tab_id, int* index) const {
  for (COrvexDockBar* bar : m_bars) {
    for (std::size_t i = 0; i < bar->m_tabs.size(); ++i) {
      if (bar->m_tabs[i] == tab_id) {
        if (index != nullptr) *index = static_cast<int>(i);
        return bar;
      }
    }
  }
  return nullptr;
}
