#pragma once

// The base of every plug-in. Making one puts it on the plug-in manager's list
// of loaded plug-ins; destroying it takes it off. The document-data hooks let
// a plug-in keep a chunk of its own in the model file (and in undo snapshots).

#include <win32/OrvexExport.h>
#include <windows.h>

class COrvexDoc;
class COrvexFileReadOptions;
class COrvexFileWriteOptions;
class XG_BinaryArchive;

class ORVEX_EXPORT COrvexPlugIn {
 public:
  enum plugin_type : int {
    general_plugin = 0,
    utility_plugin = 1,
  };

  COrvexPlugIn();
  virtual ~COrvexPlugIn();
  COrvexPlugIn(const COrvexPlugIn&) = delete;
  COrvexPlugIn& operator=(const COrvexPlugIn&) = delete;

  virtual plugin_type PlugInType() const { return general_plugin; }
  virtual GUID PlugInID() const = 0;
  virtual const wchar_t* PlugInName() const = 0;
  virtual const wchar_t* PlugInVersion() const = 0;

  // Whether the plug-in has a chunk to write for the document; the default: no.
  virtual bool ShouldWriteDocumentData(const COrvexDoc& doc, const COrvexFileWriteOptions& options);
  // Writes the chunk's content; the host frames it with the plug-in's id and
  // version. The default writes nothing and answers false.
  virtual bool WriteDocumentData(const COrvexDoc& doc, XG_BinaryArchive& archive,
                                 const COrvexFileWriteOptions& options);
  // Reads what WriteDocumentData wrote. The default reads nothing and answers false.
  virtual bool ReadDocumentData(COrvexDoc& doc, XG_BinaryArchive& archive,
                                const COrvexFileReadOptions& options);
};
