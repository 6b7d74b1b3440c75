#pragma once

// Brackets code that replaces a host thing in the document: pending changes
// are written first, and afterwards the wrapper follows the replaced thing
// and its bindings forget the nodes of the old one.

#include "IZVKQvWrapper.h"

class CMarloWrapperCommitScope {
 public:
  explicit CMarloWrapperCommitScope(IWrapperBase& wrapper) : m_wrapper(wrapper) {
    m_wrapper.Commit();
  }
  ~CMarloWrapperCommitScope() {
    m_wrapper.Rebind();
    m_wrapper.OnBeforeModification();
  }
  CMarloWrapperCommitScope(const CMarloWrapperCommitScope&) = delete;
  CMarloWrapperCommitScope& operator=(const CMarloWrapperCommitScope&) = delete;

 private:
  IWrapperBase& m_wrapper;
};
