#pragma once

// The core's listener for host events that concern animatable things:
// objects, views, layers, lights, the document file, commands, undo, object
// selection and the render kit's registered properties. It keeps the
// animation consistent with what the user did in the host (keys changed
// registered properties and control-point edits, re-bases copied animation,
// follows renames into expressions, refreshes the scene after edits of
// animated things) and tells the event sinks what happened (add, delete,
// rename, selection). The host's Move, Drag, Scale and Rotate become
// animation through the transform steps (CMarloEntityEventWatcherTransforms.cpp)
// with the move handler and the plain-transform record.
//
// "The command stack is empty" below means that the document event watcher's
// stack holds nothing but the command now ending: the host calls watchers in
// registration order and this watcher is registered before the document
// watcher, whose stack therefore still holds the outermost command while this
// watcher hears it end. Read so, the test is true whichever watcher hears an
// end first.
//
// The core context makes one watcher at initialisation, registered and
// switched off, and switches it with the core's sleep state (SetEnabled);
// product code that changes host objects itself holds a
// CMarloEntityEventWatcherTempSwitch meanwhile.

#include <COrvexCommand.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexEventWatcher.h>
#include <COrvexOnChangeObjectSelectState.h>
#include <CQvVukRegisteredPropertiesEventSink.h>
#include <windows.h>

#include "CZVKString.h"
#include "CZVKTimer.h"
#include "shell/CMarloMoveEntityHandler.h"
#include "shell/CMarloPlainTransformRecord.h"

namespace Marlo2SDK {
class CMarloSmartObject;
}

// Decides whether the scene is evaluated again after a command: a replaced
// object that is animated, a member of an IK chain or a constraint target
// asks for it, once, at the end of the outermost command, unless the command
// was an undo or a redo.
class CMarloRefreshSceneCmdHandler {
 public:
  // Change bits.
  enum : int {
    kAnimatedReplaced = 1,
    kIkMemberReplaced = 2,
    kTargetReplaced = 4,
  };

  virtual ~CMarloRefreshSceneCmdHandler() = default;
  virtual void OnBeginCommand() {}
  virtual void OnEndCommand(COrvexDoc& doc);
  virtual void OnReplaceObject(COrvexDoc& doc, const COrvexObject& oldObject,
                               const COrvexObject& newObject);
  virtual void OnUndo(COrvexEventWatcher::undo_event type);

  int ChangeFlags() const { return m_changeFlags; }
  bool UndoFlag() const { return m_undo; }

 private:
  int m_changeFlags = 0;
  bool m_undo = false;
};

// Hears object selection changes; within a command they wait for its end
// and go out once, object event before light event.
class CMarloObjectSelectionChangeEvent : public COrvexOnChangeObjectSelectState {
 public:
  // Registered with the host under the core's id, switched off.
  CMarloObjectSelectionChangeEvent();
  void OnChange(COrvexDoc& doc, const XG_SimpleArray<const COrvexObject*>& selected,
                const XG_SimpleArray<const COrvexObject*>& unselected) override;
  // The end of every command: fires what waited.
  void FlushPending();

  bool IsPending() const { return m_pending; }

 private:
  void Fire();

  bool m_pending = false;
  bool m_objectSelectionChanged = false;
  bool m_lightSelectionChanged = false;
};

class CMarloEntityEventWatcher : public COrvexEventWatcher,
                                 public CQvVukRegisteredPropertiesEventSink,
                                 public CZVKTimer {
 public:
  CMarloEntityEventWatcher();
  ~CMarloEntityEventWatcher() override;

  // The watcher's state, the host watcher's and the selection listener's.
  void SetEnabled(bool enabled);
  bool IsWatcherEnabled() const { return m_enabled; }

  // ---- Host events, in the host's slot order
  void OnCloseDocument(COrvexDoc& doc) override;
  void OnEndSaveDocument(COrvexDoc& doc, const wchar_t* file_name, bool export_selected) override;
  void OnCreateView(COrvexView* view) override;
  void OnDestroyView(COrvexView* view) override;
  void OnSetActiveView(COrvexView* view) override;
  void OnRenameView(COrvexView* view) override;
  void OnBeginCommand(const COrvexCommand& command, const COrvexCommandContext& context) override;
  void OnEndCommand(const COrvexCommand& command, const COrvexCommandContext& context,
                    int result) override;
  void OnAddObject(COrvexDoc& doc, COrvexObject& object) override;
  void OnDeleteObject(COrvexDoc& doc, COrvexObject& object) override;
  void OnReplaceObject(COrvexDoc& doc, COrvexObject& old_object, COrvexObject& new_object) override;
  void OnModifyObjectAttributes(COrvexDoc& doc, COrvexObject& object,
                                const COrvexObjectAttributes& old_attributes) override;
  void LayerTableEvent(layer_event event, const COrvexLayerTable& table, int layer_index,
                       const XG_Layer* old_settings) override;
  void InstanceDefinitionTableEvent(idef_event event, const COrvexInstanceDefinitionTable& table,
                                    int idef_index) override;
  void LightTableEvent(light_event event, const COrvexLightTable& table, int light_index,
                       const XG_Light* old_settings) override;
  void GroupTableEvent(group_event, const COrvexGroupTable&, int, const XG_Group*) override {}
  void UndoEvent(undo_event type, COrvexDoc& doc, unsigned int undo_record_sn) override;
  // A replacement completed (its add arrived): the transform steps.
  virtual void OnObjectTransformed(COrvexDoc& doc, const COrvexObject& oldObject,
                                   const COrvexObject& newObject);

  // ---- Render-kit registered properties (view, application and document
  // properties are left to the base)
  void OnPropertyChanged(const CQvVukRegisteredLightProperty& property, COrvexDoc& doc,
                         const GUID& lightId, const CQvVukVariant& oldValue) override;
  void OnPropertyChanged(const CQvVukRegisteredContentProperty& property, COrvexDoc& doc,
                         const GUID& contentInstanceId, const CQvVukVariant& oldValue) override;
  void OnPropertyChanged(const CQvVukRegisteredLayerProperty& property, COrvexDoc& doc,
                         const GUID& layerId, const CQvVukVariant& oldValue) override;
  using CQvVukRegisteredPropertiesEventSink::OnPropertyChanged;
  void OnPropertyChanged(const CQvVukRegisteredObjectProperty& property, COrvexDoc& doc,
                         const GUID& objectId, int component,
                         const CQvVukVariant& oldValue) override;

  // ---- Timer: runs the deferred product command once.
  void OnTimer() override;

  // ---- State, for the core and its tests
  const CMarloRefreshSceneCmdHandler& RefreshHandler() const { return m_refreshHandler; }
  const CMarloMoveEntityHandler& MoveHandler() const { return m_moveHandler; }
  const CMarloPlainTransformRecord& PlainTransformRecord() const { return m_plainTransform; }
  const CMarloObjectSelectionChangeEvent& SelectionWatcher() const { return m_selectionWatcher; }
  int AddedCopies() const { return m_addedCopies; }
  bool IsMovePending() const { return m_movePending; }
  bool IsRotatePending() const { return m_rotatePending; }
  bool IsScalePending() const { return m_scalePending; }
  const CZVKString& DeferredCommand() const { return m_deferredCommand; }

 private:
  friend class CMarloEntityEventWatcherTempSwitch;

  // Switches the host watcher and the selection listener, leaving m_enabled.
  void SwitchListeners(bool on);

  // ---- Steps of this watcher (CMarloEntityEventWatcher.cpp)
  void RecordGeometryKeyframes(Marlo2SDK::CMarloSmartObject& entity, COrvexDoc& doc,
                               const COrvexObject& oldObject, const COrvexObject& newObject);
  void OnAnimatedObjectAdded(COrvexDoc& doc, COrvexObject& object);
  void AdjustCopiedAnimation(COrvexDoc& doc, COrvexObject& object);
  // Keys a registered property's change of the thing with the id (kind:
  // 1 object, 4 layer, 7 light, 8 content).
  void RecordPropertyKeyframe(const CQvVukRegisteredProperty& property, COrvexDoc& doc,
                              const GUID& id, int kind, const CQvVukVariant& oldValue);
  // The entity-cache step at a command's end.
  void RebuildEntityCacheAfterCopies();

  // ---- Transform steps (CMarloEntityEventWatcherTransforms.cpp)
  void TransformCommandBegins(const COrvexCommand& command, const COrvexCommandContext& context);
  void TransformCommandEnds(const COrvexCommand& command, const COrvexCommandContext& context);
  // A light moved by a Move or Drag in animate mode.
  void LightMoved(const COrvexLightTable& table, int lightIndex, const XG_Light& oldSettings);

  bool m_rotatePending = false;
  bool m_movePending = false;
  bool m_scalePending = false;
  bool m_replacing = false;
  bool m_enabled = true;
  // Taken out by the last replacement; the next add consumes it.
  const COrvexObject* m_pendingOldObject = nullptr;
  CZVKString m_deferredCommand;
  CMarloRefreshSceneCmdHandler m_refreshHandler;
  CMarloPlainTransformRecord m_plainTransform;
  int m_addedCopies = 0;
  CMarloMoveEntityHandler m_moveHandler;
  CMarloObjectSelectionChangeEvent m_selectionWatcher;
};
