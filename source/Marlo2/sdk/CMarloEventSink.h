#pragma once

// Listeners to the core's animation events. A listener derives from
// CMarloEventSink, overrides the handlers it cares about and registers itself;
// every handler of the base does nothing. Arguments are valid only during the
// call.

#include <windows.h>

#include "CMarloEntity.h"
#include "Marlo2Export.h"

class COrvexDoc;

namespace Marlo2SDK {

class CMarloAnimations;
class IMarloAppSettings;
class IMarloConstraints;
class IMarloExpressions;
class IMarloKeyframes;
class IMarloProperties;

class MARLO2_EXPORT CMarloEventSinkBase {
 public:
  CMarloEventSinkBase() {}
  CMarloEventSinkBase(const CMarloEventSinkBase&) {}
  CMarloEventSinkBase& operator=(const CMarloEventSinkBase&) { return *this; }
  virtual ~CMarloEventSinkBase();

  // An entity gained or lost its animation. Raised by the entity commit before
  // the other events of the same commit.
  virtual void OnEntityAnimated(const UUID& entityId, const CMarloEntity::eEntityType& type);
  virtual void OnEntityUnAnimated(const UUID& entityId, const CMarloEntity::eEntityType& type);
  // A commit changed part of an entity's animation: old is the state before
  // the edit, new the committed one.
  virtual void OnEntityPropertiesChanged(const UUID& entityId,
                                         const IMarloProperties& oldProperties,
                                         const IMarloProperties& newProperties,
                                         const CMarloEntity::eEntityType& type);
  virtual void OnEntityKeyframesChanged(const UUID& entityId, const IMarloKeyframes& oldKeyframes,
                                        const IMarloKeyframes& newKeyframes,
                                        const CMarloEntity::eEntityType& type);
  virtual void OnEntityConstraintsChanged(const UUID& entityId,
                                          const IMarloConstraints& oldConstraints,
                                          const IMarloConstraints& newConstraints,
                                          const CMarloEntity::eEntityType& type);
  virtual void OnEntityExpressionsChanged(const UUID& entityId,
                                          const IMarloExpressions& oldExpressions,
                                          const IMarloExpressions& newExpressions,
                                          const CMarloEntity::eEntityType& type);
  // Host things added, deleted or renamed.
  virtual void OnAddOrvexEntity(COrvexDoc& doc, const UUID& entityId,
                                const CMarloEntity::eEntityType& type);
  virtual void OnDeleteOrvexEntity(COrvexDoc& doc, const UUID& entityId,
                                   const CMarloEntity::eEntityType& type);
  virtual void OnRenameOrvexEntity(COrvexDoc& doc, const UUID& entityId,
                                   const CMarloEntity::eEntityType& type, const wchar_t* oldName,
                                   const wchar_t* newName);
  virtual void OnEntitySelectionChanged(const CMarloEntity::eEntityType& type);
  // The entity cache rebuilt its lists of animated entities.
  virtual void OnAnimatedEntityListChanged();
  // The animation sets as stored (old) and as committed (new).
  virtual void OnActiveAnimationSetChanged(const CMarloAnimations& oldSets,
                                           const CMarloAnimations& newSets);
  virtual void OnAnimationSetAdded(const CMarloAnimations& oldSets, const CMarloAnimations& newSets,
                                   const UUID& setId);
  virtual void OnAnimationSetDeleted(const CMarloAnimations& oldSets,
                                     const CMarloAnimations& newSets, const UUID& setId);
  virtual void OnAnimationSetRenamed(const CMarloAnimations& oldSets,
                                     const CMarloAnimations& newSets, const UUID& setId);
  // The current tick moved while preview mode is on.
  virtual void OnSmoothScrubbingPositionChanged(const double& oldTick, const double& newTick);
  virtual void OnPreviewModeChanged(const bool& on);
  // After an undo: (false, true); after a document was opened: (whether
  // animation sets of an imported file were merged, false).
  virtual void OnDocumentChanged(const bool& setsMerged, const bool& undone);
  // The settings as they were before the change; the application's own
  // settings object already holds the new values.
  virtual void OnAppSettingsChanged(const IMarloAppSettings& oldSettings);
  virtual void OnRenderAnimationWillStart();
  virtual void OnRenderAnimationFinished();
  virtual void OnRenderAnimationCanceled();
  virtual void OnAnimationFrameWritten(const wchar_t* fileName, const int& frame,
                                       const double& time);
  virtual void OnEncodingWillStart();
  virtual void OnEncodingFinished(const wchar_t* videoFileName);
  virtual void OnMarloWakeUp();
  virtual void OnMarloSleep();
};

// A sink that registers with the core's event machine. Constructing one does
// not register it; destroying one unregisters it.
class MARLO2_EXPORT CMarloEventSink : public CMarloEventSinkBase {
 public:
  CMarloEventSink() {}
  CMarloEventSink(const CMarloEventSink& other) : CMarloEventSinkBase(other) {}
  CMarloEventSink& operator=(const CMarloEventSink&) { return *this; }
  ~CMarloEventSink() override;

  // Adds the sink to the machine (true) or removes it (false). Adding it twice
  // keeps one entry.
  void RegisterSink(bool enable) const;
};

}  // namespace Marlo2SDK
