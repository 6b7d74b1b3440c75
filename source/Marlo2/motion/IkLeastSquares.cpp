#include "motion/IkLeastSquares.h"

#include <algorithm>
#include <cmath>

void IkLeastSquaresSetup::Reset(IMarloIKProblem& problem) {
  m_problem = &problem;
  m_n = std::max(0, problem.ParameterCount());
  m_m = std::max(0, problem.ResidualCount());
  m_lower.resize(m_n);
  m_upper.resize(m_n);
  if (m_n > 0) problem.ParameterBounds(m_lower.data(), m_upper.data());
}

int LeastSquaresIterationLimit(int n, int m) { return 3 * std::max(n, m) + 10; }

bool ResidualsWithinTolerance(const IkLeastSquaresSetup& setup, const double* residuals,
                              double tolerance) {
  for (int i = 0; i < setup.ResidualCount(); ++i) {
    // Written so that NaN fails: it compares false both ways.
    if (!(residuals[i] >= -tolerance && residuals[i] <= tolerance)) return false;
  }
  return true;
}

void NumericalJacobian(IkLeastSquaresSetup& setup, double* x, double* residualsAtX,
                       double* probe, IkMatrix& jacobian) {
  const int n = setup.ParameterCount();
  const int m = setup.ResidualCount();
  IMarloIKProblem& problem = setup.Problem();
  jacobian.Create(m, n);
  // The base of the differences is evaluated here, not taken from the
  // caller: a problem whose state follows its evaluations (a chain posed at
  // each call) is posed at x again before the probes.
  problem.EvaluateResiduals(x, residualsAtX);
  for (int p = 0; p < n; ++p) {
    const double saved = x[p];
    x[p] = saved + kIkJacobianStep;
    problem.EvaluateResiduals(x, probe);
    for (int r = 0; r < m; ++r) jacobian.At(r, p) = (probe[r] - residualsAtX[r]) / kIkJacobianStep;
    x[p] = saved;
  }
}

namespace {

// Adds the step of singular direction k to the total step; a direction
// whose singular value is negligible adds nothing.
void AddDirectionStep(const IkMatrix& jacobian, const IkMatrix& u, const IkMatrix& s,
                      const IkMatrix& v, double c, int k, double* direction, double* step) {
  const int m = jacobian.Rows();
  const int n = jacobian.Columns();
  if (k >= s.Rows() || k >= s.Columns()) return;
  const double sk = s.At(k, k);
  if (!(std::fabs(sk) > kIkNegligible)) return;
  // gamma_k = kIkMaxStep min(1, N_k / M_k): how far the direction may
  // move the residuals against how far its unit step moves them.
  double uSum = 0.0;
  for (int i = 0; i < m; ++i) uSum += std::fabs(u.At(i, k));
  double moved = 0.0;
  for (int p = 0; p < n; ++p) {
    const double vpk = std::fabs(v.At(p, k));
    if (vpk == 0.0) continue;
    double column = 0.0;
    for (int l = 0; l < m; ++l) column += std::fabs(jacobian.At(l, p));
    moved += vpk * column;
  }
  moved /= sk;
  const double limit = moved > kIkNegligible ? kIkMaxStep * std::min(1.0, uSum / moved) : kIkMaxStep;
  double largest = 0.0;
  for (int p = 0; p < n; ++p) {
    direction[p] = v.At(p, k) * c / sk;
    largest = std::max(largest, std::fabs(direction[p]));
  }
  const double scale = largest > limit ? limit / largest : 1.0;
  for (int p = 0; p < n; ++p) step[p] += direction[p] * scale;
}

}  // namespace

bool SolveLeastSquares(IkLeastSquaresSetup& setup, double* parameters, double tolerance) {
  const int n = setup.m_n;
  const int m = setup.m_m;
  IMarloIKProblem& problem = *setup.m_problem;
  const int limit = LeastSquaresIterationLimit(n, m);

  std::vector<double>& x = setup.m_x;
  std::vector<double>& r = setup.m_residuals;
  std::vector<double>& step = setup.m_step;
  std::vector<double>& c = setup.m_c;
  x.assign(parameters, parameters + n);
  r.resize(m);
  setup.m_atX.resize(m);
  setup.m_probe.resize(m);
  c.resize(m);
  step.resize(n);
  setup.m_direction.resize(n);

  bool converged = false;
  for (int iteration = 0;;) {
    if (!problem.ReportProgress(iteration, limit)) break;
    problem.EvaluateResiduals(x.data(), r.data());
    if (ResidualsWithinTolerance(setup, r.data(), tolerance)) {
      converged = true;
      break;
    }
    NumericalJacobian(setup, x.data(), setup.m_atX.data(), setup.m_probe.data(),
                      setup.m_jacobian);
    IkMatrix::Svd(setup.m_jacobian, setup.m_u, setup.m_s, setup.m_v);
    for (int k = 0; k < m; ++k) {
      double sum = 0.0;
      for (int i = 0; i < m; ++i) sum += setup.m_u.At(i, k) * r[i];
      c[k] = sum;
    }
    std::fill(step.begin(), step.end(), 0.0);
    for (int k = 0; k < m; ++k) {
      AddDirectionStep(setup.m_jacobian, setup.m_u, setup.m_s, setup.m_v, c[k], k,
                       setup.m_direction.data(), step.data());
    }
    double largest = 0.0;
    bool finite = true;
    for (int p = 0; p < n; ++p) {
      if (!std::isfinite(step[p])) finite = false;
      largest = std::max(largest, std::fabs(step[p]));
    }
    // A step from residuals that are not finite leads nowhere: the
    // parameters stay as they are.
    if (!finite) break;
    const double scale = largest > kIkMaxStep ? kIkMaxStep / largest : 1.0;
    for (int p = 0; p < n; ++p) {
      double value = x[p] - step[p] * scale;
      if (value < setup.m_lower[p]) value = setup.m_lower[p];
      if (value > setup.m_upper[p]) value = setup.m_upper[p];
      x[p] = value;
    }
    if (++iteration >= limit) break;
  }
  std::copy(x.begin(), x.end(), parameters);
  return converged;
}
