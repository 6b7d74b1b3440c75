#pragma once

// Where the live document data of type T is: the document-data wrapper reads
// and restores it through a location, so that the same wrapper serves the
// core's own live data and a private copy.

class COrvexDoc;

template <class T>
class CZVKQvDocumentDataLocation {
 public:
  virtual ~CZVKQvDocumentDataLocation() = default;

  // The live data.
  virtual T* Data() = 0;
  // Given an undo of the document data with the live data and the saved
  // data; true when the location restored them itself.
  virtual bool CustomUndo(COrvexDoc& doc, unsigned int undoRecord, T& live, T& saved) = 0;
  // Told after an undo of the document data has run.
  virtual void AfterUndo() = 0;
};
