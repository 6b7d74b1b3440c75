/*
 * Checks a small matrix class with its singular value decomposition, and an iterative
 * least-squares solver that uses numerical slopes. The solver is driven through a fake problem
 * that computes residuals from a lambda and logs each vector it is asked about and each progress
 * report. The expected course of an iteration is report, residual test, Jacobian by probing,
 * limited step, clamp to the bounds. Several tests compare the log entry by entry, so an extra or
 * reordered evaluation in the solver fails them even when the result is right.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "motion/IkLeastSquares.h"
#include "motion/IkMatrix.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The largest finite double, used with either sign where a parameter has no bound. Being finite,
// it can be compared and clamped against like an ordinary bound.
constexpr double kUnbounded = 1.7976931348623157e308;
// Products of a few well-scaled entries lose a few ulps each.
constexpr double kProductTolerance = 1e-9;

// A pure-function problem that records what the core asks of it.
class FunctionProblem : public IMarloIKProblem {
 public:
  using Residuals = std::function<void(const double* x, double* r)>;
  // The bounds start wide open. A test that needs tighter ones changes lower or upper before it
  // calls the solver.
  FunctionProblem(int n, int m, Residuals residuals)
      : lower(n, -kUnbounded), upper(n, kUnbounded), m_n(n), m_m(m),
        m_residuals(std::move(residuals)) {}

  int ParameterCount() override { return m_n; }
  int ResidualCount() override { return m_m; }
  // Stores a copy of the vector before computing, so later changes to the caller's array do not
  // alter the log. Calls made by a test itself are logged as well and have to be allowed for when
  // counting from the end.
  void EvaluateResiduals(const double* x, double* r) override {
    evaluated.emplace_back(x, x + m_n);
    m_residuals(x, r);
  }
  void ParameterBounds(double* low, double* high) override {
    for (int p = 0; p < m_n; ++p) {
      low[p] = lower[p];
      high[p] = upper[p];
    }
  }
  // Returning false asks the solver to stop. Iterations count from 0, so cancelAt = 1 lets exactly
  // one full iteration run.
  bool ReportProgress(int iteration, int limit) override {
    reports.push_back(iteration);
    lastLimit = limit;
    return iteration != cancelAt;
  }

  std::vector<double> lower, upper;
  std::vector<std::vector<double>> evaluated;
  std::vector<int> reports;
  int lastLimit = -1;
  // With -1 no iteration number matches, so the solver is not cancelled.
  int cancelAt = -1;

 private:
  int m_n, m_m;
  Residuals m_residuals;
};

// r = A x - b for a row-major m x n matrix A.
FunctionProblem::Residuals Linear(std::vector<double> a, std::vector<double> b) {
  return [a, b](const double* x, double* r) {
    const std::size_t m = b.size();
    const std::size_t n = a.size() / m;
    for (std::size_t i = 0; i < m; ++i) {
      r[i] = -b[i];
      for (std::size_t p = 0; p < n; ++p) r[i] += a[i * n + p] * x[p];
    }
  };
}

// Compares the dot products of the first count columns with the identity matrix. With a count of 0
// it checks nothing, which is what the zero matrix needs.
void ExpectOrthonormalColumns(const IkMatrix& m, int count) {
  for (int i = 0; i < count; ++i) {
    for (int j = 0; j < count; ++j) {
      double dot = 0.0;
      for (int r = 0; r < m.Rows(); ++r) dot += m.At(r, i) * m.At(r, j);
      EXPECT_NEAR(i == j ? 1.0 : 0.0, dot, kProductTolerance) << "columns " << i << ", " << j;
    }
  }
}

// The factors are full size: a 4 x 2 matrix gives a 4 x 4 U, a 4 x 2 S and a 2 x 2 V. Singular
// values are lengths, so the diagonal entry -2 comes out as 2 with its sign moved into a factor,
// and the row (3, 0, 4) gives 5.
TEST(IkMatrix, SvdRebuildsTheMatrixFromOrthonormalFactors) {
  const struct {
    const char* name;
    int rows, columns;
    std::vector<double> values;
    std::vector<double> singular;  // expected, largest first
  } cases[] = {
      {"diagonal with a negative entry", 3, 3, {3, 0, 0, 0, -2, 0, 0, 0, 1}, {3, 2, 1}},
      {"general square", 3, 3, {2, -1, 0.5, 4, 3, -2, -1, 0.25, 6}, {}},
      {"tall", 4, 2, {1, 2, 3, 4, 5, 6, 7, 8}, {}},
      {"wide, by the transpose", 2, 4, {1, -2, 0.5, 3, 4, 1, -1, 2}, {}},
      {"one row", 1, 3, {3, 0, 4}, {5}},
      {"rank one", 3, 3, {1, 2, 3, 2, 4, 6, -1, -2, -3}, {}},
      {"zero", 2, 2, {0, 0, 0, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const IkMatrix a(c.rows, c.columns, c.values.data());
    IkMatrix u, s, v;
    ASSERT_TRUE(IkMatrix::Svd(a, u, s, v));
    ASSERT_EQ(c.rows, u.Rows());
    ASSERT_EQ(c.rows, u.Columns());
    ASSERT_EQ(c.rows, s.Rows());
    ASSERT_EQ(c.columns, s.Columns());
    ASSERT_EQ(c.columns, v.Rows());
    ASSERT_EQ(c.columns, v.Columns());

    // U S V^T = A.
    IkMatrix us, vt, usvt;
    // S has the shape of the input, so it fits between U and the transposed V without padding, for
    // tall and wide matrices alike.
    IkMatrix::Multiply(u, s, us);
    v.Transpose(vt);
    IkMatrix::Multiply(us, vt, usvt);
    for (int r = 0; r < c.rows; ++r) {
      for (int col = 0; col < c.columns; ++col) {
        EXPECT_NEAR(a.At(r, col), usvt.At(r, col), kProductTolerance) << r << ", " << col;
      }
    }
    // Singular values on the diagonal only, non-negative, largest first.
    const int diagonal = std::min(c.rows, c.columns);
    int rank = 0;
    for (int r = 0; r < c.rows; ++r) {
      for (int col = 0; col < c.columns; ++col) {
        if (r != col) {
          // Exact zero is required off the diagonal, not merely a small value.
          EXPECT_EQ(0.0, s.At(r, col));
        }
      }
    }
    for (int k = 0; k < diagonal; ++k) {
      EXPECT_GE(s.At(k, k), 0.0);
      if (k > 0) {
        EXPECT_GE(s.At(k - 1, k - 1), s.At(k, k));
      }
      // Counts the values that are clearly above rounding noise. The rank-one case has a single
      // one, about 9.17 (the root of 14 times 6), so only the first columns of U and V are checked
      // there.
      if (s.At(k, k) > 1e-9) ++rank;
      // An empty list means the case has no values worked out by hand; it is still held to the
      // order, the sign and the rebuilt product.
      if (!c.singular.empty()) {
        EXPECT_NEAR(c.singular[k], s.At(k, k), kProductTolerance);
      }
    }
    // The factors' columns of the non-zero singular values are orthonormal.
    ExpectOrthonormalColumns(u, rank);
    ExpectOrthonormalColumns(v, rank);
  }
}

// Transposing A = U S V^T gives V S^T U^T, so U and V trade places. The comparisons are exact,
// which holds only if both calls go through the same arithmetic; a separate algorithm for wide
// matrices would differ in the last digits.
TEST(IkMatrix, SvdOfAWideMatrixIsTheTransposedSvdOfItsTranspose) {
  const double values[] = {1, -2, 0.5, 3, 4, 1, -1, 2};
  const IkMatrix wide(2, 4, values);
  IkMatrix tall;
  wide.Transpose(tall);
  IkMatrix u, s, v, tu, ts, tv;
  IkMatrix::Svd(wide, u, s, v);
  IkMatrix::Svd(tall, tu, ts, tv);
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 2; ++c) EXPECT_EQ(tv.At(r, c), u.At(r, c));
  }
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(tu.At(r, c), v.At(r, c));
  }
  for (int k = 0; k < 2; ++k) EXPECT_EQ(ts.At(k, k), s.At(k, k));
}

TEST(IkMatrix, CreateReusesItsStorageAndIdentityFillsTheShorterDiagonal) {
  IkMatrix m(3, 4);
  const double* storage = m.Data();
  // 2 x 5 needs 10 entries and the 3 x 4 block already has 12, so the same pointer has to come
  // back.
  m.Create(2, 5);
  EXPECT_EQ(storage, m.Data());
  // Must write the zeros too, because reused storage may still hold earlier values. A 2 x 5 matrix
  // gets ones at (0, 0) and (1, 1) alone.
  m.SetIdentity();
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 5; ++c) EXPECT_EQ(r == c ? 1.0 : 0.0, m.At(r, c));
  }
  m.Free();
  EXPECT_EQ(0, m.Rows());
  EXPECT_EQ(0, m.Columns());
}

TEST(SolveLeastSquares, ReachesTheSolutionOfALinearAndANonlinearProblem) {
  FunctionProblem linear(2, 2, Linear({2, 1, 1, 3}, {5, 10}));
  // A planar two-link arm, links 1 and 1, angles in degrees: its tip at
  // (1, 1) needs the elbow at 90 degrees.
  FunctionProblem arm(2, 2, [](const double* x, double* r) {
    // The second angle is measured from the first link, so the second link points along the sum of
    // both.
    const double a = x[0] * M_PI / 180.0, b = (x[0] + x[1]) * M_PI / 180.0;
    r[0] = std::cos(a) + std::cos(b) - 1.0;
    r[1] = std::sin(a) + std::sin(b) - 1.0;
  });
  const struct {
    const char* name;
    FunctionProblem* problem;
    std::vector<double> start;
  } cases[] = {{"linear", &linear, {0, 0}}, {"arm", &arm, {10, 30}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IkLeastSquaresSetup setup(*c.problem);
    std::vector<double> x = c.start;
    ASSERT_TRUE(SolveLeastSquares(setup, x.data(), 1e-6));
    double r[2];
    // Residuals are checked instead of the angles because the arm has two answers: (0, 90) and
    // (90, -90) both put the tip at (1, 1).
    c.problem->EvaluateResiduals(x.data(), r);
    EXPECT_NEAR(0.0, r[0], 1e-6);
    EXPECT_NEAR(0.0, r[1], 1e-6);
    // The converged vector is the one the problem was left at.
    EXPECT_EQ(x, c.problem->evaluated[c.problem->evaluated.size() - 2]);
  }
}

TEST(NumericalJacobian, EvaluatesTheVectorThenProbesEachParameterOnceAndRestoresIt) {
  // r0 = 2 x0 + x1^2, r1 = x0 x1: slopes at (1, 3) by forward differences.
  FunctionProblem problem(2, 2, [](const double* x, double* r) {
    r[0] = 2.0 * x[0] + x[1] * x[1];
    r[1] = x[0] * x[1];
  });
  IkLeastSquaresSetup setup(problem);
  std::vector<double> x = {1.0, 3.0};
  // Filled with NaN so that an entry left unwritten fails the exact comparisons below.
  double atX[2] = {kNaN, kNaN};
  double probe[2];
  IkMatrix jacobian;
  NumericalJacobian(setup, x.data(), atX, probe, jacobian);
  // The residuals at x first, then one probe per parameter.
  EXPECT_EQ((std::vector<std::vector<double>>{
                {1.0, 3.0}, {1.0 + kIkJacobianStep, 3.0}, {1.0, 3.0 + kIkJacobianStep}}),
            problem.evaluated);
  EXPECT_EQ(11.0, atX[0]);
  EXPECT_EQ(3.0, atX[1]);
  // Exact on purpose: taking the step off again could leave a rounding error in the parameter,
  // whereas putting the saved value back cannot.
  EXPECT_EQ((std::vector<double>{1.0, 3.0}), x);
  ASSERT_EQ(2, jacobian.Rows());
  ASSERT_EQ(2, jacobian.Columns());
  EXPECT_NEAR(2.0, jacobian.At(0, 0), 1e-9);
  // A forward difference of x1 squared at 3 is ((3 + h)^2 - 9) / h = 6 + h, not the true slope 6.
  // The other three slopes are linear in their parameter and carry no such term.
  EXPECT_NEAR(6.0 + kIkJacobianStep, jacobian.At(0, 1), 1e-9);
  EXPECT_NEAR(3.0, jacobian.At(1, 0), 1e-9);
  EXPECT_NEAR(1.0, jacobian.At(1, 1), 1e-9);
}

// With nothing to exceed the tolerance, the first test passes: one report, one evaluation, no
// Jacobian and an untouched vector.
TEST(SolveLeastSquares, NoResidualsConvergeAtTheFirstTest) {
  FunctionProblem problem(2, 0, [](const double*, double*) {});
  IkLeastSquaresSetup setup(problem);
  std::vector<double> x = {7, -3};
  EXPECT_TRUE(SolveLeastSquares(setup, x.data(), 1e-3));
  EXPECT_EQ((std::vector<int>{0}), problem.reports);
  EXPECT_EQ(1u, problem.evaluated.size());
  EXPECT_EQ((std::vector<double>{7, -3}), x);
}

TEST(SolveLeastSquares, GivesUpAtThreeTimesTheLargerCountPlusTen) {
  // Never within tolerance: x^2 + 1 >= 1.
  FunctionProblem problem(1, 1, [](const double* x, double* r) { r[0] = x[0] * x[0] + 1.0; });
  IkLeastSquaresSetup setup(problem);
  double x = 0.5;
  EXPECT_FALSE(SolveLeastSquares(setup, &x, 1e-3));
  // 3 * max(1, 1) + 10 = 13, and the iterations are numbered 0 to 12. For 2 and 3 the limit is 3 *
  // 3 + 10 = 19, for 6 and 3 it is 28.
  EXPECT_EQ(13, problem.lastLimit);
  ASSERT_EQ(13u, problem.reports.size());
  EXPECT_EQ(12, problem.reports.back());
  // Per iteration n + 2: the test, the Jacobian's residuals at the vector
  // and its n probes.
  EXPECT_EQ(13u * 3u, problem.evaluated.size());
  EXPECT_EQ(19, LeastSquaresIterationLimit(2, 3));
  EXPECT_EQ(28, LeastSquaresIterationLimit(6, 3));
}

// Expects no parameter to move by more than 45 in one step. In the two-parameter cases the full
// solution is (2000, 0) or its negative, and the step is shortened along that line to 45.
TEST(SolveLeastSquares, ScalesALongStepToExactlyTheLimitEitherWay) {
  const struct {
    const char* name;
    int n;
    std::vector<double> a, b;
    std::vector<double> afterOneStep;
  } cases[] = {
      {"one parameter, far above", 1, {1}, {1000}, {45}},
      {"one parameter, far below", 1, {1}, {-1000}, {-45}},
      // Two directions that are each within their own limit but add up to
      // 63.6 in the first parameter.
      {"two directions adding up", 2, {1, 1, 1, -1}, {2000, 2000}, {45, 0}},
      {"two directions adding up, negative", 2, {1, 1, 1, -1}, {-2000, -2000}, {-45, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FunctionProblem problem(c.n, static_cast<int>(c.b.size()), Linear(c.a, c.b));
    // Stopping at the second report leaves x exactly one step from the start. The solver returns
    // false for a cancel, but it has already written that step to x.
    problem.cancelAt = 1;
    IkLeastSquaresSetup setup(problem);
    std::vector<double> x(c.n, 0.0);
    EXPECT_FALSE(SolveLeastSquares(setup, x.data(), 1e-3));
    for (int p = 0; p < c.n; ++p) EXPECT_NEAR(c.afterOneStep[p], x[p], 1e-12) << p;
  }
}

TEST(SolveLeastSquares, ClampsToABoundAndGoesOnFromThere) {
  // The unbounded answer is (-1000, 3). The first step takes x0 far below its bound, so it is set
  // to -10, while x1 still arrives at 3 in the same step.
  FunctionProblem problem(2, 2, Linear({1, 0, 0, 1}, {-1000, 3}));
  problem.lower[0] = -10.0;
  // Two iterations run: the one that hits the bound and the one that starts on it.
  problem.cancelAt = 2;
  IkLeastSquaresSetup setup(problem);
  std::vector<double> x = {0, 0};
  EXPECT_FALSE(SolveLeastSquares(setup, x.data(), 1e-6));
  // Each iteration: the test at the vector, the Jacobian's residuals at the
  // same vector, then one probe per parameter. The second iteration starts
  // from the clamped vector, and its Jacobian evaluates that vector afresh
  // before probing from it.
  const double h = kIkJacobianStep;
  const std::vector<std::vector<double>> sequence = {
      {0, 0},   {0, 0},   {h, 0},       {0, h},
      {-10, 3}, {-10, 3}, {-10 + h, 3}, {-10, 3 + h},
  };
  ASSERT_EQ(sequence.size(), problem.evaluated.size());
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(sequence[i][0], problem.evaluated[i][0], 1e-9);
    EXPECT_NEAR(sequence[i][1], problem.evaluated[i][1], 1e-9);
  }
  // Entry 4 is the first evaluation after the clamp. Equality is exact because clamping assigns
  // the bound itself.
  EXPECT_EQ(-10.0, problem.evaluated[4][0]) << "exactly the bound";
  EXPECT_EQ(-10.0, x[0]);
  EXPECT_NEAR(3.0, x[1], 1e-9);
  // Probes go upwards, so one taken at the lower bound moves into the allowed range.
  for (const auto& probe : problem.evaluated) EXPECT_GE(probe[0], -10.0);
}

// The progress report comes before the first evaluation, so a cancel there costs no residual call
// and leaves the start vector as it was.
TEST(SolveLeastSquares, ACancelAtTheFirstReportEvaluatesNothing) {
  FunctionProblem problem(2, 2, Linear({1, 0, 0, 1}, {1, 1}));
  problem.cancelAt = 0;
  IkLeastSquaresSetup setup(problem);
  std::vector<double> x = {4, 5};
  EXPECT_FALSE(SolveLeastSquares(setup, x.data(), 1e-3));
  EXPECT_TRUE(problem.evaluated.empty());
  EXPECT_EQ((std::vector<double>{4, 5}), x);
}

// A step computed from values that are not finite must be dropped, or NaN would reach the
// parameters. The infinite-slope case depends on kIkJacobianStep being greater than 0.005, since
// its residual turns infinite above 1.005 and the start is 1. The last case is finite at the start
// and heads for x0 = 3, where its residual is NaN.
TEST(SolveLeastSquares, ResidualsThatAreNotFiniteNeverConvergeNorMoveTheParameters) {
  const struct {
    const char* name;
    int n, m;
    std::function<void(const double*, double*)> residuals;
  } cases[] = {
      {"NaN everywhere", 2, 2, [](const double*, double* r) { r[0] = r[1] = kNaN; }},
      {"NaN in one", 2, 2,
       [](const double* x, double* r) {
         r[0] = x[0];
         r[1] = kNaN;
       }},
      {"infinite", 2, 2,
       [](const double* x, double* r) {
         r[0] = kInf;
         r[1] = x[1];
       }},
      // Finite at the start, infinite at the Jacobian's probe: an infinite
      // slope, whose step comes out NaN.
      {"infinite slope", 1, 1,
       [](const double* x, double* r) { r[0] = x[0] > 1.005 ? kInf : x[0] - 3.0; }},
      {"NaN away from the start", 2, 2,
       [](const double* x, double* r) {
         r[0] = x[0] > 1.5 ? kNaN : x[0] - 3.0;
         r[1] = x[1];
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FunctionProblem problem(c.n, c.m, c.residuals);
    IkLeastSquaresSetup setup(problem);
    std::vector<double> x(c.n, 1.0);
    EXPECT_FALSE(SolveLeastSquares(setup, x.data(), 1e-3));
    for (int p = 0; p < c.n; ++p) EXPECT_TRUE(std::isfinite(x[p])) << p << ": " << x[p];
    // The log is checked as well as the result, because a bad vector could be passed to the
    // problem and replaced before the solver returns.
    for (const auto& probe : problem.evaluated) {
      for (int p = 0; p < c.n; ++p) EXPECT_TRUE(std::isfinite(probe[p])) << p << ": " << probe[p];
    }
  }
}

// NaN fails every ordered comparison, so a check that rejects values greater than the tolerance
// would let it through; the value has to be shown to be within. The residuals are passed in
// directly, so the problem's own function does nothing.
TEST(ResidualsWithinTolerance, AcceptsTheClosedIntervalOfFiniteValuesOnly) {
  FunctionProblem problem(0, 1, [](const double*, double*) {});
  const IkLeastSquaresSetup setup(problem);
  const struct {
    double residual;
    bool within;
  } cases[] = {{0.0, true},  {0.5, true},    {-0.5, true},  {0.5000001, false},
               {-0.6, false}, {kNaN, false}, {kInf, false}, {-kInf, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.residual);
    // 0.5 is exact in binary, so the closed ends at 0.5 and -0.5 can be tested without a margin.
    EXPECT_EQ(c.within, ResidualsWithinTolerance(setup, &c.residual, 0.5));
  }
}

}  // namespace
