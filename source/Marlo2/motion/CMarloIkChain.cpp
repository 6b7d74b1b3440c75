#include "motion/CMarloIkChain.h"

#include "motion/CMarloIKJoint.h"

CMarloIkChain::CMarloIkChain(CMarloIKJoint* root, int number) : m_root(root), m_number(number) {}

CMarloIkChain::~CMarloIkChain() {
  m_goals.Empty();
  delete m_root;
  m_root = nullptr;
}

Marlo2SDK::IMarloIkJoint* CMarloIkChain::RootJoint() const { return m_root; }

void* CMarloIkChain::EVF(const wchar_t* functionName, void* data) {
  (void)functionName;
  (void)data;
  return nullptr;
}
