/*
 * Keeps the application's two lists of event watchers and supplies do-nothing bodies for the
 * events. A watcher enters its list as a bare pointer through Register and leaves it in its
 * destructor, so the list owns nothing and the application object must still be usable when a
 * watcher dies. Enabling is separate from registering: it changes a flag and runs a hook, while
 * the list stays as it is. The variant that carries a plug-in id works the same way on a list of
 * its own.
 */
#include "COrvexEventWatcher.h"

#include <algorithm>

#include "COrvexApp.h"
#include "COrvexEventWatcherEx.h"
#include "COrvexOnChangeObjectSelectState.h"

COrvexEventWatcher::COrvexEventWatcher() = default;

COrvexEventWatcher::~COrvexEventWatcher() {
  auto& list = OrvexApp().m_watchers;
  // std::remove closes the gap and keeps the other pointers in their order, then erase cuts the
  // tail; a watcher that was never registered changes nothing here.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool COrvexEventWatcher::Register() {
  // Without the flag a second call would put the same pointer in the list twice. A repeated call
  // still returns true.
  if (!m_registered) {
    OrvexApp().m_watchers.push_back(this);
    m_registered = true;
  }
  return true;
}

void COrvexEventWatcher::Enable(bool enable) {
  // Only a real change reaches the hook: enabling twice in a row calls it once. The flag is set
  // first, so the hook already sees the new state.
  if (m_enabled == enable) return;
  m_enabled = enable;
  OnEnableEventWatcher(enable);
}

void COrvexEventWatcher::OnEnableEventWatcher(bool) {}
void COrvexEventWatcher::OnInitOrvex(COrvexApp&) {}
void COrvexEventWatcher::OnCloseOrvex(COrvexApp&) {}
void COrvexEventWatcher::OnCloseDocument(COrvexDoc&) {}
void COrvexEventWatcher::OnNewDocument(COrvexDoc&) {}
void COrvexEventWatcher::OnBeginOpenDocument(COrvexDoc&, const wchar_t*, bool, bool) {}
void COrvexEventWatcher::OnEndOpenDocument(COrvexDoc&, const wchar_t*, bool, bool) {}
void COrvexEventWatcher::OnBeginSaveDocument(COrvexDoc&, const wchar_t*, bool) {}
void COrvexEventWatcher::OnEndSaveDocument(COrvexDoc&, const wchar_t*, bool) {}
void COrvexEventWatcher::OnDocumentPropertiesChanged(COrvexDoc&) {}
void COrvexEventWatcher::OnCreateView(COrvexView*) {}
void COrvexEventWatcher::OnDestroyView(COrvexView*) {}
void COrvexEventWatcher::OnSetActiveView(COrvexView*) {}
void COrvexEventWatcher::OnRenameView(COrvexView*) {}
void COrvexEventWatcher::OnBeginCommand(const COrvexCommand&, const COrvexCommandContext&) {}
void COrvexEventWatcher::OnEndCommand(const COrvexCommand&, const COrvexCommandContext&, int) {}
void COrvexEventWatcher::OnAddObject(COrvexDoc&, COrvexObject&) {}
void COrvexEventWatcher::OnDeleteObject(COrvexDoc&, COrvexObject&) {}
void COrvexEventWatcher::OnReplaceObject(COrvexDoc&, COrvexObject&, COrvexObject&) {}
void COrvexEventWatcher::OnModifyObjectAttributes(COrvexDoc&, COrvexObject&,
                                                  const COrvexObjectAttributes&) {}
void COrvexEventWatcher::LayerTableEvent(layer_event, const COrvexLayerTable&, int,
                                         const XG_Layer*) {}
void COrvexEventWatcher::LightTableEvent(light_event, const COrvexLightTable&, int,
                                         const XG_Light*) {}
void COrvexEventWatcher::InstanceDefinitionTableEvent(idef_event,
                                                      const COrvexInstanceDefinitionTable&, int) {}
void COrvexEventWatcher::MaterialTableEvent(material_event, const COrvexMaterialTable&, int,
                                            const XG_Material*) {}
void COrvexEventWatcher::GroupTableEvent(group_event, const COrvexGroupTable&, int,
                                         const XG_Group*) {}
void COrvexEventWatcher::UndoEvent(undo_event, COrvexDoc&, unsigned int) {}

// ---- COrvexEventWatcherEx

COrvexEventWatcherEx::COrvexEventWatcherEx(const GUID& plugin_id) : m_plugin_id(plugin_id) {}

COrvexEventWatcherEx::~COrvexEventWatcherEx() {
  auto& list = OrvexApp().m_watchers_ex;
  // This must search the list that COrvexEventWatcherEx::Register fills, or a dangling pointer
  // would stay in it.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool COrvexEventWatcherEx::Register() {
  if (!m_registered) {
    OrvexApp().m_watchers_ex.push_back(this);
    m_registered = true;
  }
  return true;
}

COrvexOnChangeObjectSelectState::COrvexOnChangeObjectSelectState(const GUID& plugin_id)
    : COrvexEventWatcherEx(plugin_id) {}

COrvexOnChangeObjectSelectState::~COrvexOnChangeObjectSelectState() = default;
