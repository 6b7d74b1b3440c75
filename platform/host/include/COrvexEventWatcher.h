/*
 * Declares the callback interface through which the host reports what happens to the application,
 * its documents, their views, objects and tables. Two separate flags, both false at first, gate
 * delivery: a watcher has to be on the host's list and also switched on. Object changes come
 * through slots of their own, while each table has a single slot that receives an enum value for
 * the kind of change and an index for the record. Because calls are synchronous, time spent in a
 * slot holds up the operation that fired it.
 */
#pragma once

// The host's event watcher: plug-ins derive from it, register it, and switch
// it on to hear of application, document, view, command, object, table and
// undo events. Watchers are called synchronously, in registration order.

#include <XG_Group.h>
#include <XG_Layer.h>
#include <XG_Light.h>
#include <XG_Material.h>
#include <win32/OrvexExport.h>

class COrvexApp;
class COrvexCommand;
class COrvexCommandContext;
class COrvexDoc;
class COrvexGroupTable;
class COrvexInstanceDefinition;
class COrvexInstanceDefinitionTable;
class COrvexLayerTable;
class COrvexLightTable;
class COrvexMaterialTable;
class COrvexObject;
class COrvexObjectAttributes;
class COrvexView;

class ORVEX_EXPORT COrvexEventWatcher {
 public:
  enum layer_event : int {
    layer_added = 0,
    layer_deleted = 1,
    layer_undeleted = 2,
    layer_modified = 3,
    layer_sorted = 4,
    // Only layers have this sixth value. The first five mean the same in every table enum, so 3 is
    // a modification for layers, lights, definitions, materials and groups alike.
    current_layer = 5,
  };
  enum light_event : int {
    light_added = 0,
    light_deleted = 1,
    light_undeleted = 2,
    light_modified = 3,
    light_sorted = 4,
  };
  enum idef_event : int {
    idef_added = 0,
    idef_deleted = 1,
    idef_undeleted = 2,
    idef_modified = 3,
    idef_sorted = 4,
  };
  enum material_event : int {
    material_added = 0,
    material_deleted = 1,
    material_undeleted = 2,
    material_modified = 3,
    material_sorted = 4,
  };
  enum group_event : int {
    group_added = 0,
    group_deleted = 1,
    group_undeleted = 2,
    group_modified = 3,
    group_sorted = 4,
  };
  enum undo_event : int {
    begin_recording = 0,
    end_recording = 1,
    purge_record = 2,
    begin_undo = 3,
    end_undo = 4,
    begin_redo = 5,
    end_redo = 6,
  };

  COrvexEventWatcher();
  // Takes the watcher off the host's list.
  virtual ~COrvexEventWatcher();
  // The host's list knows one particular object, so a copied m_registered of true would claim a
  // place on the list that the copy does not have.
  COrvexEventWatcher(const COrvexEventWatcher&) = delete;
  COrvexEventWatcher& operator=(const COrvexEventWatcher&) = delete;

  // Puts the watcher on the host's list (once); it hears nothing until enabled.
  bool Register();
  bool IsRegistered() const { return m_registered; }
  // Switching tells the watcher through OnEnableEventWatcher when the state changes.
  void Enable(bool enable = true);
  bool IsEnabled() const { return m_enabled; }

  // A second Enable(true) in a row does not reach this slot, so an override can pair setup on true
  // with teardown on false.
  virtual void OnEnableEventWatcher(bool enabled);

  // Slots, in the host's order. The defaults do nothing.
  virtual void OnInitOrvex(COrvexApp& app);
  virtual void OnCloseOrvex(COrvexApp& app);
  virtual void OnCloseDocument(COrvexDoc& doc);
  virtual void OnNewDocument(COrvexDoc& doc);
  virtual void OnBeginOpenDocument(COrvexDoc& doc, const wchar_t* file_name, bool merge,
                                   bool reference);
  virtual void OnEndOpenDocument(COrvexDoc& doc, const wchar_t* file_name, bool merge,
                                 bool reference);
  virtual void OnBeginSaveDocument(COrvexDoc& doc, const wchar_t* file_name, bool export_selected);
  virtual void OnEndSaveDocument(COrvexDoc& doc, const wchar_t* file_name, bool export_selected);
  virtual void OnDocumentPropertiesChanged(COrvexDoc& doc);
  virtual void OnCreateView(COrvexView* view);
  // The document deletes the view after this call, so the pointer is still good here, and a
  // watcher that kept it must let go of it now.
  virtual void OnDestroyView(COrvexView* view);
  virtual void OnSetActiveView(COrvexView* view);
  virtual void OnRenameView(COrvexView* view);
  virtual void OnBeginCommand(const COrvexCommand& command, const COrvexCommandContext& context);
  virtual void OnEndCommand(const COrvexCommand& command, const COrvexCommandContext& context,
                            int result);
  virtual void OnAddObject(COrvexDoc& doc, COrvexObject& object);
  // The object is only marked deleted and can still be looked up by id, which undo relies on.
  // Deleting a light arrives as light_deleted in LightTableEvent instead.
  virtual void OnDeleteObject(COrvexDoc& doc, COrvexObject& object);
  // One replacement calls this first, then OnDeleteObject for the old object and OnAddObject for
  // the new one, so a watcher that counts objects nets zero. After a move the old object may have
  // no user data left, so read it from new_object.
  virtual void OnReplaceObject(COrvexDoc& doc, COrvexObject& old_object, COrvexObject& new_object);
  virtual void OnModifyObjectAttributes(COrvexDoc& doc, COrvexObject& object,
                                        const COrvexObjectAttributes& old_attributes);
  // old_settings: the record before a modification; null otherwise.
  virtual void LayerTableEvent(layer_event event, const COrvexLayerTable& table, int layer_index,
                               const XG_Layer* old_settings);
  virtual void LightTableEvent(light_event event, const COrvexLightTable& table, int light_index,
                               const XG_Light* old_settings);
  // Unlike the other table slots this one passes no earlier state, so a watcher that compares
  // before and after must keep its own copy.
  virtual void InstanceDefinitionTableEvent(idef_event event,
                                            const COrvexInstanceDefinitionTable& table,
                                            int idef_index);
  virtual void MaterialTableEvent(material_event event, const COrvexMaterialTable& table,
                                  int material_index, const XG_Material* old_settings);
  // old_group: the group before a modification; null otherwise.
  virtual void GroupTableEvent(group_event event, const COrvexGroupTable& table, int group_index,
                               const XG_Group* old_group);
  // A record opened inside another shares the outermost record's number, so nested recordings
  // cannot be told apart by undo_record_sn.
  virtual void UndoEvent(undo_event type, COrvexDoc& doc, unsigned int undo_record_sn);

 private:
  bool m_registered = false;
  bool m_enabled = false;
};
