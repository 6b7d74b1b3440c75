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
class COrvexInstanceDefinitionTable;
class COrvexLayerTable;
class COrvexLightTable;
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
  static std::unique_ptr<COrvexDoc> NewDetachedDocument();
  static COrvexDoc* Adopt(std::unique_ptr<COrvexDoc> doc);
};

namespace HostEvents {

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
void GroupTableEvent(COrvexEventWatcher::group_event event, COrvexDoc& doc, int group_index);
void UndoEvent(COrvexEventWatcher::undo_event type, COrvexDoc& doc, unsigned int undo_record_sn);
// The selection watchers (COrvexOnChangeObjectSelectState).
void SelectionChanged(COrvexDoc& doc, const XG_SimpleArray<const COrvexObject*>& selected,
                      const XG_SimpleArray<const COrvexObject*>& unselected);

// A document that belongs to no application yet: no layers, no views, nothing
// fired. Opening a file fills one and adopts it only when the read succeeded.
std::unique_ptr<COrvexDoc> CreateDetachedDocument();
// Gives the application the document and makes it active (with its first
// standard view, when it has one); answers the document.
COrvexDoc* AdoptDocument(std::unique_ptr<COrvexDoc> doc);
// Adds the layer a new document starts with ("Default"), as its current layer.
void AddDefaultLayer(COrvexDoc& doc);

}  // namespace HostEvents
