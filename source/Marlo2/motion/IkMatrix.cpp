#include "motion/IkMatrix.h"

#include <algorithm>
#include <cmath>

namespace {

// The working copy of Svd; kept per thread so that a warm solve allocates
// nothing.
IkMatrix& SvdWorkingCopy() {
  thread_local IkMatrix working;
  return working;
}

double ColumnDot(const IkMatrix& w, int i, int j) {
  double sum = 0.0;
  for (int r = 0; r < w.Rows(); ++r) sum += w.At(r, i) * w.At(r, j);
  return sum;
}

// Columns i and j become c w_i - s w_j and s w_i + c w_j.
void RotateColumns(IkMatrix& w, int i, int j, double c, double s) {
  for (int r = 0; r < w.Rows(); ++r) {
    const double wi = w.At(r, i);
    const double wj = w.At(r, j);
    w.At(r, i) = c * wi - s * wj;
    w.At(r, j) = s * wi + c * wj;
  }
}

void SwapColumns(IkMatrix& w, int i, int j) {
  for (int r = 0; r < w.Rows(); ++r) std::swap(w.At(r, i), w.At(r, j));
}

// Writes the singular values of the decomposed columns of w into s (at
// [k][k], or [k][k] of the transposed shape, which is the same place) and
// the unit columns into left: column k of left is w_k / |w_k|, zero for a
// zero column. left is zeroed first, so its columns past w's stay zero.
void SplitColumns(const IkMatrix& w, IkMatrix& left, IkMatrix& s) {
  std::fill(left.Data(), left.Data() + left.Rows() * left.Columns(), 0.0);
  for (int k = 0; k < w.Columns(); ++k) {
    const double norm = std::sqrt(ColumnDot(w, k, k));
    s.At(k, k) = norm;
    if (norm != 0.0) {
      for (int r = 0; r < w.Rows(); ++r) left.At(r, k) = w.At(r, k) / norm;
    }
  }
}

}  // namespace

void IkMatrix::Create(int rows, int columns, const double* values) {
  m_rows = rows;
  m_columns = columns;
  const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
  m_values.resize(count);
  if (values != nullptr) {
    std::copy(values, values + count, m_values.begin());
  } else {
    std::fill(m_values.begin(), m_values.end(), 0.0);
  }
}

void IkMatrix::Free() {
  m_rows = 0;
  m_columns = 0;
  std::vector<double>().swap(m_values);
}

void IkMatrix::SetIdentity() {
  std::fill(m_values.begin(), m_values.end(), 0.0);
  const int diagonal = std::min(m_rows, m_columns);
  for (int k = 0; k < diagonal; ++k) At(k, k) = 1.0;
}

void IkMatrix::Transpose(IkMatrix& result) const {
  result.Create(m_columns, m_rows);
  for (int r = 0; r < m_rows; ++r) {
    for (int c = 0; c < m_columns; ++c) result.At(c, r) = At(r, c);
  }
}

void IkMatrix::Multiply(const IkMatrix& a, const IkMatrix& b, IkMatrix& result) {
  result.Create(a.m_rows, b.m_columns);
  for (int r = 0; r < a.m_rows; ++r) {
    for (int c = 0; c < b.m_columns; ++c) {
      double sum = 0.0;
      for (int k = 0; k < a.m_columns; ++k) sum += a.At(r, k) * b.At(k, c);
      result.At(r, c) = sum;
    }
  }
}

void IkMatrix::JacobiSvd(IkMatrix& w, IkMatrix& v) {
  const int columns = w.Columns();
  for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
    bool orthogonal = true;
    for (int i = 0; i < columns - 1; ++i) {
      for (int j = i + 1; j < columns; ++j) {
        const double alpha = ColumnDot(w, i, i);
        const double beta = ColumnDot(w, j, j);
        const double gamma = ColumnDot(w, i, j);
        const double product = alpha * beta;
        const double measure = product == 0.0 ? 0.0 : gamma * gamma / product;
        if (measure > kOrthogonalEnough) orthogonal = false;
        if (gamma != 0.0) {
          // The rotation that zeroes w_i . w_j (Golub and Van Loan, 8.6.3).
          const double zeta = (beta - alpha) / (2.0 * gamma);
          const double sign = zeta >= 0.0 ? 1.0 : -1.0;
          const double t = sign / (std::fabs(zeta) + std::sqrt(1.0 + zeta * zeta));
          const double c = 1.0 / std::sqrt(1.0 + t * t);
          const double s = c * t;
          RotateColumns(w, i, j, c, s);
          RotateColumns(v, i, j, c, s);
        }
      }
    }
    if (orthogonal) break;
  }
  // Largest first.
  for (int i = 0; i < columns - 1; ++i) {
    int largest = i;
    double largestNorm = ColumnDot(w, i, i);
    for (int j = i + 1; j < columns; ++j) {
      const double norm = ColumnDot(w, j, j);
      if (norm > largestNorm) {
        largest = j;
        largestNorm = norm;
      }
    }
    if (largest != i) {
      SwapColumns(w, i, largest);
      SwapColumns(v, i, largest);
    }
  }
}

bool IkMatrix::Svd(const IkMatrix& a, IkMatrix& u, IkMatrix& s, IkMatrix& v) {
  const int rows = a.m_rows;
  const int columns = a.m_columns;
  IkMatrix& w = SvdWorkingCopy();
  s.Create(rows, columns);
  if (rows >= columns) {
    w.Create(rows, columns, a.Data());
    v.Create(columns, columns);
    v.SetIdentity();
    JacobiSvd(w, v);
    u.Create(rows, rows);
    SplitColumns(w, u, s);
  } else {
    // a^T = U' S' V'^T, so a = V' S'^T U'^T.
    a.Transpose(w);
    u.Create(rows, rows);
    u.SetIdentity();
    JacobiSvd(w, u);
    v.Create(columns, columns);
    SplitColumns(w, v, s);
  }
  return true;
}
