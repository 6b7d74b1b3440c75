#pragma once

// A custom undo event: a plug-in's own step kept in an undo record. Undo runs
// it; while it runs, events it adds (COrvexDoc::AddCustomUndoEvent) go to the
// redo record, and on redo those run in turn.

#include <afx.h>
#include <win32/OrvexExport.h>

class COrvexDoc;

class ORVEX_EXPORT COrvexUndoEventHandler {
 public:
  COrvexUndoEventHandler();
  virtual ~COrvexUndoEventHandler();
  COrvexUndoEventHandler(const COrvexUndoEventHandler&) = delete;
  COrvexUndoEventHandler& operator=(const COrvexUndoEventHandler&) = delete;

  virtual void Undo(COrvexDoc& doc, unsigned int undo_record_sn) = 0;
  virtual CString Description() const { return m_description; }
  void SetDescription(const wchar_t* description) { m_description = description; }

 private:
  CString m_description;
};
