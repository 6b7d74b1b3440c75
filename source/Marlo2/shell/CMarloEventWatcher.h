#pragma once

// Follows the life of the host's documents (new, open, import, save, close),
// of its commands and of undo, and turns them into the core's own state:
// caches are emptied, the core sleeps for a new document and wakes for a file
// that carries product data, old-format data is converted once an open has
// finished, imported animation sets are merged, and document-level events go
// out through the event machine.
//
// The host reports the end of an open while the opening command may still be
// running, so the last part of an open, the document step, is deferred: it
// runs at the end of the outermost running command that the host knows, or,
// when no command runs, when the watcher's own posted message 40344 comes
// back through the core's message window.
//
// Document pending: set while a document is being created, opened or closed,
// cleared by the document step and at host start. While set, the event
// machine drops add, delete, rename, selection and active-set events.
//
// No product data: the active document has not (yet) received any product
// data, so the plug-in writes no chunk into its model file. Kept in the core
// context (the model's wrappers clear it on every change of product data,
// below the shell's floor); this watcher sets it for every new document and
// clears it when an open read product data.

#include <COrvexCommandContext.h>
#include <COrvexEventWatcher.h>
#include <windows.h>

#include "CZVKQvOpenDocStack.h"
#include "shell/CMarloCommandStack.h"
#include "shell/CMarloMessageWnd.h"

class CPyxoDocumentData;
class XG_BinaryArchive;

class CMarloEventWatcher : public COrvexEventWatcher, public CMarloMessageWndClient {
 public:
  // The conversion flags: all steps after an open, the conversion proper for
  // an import.
  static constexpr unsigned int kConvertAfterOpen = 65535;
  static constexpr unsigned int kConvertImport = 1;

  // Sets no-product-data and joins the core's message window. Neither
  // registers nor enables the watcher: core initialisation does both.
  CMarloEventWatcher();
  // Frees old-format data still held.
  ~CMarloEventWatcher() override;

  // ---- Host events
  // Also runs the plug-in's registration clean-up after a version switch.
  void OnInitOrvex(COrvexApp& app) override;
  // Deletes the view event watcher through the context.
  void OnCloseOrvex(COrvexApp& app) override;
  void OnCloseDocument(COrvexDoc& doc) override;
  void OnNewDocument(COrvexDoc& doc) override;
  void OnBeginOpenDocument(COrvexDoc& doc, const wchar_t* file_name, bool merge,
                           bool reference) override;
  void OnEndOpenDocument(COrvexDoc& doc, const wchar_t* file_name, bool merge,
                         bool reference) override;
  // The display conduits are off while a save runs (see the source).
  void OnBeginSaveDocument(COrvexDoc& doc, const wchar_t* file_name, bool export_selected) override;
  void OnEndSaveDocument(COrvexDoc& doc, const wchar_t* file_name, bool export_selected) override;
  void OnBeginCommand(const COrvexCommand& command, const COrvexCommandContext& context) override;
  void OnEndCommand(const COrvexCommand& command, const COrvexCommandContext& context,
                    int result) override;
  void OnAddObject(COrvexDoc& doc, COrvexObject& object) override;
  // Only the ends of an undo and of a redo (kinds 4 and 6) count.
  void UndoEvent(undo_event type, COrvexDoc& doc, unsigned int undo_record_sn) override;

  // ---- The core's message window
  // Takes the document step's message (40344, result 0) only. While the
  // watcher is switched on, the message ends the newest command the
  // watcher knows of, as a command's end does, and then runs a pending
  // document step for the active document.
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  // ---- Queries
  bool IsDocumentPending() const { return m_documentPending; }
  // The host commands running that the watcher saw begin, newest last. The
  // host calls watchers in registration order and the entity event watcher
  // is registered first, so at an end-command event it may still hold the
  // command now ending.
  const CMarloCommandStack& CommandStack() const { return m_commands; }
  bool HasNoProductData() const;
  // Called with waking the core after every change of product data.
  void MarkProductDataPresent();
  // The flags of the document being read (the open stack's top item); false
  // when none is.
  bool IsImportingDocument() const;
  bool IsReferencingDocument() const;
  // The chunk reader read the product data of the document being read;
  // nothing when none is.
  void SetProductDataRead();

  // ---- Reading
  // Replaces the held old-format data by the archive's (chunk version 25 or
  // less), for conversion once the open has finished. On failure the holder
  // is left empty; false.
  bool ReadLegacyData(XG_BinaryArchive& archive, int chunkVersion);
  // Whether old-format data are held for the document step.
  bool HoldsLegacyData() const { return m_legacyData != nullptr; }
  // Merges the animation sets of an imported or referenced file (a
  // current-format chunk, read from the archive) under the open document's
  // active set: the file's other sets are added, and the added objects'
  // animation of the file's active set moves to the document's. The
  // document then holds product data and the core wakes. True when merged,
  // and when no document is being read (nothing to merge into). False when
  // the chunk cannot be read whole (cut short, damaged, of a newer format):
  // nothing is merged and the document's animation stays as it was.
  [[nodiscard]] bool MergeImportedAnimations(COrvexDoc& doc, XG_BinaryArchive& archive);

  // The last part of an open, run with the context of the command that ended
  // (or of the active document): applies product data read by an open
  // (wakes the core, converts old-format data, raises OnAddOrvexEntity for
  // the document), marks the entity cache dirty, raises OnDocumentChanged
  // (animations merged, false) and, when data were applied, refreshes the
  // scene.
  void DocumentStep(const COrvexCommandContext& context);

 private:
  void NewDocumentSteps();
  // Empties the caches a document change leaves stale.
  void ClearDocumentCaches();
  // Takes the newest command off the stack; true when another known host
  // command still runs (its end runs the document step).
  bool EndOfCommand();
  // When a document is pending: clears it, runs the step and clears
  // animations merged.
  void RunPendingStep(const COrvexCommandContext& context);
  // The newest command of the stack is one the host knows.
  bool InKnownCommand() const;
  // Posts the document step's message to the core's message window; lost
  // when the window could not be made (the next command's end then runs the
  // step).
  void PostDocumentStep();

  // Old keyframe-engine data read at open, empty between opens.
  CPyxoDocumentData* m_legacyData = nullptr;
  CZVKQvOpenDocStack m_openDocs;
  bool m_documentPending = false;
  bool m_animationsMerged = false;
  bool m_applyDeferredData = false;
  bool m_mainConduitWasOn = false;
  bool m_previewConduitWasOn = false;
  CMarloCommandStack m_commands;
};
