#pragma once

// The documents the host is reading at the moment. The host can open, import
// or reference a model file while another one is still being read, so the
// host event watcher pushes an item when a read begins, pops it when the read
// ends, and meanwhile records on the top item the objects an import or a
// reference adds.

#include <XG_SimpleArray.h>
#include <XG_UUID.h>

#include "CZVKString.h"

class COrvexObject;

struct UuidPair {
  XG_UUID first;
  XG_UUID second;
};

// One document being read. Fields are reached directly by the watcher.
class CZVKQvOpenDocStackItem {
 public:
  CZVKQvOpenDocStackItem(const wchar_t* name, bool importing, bool referencing);
  CZVKQvOpenDocStackItem(const CZVKQvOpenDocStackItem&) = delete;
  CZVKQvOpenDocStackItem& operator=(const CZVKQvOpenDocStackItem&) = delete;

  // Appends the object's id (that of its attributes) to m_addedIds when the
  // document is imported or referenced; a plain open records nothing, and
  // neither does a null object.
  void RecordAddedObject(const COrvexObject* object);

  CZVKString m_name;                    // file name of the document being read
  XG_SimpleArray<XG_UUID> m_addedIds;   // objects added by an import or a reference
  XG_SimpleArray<XG_UUID> m_moreIds;    // kept with the item; nothing fills it yet
  XG_SimpleArray<UuidPair> m_idPairs;   // kept with the item; nothing fills it yet
  bool m_flagOne = false;               // the core's watcher sets it once the item's product data was read
  bool m_importing = false;             // read into the open document
  bool m_referencing = false;           // read as a reference
  bool m_flagFour = false;              // kept with the item; nothing sets it yet
};

class CZVKQvOpenDocStack {
 public:
  CZVKQvOpenDocStack() = default;
  CZVKQvOpenDocStack(const CZVKQvOpenDocStack&) = delete;
  CZVKQvOpenDocStack& operator=(const CZVKQvOpenDocStack&) = delete;
  // Deletes the items still on the stack: the stack owns them.
  virtual ~CZVKQvOpenDocStack();

  // A new item with empty lists and the other flags false goes on top.
  void Push(const wchar_t* fileName, bool importing, bool referencing);
  // Deletes the top item; false, and nothing changed, when the stack is empty.
  bool Pop();

  // The top item; null when the stack is empty.
  CZVKQvOpenDocStackItem* Top() const;
  // Records the object on the top item (see the item's RecordAddedObject);
  // nothing when the stack is empty.
  void RecordAddedObject(const COrvexObject* object);

  // Owned items; the last element is the top.
  XG_SimpleArray<CZVKQvOpenDocStackItem*> m_items;
};
