/*
 * Poses the whole scene at a tick and gives the document's own animation data the common entity
 * interface. A handle is bound to the shared document wrapper or, as a copy, to a private wrapper
 * over a temporary data location. RefreshScene is the centre: it solves the IK chains, poses the
 * entities that the cache lists, cameras last, and redraws. Preview mode shows objects and lights
 * through dynamic transforms; otherwise the model itself is posed. Render gives up its binding
 * while the frames run and takes it again afterwards.
 */
#include "CMarloDocument.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexHistoryManager.h>
#include <COrvexInstanceDefinition.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <CQvVukModalizer.h>
#include <win32/Unsupported.h>

#include <cwchar>
#include <memory>

#include "CMarloApp.h"
#include "CMarloContent.h"
#include "CMarloLayer.h"
#include "CMarloLight.h"
#include "CMarloObject.h"
#include "CMarloSmartObject.h"
#include "CMarloView.h"
#include "CZVK_XMLNode.h"
#include "IMarloAppSettings.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "base/CMarloCoreContext.h"
#include "base/LocalizedStrings.h"
#include "base/MarloStoredNames.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentEventHandlerTempSwitch.h"
#include "model/CMarloDocumentWrapper.h"
#include "model/CMarloEntityCache.h"
#include "model/CMarloTempDocumentDataLocation.h"
#include "model/MarloDocumentState.h"
#include "model/MarloRegisteredPosing.h"
#include "motion/CIKCache.h"
#include "motion/CIKChainSolutionCache.h"
#include "motion/CMarloIKSolver.h"
#include "motion/CMarloIkChain.h"
#include "motion/CMarloIkChains.h"
#include "motion/CMarloIkProgressStatusbar.h"
#include "motion/MarloRefreshSceneObjects.h"
#include "shell/CMarloNamedView.h"
#include "shell/CMarloRenderAnimation.h"
#include "shell/CMarloViewEventWatcher.h"
#include "shared/MarloHostLookups.h"

namespace Marlo2SDK {

namespace {

constexpr int kProxyWordText = 302;
constexpr int kPrecalculatingText = 301;
constexpr int kIkOffUndoText = 305;
constexpr int kPrecalcCancelledText = 306;

// Set while a scene refresh runs, for every handle.
bool g_refreshingScene = false;

// Clears the refreshing flag however the refresh ends.
class RefreshingSceneScope {
 public:
  // A plain flag, not a counter: RefreshScene turns a nested call away before it makes a scope, so
  // no inner scope can clear the flag early.
  RefreshingSceneScope() { g_refreshingScene = true; }
  ~RefreshingSceneScope() { g_refreshingScene = false; }
  RefreshingSceneScope(const RefreshingSceneScope&) = delete;
  RefreshingSceneScope& operator=(const RefreshingSceneScope&) = delete;
};

// Adds to what the target holds already; nothing is cleared and duplicates are kept.
void AppendAll(const XG_SimpleArray<GUID>& from, XG_SimpleArray<GUID>& to) {
  for (int i = 0; i < from.Count(); ++i) to.Append(from[i]);
}

// The run-time IK values of every animated light and object at rest:
// translation 0, rotation 0, scaling 1.
void ResetIkValues() {
  CMarloEntityCache& cache = CoreContext().EntityCache();
  // Lights and objects are gathered in a list of our own before any entity is opened, so the loop
  // does not walk the cache's arrays.
  XG_SimpleArray<GUID> ids;
  AppendAll(cache.Lights(), ids);
  AppendAll(cache.Objects(), ids);
  for (int i = 0; i < ids.Count(); ++i) {
    CMarloSmartObject entity(ids[i]);
    IMarloObjectConstraints* constraints = entity.ObjectConstraints();
    if (constraints == nullptr) continue;
    constraints->SetIkTranslation(XG_3dPoint(0.0, 0.0, 0.0));
    constraints->SetIkRotation(XG_3dPoint(0.0, 0.0, 0.0));
    constraints->SetIkScaling(XG_3dPoint(1.0, 1.0, 1.0));
  }
}

// Playback shows the pose through a dynamic transform; the object itself
// stays where it is.
void ShowPoseOf(const COrvexObject& object, CMarloSolidEntity& entity, double tick) {
  IMarloObjectProperties* settings = entity.ObjectProperties();
  // A disabled entity is left as it is: its dynamic transform is neither set nor cleared.
  if (settings == nullptr || !settings->Enabled()) return;
  object.SetDynamicTransform(entity.TransformAtTick(tick));
}

void ShowPosesInsideBlocks(const COrvexDoc& doc, double tick) {
  CoreContext().EntityCache().ForEachBlockMember(doc, [&](const COrvexObject& object) {
    CMarloObject member(&object);
    // Members without animation are dropped here, as the cache is given no such condition.
    if (member.IsAnimated()) ShowPoseOf(object, member, tick);
  });
}

void RedrawViews(COrvexDoc& doc, bool preview) {
  if (!preview) {
    // Outside preview the redraw is only requested; the preview branches below redraw each view at
    // once, so every playback step is seen.
    doc.DeferredRedraw();
    return;
  }
  const IMarloAppSettings* settings = MarloApp().AppSettings();
  if (settings != nullptr && settings->ActiveViewRedrawOnly()) {
    // With this setting and no active view, nothing is redrawn.
    if (COrvexView* view = OrvexApp().ActiveView()) view->Redraw();
    return;
  }
  XG_SimpleArray<COrvexView*> views;
  doc.GetViewList(views, true, true);
  for (int i = 0; i < views.Count(); ++i) views[i]->Redraw();
}

}  // namespace

CMarloDocument::CMarloDocument() { Bind(MarloActiveAnimationId()); }

CMarloDocument::CMarloDocument(const GUID& animationId) { Bind(animationId); }

CMarloDocument::CMarloDocument(const CMarloDocumentWrapper& wrapper) {
  // A wrapper that records undo and has a snapshot gives the snapshot, so the copy shows the state
  // before the pending changes. In every other case the copy is made over the current data.
  const CMarloDocumentUserData* saved = wrapper.RecordsUndo() ? wrapper.SavedData() : nullptr;
  CMarloDocumentUserData* data =
      saved != nullptr ? const_cast<CMarloDocumentUserData*>(saved) : wrapper.UserData(true);
  // The wrapper is built on this location, so the location must outlive it; ReleaseBinding deletes
  // them in that order.
  m_location = new CMarloTempDocumentDataLocation(*data);
  m_privateWrapper = new CMarloDocumentWrapper(*m_location);
  // The set the live handle shows, which is not always the data's current
  // one: the copy must compare like with like.
  m_privateWrapper->SetAnimationId(wrapper.Id());
}

CMarloDocument::~CMarloDocument() {
  // Must come before the release, while there is still a wrapper to commit through.
  CommitChanges();
  ReleaseBinding();
}

void CMarloDocument::Bind(const GUID& animationId) {
  // The set id is stored in the wrapper, not in the handle. Handles that share the wrapper
  // therefore all stand on the set that was bound last.
  m_reference = new CMarloDocumentWrapperRef(true);
  (*m_reference)->SetAnimationId(animationId);
}

void CMarloDocument::ReleaseBinding() {
  delete m_privateWrapper;
  m_privateWrapper = nullptr;
  delete m_location;
  m_location = nullptr;
  // The last reference deletes the shared wrapper, which records the undo
  // step.
  delete m_reference;
  // All three pointers are nulled because Render releases and binds again, and the destructor
  // releases once more; a stale pointer would be deleted twice.
  m_reference = nullptr;
}

CMarloDocumentWrapper* CMarloDocument::DocumentWrapper() const {
  // A copy answers with its private wrapper; m_reference is null there.
  if (m_privateWrapper != nullptr) return m_privateWrapper;
  return m_reference != nullptr ? m_reference->Wrapper() : nullptr;
}

void* CMarloDocument::EVF(const wchar_t* functionName, void* data) {
  // "Blocks" is the one function known here, in any letter case. The data pointer is cast
  // unchecked, so the caller must pass an XG_SimpleArray<GUID>; ids are appended to it. The handle
  // itself is returned as the sign of success.
  if (functionName == nullptr || data == nullptr || wcscasecmp(functionName, L"Blocks") != 0) {
    return nullptr;
  }
  AppendAll(CoreContext().EntityCache().BlockDefinitions(),
            *static_cast<XG_SimpleArray<GUID>*>(data));
  return this;
}

CMarloEntity::eEntityType CMarloDocument::Type() const { return Document; }

CZVKString CMarloDocument::TypeString() const { return CZVKString(L"Document"); }

CZVKString CMarloDocument::Name() const {
  const CMarloDocumentWrapper* wrapper = DocumentWrapper();
  const CMarloDocumentUserData* data = wrapper != nullptr ? wrapper->UserData(true) : nullptr;
  const CZVK_XMLNode* set = data != nullptr ? data->FindAnimationNode(wrapper->Id()) : nullptr;
  const CZVK_XMLProperty* name =
      set != nullptr ? set->GetNamedProperty(MarloStoredNames::kAnimationName) : nullptr;
  if (name == nullptr) return CZVKString(L"???");
  return name->GetValue().AsString();
}

bool CMarloDocument::IsSelected() const { return true; }

bool CMarloDocument::IsValid() const { return true; }

void CMarloDocument::SetCurrentTick(double tick) {
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr || !IsAnimated()) return;
  IMarloProperties* settings = Properties();
  if (settings == nullptr || !settings->Enabled()) return;
  IMarloKeyframes* keyframes = Keyframes();
  // Without a single keyframe the document's properties keep their present values.
  if (keyframes == nullptr || keyframes->KeyframeCount(GUID()) < 1) return;
  // Lives until the function returns and so covers the posing call below.
  const CMarloDocumentEventHandlerTempSwitch notRecorded;
  MarloPoseRegisteredProperties(*this, CQvVukRegisteredProperty::catDocument, *doc, GUID(), tick);
}

IMarloProperties* CMarloDocument::Properties() { return DocumentProperties(); }

IMarloKeyframes* CMarloDocument::Keyframes() {
  CMarloDocumentWrapper* wrapper = DocumentWrapper();
  return wrapper != nullptr ? wrapper->Keyframes() : nullptr;
}

IMarloConstraints* CMarloDocument::Constraints() {
  CMarloDocumentWrapper* wrapper = DocumentWrapper();
  return wrapper != nullptr ? wrapper->Constraints() : nullptr;
}

IMarloExpressions* CMarloDocument::Expressions() {
  CMarloDocumentWrapper* wrapper = DocumentWrapper();
  return wrapper != nullptr ? wrapper->Expressions() : nullptr;
}

IWrapperBase* CMarloDocument::Wrapper() const {
  // Names the base through which the wrapper is converted to IWrapperBase; a null wrapper stays
  // null.
  return static_cast<IZVKQvWrapper<CMarloDocumentUserData>*>(DocumentWrapper());
}

// The set itself remains and only its content returns to the defaults; removing a set is the work
// of CMarloAnimations::DeleteAnimation.
void CMarloDocument::DestroyActiveAnimation() { SetToDefaults(); }

CMarloEntity* CMarloDocument::NewPreModEntity() const {
  const CMarloDocumentWrapper* wrapper = DocumentWrapper();
  return wrapper != nullptr ? new CMarloDocument(*wrapper) : nullptr;
}

IMarloDocumentProperties* CMarloDocument::DocumentProperties() {
  CMarloDocumentWrapper* wrapper = DocumentWrapper();
  // Null also when the wrapper's properties are not of the document kind, so callers must test the
  // result even on a bound handle.
  return wrapper != nullptr ? dynamic_cast<IMarloDocumentProperties*>(wrapper->Properties())
                            : nullptr;
}

void CMarloDocument::SetToDefaults() {
  CMarloDocumentWrapper* wrapper = DocumentWrapper();
  if (wrapper == nullptr) return;
  const GUID shown = wrapper->Id();
  // Looked up first, so that a missing set makes no modification.
  const CMarloDocumentUserData* live = wrapper->UserData(true);
  if (live == nullptr || live->FindAnimationNode(shown) == nullptr) return;
  CMarloDocumentUserData* data = wrapper->ModifiableUserData();
  // Looked up again in the modifiable data: the first lookup only decides whether to go on, and
  // its node is not written to.
  CZVK_XMLNode* set = data != nullptr ? data->FindAnimationNode(shown) : nullptr;
  if (set == nullptr) return;
  CMarloDocumentUserData::ResetAnimationNode(*set);
  // The members' nodes were children of the set.
  wrapper->DropMembers();
}

void CMarloDocument::UndoModification() { CMarloEntity::UndoModification(); }

bool CMarloDocument::operator==(const CMarloDocument& other) const {
  if (this == &other) return true;
  const CMarloDocumentWrapper* mine = DocumentWrapper();
  const CMarloDocumentWrapper* theirs = other.DocumentWrapper();
  // Handles on different sets are unequal, even when the sets hold the same values.
  if (mine == nullptr || theirs == nullptr || mine->Id() != theirs->Id()) return false;
  const IMarloDocumentProperties* a = const_cast<CMarloDocument*>(this)->DocumentProperties();
  const IMarloDocumentProperties* b = const_cast<CMarloDocument&>(other).DocumentProperties();
  // Equality is taken as the negation of the properties' operator!=. If either side has no
  // properties the answer is false.
  return a != nullptr && b != nullptr && !(*a != *b);
}

void CMarloDocument::AnimatedEntities(eEntityType type, XG_SimpleArray<GUID>& ids) const {
  CMarloEntityCache& cache = CoreContext().EntityCache();
  // Switching on the int lets the bare 3 stand beside the enumerators. A type without a case adds
  // nothing, and ids already in the list stay.
  switch (static_cast<int>(type)) {
    case Object:
      AppendAll(cache.Objects(), ids);
      break;
    case View:
      AppendAll(cache.Views(), ids);
      break;
    case 3:  // named views
      AppendAll(cache.NamedViews(), ids);
      break;
    case Layer:
      AppendAll(cache.Layers(), ids);
      break;
    case Document:
      ids.Append(EntityId());
      break;
    case Light:
      AppendAll(cache.Lights(), ids);
      break;
    case Content:
      AppendAll(cache.Contents(), ids);
      break;
    default:
      break;
  }
}

std::size_t CMarloDocument::AnimatedEntitiesCount() const {
  return static_cast<std::size_t>(CoreContext().EntityCache().Count());
}

bool CMarloDocument::IsRefreshingScene() const { return g_refreshingScene; }

IMarloIkChains* CMarloDocument::IkChains() { return &CoreContext().IkChains(); }

void CMarloDocument::ResetIkChache() { ResetIkSolutionCache(); }

void CMarloDocument::HosePreviewCache() { ClearAnimationCaches(); }

XG_wString CMarloDocument::NextObjectName() { return MarloNextObjectName(); }

XG_wString CMarloDocument::NextProxyName() {
  const CZVKString word = LocalizedStrings().LookupString(kProxyWordText);
  XG_wString name;
  // For the number 7 this gives the localized word, a space and 7.
  name.Format(L"%ls %d", word.AsWide(),
              CoreContext().DocumentDataLocation().Data()->NextProxyNameNumber());
  return name;
}

void CMarloDocument::SolveIkSolution(double tick) {
  IMarloDocumentProperties* settings = DocumentProperties();
  // Nothing is solved when IK is switched off, and nothing is announced when there are no chains.
  if (settings == nullptr || !settings->IkEnabled()) return;
  CMarloIkChains& chains = CoreContext().IkChains();
  if (chains.ChainCount() <= 0) return;

  // A sample count the solution cache refuses makes no store: the chains are
  // then solved without it, and no pre-calculation is announced.
  const bool precalculate = settings->PrecalculateIk() &&
                            CIKChainSolutionCache::SampleCountAllowed(settings->IkPrecalcSamples());
  std::unique_ptr<CMarloIkProgressStatusbar> progress;
  // Zero pending chains means no announcement and no progress bar, but the solver is still told to
  // precalculate.
  const int pending = precalculate ? chains.ChainsToPrecalculate() : 0;
  if (pending > 0) {
    CZVKString announcement;
    announcement.Format(LocalizedStrings().LookupString(kPrecalculatingText).AsWide(), pending);
    OrvexApp().Print(announcement.AsWide());
    progress = std::make_unique<CMarloIkProgressStatusbar>();
    progress->Start(pending);
  }

  int number = 0;
  // NextChain takes no position, so the chains object keeps it: code run inside the loop must not
  // start another enumeration of the same chains.
  for (IMarloIkChain* chain = chains.FirstChain(); chain != nullptr; chain = chains.NextChain()) {
    if (progress) progress->SetChain(++number);
    {
      // The inner block ends the solver before cancellation is tested. The progress pointer is
      // null when nothing is pending.
      CMarloIKSolver solver(*static_cast<CMarloIkChain*>(chain), progress.get());
      solver.Solve(tick, precalculate);
    }
    if (progress && progress->IsCancelled()) break;
  }
  // Cancelling is possible only through the progress bar, so without one the solve is complete.
  if (!progress) return;
  const bool cancelled = progress->IsCancelled();
  // The answer was read first because the bar goes here, before the message box opens.
  progress.reset();
  if (!cancelled) return;

  if (MarloMessageBox(LocalizedStrings().LookupString(kPrecalcCancelledText).AsWide(),
                      MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND) == IDYES) {
    COrvexDoc* doc = OrvexApp().ActiveDoc();
    const CZVKString undoName = LocalizedStrings().LookupString(kIkOffUndoText);
    // 0 stands for no record, as when there is no active document; the closing call is then
    // skipped.
    const unsigned int record = doc != nullptr ? doc->BeginUndoRecordEx(undoName.AsWide()) : 0;
    if (CMarloDocumentWrapper* wrapper = DocumentWrapper()) wrapper->SetUndoName(undoName.AsWide());
    settings->SetIkEnabled(false);
    if (record != 0) doc->EndUndoRecord(record);
  }
  // The cancelled solve left the joints part-way: back to the neutral pose.
  ResetIkValues();
}

void CMarloDocument::RefreshScene() {
  // Posing can lead back here; the nested call returns at once, on whichever handle it is made.
  if (g_refreshingScene) return;
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return;
  IMarloDocumentProperties* settings = DocumentProperties();
  if (settings == nullptr) return;
  // Read once, so that posing, redrawing and the final release all follow the same mode.
  const bool preview = settings->PreviewMode();
  // The poses, cameras among them, are no user edits to be keyed.
  const RefreshingSceneScope refreshing;
  const CMarloViewEventWatcherTempOffSwitch viewWatcherOff;
  const double tick = settings->CurrentTickAsDouble();

  // IK is solved for this tick before any entity is posed. If the user cancels, the IK values are
  // already at rest when the poses below are evaluated.
  SolveIkSolution(tick);

  CMarloEntityCache& cache = CoreContext().EntityCache();
  if (preview) {
    // Nothing is written into the model while playback scrubs.
    XG_SimpleArray<GUID> objects;
    // A copy, so the loop does not depend on the cache's own array.
    objects = cache.Objects();
    XG_SimpleArray<GUID> lights;
    lights = cache.Lights();
    for (const XG_SimpleArray<GUID>* ids : {&objects, &lights}) {
      for (int i = 0; i < ids->Count(); ++i) {
        const COrvexObject* object = doc->LookupObject((*ids)[i]);
        // The cache may list an object that is gone or deleted; it is passed over.
        if (object == nullptr || object->IsDeleted()) continue;
        CMarloSmartObject entity(object);
        ShowPoseOf(*object, entity, tick);
      }
    }
    // Block members are shown only when the document asks for it; the loop above covers just the
    // ids in the two lists.
    if (settings->AnimateInsideBlocks()) ShowPosesInsideBlocks(*doc, tick);
  } else {
    // Poses, paths and cameras are evaluated afresh: whatever was played
    // before may rest on objects or keys changed since.
    ClearAnimationCaches();
    // Copied: posing may have the cache rebuilt under the loop.
    XG_SimpleArray<GUID> ids;
    ids = cache.Layers();
    for (int i = 0; i < ids.Count(); ++i) CMarloLayer(ids[i]).SetCurrentTick(tick);
    ids = cache.Contents();
    // Each handle is a temporary that ends with its statement, so a content is committed and its
    // binding let go before the next one is posed.
    for (int i = 0; i < ids.Count(); ++i) CMarloContent(ids[i]).SetCurrentTick(tick);
    ids = cache.Lights();
    for (int i = 0; i < ids.Count(); ++i) CMarloLight(ids[i]).SetCurrentTick(tick);
    ids = cache.Objects();
    for (int i = 0; i < ids.Count(); ++i) CMarloObject(ids[i]).SetCurrentTick(tick);
    ids = cache.BlockDefinitions();
    RefreshSceneObjects(*doc, ids, tick);
    // The document's own registered properties are posed through this handle, after all the
    // entities above.
    SetCurrentTick(tick);
    // Comes after all the posing above, so dependent objects are updated from parents that already
    // stand at the tick.
    COrvexHistoryManager::UpdateDescendants(*doc);
  }

  // Cameras in both modes: named views first (found by the names the cache
  // keeps), then views. Copied, as above.
  {
    XG_SimpleArray<GUID> ids;
    ids = cache.NamedViews();
    for (int i = 0; i < ids.Count(); ++i) {
      // Kept in a variable so that the text behind AsWide lives until the view has been posed.
      const CZVKString name = cache.NamedViewName(ids[i]);
      CMarloNamedView(name.AsWide()).SetCurrentTick(tick);
    }
    ids = cache.Views();
    for (int i = 0; i < ids.Count(); ++i) CMarloView(ids[i]).SetCurrentTick(tick);
  }

  // After the cameras, so that the views are drawn with both scene and cameras at the tick.
  RedrawViews(*doc, preview);
  // Each pose replaced its object; outside a command nothing holds the
  // replaced ones once the whole scene stands at the tick (inside one the
  // host keeps them until the command ends).
  if (!preview) doc->ReleaseReplacedObjects();
}

bool CMarloDocument::Render(IMarloRenderAnimationProgressBar* progress) {
  // The frames move cameras; those moves are not the user's.
  const CMarloViewEventWatcherTempOffSwitch viewWatcherOff;
  // Writes pending changes first, while the handle still has its binding.
  CommitChanges();
  // Saved before the release because Bind needs the same set again afterwards.
  const GUID animationId = EntityId();
  // Unbound, so that the last reference records its pending undo step
  // before the first frame rather than inside one.
  ReleaseBinding();
  bool rendered = false;
  {
    // The inner block ends the modal state before the handle is bound again.
    const CQvVukModalizer modal;
    CMarloCoreContext& context = CoreContext();
    // Set around the whole run and cleared before the handle is bound again.
    context.SetRenderBusy(true);
    CMarloRenderAnimation render;
    rendered = render.Run(progress);
    context.SetRenderBusy(false);
  }
  // Done whether or not the rendering succeeded. Property or keyframe pointers taken from this
  // handle before the call may belong to a wrapper that is gone, so they must be asked for again.
  Bind(animationId);
  return rendered;
}

}  // namespace Marlo2SDK
