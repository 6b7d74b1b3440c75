#include "HostEvents.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "COrvexApp.h"
#include "COrvexOnChangeObjectSelectState.h"

namespace {

int quiet_scopes = 0;

// The list of watchers as an event found it when it began, one per event in
// progress (a watcher may raise another event). The lists are kept for the
// next events, so that a pose's events per object allocate nothing; a deque,
// so that a deeper event does not move the list of the one it interrupts.
template <class Watcher>
class WatcherSnapshot {
 public:
  explicit WatcherSnapshot(const std::vector<Watcher*>& live) : m_depth(s_depth++) {
    if (s_lists.size() <= m_depth) s_lists.emplace_back();
    s_lists[m_depth].assign(live.begin(), live.end());
  }
  ~WatcherSnapshot() {
    s_lists[m_depth].clear();
    --s_depth;
  }
  WatcherSnapshot(const WatcherSnapshot&) = delete;
  WatcherSnapshot& operator=(const WatcherSnapshot&) = delete;

  std::size_t Count() const { return s_lists[m_depth].size(); }
  Watcher* operator[](std::size_t i) const { return s_lists[m_depth][i]; }

 private:
  static inline std::deque<std::vector<Watcher*>> s_lists;
  static inline std::size_t s_depth = 0;
  std::size_t m_depth;
};

template <class Watcher>
bool StillRegistered(const std::vector<Watcher*>& live, Watcher* watcher) {
  return std::find(live.begin(), live.end(), watcher) != live.end();
}

// Calls every enabled watcher in registration order. A watcher may register
// or destroy watchers while it is called; only those still registered and
// enabled when their turn comes are called.
template <class Call>
void ForEachWatcher(Call call) {
  if (quiet_scopes > 0) return;
  const WatcherSnapshot<COrvexEventWatcher> snapshot(HostEventAccess::Watchers());
  for (std::size_t i = 0; i < snapshot.Count(); ++i) {
    COrvexEventWatcher* watcher = snapshot[i];
    if (!StillRegistered(HostEventAccess::Watchers(), watcher)) continue;
    if (watcher->IsEnabled()) call(*watcher);
  }
}

}  // namespace

namespace HostEvents {

QuietScope::QuietScope() { ++quiet_scopes; }
QuietScope::~QuietScope() { --quiet_scopes; }
bool IsQuiet() { return quiet_scopes > 0; }

void InitOrvex(COrvexApp& app) {
  ForEachWatcher([&](COrvexEventWatcher& w) { w.OnInitOrvex(app); });
}
void CloseOrvex(COrvexApp& app) {
  ForEachWatcher([&](COrvexEventWatcher& w) { w.OnCloseOrvex(app); });
}
void CloseDocument(COrvexDoc& doc) {
  ForEachWatcher([&](COrvexEventWatcher& w) { w.OnCloseDocument(doc); });
}
void NewDocument(COrvexDoc& doc) {
  ForEachWatcher([&](COrvexEventWatcher& w) { w.OnNewDocument(doc); });
}
void BeginOpenDocument(COrvexDoc& doc, const wchar_t* file_name, bool merge, bool reference) {
  ForEachWatcher(
      [&](COrvexEventWatcher& w) { w.OnBeginOpenDocument(doc, file_name, merge, reference); });
}
void EndOpenDocument(COrvexDoc& doc, const wchar_t* file_name, bool merge, bool reference) {
  ForEachWatcher(
      [&](COrvexEventWatcher& w) { w.OnEndOpenDocument(doc, file_name, merge, reference); });
}
void BeginSaveDocument(COrvexDoc& doc, const wchar_t* file_name, bool export_selected) {
  ForEachWatcher(
      [&](COrvexEventWatcher& w) { w.OnBeginSaveDocument(doc, file_name, export_selected); });
}
void EndSaveDocument(COrvexDoc& doc, const wchar_t* file_name, bool export_selected) {
  ForEachWatcher(
      [&](COrvexEventWatcher& w) { w.OnEndSaveDocument(doc, file_name, export_selected); });
}
void DocumentPropertiesChanged(COrvexDoc& doc) {
  ForEachWatcher([&](COrvexEventWatcher& w) { w.OnDocumentPropertiesChanged(doc); });
}
void CreateView(COrvexView* view) {
  ForEachWatcher([&](COrvexEventWatcher& w) { w.OnCreateView(view); });
}
void DestroyView(COrvexView* view) {
  ForEachWatcher([&](COrvexEventWatcher& w) { w.OnDestroyView(view); });
}
void SetActiveView(COrvexView* view) {
  ForEachWatcher([&](COrvexEventWatcher& w) { w.OnSetActiveView(view); });
}
void RenameView(COrvexView* view) {
  ForEachWatcher([&](COrvexEventWatcher& w) { w.OnRenameView(view); });
}
void BeginCommand(const COrvexCommand& command, const COrvexCommandContext& context) {
  ForEachWatcher([&](COrvexEventWatcher& w) { w.OnBeginCommand(command, context); });
}
void EndCommand(const COrvexCommand& command, const COrvexCommandContext& context, int result) {
  ForEachWatcher([&](COrvexEventWatcher& w) { w.OnEndCommand(command, context, result); });
}
void AddObject(COrvexDoc& doc, COrvexObject& object) {
  ForEachWatcher([&](COrvexEventWatcher& w) { w.OnAddObject(doc, object); });
}
void DeleteObject(COrvexDoc& doc, COrvexObject& object) {
  ForEachWatcher([&](COrvexEventWatcher& w) { w.OnDeleteObject(doc, object); });
}
void ReplaceObject(COrvexDoc& doc, COrvexObject& old_object, COrvexObject& new_object) {
  ForEachWatcher([&](COrvexEventWatcher& w) { w.OnReplaceObject(doc, old_object, new_object); });
}
void ModifyObjectAttributes(COrvexDoc& doc, COrvexObject& object,
                            const COrvexObjectAttributes& old_attributes) {
  ForEachWatcher(
      [&](COrvexEventWatcher& w) { w.OnModifyObjectAttributes(doc, object, old_attributes); });
}
void LayerTableEvent(COrvexEventWatcher::layer_event event, const COrvexLayerTable& table,
                     int layer_index, const XG_Layer* old_settings) {
  ForEachWatcher(
      [&](COrvexEventWatcher& w) { w.LayerTableEvent(event, table, layer_index, old_settings); });
}
void LightTableEvent(COrvexEventWatcher::light_event event, const COrvexLightTable& table,
                     int light_index, const XG_Light* old_settings) {
  ForEachWatcher(
      [&](COrvexEventWatcher& w) { w.LightTableEvent(event, table, light_index, old_settings); });
}
void InstanceDefinitionTableEvent(COrvexEventWatcher::idef_event event,
                                  const COrvexInstanceDefinitionTable& table, int idef_index) {
  ForEachWatcher(
      [&](COrvexEventWatcher& w) { w.InstanceDefinitionTableEvent(event, table, idef_index); });
}
void MaterialTableEvent(COrvexEventWatcher::material_event event, const COrvexMaterialTable& table,
                        int material_index, const XG_Material* old_settings) {
  ForEachWatcher([&](COrvexEventWatcher& w) {
    w.MaterialTableEvent(event, table, material_index, old_settings);
  });
}
void GroupTableEvent(COrvexEventWatcher::group_event event, const COrvexGroupTable& table,
                     int group_index, const XG_Group* old_group) {
  ForEachWatcher(
      [&](COrvexEventWatcher& w) { w.GroupTableEvent(event, table, group_index, old_group); });
}
void UndoEvent(COrvexEventWatcher::undo_event type, COrvexDoc& doc, unsigned int undo_record_sn) {
  ForEachWatcher([&](COrvexEventWatcher& w) { w.UndoEvent(type, doc, undo_record_sn); });
}

void SelectionChanged(COrvexDoc& doc, const XG_SimpleArray<const COrvexObject*>& selected,
                      const XG_SimpleArray<const COrvexObject*>& unselected) {
  if (IsQuiet() || (selected.Count() == 0 && unselected.Count() == 0)) return;
  const WatcherSnapshot<COrvexEventWatcherEx> snapshot(HostEventAccess::WatchersEx());
  for (std::size_t i = 0; i < snapshot.Count(); ++i) {
    COrvexEventWatcherEx* watcher = snapshot[i];
    if (!StillRegistered(HostEventAccess::WatchersEx(), watcher)) continue;
    if (!watcher->IsEnabled()) continue;
    if (auto* select = dynamic_cast<COrvexOnChangeObjectSelectState*>(watcher)) {
      select->OnChange(doc, selected, unselected);
    }
  }
}

}  // namespace HostEvents
