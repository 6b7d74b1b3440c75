#pragma once

// The document's block-definition table.

#include <XG_SimpleArray.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "COrvexInstanceDefinition.h"

class COrvexDoc;

class ORVEX_EXPORT COrvexInstanceDefinitionTable {
 public:
  explicit COrvexInstanceDefinitionTable(COrvexDoc& document);
  ~COrvexInstanceDefinitionTable();
  COrvexInstanceDefinitionTable(const COrvexInstanceDefinitionTable&) = delete;
  COrvexInstanceDefinitionTable& operator=(const COrvexInstanceDefinitionTable&) = delete;

  COrvexDoc& Document() const { return m_document; }

  // Deleted definitions included.
  int InstanceDefinitionCount() const { return static_cast<int>(m_definitions.size()); }
  // Null outside the range.
  const COrvexInstanceDefinition* operator[](int index) const;

  // Index of the definition, or -1.
  int FindInstanceDefinition(const GUID& id, bool ignore_deleted = true) const;
  int FindInstanceDefinition(const wchar_t* name, bool ignore_deleted = true) const;

  // A new definition holding copies (with all their user data) of the given
  // objects; the caller keeps what it passed. A nil or used id gets a new one.
  // Returns the index, or -1 for an empty or used name.
  int AddInstanceDefinition(const GUID& id, const wchar_t* name,
                            const XG_SimpleArray<const COrvexObject*>& objects);
  // Replaces the members by copies of the given objects (they may be members
  // of the definition itself); the caller keeps what it passed.
  bool ModifyInstanceDefinitionGeometry(int index,
                                        const XG_SimpleArray<const COrvexObject*>& objects,
                                        bool quiet = false);
  // Fails while instances of the definition exist.
  bool DeleteInstanceDefinition(int index, bool quiet = false);

 private:
  friend class COrvexDocUndo;
  COrvexDoc& m_document;
  std::vector<std::unique_ptr<COrvexInstanceDefinition>> m_definitions;
};
