#pragma once

// The least-squares core: minimises the residuals of a bounded problem
// (IMarloIKProblem) by selectively damped least squares. Each iteration
// takes a forward-difference Jacobian, its SVD, and a step per singular
// direction limited on its own (Buss and Kim, "Selectively damped least
// squares for inverse kinematics", 2005), the whole step limited to
// kMaxStep and the parameters clamped to their bounds. Step limits are in
// the parameters' units (degrees for the IK solver's rotations).
//
// Failures: a cancel from ReportProgress, the iteration limit, and a step
// that is not finite (NaN or infinite residuals) end the solve with false.
// A residual that is not finite is never within tolerance.

#include <vector>

#include "motion/IMarloIKProblem.h"
#include "motion/IkMatrix.h"

// The view of one problem the core works on, and the working storage of its
// solves. Counts and bounds are read when it is made (or reset); the
// storage is kept, so a setup reused for the next solve of a problem of the
// same size allocates nothing.
class IkLeastSquaresSetup {
 public:
  explicit IkLeastSquaresSetup(IMarloIKProblem& problem) { Reset(problem); }
  // Reads the counts and bounds of the problem again.
  void Reset(IMarloIKProblem& problem);

  IMarloIKProblem& Problem() const { return *m_problem; }
  int ParameterCount() const { return m_n; }
  int ResidualCount() const { return m_m; }
  const std::vector<double>& Lower() const { return m_lower; }
  const std::vector<double>& Upper() const { return m_upper; }

 private:
  friend bool SolveLeastSquares(IkLeastSquaresSetup& setup, double* parameters, double tolerance);

  IMarloIKProblem* m_problem = nullptr;
  int m_n = 0;
  int m_m = 0;
  std::vector<double> m_lower, m_upper;
  // Working storage of SolveLeastSquares.
  std::vector<double> m_x, m_residuals, m_atX, m_probe, m_c, m_step, m_direction;
  IkMatrix m_jacobian, m_u, m_s, m_v;
};

// The most any parameter changes in one iteration, per direction and in all.
constexpr double kIkMaxStep = 45.0;
// The forward-difference step of the Jacobian.
constexpr double kIkJacobianStep = 0.01;
// Singular values (and their direction's damping sums) at most this small
// are left out rather than divided by.
constexpr double kIkNegligible = 1e-20;

// The iteration limit of a problem with n parameters and m residuals:
// 3 max(n, m) + 10.
int LeastSquaresIterationLimit(int n, int m);

// Minimises from parameters[0 .. n) and leaves the last iterate there,
// converged or not (after the limit, the last update, which was never
// evaluated). True when every residual lies within [-tolerance, tolerance].
// The problem is left in the state of its last evaluation: on success the
// converged vector, otherwise the last Jacobian probe.
bool SolveLeastSquares(IkLeastSquaresSetup& setup, double* parameters, double tolerance);

// jacobian (m x n, row = residual, column = parameter) by forward
// differences of kIkJacobianStep at x: n + 1 evaluations, x first, then one
// probe per parameter; the problem stays at the last probe. residualsAtX
// receives the residuals at x and probe those of each probe (both m long);
// x is restored. An iteration of SolveLeastSquares thus costs n + 2
// evaluations: its test, then these.
void NumericalJacobian(IkLeastSquaresSetup& setup, double* x, double* residualsAtX,
                       double* probe, IkMatrix& jacobian);

// True when every one of the m residuals is finite and within
// [-tolerance, tolerance] (so always for m = 0).
bool ResidualsWithinTolerance(const IkLeastSquaresSetup& setup, const double* residuals,
                              double tolerance);
