#include "motion/IkMatrix.h"

#include <algorithm>
#include <cmath>

namespace {

// The working copy of Svd, its columns one after another; kept per thread so
// that a warm solve allocates nothing.
std::vector<double>& SvdWorkingColumns() {
  thread_local std::vector<double> working;
  return working;
}

double Dot(const double* a, const double* b, int n) {
  double sum = 0.0;
  for (int r = 0; r < n; ++r) sum += a[r] * b[r];
  return sum;
}

// Columns i and j of v become c v_i - s v_j and s v_i + c v_j.
void RotateColumns(IkMatrix& v, int i, int j, double c, double s) {
  for (int r = 0; r < v.Rows(); ++r) {
    const double vi = v.At(r, i);
    const double vj = v.At(r, j);
    v.At(r, i) = c * vi - s * vj;
    v.At(r, j) = s * vi + c * vj;
  }
}

void SwapColumns(IkMatrix& v, int i, int j) {
  for (int r = 0; r < v.Rows(); ++r) std::swap(v.At(r, i), v.At(r, j));
}

// Writes the singular values of the decomposed columns (count of them, rows
// long) into s (at [k][k], or [k][k] of the transposed shape, which is the
// same place) and the unit columns into left: column k of left is
// w_k / |w_k|, zero for a zero column. left is zeroed first, so its columns
// past the count stay zero.
void SplitColumns(const double* columns, int rows, int count, IkMatrix& left, IkMatrix& s) {
  std::fill(left.Data(), left.Data() + left.Rows() * left.Columns(), 0.0);
  for (int k = 0; k < count; ++k) {
    const double* w = columns + static_cast<std::size_t>(k) * rows;
    const double norm = std::sqrt(Dot(w, w, rows));
    s.At(k, k) = norm;
    if (norm != 0.0) {
      for (int r = 0; r < rows; ++r) left.At(r, k) = w[r] / norm;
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

void IkMatrix::JacobiSvd(double* columns, int rows, int count, IkMatrix& v) {
  const auto column = [columns, rows](int k) {
    return columns + static_cast<std::size_t>(k) * rows;
  };
  for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
    bool orthogonal = true;
    for (int i = 0; i < count - 1; ++i) {
      double* wi = column(i);
      for (int j = i + 1; j < count; ++j) {
        double* wj = column(j);
        const double alpha = Dot(wi, wi, rows);
        const double beta = Dot(wj, wj, rows);
        const double gamma = Dot(wi, wj, rows);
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
          for (int r = 0; r < rows; ++r) {
            const double a = wi[r];
            const double b = wj[r];
            wi[r] = c * a - s * b;
            wj[r] = s * a + c * b;
          }
          RotateColumns(v, i, j, c, s);
        }
      }
    }
    if (orthogonal) break;
  }
  // Largest first.
  for (int i = 0; i < count - 1; ++i) {
    int largest = i;
    double largestNorm = Dot(column(i), column(i), rows);
    for (int j = i + 1; j < count; ++j) {
      const double norm = Dot(column(j), column(j), rows);
      if (norm > largestNorm) {
        largest = j;
        largestNorm = norm;
      }
    }
    if (largest != i) {
      std::swap_ranges(column(i), column(i) + rows, column(largest));
      SwapColumns(v, i, largest);
    }
  }
}

bool IkMatrix::Svd(const IkMatrix& a, IkMatrix& u, IkMatrix& s, IkMatrix& v) {
  const int rows = a.m_rows;
  const int columns = a.m_columns;
  std::vector<double>& w = SvdWorkingColumns();
  w.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
  s.Create(rows, columns);
  if (rows >= columns) {
    for (int k = 0; k < columns; ++k) {
      for (int r = 0; r < rows; ++r) w[static_cast<std::size_t>(k) * rows + r] = a.At(r, k);
    }
    v.Create(columns, columns);
    v.SetIdentity();
    JacobiSvd(w.data(), rows, columns, v);
    u.Create(rows, rows);
    SplitColumns(w.data(), rows, columns, u, s);
  } else {
    // a^T = U' S' V'^T, so a = V' S'^T U'^T; the columns of a^T are the
    // rows of a, as they lie.
    std::copy(a.m_values.begin(), a.m_values.end(), w.begin());
    u.Create(rows, rows);
    u.SetIdentity();
    JacobiSvd(w.data(), columns, rows, u);
    v.Create(columns, columns);
    SplitColumns(w.data(), columns, rows, v, s);
  }
  return true;
}
