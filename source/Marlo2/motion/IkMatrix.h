#pragma once

// A small dense row-major matrix of doubles for the least-squares core, with
// the singular value decomposition the core's step is built on.
//
// Storage only grows: Create with a size that fits the capacity reuses it,
// so a matrix kept across solves allocates nothing once warm.

#include <vector>

class IkMatrix {
 public:
  IkMatrix() = default;
  IkMatrix(int rows, int columns, const double* values = nullptr) {
    Create(rows, columns, values);
  }

  // rows x columns, filled from values (row-major, rows * columns of them)
  // or with zeros.
  void Create(int rows, int columns, const double* values = nullptr);
  // Releases the storage; the matrix becomes 0 x 0.
  void Free();
  // All zero, 1 on the diagonal up to the smaller dimension.
  void SetIdentity();
  // result = this transposed.
  void Transpose(IkMatrix& result) const;
  // result = a * b; a's columns must equal b's rows.
  static void Multiply(const IkMatrix& a, const IkMatrix& b, IkMatrix& result);

  // a = u * s * v transposed, with a R x C, u R x R, s R x C holding the
  // singular values on its diagonal (largest first), v C x C. Columns of u
  // (R > C) or v (R < C) beyond the smaller dimension are zero, as are the
  // columns that belong to a zero singular value. Always true.
  //
  // One-sided Jacobi (Hestenes): column pairs of a working copy are rotated
  // until every pair is orthogonal to within gamma^2 / (alpha beta) <= 1e-7,
  // at most kMaxSweeps sweeps; R < C decomposes a transposed.
  static bool Svd(const IkMatrix& a, IkMatrix& u, IkMatrix& s, IkMatrix& v);

  int Rows() const { return m_rows; }
  int Columns() const { return m_columns; }
  double& At(int row, int column) { return m_values[row * m_columns + column]; }
  double At(int row, int column) const { return m_values[row * m_columns + column]; }
  double* Data() { return m_values.data(); }
  const double* Data() const { return m_values.data(); }

  static constexpr int kMaxSweeps = 100;
  static constexpr double kOrthogonalEnough = 1e-7;

 private:
  // Decomposes count columns of rows each (rows >= count), stored one after
  // another, in place: on return they are u's first columns times the
  // singular values, sorted largest first; rotations accumulate in v
  // (count x count, starting from the identity).
  static void JacobiSvd(double* columns, int rows, int count, IkMatrix& v);

  int m_rows = 0;
  int m_columns = 0;
  std::vector<double> m_values;
};
