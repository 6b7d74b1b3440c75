#pragma once

// The host's fan-out of events to the registered, enabled watchers, one
// function per slot, and the document plumbing that opening a file needs.
// Private to the host library.

#include <memory>
#include <vector>

#include "COrvexEventWatcher.h"

class COrvexApp;
class COrvexCommand;
class COrvexCommandContext;
class COrvexDoc;
class COrvexGroupTable;
class COrvexInstanceDefinitionTable;
class COrvexLayerTable;
class COrvexLightTable;
class COrvexMaterialTable;
class COrvexObject;
class COrvexObjectAttributes;
class COrvexView;
template <class T>
class XG_SimpleArray;

class COrvexEventWatcherEx;

// Reaches the private parts of the application and documents for the
// functions below.
struct HostEventAccess {
  static const std::vector<COrvexEventWatcher*>& Watchers();
  static const std::vector<COrvexEventWatcherEx*>& WatchersEx();
  static COrvexDoc* StartDocument();
  // A document outside the application's list: no view or command finds it.
  static std::unique_ptr<COrvexDoc> DetachedDocument();
};

namespace HostEvents {

// While one lives, no watcher and no display conduit is told of anything: a
// model file is built once in a detached document, to see whether it can be
// opened, before it replaces the open document. Nests.
class QuietScope {
 public:
  QuietScope();
  ~QuietScope();
  QuietScope(const QuietScope&) = delete;
  QuietScope& operator=(const QuietScope&) = delete;
};
bool IsQuiet();

void InitOrvex(COrvexApp& app);
void CloseOrvex(COrvexApp& app);
void CloseDocument(COrvexDoc& doc);
void NewDocument(COrvexDoc& doc);
void BeginOpenDocument(COrvexDoc& doc, const wchar_t* file_name, bool merge, bool reference);
void EndOpenDocument(COrvexDoc& doc, const wchar_t* file_name, bool merge, bool reference);
void BeginSaveDocument(COrvexDoc& doc, const wchar_t* file_name, bool export_selected);
void EndSaveDocument(COrvexDoc& doc, const wchar_t* file_name, bool export_selected);
void DocumentPropertiesChanged(COrvexDoc& doc);
void CreateView(COrvexView* view);
void DestroyView(COrvexView* view);
void SetActiveView(COrvexView* view);
void RenameView(COrvexView* view);
void BeginCommand(const COrvexCommand& command, const COrvexCommandContext& context);
void EndCommand(const COrvexCommand& command, const COrvexCommandContext& context, int result);
void AddObject(COrvexDoc& doc, COrvexObject& object);
void DeleteObject(COrvexDoc& doc, COrvexObject& object);
void ReplaceObject(COrvexDoc& doc, COrvexObject& old_object, COrvexObject& new_object);
void ModifyObjectAttributes(COrvexDoc& doc, COrvexObject& object,
                            const COrvexObjectAttributes& old_attributes);
void LayerTableEvent(COrvexEventWatcher::layer_event event, const COrvexLayerTable& table,
                     int layer_index, const XG_Layer* old_settings);
void LightTableEvent(COrvexEventWatcher::light_event event, const COrvexLightTable& table,
                     int light_index, const XG_Light* old_settings);
void InstanceDefinitionTableEvent(COrvexEventWatcher::idef_event event,
                                  const COrvexInstanceDefinitionTable& table, int idef_index);
void MaterialTableEvent(COrvexEventWatcher::material_event event, const COrvexMaterialTable& table,
                        int material_index, const XG_Material* old_settings);
void GroupTableEvent(COrvexEventWatcher::group_event event, const COrvexGroupTable& table,
                     int group_index, const XG_Group* old_group);
void UndoEvent(COrvexEventWatcher::undo_event type, COrvexDoc& doc, unsigned int undo_record_sn);
// The selection watchers (COrvexOnChangeObjectSelectState).
void SelectionChanged(COrvexDoc& doc, const XG_SimpleArray<const COrvexObject*>& selected,
                      const XG_SimpleArray<const COrvexObject*>& unselected);

// A new document of the application that is active at once: no layers, no
// views, nothing fired. Opening a file reads into one.
COrvexDoc* StartDocument();
// Adds the layer a new document starts with ("Default"), as its current layer.
void AddDefaultLayer(COrvexDoc& doc);
// Adds the standard view a new document starts with and makes it active.
void AddFirstView(COrvexDoc& doc);

}  // namespace HostEvents
