#include "shell/CMarloEventWatcher.h"

#include <COrvexApp.h>
#include <COrvexCommand.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>

#include "CMarloAnimations.h"
#include "CMarloDocument.h"
#include "CMarloEntity.h"
#include "CZVKString.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloEventMachine.h"
#include "keyframes/CPyxoDocumentData.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloDocumentWrapper.h"
#include "model/CMarloEntityUserData.h"
#include "model/MarloLegacyConverter.h"
#include "model/MarloPreviewState.h"
#include "motion/CIKCache.h"
#include "motion/CMarloXformCache.h"
#include "shell/CMarlo2PlugIn.h"
#include "shell/CMarloDisplayConduit.h"
#include "shell/CMarloPreviewDisplayConduit.h"
#include "shell/CMarloViewportCache.h"

namespace {

// The live document data become a new document's. Not through an animation
// sets handle: that records an undo step and wakes the core, and an undo in
// the new document would bring back the sets of the one before.
void ResetAnimationSetsOfNewDocument() {
  CMarloDocumentWrapperRef reference(false);
  if (CMarloDocumentUserData* data = reference->ModifiableUserData()) data->InitDefaults();
}

}  // namespace

bool MarloDocumentPending() {
  // Asking makes nothing: without a context there is no watcher.
  const CMarloCoreContext* context = ExistingCoreContext();
  const CMarloEventWatcher* watcher =
      context != nullptr ? context->DocumentEventWatcher() : nullptr;
  return watcher != nullptr && watcher->IsDocumentPending();
}

CMarloEventWatcher::CMarloEventWatcher() { CoreContext().SetFreshDocument(true); }

CMarloEventWatcher::~CMarloEventWatcher() {
  delete m_legacyData;
  m_legacyData = nullptr;
}

// ---- Host events

void CMarloEventWatcher::OnInitOrvex(COrvexApp&) {
  m_documentPending = false;
  if (CMarlo2PlugIn* plugIn = TheMarlo2PlugIn()) plugIn->CleanUpRegistrationsAfterVersionSwitch();
}

void CMarloEventWatcher::OnCloseOrvex(COrvexApp&) { CoreContext().DeleteViewWatcher(); }

void CMarloEventWatcher::OnCloseDocument(COrvexDoc&) { m_documentPending = true; }

void CMarloEventWatcher::OnNewDocument(COrvexDoc&) { NewDocumentSteps(); }

void CMarloEventWatcher::OnBeginOpenDocument(COrvexDoc&, const wchar_t* file_name, bool merge,
                                             bool reference) {
  m_documentPending = true;
  m_animationsMerged = false;
  // An open nested in another read, or an import, keeps the document as it is.
  if (m_openDocs.Top() == nullptr && !merge) NewDocumentSteps();
  m_openDocs.Push(file_name, merge, reference);
}

void CMarloEventWatcher::OnEndOpenDocument(COrvexDoc&, const wchar_t*, bool, bool) {
  ClearDocumentCaches();
  if (const CZVKQvOpenDocStackItem* item = m_openDocs.Top()) {
    if (!item->m_importing && item->m_flagOne) m_applyDeferredData = true;
    m_openDocs.Pop();
  }
  // The command that opened the file runs the step when it ends.
  if (InKnownCommand()) return;
  PostDocumentStep();
}

void CMarloEventWatcher::OnBeginSaveDocument(COrvexDoc&, const wchar_t*, bool) {
  // A save may draw the preview picture of the file: without decorations
  // and the previewed pose.
  CMarloCoreContext& context = CoreContext();
  CMarloDisplayConduit* main = context.DisplayConduitIfMade();
  CMarloPreviewDisplayConduit* preview = context.PreviewDisplayConduitIfMade();
  m_mainConduitWasOn = main != nullptr && main->IsEnabled();
  m_previewConduitWasOn = preview != nullptr && preview->IsEnabled();
  if (main != nullptr) main->Disable();
  if (preview != nullptr) preview->Disable();
}

void CMarloEventWatcher::OnEndSaveDocument(COrvexDoc&, const wchar_t*, bool) {
  CMarloCoreContext& context = CoreContext();
  if (m_mainConduitWasOn) context.DisplayConduit().Enable();
  if (m_previewConduitWasOn) context.PreviewDisplayConduit().Enable();
}

void CMarloEventWatcher::OnBeginCommand(const COrvexCommand& command, const COrvexCommandContext&) {
  m_commands.Push(const_cast<COrvexCommand&>(command).CommandGuid());
}

void CMarloEventWatcher::OnEndCommand(const COrvexCommand&, const COrvexCommandContext& context,
                                      int) {
  if (EndOfCommand()) return;
  RunPendingStep(context);
}

void CMarloEventWatcher::OnAddObject(COrvexDoc&, COrvexObject& object) {
  // Only an import or a reference keeps the ids (for the merge of its sets).
  m_openDocs.RecordAddedObject(&object);
}

void CMarloEventWatcher::UndoEvent(undo_event type, COrvexDoc&, unsigned int) {
  if (type != end_undo && type != end_redo) return;
  CoreContext().MarkEntityCacheDirty();
  CoreContext().EventMachine().OnDocumentChanged(false, true);
}

// ---- The core's message window

bool CMarloEventWatcher::OnMessage(UINT message, WPARAM, LPARAM, LRESULT& result) {
  if (message != CMarloMessageWnd::kDocumentStepMessage) return false;
  result = 0;
  if (!IsEnabled()) return true;
  if (EndOfCommand()) return true;
  COrvexDoc* active = OrvexApp().ActiveDoc();
  RunPendingStep(COrvexCommandContext(active));
  return true;
}

// ---- Queries

bool CMarloEventWatcher::HasNoProductData() const { return CoreContext().IsFreshDocument(); }

void CMarloEventWatcher::MarkProductDataPresent() { CoreContext().SetFreshDocument(false); }

bool CMarloEventWatcher::IsImportingDocument() const {
  const CZVKQvOpenDocStackItem* item = m_openDocs.Top();
  return item != nullptr && item->m_importing;
}

bool CMarloEventWatcher::IsReferencingDocument() const {
  const CZVKQvOpenDocStackItem* item = m_openDocs.Top();
  return item != nullptr && item->m_referencing;
}

void CMarloEventWatcher::SetProductDataRead() {
  if (CZVKQvOpenDocStackItem* item = m_openDocs.Top()) item->m_flagOne = true;
}

// ---- Reading

bool CMarloEventWatcher::ReadLegacyData(XG_BinaryArchive& archive, int chunkVersion) {
  return ReadLegacyDocumentData(m_legacyData, archive, chunkVersion);
}

bool CMarloEventWatcher::MergeImportedAnimations(COrvexDoc& doc, XG_BinaryArchive& archive) {
  const CZVKQvOpenDocStackItem* item = m_openDocs.Top();
  if (item == nullptr) return true;
  // Read first: a chunk that cannot be read merges nothing, and the
  // document's own animation is left as it was.
  bool read = false;
  Marlo2SDK::CMarloAnimations fileSets(archive, read);
  if (!read) return false;
  m_animationsMerged = true;
  // The file's product data become the document's, as any write of product
  // data does: without the core's chunk in the next save, the moved
  // animation would lose its set when the file is opened again.
  MarkProductDataPresent();
  CoreContext().SetSleeping(false);

  Marlo2SDK::CMarloAnimations documentSets;
  const GUID documentActive = documentSets.ActiveAnimation();
  const GUID fileActive = fileSets.ActiveAnimation();
  if (documentActive == fileActive) return true;

  fileSets.ResetAnimationEnumerator();
  GUID id;
  CZVKString name;
  while (fileSets.GetNextAnimation(id, name)) {
    if (id != fileActive) documentSets.AddAnimation(name.AsWide(), id);
  }

  for (int i = 0; i < item->m_addedIds.Count(); ++i) {
    const COrvexObject* object = doc.LookupObject(item->m_addedIds[i]);
    if (object == nullptr || object->IsDeleted()) continue;
    CMarloEntityUserData* data = CMarloEntityUserData::Cast(
        object->Attributes().GetUserData(CMarloEntityUserData::kUserDataId));
    if (data == nullptr) continue;
    const CZVK_XMLNode* node = data->FindAnimation(fileActive);
    // An object that has animation of the document's set already keeps the
    // file's under its own id rather than losing it.
    if (node == nullptr || data->FindAnimation(documentActive) != nullptr) continue;
    data->AddAnimation(documentActive, node);
    if (data->FindAnimation(documentActive) != nullptr) data->RemoveAnimation(fileActive);
  }
  return true;
}

void CMarloEventWatcher::DocumentStep(const COrvexCommandContext& context) {
  const bool apply = m_applyDeferredData;
  if (apply) {
    m_applyDeferredData = false;
    MarkProductDataPresent();
    CoreContext().SetSleeping(false);
    ConvertLegacyAnimationData(m_legacyData, kConvertAfterOpen);
    // The host replaces the document an open reads into, so the context of
    // the command that opened the file may name the closed one.
    COrvexDoc* doc = context.Document();
    if (doc == nullptr) doc = OrvexApp().ActiveDoc();
    if (doc != nullptr) {
      CoreContext().EventMachine().OnAddOrvexEntity(*doc, GUID(),
                                                    Marlo2SDK::CMarloEntity::Document);
    }
  }
  CoreContext().MarkEntityCacheDirty();
  CoreContext().EventMachine().OnDocumentChanged(m_animationsMerged, false);
  if (apply && OrvexApp().ActiveDoc() != nullptr) Marlo2SDK::CMarloDocument().RefreshScene();
}

// ---- Steps

void CMarloEventWatcher::NewDocumentSteps() {
  m_documentPending = true;
  ResetAnimationSetsOfNewDocument();
  ClearDocumentCaches();
  CoreContext().SetFreshDocument(true);
  CoreContext().SetSleeping(true);
}

void CMarloEventWatcher::ClearDocumentCaches() {
  ClearTransformCache();
  ClearViewportCache();
  ResetIkSolutionCache();
  PreviewState().count = 0;
}

bool CMarloEventWatcher::EndOfCommand() {
  m_commands.Pop();
  return InKnownCommand();
}

void CMarloEventWatcher::RunPendingStep(const COrvexCommandContext& context) {
  if (!m_documentPending) return;
  m_documentPending = false;
  DocumentStep(context);
  m_animationsMerged = false;
}

void CMarloEventWatcher::PostDocumentStep() {
  const CMarloMessageWnd* wnd = CoreContext().MessageWndIfMade();
  if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr) return;
  PostMessageW(wnd->GetSafeHwnd(), CMarloMessageWnd::kDocumentStepMessage, 0, 0);
}

bool CMarloEventWatcher::InKnownCommand() const {
  GUID newest;
  if (!m_commands.Newest(newest)) return false;
  return OrvexApp().CommandManager().LookupCommand(newest) != nullptr;
}
