#include "XG_MeshMaker.h"

#include <XG_Line.h>
#include <XG_NurbsSurface.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

XG_3fPoint ToFloat(const XG_3dPoint& p) {
  return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

XG_3fVector ToFloat(const XG_3dVector& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

bool IsFinite(const XG_3dPoint& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The parameter lines a direction starts from: the span ends, each span cut
// into as many pieces as its degree, so that an S-shaped cubic span cannot
// hide its bend behind a midpoint that happens to lie on the chord.
bool StartLines(const XG_Surface& surface, int dir, std::vector<double>& lines) {
  XG_SimpleArray<double> spans;
  if (!surface.GetSpanVector(dir, spans) || spans.Count() < 2) return false;
  const XG_NurbsSurface* nurbs = XG_NurbsSurface::Cast(&surface);
  const int pieces = nurbs != nullptr ? std::max(1, nurbs->Degree(dir)) : 4;
  lines.clear();
  for (int i = 0; i + 1 < spans.Count(); ++i) {
    const double a = spans[i], b = spans[i + 1];
    if (!std::isfinite(a) || !std::isfinite(b) || !(a < b)) return false;
    for (int k = 0; k < pieces; ++k) lines.push_back(a + (b - a) * k / pieces);
  }
  lines.push_back(*spans.Last());
  return true;
}

// Inserts the midpoint of every flagged interval, as long as the direction
// stays within the grid limit. Answers whether anything was inserted.
bool SplitIntervals(std::vector<double>& lines, const std::vector<char>& split) {
  const auto wanted = std::count(split.begin(), split.end(), 1);
  if (wanted == 0 ||
      lines.size() + static_cast<size_t>(wanted) > static_cast<size_t>(XG_MeshMaker::MaximumGridCount))
    return false;
  std::vector<double> refined;
  refined.reserve(lines.size() + static_cast<size_t>(wanted));
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    refined.push_back(lines[i]);
    if (split[i]) refined.push_back(0.5 * (lines[i] + lines[i + 1]));
  }
  refined.push_back(lines.back());
  lines = std::move(refined);
  return true;
}

// One surface on a grid of parameter lines s[i] x t[j].
class SurfaceGrid {
 public:
  SurfaceGrid(const XG_Surface& surface, double tolerance)
      : m_surface(surface), m_tolerance(tolerance) {}

  // Refines until every grid edge and cell is within the tolerance (or the
  // grid limit is reached); false when the surface gives a point that is not
  // finite.
  bool Build() {
    if (!StartLines(m_surface, 0, m_s) || !StartLines(m_surface, 1, m_t)) return false;
    for (;;) {
      if (!EvaluateGrid()) return false;
      std::vector<char> split_s(m_s.size() - 1, 0), split_t(m_t.size() - 1, 0);
      if (!FindSplits(split_s, split_t)) return false;
      const bool refined_s = SplitIntervals(m_s, split_s);
      const bool refined_t = SplitIntervals(m_t, split_t);
      if (!refined_s && !refined_t) return true;
    }
  }

  // Appends vertices with normals and the triangles of the cells; false when
  // no triangle has an area.
  bool AppendTo(XG_Mesh& mesh) const {
    const int base = mesh.VertexCount();
    const int ns = static_cast<int>(m_s.size()), nt = static_cast<int>(m_t.size());
    // Texture coordinates: the surface parameters scaled to 0 ... 1 over the domain.
    const double s0 = m_s.front(), s_span = m_s.back() - m_s.front();
    const double t0 = m_t.front(), t_span = m_t.back() - m_t.front();
    for (int i = 0; i < ns; ++i) {
      for (int j = 0; j < nt; ++j) {
        mesh.m_V.Append(ToFloat(At(i, j)));
        mesh.m_N.Append(ToFloat(Normal(i, j)));
        mesh.m_T.Append(XG_2fPoint{static_cast<float>((m_s[i] - s0) / s_span),
                                   static_cast<float>((m_t[j] - t0) / t_span)});
      }
    }
    auto index = [&](int i, int j) { return base + i * nt + j; };
    bool any = false;
    for (int i = 0; i + 1 < ns; ++i) {
      for (int j = 0; j + 1 < nt; ++j) {
        // Counter-clockwise in (s, t), so the triangles face along Ss x St.
        any |= AppendTriangle(mesh, index(i, j), index(i + 1, j), index(i + 1, j + 1));
        any |= AppendTriangle(mesh, index(i, j), index(i + 1, j + 1), index(i, j + 1));
      }
    }
    return any;
  }

 private:
  const XG_3dPoint& At(size_t i, size_t j) const { return m_points[i * m_t.size() + j]; }

  bool Point(double s, double t, XG_3dPoint& p) const {
    double v[3];
    if (!m_surface.Evaluate(s, t, 0, 3, v)) return false;
    p = {v[0], v[1], v[2]};
    return IsFinite(p);
  }

  bool EvaluateGrid() {
    m_points.resize(m_s.size() * m_t.size());
    for (size_t i = 0; i < m_s.size(); ++i) {
      for (size_t j = 0; j < m_t.size(); ++j) {
        if (!Point(m_s[i], m_t[j], m_points[i * m_t.size() + j])) return false;
      }
    }
    return true;
  }

  // An interval is split where an edge's midpoint strays from the edge (the
  // chord's sag); a cell whose centre strays from its triangles splits both
  // ways.
  bool FindSplits(std::vector<char>& split_s, std::vector<char>& split_t) const {
    XG_3dPoint p;
    for (size_t i = 0; i + 1 < m_s.size(); ++i) {
      const double s = 0.5 * (m_s[i] + m_s[i + 1]);
      for (size_t j = 0; j < m_t.size() && !split_s[i]; ++j) {
        if (!Point(s, m_t[j], p)) return false;
        split_s[i] = XG_Line(At(i, j), At(i + 1, j)).DistanceTo(p, true) > m_tolerance;
      }
    }
    for (size_t j = 0; j + 1 < m_t.size(); ++j) {
      const double t = 0.5 * (m_t[j] + m_t[j + 1]);
      for (size_t i = 0; i < m_s.size() && !split_t[j]; ++i) {
        if (!Point(m_s[i], t, p)) return false;
        split_t[j] = XG_Line(At(i, j), At(i, j + 1)).DistanceTo(p, true) > m_tolerance;
      }
    }
    for (size_t i = 0; i + 1 < m_s.size(); ++i) {
      for (size_t j = 0; j + 1 < m_t.size(); ++j) {
        // A cell being split already is looked at again once it is.
        if (split_s[i] || split_t[j]) continue;
        if (!Point(0.5 * (m_s[i] + m_s[i + 1]), 0.5 * (m_t[j] + m_t[j + 1]), p)) return false;
        if (CellDistance(i, j, p) > m_tolerance) split_s[i] = split_t[j] = 1;
      }
    }
    return true;
  }

  // How far a point near the cell's centre lies from the cell's two
  // triangles: from the nearer of their planes (a plane parametrised unevenly
  // stays unsplit); from the middle of their shared diagonal when both have no
  // area.
  double CellDistance(size_t i, size_t j, const XG_3dPoint& p) const {
    const XG_3dPoint& a = At(i, j);
    const XG_3dPoint& c = At(i + 1, j + 1);
    double best = -1.0;
    for (const XG_3dPoint* b : {&At(i + 1, j), &At(i, j + 1)}) {
      const XG_3dVector n = XG_CrossProduct(*b - a, c - a).UnitVector();
      if (n.IsZero()) continue;
      const double d = std::fabs(XG_DotProduct(p - a, n));
      if (best < 0.0 || d < best) best = d;
    }
    return best >= 0.0 ? best : p.DistanceTo((a + c) * 0.5);
  }

  // The surface's unit normal; where Ss x St vanishes (a pole, a collapsed
  // edge) the normal a hair inside the domain, which is the limit there.
  XG_3dVector Normal(int i, int j) const {
    XG_3dVector n;
    if (NormalAt(m_s[i], m_t[j], n)) return n;
    const double hs = 1.0e-6 * (m_s.back() - m_s.front());
    const double ht = 1.0e-6 * (m_t.back() - m_t.front());
    const double s1 = i + 1 < static_cast<int>(m_s.size()) ? m_s[i] + hs : m_s[i] - hs;
    const double t1 = j + 1 < static_cast<int>(m_t.size()) ? m_t[j] + ht : m_t[j] - ht;
    if (NormalAt(s1, t1, n)) return n;
    return XG_3dVector::ZeroVector;  // mended from the faces around it
  }

  // False where Ss x St is lost in rounding: at a pole one derivative is
  // noise, and the cross product's direction with it.
  bool NormalAt(double s, double t, XG_3dVector& n) const {
    XG_3dPoint p;
    XG_3dVector ds, dt;
    if (!m_surface.Ev1Der(s, t, p, ds, dt)) return false;
    n = XG_CrossProduct(ds, dt);
    const double scale = std::max(ds.LengthSquared(), dt.LengthSquared());
    return n.Length() > 1.0e-12 * scale && n.Unitize();
  }

  // Skips a triangle without area (two corners on a pole).
  static bool AppendTriangle(XG_Mesh& mesh, int a, int b, int c) {
    const XG_3dPoint pa = mesh.Vertex(a), pb = mesh.Vertex(b), pc = mesh.Vertex(c);
    const double scale = std::max({pa.DistanceTo(pb), pb.DistanceTo(pc), pc.DistanceTo(pa)});
    if (!(XG_CrossProduct(pb - pa, pc - pa).Length() > 1.0e-12 * scale * scale)) return false;
    return mesh.AppendTriangle(a, b, c) >= 0;
  }

  const XG_Surface& m_surface;
  const double m_tolerance;
  std::vector<double> m_s, m_t;
  std::vector<XG_3dPoint> m_points;  // (i, j) at i * m_t.size() + j
};

bool AppendSurface(const XG_Surface& surface, double tolerance, XG_Mesh& mesh) {
  if (!surface.IsValid()) return false;
  SurfaceGrid grid(surface, tolerance);
  return grid.Build() && grid.AppendTo(mesh);
}

// Fills the vertex normals that are missing or zero from the faces around
// the vertex; (0, 0, 1) where no face with an area gives a direction.
void MendVertexNormals(XG_Mesh& mesh) {
  const int nv = mesh.VertexCount();
  std::vector<XG_3dVector> sums(static_cast<size_t>(nv), XG_3dVector::ZeroVector);
  for (int f = 0; f < mesh.FaceCount(); ++f) {
    const XG_MeshFace& face = mesh.m_F[f];
    const XG_3fVector& n = mesh.m_FN[f];
    for (int k = 0; k < (face.IsTriangle() ? 3 : 4); ++k) sums[face.vi[k]] += {n.x, n.y, n.z};
  }
  if (mesh.m_N.Count() != nv) {
    mesh.m_N.Empty();
    for (int v = 0; v < nv; ++v) mesh.m_N.Append(XG_3fVector{});
  }
  for (int v = 0; v < nv; ++v) {
    const XG_3fVector& n = mesh.m_N[v];
    if (n.x != 0.0f || n.y != 0.0f || n.z != 0.0f) continue;
    XG_3dVector sum = sums[v];
    if (!sum.Unitize()) sum = XG_3dVector(0.0, 0.0, 1.0);
    mesh.m_N[v] = ToFloat(sum);
  }
}

// Faces meeting at a sharper angle than this keep apart normals (a box's
// sides stay flat); gentler ones share the averaged normal (a sphere's facets
// shade smooth; a six-sided prism still counts as round).
const double kCreaseCosine = std::cos(XG_PI / 3.0) - 1.0e-9;

// Texture coordinates of the render form of a mesh without vertex normals:
// a source that has its own keeps them, each split vertex taking its source
// vertex's. Otherwise a mesh whose faces share no corner once split (a box:
// flat sides apart) gives each face the whole texture, as a brep face does
// (a quad (0, 0), (1, 0), (1, 1), (0, 1) in its corners' order, a triangle
// (0, 0), (1, 0), (0, 1)); faces that share corners (a smooth mesh) have no
// such parameters, and the mesh takes no texture.
void GiveTextureCoordinates(const XG_Mesh& source,
                            const std::vector<std::vector<std::pair<XG_3fVector, int>>>& made,
                            XG_Mesh& result) {
  result.m_T.Empty();
  const int nv = result.VertexCount();
  if (source.HasTextureCoordinates()) {
    result.m_T.Reserve(nv);
    for (int v = 0; v < nv; ++v) result.m_T.Append(XG_2fPoint{});
    for (size_t v = 0; v < made.size(); ++v) {
      for (const auto& split : made[v]) result.m_T[split.second] = source.m_T[static_cast<int>(v)];
    }
    return;
  }
  std::vector<char> used(static_cast<size_t>(nv), 0);
  for (int f = 0; f < result.FaceCount(); ++f) {
    const XG_MeshFace& face = result.m_F[f];
    for (int k = 0; k < (face.IsTriangle() ? 3 : 4); ++k) {
      if (used[face.vi[k]]++) return;
    }
  }
  constexpr XG_2fPoint kQuad[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  constexpr XG_2fPoint kTriangle[3] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
  XG_SimpleArray<XG_2fPoint> coordinates(nv);
  for (int v = 0; v < nv; ++v) coordinates.Append(XG_2fPoint{});
  for (int f = 0; f < result.FaceCount(); ++f) {
    const XG_MeshFace& face = result.m_F[f];
    const bool triangle = face.IsTriangle();
    for (int k = 0; k < (triangle ? 3 : 4); ++k)
      coordinates[face.vi[k]] = triangle ? kTriangle[k] : kQuad[k];
  }
  result.m_T = std::move(coordinates);
}

// The render form of a mesh without vertex normals: every face corner gets
// the area-weighted normal of the faces around its vertex that lie within
// the crease angle of its own face, and corners of one vertex with one normal
// share a vertex. Vertices no face uses are left out.
bool SmoothWithinCrease(const XG_Mesh& source, XG_Mesh& result) {
  XG_Mesh faces;
  faces.m_V = source.m_V;
  faces.m_F = source.m_F;
  if (!faces.ComputeFaceNormals()) return false;
  const int nv = source.VertexCount();
  const int nf = source.FaceCount();
  auto corners = [](const XG_MeshFace& f) { return f.IsTriangle() ? 3 : 4; };
  // Faces around each vertex, and the faces' area-weighted normals.
  std::vector<std::vector<int>> around(static_cast<size_t>(nv));
  std::vector<XG_3dVector> weighted(static_cast<size_t>(nf));
  for (int f = 0; f < nf; ++f) {
    const XG_MeshFace& face = source.m_F[f];
    const XG_3dPoint a = source.Vertex(face.vi[0]), b = source.Vertex(face.vi[1]),
                     c = source.Vertex(face.vi[2]);
    weighted[f] = face.IsTriangle() ? XG_CrossProduct(b - a, c - a)
                                    : XG_CrossProduct(c - a, source.Vertex(face.vi[3]) - b);
    for (int k = 0; k < corners(face); ++k) around[face.vi[k]].push_back(f);
  }
  // Vertices made so far for each source vertex: (normal, new index).
  std::vector<std::vector<std::pair<XG_3fVector, int>>> made(static_cast<size_t>(nv));
  auto same = [](const XG_3fVector& a, const XG_3fVector& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
  };
  for (int f = 0; f < nf; ++f) {
    const XG_MeshFace& face = source.m_F[f];
    const XG_3fVector& own = faces.m_FN[f];
    XG_MeshFace out = face;
    for (int k = 0; k < corners(face); ++k) {
      const int v = face.vi[k];
      XG_3dVector sum = XG_3dVector::ZeroVector;
      for (const int g : around[v]) {
        const XG_3fVector& other = faces.m_FN[g];
        if (g == f || own.x * other.x + own.y * other.y + own.z * other.z >= kCreaseCosine)
          sum += weighted[g];
      }
      if (!sum.Unitize()) sum = XG_3dVector(0.0, 0.0, 1.0);  // a face without area
      const XG_3fVector normal = ToFloat(sum);
      int index = -1;
      for (const auto& [n, i] : made[v]) {
        if (same(n, normal)) index = i;
      }
      if (index < 0) {
        index = result.m_V.Count();
        result.m_V.Append(source.m_V[v]);
        result.m_N.Append(normal);
        made[v].emplace_back(normal, index);
      }
      out.vi[k] = index;
    }
    if (face.IsTriangle()) out.vi[3] = out.vi[2];
    result.m_F.Append(out);
  }
  result.m_FN = faces.m_FN;
  GiveTextureCoordinates(source, made, result);
  return true;
}

// Hands a finished mesh's arrays over to the caller's mesh.
void TakeArrays(XG_Mesh& from, XG_Mesh& to) {
  to.m_V = std::move(from.m_V);
  to.m_F = std::move(from.m_F);
  to.m_N = std::move(from.m_N);
  to.m_FN = std::move(from.m_FN);
  to.m_T = std::move(from.m_T);
}

}  // namespace

bool XG_MeshMaker::MeshSurface(const XG_Surface& surface, XG_Mesh& mesh) const {
  const double tolerance = XG_ChordTolerance(surface.BoundingBox(), m_relative_tolerance);
  if (!(tolerance > 0.0)) return false;
  XG_Mesh result;
  if (!AppendSurface(surface, tolerance, result) || !result.ComputeFaceNormals()) return false;
  MendVertexNormals(result);
  TakeArrays(result, mesh);
  return true;
}

bool XG_MeshMaker::MeshBrep(const XG_Brep& brep, XG_Mesh& mesh) const {
  if (brep.FaceCount() == 0 || !brep.IsValid()) return false;
  const double tolerance = XG_ChordTolerance(brep.BoundingBox(), m_relative_tolerance);
  if (!(tolerance > 0.0)) return false;
  XG_Mesh result;
  for (int f = 0; f < brep.FaceCount(); ++f) {
    const XG_Surface* surface = brep.Face(f)->SurfaceOf();
    if (surface == nullptr || !AppendSurface(*surface, tolerance, result)) return false;
  }
  if (!result.ComputeFaceNormals()) return false;
  MendVertexNormals(result);
  TakeArrays(result, mesh);
  return true;
}

bool XG_MeshMaker::MeshMesh(const XG_Mesh& source, XG_Mesh& mesh) const {
  if (!source.IsValid()) return false;
  XG_Mesh result;
  if (source.HasVertexNormals()) {
    // The arrays only: the source's user data stays with the source.
    result.m_V = source.m_V;
    result.m_F = source.m_F;
    result.m_N = source.m_N;
    result.m_FN = source.m_FN;
    if (source.HasTextureCoordinates()) result.m_T = source.m_T;
    if (!result.HasFaceNormals() && !result.ComputeFaceNormals()) return false;
  } else if (!SmoothWithinCrease(source, result)) {
    return false;
  }
  TakeArrays(result, mesh);
  return true;
}

bool XG_MeshMaker::MeshGeometry(const XG_Geometry& geometry, XG_Mesh& mesh) const {
  if (const XG_Mesh* source = XG_Mesh::Cast(&geometry)) return MeshMesh(*source, mesh);
  if (const XG_Surface* surface = XG_Surface::Cast(&geometry)) return MeshSurface(*surface, mesh);
  if (const XG_Brep* brep = XG_Brep::Cast(&geometry)) return MeshBrep(*brep, mesh);
  return false;
}
