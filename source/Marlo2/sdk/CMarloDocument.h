#pragma once

// The handle of the active host document's animation. Every handle shares one
// process-wide document wrapper, which owns the document data and records one
// undo step when the last handle goes. The entity id of a document handle is
// the id of the animation set it shows, and that set is the wrapper's: a
// handle made for another set switches every live handle to it.

#include <windows.h>

#include <XG_SimpleArray.h>
#include <XG_wString.h>

#include <cstddef>

#include "CMarloEntity.h"
#include "Marlo2Export.h"

class CMarloDocumentWrapper;
class CMarloDocumentWrapperRef;
class CMarloTempDocumentDataLocation;

namespace Marlo2SDK {

class IMarloDocumentProperties;
class IMarloIkChains;
class IMarloRenderAnimationProgressBar;

class MARLO2_EXPORT CMarloDocument : public CMarloEntity {
 public:
  // The active animation set.
  CMarloDocument();
  // The given animation set, which every live handle then shows.
  explicit CMarloDocument(const GUID& animationId);
  // Commits, then lets the binding go; the last reference records the undo
  // step.
  ~CMarloDocument() override;
  CMarloDocument(const CMarloDocument&) = delete;
  CMarloDocument& operator=(const CMarloDocument&) = delete;

  // "Blocks" (any case) with an XG_SimpleArray<GUID>* appends the block
  // definitions that hold animated objects and answers this handle; null
  // otherwise.
  void* EVF(const wchar_t* functionName, void* data) override;
  eEntityType Type() const override;
  CZVKString TypeString() const override;
  // The shown set's name; "???" when the set or its name is missing.
  CZVKString Name() const override;
  bool IsSelected() const override;
  bool IsValid() const override;
  // Writes the render kit's document properties whose tweened value at the
  // tick differs from the document's, without keying them again.
  void SetCurrentTick(double tick) override;
  // The document settings.
  IMarloProperties* Properties() override;
  IMarloKeyframes* Keyframes() override;
  IMarloConstraints* Constraints() override;
  IMarloExpressions* Expressions() override;
  IWrapperBase* Wrapper() const override;
  // Resets the shown set to the default animation content.
  void DestroyActiveAnimation() override;
  // A detached handle over the data as they were before the pending
  // modification.
  CMarloEntity* NewPreModEntity() const override;

  virtual IMarloDocumentProperties* DocumentProperties();
  // Resets the shown set to the default animation content, as one undo step;
  // nothing when the set is missing.
  virtual void SetToDefaults();
  // Drops the pending changes of the document data.
  virtual void UndoModification();

  // Appends the animated entities of one kind (1 objects, 2 views, 3 named
  // views, 4 layers, 7 lights, 8 render contents); kind 6 appends this
  // handle's own id, any other kind nothing.
  void AnimatedEntities(eEntityType type, XG_SimpleArray<GUID>& ids) const;
  std::size_t AnimatedEntitiesCount() const;
  // True while a RefreshScene runs.
  bool IsRefreshingScene() const;
  IMarloIkChains* IkChains();
  void ResetIkChache();
  // Empties the animation caches (transforms, cameras, curve parameters and
  // normals) that playback fills, so that a refresh in preview mode
  // evaluates afresh.
  void HosePreviewCache();
  // "<word> <n>" with the next number of the document's object or proxy
  // counter; each call consumes a number, and records no undo step.
  XG_wString NextObjectName();
  XG_wString NextProxyName();

  // Solves the inverse-kinematics chains at the tick.
  void SolveIkSolution(double tick);
  // Poses the whole scene at the current tick and redraws. While previewing,
  // only the dynamic transforms of objects and lights change.
  void RefreshScene();
  // Renders the animation; true when the frames were rendered.
  bool Render(IMarloRenderAnimationProgressBar* progress);

 private:
  // A detached copy over the wrapper's data as they were before its pending
  // modification.
  explicit CMarloDocument(const CMarloDocumentWrapper& wrapper);

  bool operator==(const CMarloDocument& other) const;
  bool operator!=(const CMarloDocument& other) const { return !(*this == other); }

  // Takes a reference on the process-wide wrapper and has it show the set.
  void Bind(const GUID& animationId);
  // What the destructor lets go after its commit.
  void ReleaseBinding();
  CMarloDocumentWrapper* DocumentWrapper() const;

  // Only in a detached copy.
  CMarloTempDocumentDataLocation* m_location = nullptr;
  CMarloDocumentWrapper* m_privateWrapper = nullptr;
  // Null in a detached copy.
  CMarloDocumentWrapperRef* m_reference = nullptr;
};

}  // namespace Marlo2SDK
