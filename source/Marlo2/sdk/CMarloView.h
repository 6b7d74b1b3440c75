#pragma once

// The handle of one host view: its camera is animatable. The animation data
// is entity user data on the view's main viewport, reached through the view
// wrapper that every handle of the view shares. A view id that names no view
// still gives a usable handle: it is bound to a temporary viewport of its
// own (reads give defaults, writes change only that viewport).

#include <windows.h>

#include <cstddef>

#include "CMarloEntity.h"
#include "Marlo2Export.h"

class CMarloViewWrapper;
class COrvexView;
class XG_Viewport;
class XG_kmfView;

namespace Marlo2SDK {

class IMarloViewConstraints;
class IMarloViewProperties;

// The room a view handle keeps for its binding; fixed, so that handles built
// by the UI plug-in keep their size whatever the binding holds.
inline constexpr std::size_t sizeofimpl_CMarloView = 64;

class MARLO2_EXPORT CMarloView : public CMarloEntity {
 public:
  // The view whose main viewport has the id; a temporary viewport when there
  // is none.
  explicit CMarloView(const GUID& viewId);
  // The view's main viewport; null gets a temporary viewport.
  explicit CMarloView(const COrvexView* view);
  // A viewport, or a view record's viewport. The main viewport of a host view
  // shares the view's wrapper; any other viewport (a kept copy, a named view
  // record) gets a wrapper of its own and must outlive the handle. Null gets
  // a temporary viewport.
  explicit CMarloView(const XG_Viewport* viewport);
  explicit CMarloView(const XG_kmfView* view);
  // Commits, then lets the binding go.
  ~CMarloView() override;
  CMarloView(const CMarloView&) = delete;
  CMarloView& operator=(const CMarloView&) = delete;

  void* EVF(const wchar_t* functionName, void* data) override;
  eEntityType Type() const override;
  CZVKString TypeString() const override;
  // The main viewport's name of the host view with the entity id; empty when
  // there is no such view.
  CZVKString Name() const override;
  // The active view's main viewport has the entity id.
  bool IsSelected() const override;
  // Puts the camera at the tick into the host view; no key is recorded.
  void SetCurrentTick(double tick) override;
  // False when no open host view has the bound viewport's id, or its
  // projection is parallel.
  bool ConstraintsAllowed() const override;
  CQvVukVariant TweenedValue(double tick, const GUID& propertyId) override;
  IMarloProperties* Properties() override;
  IMarloKeyframes* Keyframes() override;
  IMarloConstraints* Constraints() override;
  IMarloExpressions* Expressions() override;
  IWrapperBase* Wrapper() const override;
  // With changes: the cached cameras and curve values are stale.
  void WillCommitChanges(DWORD flags) override;
  void DestroyActiveAnimation() override;
  // A detached handle over a copy of the committed viewport; null without
  // one.
  CMarloEntity* NewPreModEntity() const override;

  virtual IMarloViewConstraints* ViewConstraints();
  virtual IMarloViewProperties* ViewProperties();

  // The viewport as readers see it: the pending working copy while there is
  // one, else the bound viewport. Null when the view was closed.
  const XG_Viewport* Viewport() const;

 protected:
  // Bound to a viewport outside any view with a wrapper of its own, which the
  // caller keeps alive (a named view's record); null gets a temporary
  // viewport. The handle answers for id when it is not nil, else for the
  // viewport's id.
  struct PrivateBinding {};
  CMarloView(XG_Viewport* viewport, PrivateBinding, const GUID& id = GUID());

  CMarloViewWrapper* ViewWrapper() const;

 private:
  // A detached copy: owns the wrapper and the viewport it is bound to.
  explicit CMarloView(CMarloViewWrapper* wrapper);

  struct Binding;
  Binding& State() const;
  void BindShared(const GUID& viewportId);
  void BindPrivate(XG_Viewport* viewport, const GUID& id = GUID());

  alignas(std::max_align_t) unsigned char m_impl[sizeofimpl_CMarloView];
};

}  // namespace Marlo2SDK
