/*
 * Works the stack at the vector's back, testing for empty first because pop_back and back are
 * undefined there.
 */
#include "shell/CMarloCommandStack.h"

bool CMarloCommandStack::Pop() {
  if (m_ids.empty()) return false;
  m_ids.pop_back();
  return true;
}

bool CMarloCommandStack::Newest(GUID& id) const {
  if (m_ids.empty()) return false;
  id = m_ids.back();
  return true;
}
