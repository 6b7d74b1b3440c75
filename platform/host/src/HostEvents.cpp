/*
 * Passes each application, document, view, command, object and table event on to the watchers that
 * want it. The functions are thin: each wraps one watcher slot in a lambda and gives it to
 * ForEachWatcher, which holds the rules on quiet scopes and disabled watchers. SelectionChanged
 * walks a second list, of extended watchers, and so applies the same rules itself. The one state
 * kept here is the count of live quiet scopes; the watcher lists are reached through
 * HostEventAccess. An event fired while a scope lives is dropped, not queued for later.
 */
#include "HostEvents.h"

#include <algorithm>
#include <vector>

#include "COrvexApp.h"
#include "COrvexOnChangeObjectSelectState.h"
#include "HostCallSnapshot.h"

namespace {

// A count and not a flag, so that an inner scope's end does not end the outer one: two nested
// scopes make it 2, the first destructor leaves 1, and events stay off until it is 0. It has no
// lock, so scopes and events must not run on different threads at once.
int quiet_scopes = 0;

// Calls every enabled watcher in registration order. A watcher may register
// or destroy watchers while it is called; only those still registered and
// enabled when their turn comes are called.
template <class Call>
void ForEachWatcher(Call call) {
  // Tested once, on entry: a scope that a watcher opens during the walk silences events fired from
  // then on, but this test does not stop the walk already under way.
  if (quiet_scopes > 0) return;
  // The accessor is passed instead of its vector, so the helper can read the list afresh after a
  // watcher has changed it.
  HostCalls::ForEachStillRegistered<COrvexEventWatcher>(&HostEventAccess::Watchers,
                                                        [&](COrvexEventWatcher& watcher) {
                                                          // Tested when the watcher's turn comes, so one that
                                                          // an earlier watcher disables during this same event
                                                          // is skipped.
                                                          if (watcher.IsEnabled()) call(watcher);
                                                        });
}

}  // namespace

namespace HostEvents {

// Copying is deleted in the header, so each increment is matched by exactly one decrement.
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
// The file name is handed on unchecked, so a null pointer would reach the watchers as it is.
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
// The view is a pointer and is not tested here, so watchers see null if the caller passes it.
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
// Both objects must stay alive until the last watcher has returned.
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
  // The slot has the same name as this function; without "w." the lambda would call this function
  // again, without end.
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
  // The quiet test is repeated because this function bypasses ForEachWatcher. One empty list is
  // still a change: 0 selected and 2 unselected is sent, 0 and 0 is not.
  if (IsQuiet() || (selected.Count() == 0 && unselected.Count() == 0)) return;
  HostCalls::ForEachStillRegistered<COrvexEventWatcherEx>(
      &HostEventAccess::WatchersEx, [&](COrvexEventWatcherEx& watcher) {
        // Leaves only the lambda; the walk goes on to the next watcher.
        if (!watcher.IsEnabled()) return;
        // The list holds extended watchers by their base type; the cast gives null for those of
        // another kind, which are passed over.
        if (auto* select = dynamic_cast<COrvexOnChangeObjectSelectState*>(&watcher)) {
          select->OnChange(doc, selected, unselected);
        }
      });
}

}  // namespace HostEvents
