/*
 * Ties a joint tree's lifetime to its chain and lends out one reusable solver workspace, moved to
 * the taker and back, so overlapping takers never share one.
 */
#include "motion/CMarloIkChain.h"

#include "motion/CMarloIKJoint.h"
#include "motion/CMarloIKSolverWorkspace.h"

CMarloIkChain::CMarloIkChain(CMarloIKJoint* root, int number) : m_root(root), m_number(number) {}

CMarloIkChain::~CMarloIkChain() {
  // Its targets may hold duplicates; the joints go after it.
  m_solverWorkspace.reset();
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

std::unique_ptr<CMarloIKSolverWorkspace> CMarloIkChain::TakeSolverWorkspace() {
  if (m_solverWorkspace) return std::move(m_solverWorkspace);
  return std::make_unique<CMarloIKSolverWorkspace>();
}

void CMarloIkChain::ReturnSolverWorkspace(std::unique_ptr<CMarloIKSolverWorkspace> workspace) {
  // When two workspaces are out, the first returned is kept; the later one is destroyed with the
  // parameter.
  if (!m_solverWorkspace) m_solverWorkspace = std::move(workspace);
}
