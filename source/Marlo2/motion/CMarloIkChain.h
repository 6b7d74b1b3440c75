#pragma once

// One IK chain: the tree of joints below a root, and the goals of its joints
// in pre-order (root first, then each child before its own children). The
// chain owns its root and so the whole tree; the goals belong to their
// joints.

#include <XG_SimpleArray.h>

#include <memory>

#include "CMarloSdkBase.h"
#include "IMarloIkChain.h"

class CMarloIKGoal;
class CMarloIKJoint;
class CMarloIKSolverWorkspace;

class CMarloIkChain : public Marlo2SDK::CMarloSdkBase, public Marlo2SDK::IMarloIkChain {
 public:
  // Takes ownership of the root. number is the chain's index in the chain
  // list when it was made.
  CMarloIkChain(CMarloIKJoint* root, int number);
  ~CMarloIkChain() override;
  CMarloIkChain(const CMarloIkChain&) = delete;
  CMarloIkChain& operator=(const CMarloIkChain&) = delete;

  // ---- IMarloIkChain -------------------------------------------------------
  Marlo2SDK::IMarloIkJoint* RootJoint() const override;
  // Answers null.
  void* EVF(const wchar_t* functionName, void* data) override;

  CMarloIKJoint* Root() const { return m_root; }
  // The number the chain's solutions and dependencies are registered under.
  int Number() const { return m_number; }

  // ---- Goals in pre-order --------------------------------------------------
  int GoalCount() const { return m_goals.Count(); }
  // 0 <= i < GoalCount().
  CMarloIKGoal* Goal(int i) const { return m_goals[i]; }
  void AppendGoal(CMarloIKGoal* goal) { m_goals.Append(goal); }
  void ClearGoals() { m_goals.Empty(); }

  // ---- The solves' working storage -----------------------------------------
  // The storage the chain's solves reuse (see CMarloIKSolverWorkspace); a new
  // one when a solver holds the chain's own or none was made yet.
  std::unique_ptr<CMarloIKSolverWorkspace> TakeSolverWorkspace();
  // Keeps the storage for the next solve.
  void ReturnSolverWorkspace(std::unique_ptr<CMarloIKSolverWorkspace> workspace);

 private:
  CMarloIKJoint* m_root;
  XG_SimpleArray<CMarloIKGoal*> m_goals;
  int m_number;
  std::unique_ptr<CMarloIKSolverWorkspace> m_solverWorkspace;
};
