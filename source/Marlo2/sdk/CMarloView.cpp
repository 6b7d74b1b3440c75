#include "CMarloView.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexView.h>
#include <COrvexViewport.h>
#include <XG_Viewport.h>
#include <XG_kmfView.h>

#include <cstring>
#include <new>

#include "CZVKQvWrapperRef.h"
#include "ZVKScratch.h"
#include "IMarloViewConstraints.h"
#include "IMarloViewProperties.h"
#include "base/CMarloCoreContext.h"
#include "model/CMarloConstraints.h"
#include "model/CMarloViewProperties.h"
#include "model/CMarloViewWrapper.h"
#include "model/MarloDocumentState.h"
#include "motion/CMarloCurveCaches.h"
#include "shell/CMarloCalculateViewport.h"
#include "shell/CMarloViewEventWatcher.h"
#include "shell/CMarloViewportCache.h"

namespace Marlo2SDK {

using ViewWrapperRef = CZVKQvWrapperRef<CMarloViewWrapper>;

// What a handle binds: the wrapper of a detached copy (owned), the counted
// reference through the map (or, for viewports outside any view, a private
// one), and the viewports the handle owns.
struct CMarloView::Binding {
  CMarloViewWrapper* privateWrapper = nullptr;
  ViewWrapperRef* reference = nullptr;
  XG_Viewport* temporary = nullptr;
  XG_Viewport* detachedCopy = nullptr;
};

namespace {

// The main viewport of the host view of a document with the id; null when
// there is none.
const COrvexView* ViewOf(const GUID& id) { return OrvexApp().LookupView(id); }

// The viewport is the main viewport of a host view (not a copy of one that
// carries its id).
bool IsMainViewportOfView(const XG_Viewport& viewport) {
  const COrvexView* view = ViewOf(viewport.ViewportId());
  return view != nullptr && &view->MainViewport().VP() == &viewport;
}

}  // namespace

CMarloView::Binding& CMarloView::State() const {
  return *std::launder(reinterpret_cast<Binding*>(const_cast<unsigned char*>(m_impl)));
}

void CMarloView::BindShared(const GUID& viewportId) {
  State().reference = new ViewWrapperRef(CoreContext().ViewWrapperMap(), viewportId, [&] {
    return new CMarloViewWrapper(viewportId, MarloActiveAnimationId());
  });
}

void CMarloView::BindPrivate(XG_Viewport* viewport, const GUID& id) {
  Binding& state = State();
  if (viewport == nullptr) {
    state.temporary = new XG_Viewport(COrvexViewport::DefaultViewport());
    viewport = state.temporary;
  }
  // The nil key keeps the wrapper out of the map: it is this handle's alone.
  state.reference = new ViewWrapperRef(CoreContext().ViewWrapperMap(), GUID(), [&] {
    return new CMarloViewWrapper(viewport, MarloActiveAnimationId(), id);
  });
}

CMarloView::CMarloView(const GUID& viewId) {
  static_assert(sizeof(Binding) <= sizeofimpl_CMarloView &&
                alignof(Binding) <= alignof(std::max_align_t));
  new (m_impl) Binding();
  if (const COrvexView* view = ViewOf(viewId)) {
    BindShared(view->MainViewport().ViewportId());
    return;
  }
  // A view that is gone still answers for its id, on a viewport of its own.
  State().temporary = new XG_Viewport(COrvexViewport::DefaultViewport());
  State().temporary->SetViewportId(viewId);
  BindPrivate(State().temporary);
}

CMarloView::CMarloView(const COrvexView* view) {
  new (m_impl) Binding();
  if (view != nullptr) {
    BindShared(view->MainViewport().ViewportId());
  } else {
    BindPrivate(nullptr);
  }
}

CMarloView::CMarloView(const XG_Viewport* viewport) {
  new (m_impl) Binding();
  if (viewport != nullptr && IsMainViewportOfView(*viewport)) {
    BindShared(viewport->ViewportId());
  } else {
    BindPrivate(const_cast<XG_Viewport*>(viewport));
  }
}

CMarloView::CMarloView(const XG_kmfView* view)
    : CMarloView(view != nullptr ? &view->Viewport() : static_cast<const XG_Viewport*>(nullptr)) {}

CMarloView::CMarloView(XG_Viewport* viewport, PrivateBinding, const GUID& id) {
  new (m_impl) Binding();
  BindPrivate(viewport, id);
}

CMarloView::CMarloView(CMarloViewWrapper* wrapper) {
  new (m_impl) Binding();
  State().privateWrapper = wrapper;
}

CMarloView::~CMarloView() {
  CommitChanges();
  Binding& state = State();
  delete state.privateWrapper;
  delete state.detachedCopy;
  // The wrapper commits into the temporary viewport as it goes.
  delete state.reference;
  delete state.temporary;
  state.~Binding();
}

CMarloViewWrapper* CMarloView::ViewWrapper() const {
  const Binding& state = State();
  if (state.privateWrapper != nullptr) return state.privateWrapper;
  return state.reference != nullptr ? state.reference->Wrapper() : nullptr;
}

const XG_Viewport* CMarloView::Viewport() const {
  const CMarloViewWrapper* wrapper = ViewWrapper();
  return wrapper != nullptr ? wrapper->Viewport() : nullptr;
}

void* CMarloView::EVF(const wchar_t*, void*) { return nullptr; }

CMarloEntity::eEntityType CMarloView::Type() const { return View; }

CZVKString CMarloView::TypeString() const { return CZVKString(L"View"); }

CZVKString CMarloView::Name() const {
  const COrvexView* view = ViewOf(EntityId());
  return view != nullptr ? CZVKString(view->MainViewport().Name().Array()) : CZVKString();
}

bool CMarloView::IsSelected() const {
  const COrvexView* active = OrvexApp().ActiveView();
  if (active == nullptr) return false;
  const GUID id = EntityId();
  const GUID& activeId = active->MainViewport().ViewportId();
  return std::memcmp(&id, &activeId, sizeof(GUID)) == 0;
}

void CMarloView::SetCurrentTick(double tick) {
  if (!IsAnimated()) return;
  const IMarloViewProperties* properties = ViewProperties();
  if (properties == nullptr || !properties->Enabled()) return;
  COrvexView* view = OrvexApp().LookupView(EntityId());
  if (view == nullptr) return;
  COrvexViewport& live = view->MainViewport();
  // The camera alone is worked on: the viewport's user data (the view's
  // whole animation) stays where it is, and a warm pose allocates nothing.
  const CZVKScratch<XG_Viewport> camera;
  camera->CopyCameraFrom(live.VP());
  CMarloCalculateViewport evaluation(live.VP());
  if (!evaluation.Calculate(*this, *camera, tick) || !camera->IsValid()) return;
  // Our own camera move is no user edit to be keyed.
  const CMarloViewEventWatcherTempOffSwitch watcherOff;
  live.SetVP(*camera, false);
  live.SetTarget(camera->TargetPoint(), false);
}

bool CMarloView::ConstraintsAllowed() const {
  // The viewport's own id: a named view answers for its name, but its
  // constraints count while the view it was saved from is open.
  const XG_Viewport* viewport = Viewport();
  const COrvexView* view = ViewOf(viewport != nullptr ? viewport->ViewportId() : EntityId());
  return view != nullptr && !view->MainViewport().VP().IsParallelProjection();
}

CQvVukVariant CMarloView::TweenedValue(double tick, const GUID& propertyId) {
  return CMarloEntity::TweenedValue(tick, propertyId);
}

IMarloProperties* CMarloView::Properties() {
  CMarloViewWrapper* wrapper = ViewWrapper();
  return wrapper != nullptr ? wrapper->Properties() : nullptr;
}

IMarloKeyframes* CMarloView::Keyframes() {
  CMarloViewWrapper* wrapper = ViewWrapper();
  return wrapper != nullptr ? wrapper->Keyframes() : nullptr;
}

IMarloConstraints* CMarloView::Constraints() {
  CMarloViewWrapper* wrapper = ViewWrapper();
  return wrapper != nullptr ? wrapper->Constraints() : nullptr;
}

IMarloExpressions* CMarloView::Expressions() {
  CMarloViewWrapper* wrapper = ViewWrapper();
  return wrapper != nullptr ? wrapper->Expressions() : nullptr;
}

IMarloViewConstraints* CMarloView::ViewConstraints() {
  CMarloViewWrapper* wrapper = ViewWrapper();
  return wrapper != nullptr ? wrapper->ViewConstraints() : nullptr;
}

IMarloViewProperties* CMarloView::ViewProperties() {
  CMarloViewWrapper* wrapper = ViewWrapper();
  return wrapper != nullptr ? wrapper->ViewProperties() : nullptr;
}

IWrapperBase* CMarloView::Wrapper() const { return ViewWrapper(); }

void CMarloView::WillCommitChanges(DWORD flags) {
  // Cameras evaluated from the data before the change are stale, and so may
  // be the curve travel of a path constraint that changed.
  if (flags != 0) {
    ClearViewportCache();
    ClearCurveCaches();
  }
  CMarloEntity::WillCommitChanges(flags);
}

void CMarloView::DestroyActiveAnimation() {
  if (CMarloViewWrapper* wrapper = ViewWrapper()) {
    wrapper->DeleteAnimation(wrapper->AnimationId());
  }
}

CMarloEntity* CMarloView::NewPreModEntity() const {
  CMarloViewWrapper* wrapper = ViewWrapper();
  const XG_Viewport* live = wrapper != nullptr ? wrapper->LiveViewport() : nullptr;
  if (live == nullptr) return nullptr;
  auto* copy = new XG_Viewport(*live);
  copy->CopyUserData(*live, XG_Object::UserDataCopy::All);
  auto* handle = new CMarloView(new CMarloViewWrapper(copy, wrapper->AnimationId()));
  handle->State().detachedCopy = copy;
  return handle;
}

}  // namespace Marlo2SDK
