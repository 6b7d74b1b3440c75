#pragma once

// A bounded nonlinear least-squares problem as the least-squares core sees
// it: n parameters with bounds, m residuals of a parameter vector, and a
// progress hook that may cancel. The IK solver is the one implementation;
// tests give pure functions.
//
// Both counts must stay fixed while a solve runs: the core reads them once.

class IMarloIKProblem {
 public:
  // n.
  virtual int ParameterCount() = 0;
  // m.
  virtual int ResidualCount() = 0;
  // residuals[0 .. m) of the n parameters. The problem may keep the vector
  // as its current state (the IK solver writes it into the joints).
  virtual void EvaluateResiduals(const double* parameters, double* residuals) = 0;
  // lower[0 .. n) and upper[0 .. n); an unbounded parameter has minus and
  // plus the largest finite double.
  virtual void ParameterBounds(double* lower, double* upper) = 0;
  // Called at the start of every iteration (from 0) with the iteration
  // limit; false cancels the solve.
  virtual bool ReportProgress(int iteration, int limit) = 0;
  virtual ~IMarloIKProblem() {}
};
