/*
 * Tracks nested document reads as a stack of heap items, so that added objects are noted for the
 * innermost read and not for the one around it. Push allocates an item; Pop or the destructor
 * deletes it, which ends any pointer obtained from Top.
 */
#include "CZVKQvOpenDocStack.h"

#include <COrvexObject.h>

CZVKQvOpenDocStackItem::CZVKQvOpenDocStackItem(const wchar_t* name, bool importing,
                                               bool referencing)
    : m_name(name), m_importing(importing), m_referencing(referencing) {}

void CZVKQvOpenDocStackItem::RecordAddedObject(const COrvexObject* object) {
  if (object == nullptr || !(m_importing || m_referencing)) return;
  m_addedIds.Append(object->Attributes().ObjectId());
}

CZVKQvOpenDocStack::~CZVKQvOpenDocStack() {
  for (int i = 0; i < m_items.Count(); ++i) delete m_items[i];
}

void CZVKQvOpenDocStack::Push(const wchar_t* fileName, bool importing, bool referencing) {
  m_items.Append(new CZVKQvOpenDocStackItem(fileName, importing, referencing));
}

CZVKQvOpenDocStackItem* CZVKQvOpenDocStack::Top() const {
  // Last gives the address of the slot, not the item, hence the second dereference.
  CZVKQvOpenDocStackItem* const* top = m_items.Last();
  return top != nullptr ? *top : nullptr;
}

void CZVKQvOpenDocStack::RecordAddedObject(const COrvexObject* object) {
  if (CZVKQvOpenDocStackItem* top = Top()) top->RecordAddedObject(object);
}

bool CZVKQvOpenDocStack::Pop() {
  CZVKQvOpenDocStackItem** top = m_items.Last();
  if (top == nullptr) return false;
  // The array holds plain pointers, so the item is deleted before its slot is removed.
  delete *top;
  m_items.Remove(m_items.Count() - 1);
  return true;
}
