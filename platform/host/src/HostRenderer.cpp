#include "HostRenderer.h"

#include <XG_Light.h>
#include <XG_Material.h>
#include <XG_Mesh.h>
#include <XG_Viewport.h>
#include <XG_Xform.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <new>
#include <utility>

#include "COrvexDoc.h"
#include "COrvexLight.h"
#include "COrvexObject.h"
#include "COrvexObjectIterator.h"
#include "HostDisplay.h"
#include "OrvexRenderTextures.h"

namespace orvex_host {

namespace {

struct V3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

V3 operator+(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(const V3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
V3 operator*(const V3& a, const V3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
double Dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(const V3& a, const V3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// The zero vector stays zero.
V3 Unit(const V3& a) {
  const double length = std::sqrt(Dot(a, a));
  return length > 0.0 ? a * (1.0 / length) : a;
}
V3 FromColor(const XG_Color& color, double scale = 1.0) {
  return V3{color.Red() / 255.0, color.Green() / 255.0, color.Blue() / 255.0} * scale;
}

// The levels the views' display lights with, so that a render and a view
// capture of a scene agree: the ambient level everything gets, the
// headlight of a scene without lights, and a spot light's cone (half angle;
// the light record has no cone of its own).
constexpr double kGlobalAmbient = 0.15;
constexpr double kHeadlight = 0.8;
constexpr double kSpotCosine = 0.70710678118654752;  // cos 45 degrees
// cos 40 degrees: a coarse smooth mesh's vertex normals stay within it of
// their faces (a 16-sided sphere's within 17), a box's corners (55) and a
// cylinder's rims (45) are beyond it.
constexpr double kCreaseCosine = 0.766;

struct Light {
  enum kind_t { point, spot, directional } kind = point;
  V3 location;
  // Unit; the way the light travels.
  V3 direction;
  V3 colour;
};

struct Surface {
  V3 diffuse;
  V3 specular;
  double specular_strength = 0.0;
  double exponent = 1.0;
  // The texture whose colour replaces the diffuse one where it has a colour;
  // null for none.
  COrvexRenderTextureSampler* texture = nullptr;
};

// A texture point: (u, v) across the surface as the mesh gives it.
struct UV {
  double u = 0.0;
  double v = 0.0;
};

// A vertex in clip coordinates with what is interpolated across the triangle.
struct ClipVertex {
  double c[4];
  V3 position;
  V3 normal;
  UV uv;
};

ClipVertex Mix(const ClipVertex& a, const ClipVertex& b, double t) {
  ClipVertex v;
  for (int i = 0; i < 4; ++i) v.c[i] = a.c[i] + (b.c[i] - a.c[i]) * t;
  v.position = a.position + (b.position - a.position) * t;
  v.normal = a.normal + (b.normal - a.normal) * t;
  v.uv = {a.uv.u + (b.uv.u - a.uv.u) * t, a.uv.v + (b.uv.v - a.uv.v) * t};
  return v;
}

// A polygon clipped from a triangle: each of the two planes adds at most one corner.
struct Polygon {
  std::array<ClipVertex, 5> v;
  int count = 0;
};

// Keeps the part where distance(v) >= 0 (Sutherland-Hodgman).
template <typename Distance>
Polygon ClipAgainst(const Polygon& in, Distance distance) {
  Polygon out;
  for (int i = 0; i < in.count; ++i) {
    const ClipVertex& a = in.v[static_cast<std::size_t>(i)];
    const ClipVertex& b = in.v[static_cast<std::size_t>((i + 1) % in.count)];
    const double da = distance(a);
    const double db = distance(b);
    if (da >= 0.0 && out.count < 5) out.v[static_cast<std::size_t>(out.count++)] = a;
    if ((da >= 0.0) != (db >= 0.0) && out.count < 5) {
      out.v[static_cast<std::size_t>(out.count++)] = Mix(a, b, da / (da - db));
    }
  }
  return out;
}

// A vertex on the sample grid; the attributes are divided by w so that they
// interpolate linearly on the screen.
struct ScreenVertex {
  double x, y, z;
  double inv_w;
  V3 position_w;
  V3 normal_w;
  UV uv_w;
};

// Draws into a grid of width x height samples, one band of rows at a time,
// so that the samples of a large image never have to fit in memory at once.
class Rasterizer {
 public:
  // Sample rows per band: even, so a band holds whole pixels.
  static constexpr int kBandRows = 128;
  // Sample columns per strip of a textured triangle.
  static constexpr int kStripColumns = 32;

  Rasterizer(int width, int height, const V3& background)
      : m_width(width),
        m_height(height),
        m_background{static_cast<float>(background.x), static_cast<float>(background.y),
                     static_cast<float>(background.z)},
        m_colour(static_cast<std::size_t>(width) * std::min(height, kBandRows)),
        m_depth(static_cast<std::size_t>(width) * std::min(height, kBandRows)) {}

  int Height() const { return m_height; }
  // Clears the band of sample rows from first_row on to the background.
  void BeginBand(int first_row) {
    m_band_first = first_row;
    m_band_rows = std::min(kBandRows, m_height - first_row);
    const std::size_t count = static_cast<std::size_t>(m_width) * m_band_rows;
    std::fill_n(m_colour.begin(), count, m_background);
    std::fill_n(m_depth.begin(), count, 1.0f);
  }

  void SetCamera(const XG_Viewport& camera, const XG_Xform& world_to_clip) {
    m_world_to_clip = world_to_clip;
    m_parallel = camera.IsParallelProjection();
    const XG_3dPoint& location = camera.CameraLocation();
    m_camera_location = {location.x, location.y, location.z};
    const XG_3dVector z = camera.CameraZ();
    m_camera_z = {z.x, z.y, z.z};
  }
  void AddLight(const Light& light) { m_lights.push_back(light); }
  void AddAmbient(const V3& colour) { m_ambient = m_ambient + colour; }
  bool HasLights() const { return !m_lights.empty(); }
  // Light along the camera's direction.
  void AddHeadlight() {
    m_lights.push_back(
        {Light::directional, V3{}, m_camera_z * -1.0, {kHeadlight, kHeadlight, kHeadlight}});
  }

  // placement, when given, moves the mesh (an object's dynamic transform).
  void DrawMesh(const XG_Mesh& mesh, const Surface& surface, const XG_Xform* placement);

  // Averages each 2 x 2 block of the band's samples into a pixel of the
  // image (width / 2 x height / 2 pixels, 3 channels).
  void Resolve(RenderedImage& image) const;

 private:
  ClipVertex ToClip(const V3& p, const V3& normal, const UV& uv) const;
  // textured: the vertices carry texture points and the surface a texture.
  void DrawTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c,
                    const Surface& surface, bool textured);
  template <bool textured>
  void Fill(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
            const Surface& surface);
  // diffuse: the surface's own or its texture's colour there.
  V3 Shade(const V3& position, V3 normal, const V3& diffuse, const Surface& surface) const;

  // Single precision is plenty for 8-bit pixels and halves the memory.
  struct Sample {
    float r, g, b;
  };
  int m_width;
  int m_height;
  Sample m_background;
  int m_band_first = 0;
  int m_band_rows = 0;
  std::vector<Sample> m_colour;
  std::vector<float> m_depth;
  // The samples of one row of a textured triangle's strip that are to be
  // drawn, gathered so that the texture is asked for all of them at once.
  struct RowSample {
    int x;
    double l0, l1, l2, w, z;
  };
  struct RowSamples {
    RowSample samples[kStripColumns];
    // Where the texture is asked, and its answers.
    double u[kStripColumns];
    double v[kStripColumns];
    float rgba[kStripColumns][4];
    bool has[kStripColumns];
  } m_row;
  XG_Xform m_world_to_clip;
  bool m_parallel = false;
  V3 m_camera_location;
  V3 m_camera_z;
  std::vector<Light> m_lights;
  V3 m_ambient{kGlobalAmbient, kGlobalAmbient, kGlobalAmbient};
};

ClipVertex Rasterizer::ToClip(const V3& p, const V3& normal, const UV& uv) const {
  ClipVertex v;
  const double in[4] = {p.x, p.y, p.z, 1.0};
  for (int r = 0; r < 4; ++r) {
    v.c[r] = 0.0;
    for (int k = 0; k < 4; ++k) v.c[r] += m_world_to_clip.m_xform[r][k] * in[k];
  }
  v.position = p;
  v.normal = normal;
  v.uv = uv;
  return v;
}

void Rasterizer::DrawMesh(const XG_Mesh& mesh, const Surface& surface, const XG_Xform* placement) {
  const int vertex_count = mesh.VertexCount();
  const bool vertex_normals = mesh.HasVertexNormals();
  // Normals move by the inverse transpose of the placement.
  XG_Xform normal_xform;
  if (placement != nullptr) {
    bool inverted = false;
    const XG_Xform inverse = placement->Inverse(&inverted);
    if (!inverted) return;
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) normal_xform.m_xform[r][c] = inverse.m_xform[c][r];
    }
  }
  auto point_of = [&](int vertex) {
    const XG_3fPoint& p = mesh.m_V[vertex];
    if (placement == nullptr) return V3{p.x, p.y, p.z};
    const XG_3dPoint moved = *placement * XG_3dPoint(p.x, p.y, p.z);
    return V3{moved.x, moved.y, moved.z};
  };
  // A corner takes its face's normal where the vertex normal turns too far
  // from it: normals averaged over a hard edge (a box's corners) would round
  // the edge off.
  auto normal_of = [&](int vertex, const V3& face_normal) {
    if (!vertex_normals) return face_normal;
    const XG_3fVector& n = mesh.m_N[vertex];
    V3 normal{n.x, n.y, n.z};
    if (placement != nullptr) {
      const XG_3dVector moved = normal_xform * XG_3dVector(n.x, n.y, n.z);
      normal = {moved.x, moved.y, moved.z};
    }
    normal = Unit(normal);
    return Dot(normal, face_normal) < kCreaseCosine ? face_normal : normal;
  };
  // Only a mesh with texture points takes the texture.
  const bool textured = surface.texture != nullptr && mesh.HasTextureCoordinates();
  auto uv_of = [&](int vertex) {
    if (!textured) return UV{};
    const XG_2fPoint& t = mesh.m_T[vertex];
    return UV{t.x, t.y};
  };
  for (int f = 0; f < mesh.FaceCount(); ++f) {
    const XG_MeshFace& face = mesh.m_F[f];
    if (!face.IsValid(vertex_count)) continue;
    // A quad as the triangles (0 1 2) and (0 2 3).
    const int corners[2][3] = {{face.vi[0], face.vi[1], face.vi[2]},
                               {face.vi[0], face.vi[2], face.vi[3]}};
    for (int t = 0; t < (face.IsQuad() ? 2 : 1); ++t) {
      const V3 p0 = point_of(corners[t][0]);
      const V3 p1 = point_of(corners[t][1]);
      const V3 p2 = point_of(corners[t][2]);
      // Wound as the face, so on the side its normals are.
      const V3 face_normal = Unit(Cross(p1 - p0, p2 - p0));
      DrawTriangle(ToClip(p0, normal_of(corners[t][0], face_normal), uv_of(corners[t][0])),
                   ToClip(p1, normal_of(corners[t][1], face_normal), uv_of(corners[t][1])),
                   ToClip(p2, normal_of(corners[t][2], face_normal), uv_of(corners[t][2])),
                   surface, textured);
    }
  }
}

void Rasterizer::DrawTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c,
                              const Surface& surface, bool textured) {
  Polygon polygon;
  polygon.v[0] = a;
  polygon.v[1] = b;
  polygon.v[2] = c;
  polygon.count = 3;
  // The near and the far plane; the sides are left to the sample grid's bounds.
  polygon = ClipAgainst(polygon, [](const ClipVertex& v) { return v.c[2] + v.c[3]; });
  polygon = ClipAgainst(polygon, [](const ClipVertex& v) { return v.c[3] - v.c[2]; });
  if (polygon.count < 3) return;
  std::array<ScreenVertex, 5> screen;
  for (int i = 0; i < polygon.count; ++i) {
    const ClipVertex& v = polygon.v[static_cast<std::size_t>(i)];
    // In front of the camera after the near plane; a vertex at w = 0 would be
    // on the camera itself.
    if (!(v.c[3] > 0.0)) return;
    const double inv_w = 1.0 / v.c[3];
    ScreenVertex& s = screen[static_cast<std::size_t>(i)];
    s.x = (v.c[0] * inv_w * 0.5 + 0.5) * m_width;
    s.y = (0.5 - v.c[1] * inv_w * 0.5) * m_height;
    s.z = v.c[2] * inv_w * 0.5 + 0.5;
    s.inv_w = inv_w;
    s.position_w = v.position * inv_w;
    s.normal_w = v.normal * inv_w;
    s.uv_w = {v.uv.u * inv_w, v.uv.v * inv_w};
  }
  for (int i = 1; i + 1 < polygon.count; ++i) {
    const ScreenVertex& p1 = screen[static_cast<std::size_t>(i)];
    const ScreenVertex& p2 = screen[static_cast<std::size_t>(i + 1)];
    if (textured) {
      Fill<true>(screen[0], p1, p2, surface);
    } else {
      Fill<false>(screen[0], p1, p2, surface);
    }
  }
}

template <bool textured>
void Rasterizer::Fill(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                      const Surface& surface) {
  const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (!(std::abs(area) > 1e-12) || !std::isfinite(area)) return;
  // Samples sit at the centres of the sample grid's cells; the bounds are
  // clamped as doubles, so far-off corners cannot overflow an int.
  auto first = [](double low, int size) {
    return static_cast<int>(std::clamp(std::ceil(low - 0.5), 0.0, static_cast<double>(size)));
  };
  auto last = [](double high, int size) {
    return static_cast<int>(
        std::clamp(std::floor(high - 0.5), -1.0, static_cast<double>(size - 1)));
  };
  const int x0 = first(std::min({a.x, b.x, c.x}), m_width);
  const int x1 = last(std::max({a.x, b.x, c.x}), m_width);
  const int y0 = std::max(first(std::min({a.y, b.y, c.y}), m_height), m_band_first);
  const int y1 =
      std::min(last(std::max({a.y, b.y, c.y}), m_height), m_band_first + m_band_rows - 1);
  const double inv_area = 1.0 / area;
  // Shades a covered sample nearer than what was drawn there.
  auto draw = [&](std::size_t index, double z, double l0, double l1, double l2, double w,
                  const V3& diffuse) {
    m_depth[index] = static_cast<float>(z);
    const V3 position = (a.position_w * l0 + b.position_w * l1 + c.position_w * l2) * w;
    const V3 normal = (a.normal_w * l0 + b.normal_w * l1 + c.normal_w * l2) * w;
    const V3 shaded = Shade(position, normal, diffuse, surface);
    m_colour[index] = {static_cast<float>(shaded.x), static_cast<float>(shaded.y),
                       static_cast<float>(shaded.z)};
  };
  // A textured triangle is drawn in strips of kStripColumns samples, so that
  // the texture's pixels that one row of a strip reads are still at hand
  // for the next row; the samples are drawn in another order, with the
  // same results.
  const int strip = textured ? kStripColumns : x1 - x0 + 1;
  for (int first_x = x0; first_x <= x1; first_x += strip) {
    const int last_x = std::min(x1, first_x + strip - 1);
    for (int y = y0; y <= y1; ++y) {
      const double py = y + 0.5;
      const std::size_t row = static_cast<std::size_t>(y - m_band_first) * m_width;
      int count = 0;
      for (int x = first_x; x <= last_x; ++x) {
        const double px = x + 0.5;
        const double l0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) * inv_area;
        const double l1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) * inv_area;
        const double l2 = 1.0 - l0 - l1;
        if (l0 < 0.0 || l1 < 0.0 || l2 < 0.0) continue;
        const double z = l0 * a.z + l1 * b.z + l2 * c.z;
        const std::size_t index = row + x;
        if (z < 0.0 || !(z < m_depth[index])) continue;
        const double w = 1.0 / (l0 * a.inv_w + l1 * b.inv_w + l2 * c.inv_w);
        if constexpr (textured) {
          // Drawn once the texture has answered for the strip's row; its
          // samples are distinct, so none of them hides another.
          const auto i = static_cast<std::size_t>(count++);
          m_row.samples[i] = {x, l0, l1, l2, w, z};
          // The mesh's v runs up the surface, a picture's rows down from its top.
          m_row.u[i] = (a.uv_w.u * l0 + b.uv_w.u * l1 + c.uv_w.u * l2) * w;
          m_row.v[i] = 1.0 - (a.uv_w.v * l0 + b.uv_w.v * l1 + c.uv_w.v * l2) * w;
        } else {
          draw(index, z, l0, l1, l2, w, surface.diffuse);
        }
      }
      if constexpr (textured) {
        if (count == 0) continue;
        surface.texture->Colors(count, m_row.u, m_row.v, m_row.rgba, m_row.has);
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
          V3 diffuse = surface.diffuse;
          if (m_row.has[i]) {
            const float* rgba = m_row.rgba[i];
            // A transparent colour leaves the sample to what lies behind.
            if (!(rgba[3] > 0.0f)) continue;
            diffuse = {rgba[0], rgba[1], rgba[2]};
          }
          const RowSample& sample = m_row.samples[i];
          draw(row + sample.x, sample.z, sample.l0, sample.l1, sample.l2, sample.w, diffuse);
        }
      }
    }
  }
}

V3 Rasterizer::Shade(const V3& position, V3 normal, const V3& diffuse,
                     const Surface& surface) const {
  normal = Unit(normal);
  const V3 to_eye = m_parallel ? m_camera_z : Unit(m_camera_location - position);
  // Faces are lit on the side the camera sees.
  if (Dot(normal, to_eye) < 0.0) normal = normal * -1.0;
  V3 colour = diffuse * m_ambient;
  for (const Light& light : m_lights) {
    V3 to_light;
    if (light.kind == Light::directional) {
      to_light = light.direction * -1.0;
    } else {
      const V3 from_light = position - light.location;
      to_light = Unit(from_light * -1.0);
      if (light.kind == Light::spot && Dot(to_light, light.direction) > -kSpotCosine) continue;
    }
    const double lambert = Dot(normal, to_light);
    if (lambert <= 0.0) continue;
    V3 lit = diffuse * lambert;
    if (surface.specular_strength > 0.0) {
      const double highlight = Dot(normal, Unit(to_light + to_eye));
      if (highlight > 0.0) {
        lit = lit + surface.specular *
                        (surface.specular_strength * std::pow(highlight, surface.exponent));
      }
    }
    colour = colour + lit * light.colour;
  }
  return colour;
}

void Rasterizer::Resolve(RenderedImage& image) const {
  const int width = m_width / 2;
  auto channel = [](double sum) {
    const double value = std::clamp(sum * 0.25, 0.0, 1.0);
    return static_cast<unsigned char>(value * 255.0 + 0.5);
  };
  for (int y = 0; y < m_band_rows / 2; ++y) {
    for (int x = 0; x < width; ++x) {
      V3 sum;
      for (int k = 0; k < 4; ++k) {
        const std::size_t sample =
            static_cast<std::size_t>(2 * y + k / 2) * m_width + (2 * x + k % 2);
        // Each sample clamped on its own, as a pixel of its own would be.
        const Sample& c = m_colour[sample];
        sum = sum + V3{std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                       std::clamp(c.b, 0.0f, 1.0f)};
      }
      const std::size_t pixel = static_cast<std::size_t>(m_band_first / 2 + y) * width + x;
      unsigned char* out = &image.pixels[pixel * 3];
      out[0] = channel(sum.x);
      out[1] = channel(sum.y);
      out[2] = channel(sum.z);
    }
  }
}

void CollectLights(const COrvexDoc& doc, Rasterizer& rasterizer) {
  const COrvexLightTable& lights = doc.LightTable();
  for (int i = 0; i < lights.LightCount(); ++i) {
    const COrvexLight& object = lights[i];
    const XG_Light& record = object.Light();
    if (object.IsDeleted() || !record.IsEnabled() || !record.IsValid()) continue;
    const V3 colour = FromColor(record.Color(), record.Intensity());
    const XG_3dPoint& p = record.Location();
    const XG_3dVector& d = record.Direction();
    switch (record.Style()) {
      case XG_AmbientLight:
        rasterizer.AddAmbient(colour);
        break;
      case XG_DirectionalLight:
        rasterizer.AddLight({Light::directional, V3{}, Unit(V3{d.x, d.y, d.z}), colour});
        break;
      case XG_SpotLight:
        rasterizer.AddLight({Light::spot, V3{p.x, p.y, p.z}, Unit(V3{d.x, d.y, d.z}), colour});
        break;
      default:
        rasterizer.AddLight({Light::point, V3{p.x, p.y, p.z}, V3{}, colour});
        break;
    }
  }
}

// The samplers of one render, one per render content, made when first asked.
class RenderTextures {
 public:
  explicit RenderTextures(const COrvexDoc& doc) : m_doc(doc) {}

  // Null for the nil id, without a source, and for a content that maps no texture.
  COrvexRenderTextureSampler* Sampler(const GUID& content) {
    if (content == GUID()) return nullptr;
    COrvexRenderTextureSource* source = OrvexRenderTextureSource();
    if (source == nullptr) return nullptr;
    for (const auto& [id, sampler] : m_samplers) {
      if (id == content) return sampler.get();
    }
    m_samplers.emplace_back(content, source->NewSampler(m_doc, content));
    return m_samplers.back().second.get();
  }

 private:
  const COrvexDoc& m_doc;
  std::vector<std::pair<GUID, std::unique_ptr<COrvexRenderTextureSampler>>> m_samplers;
};

Surface SurfaceOf(const COrvexDoc& doc, const COrvexObject& object, RenderTextures& textures) {
  const XG_Material& material = doc.MaterialTable().ObjectMaterial(object.Attributes());
  Surface surface;
  surface.diffuse = FromColor(material.Diffuse());
  surface.specular = FromColor(material.Specular());
  surface.specular_strength = material.Shine() / XG_Material::MaxShine;
  surface.exponent = 1.0 + 127.0 * surface.specular_strength;
  surface.texture = textures.Sampler(material.RenderContentInstanceId());
  return surface;
}

COrvexRenderTextureSource*& TextureSource() {
  static COrvexRenderTextureSource* source = nullptr;
  return source;
}

}  // namespace

bool HostRenderer::Render(const COrvexDoc& doc, const XG_Viewport& source, int width, int height,
                          COLORREF background, RenderedImage& image, std::wstring& error) {
  if (width < 1 || height < 1 || width > MaxImageSide || height > MaxImageSide) {
    error = L"the image size " + std::to_wstring(width) + L" x " + std::to_wstring(height) +
            L" is outside 1 ... " + std::to_wstring(MaxImageSide) + L" pixels a side";
    return false;
  }
  XG_Viewport camera;
  XG_Xform world_to_clip;
  if (!HostDisplay::FrameCamera(source, width, height, camera) ||
      !camera.GetXform(XG_WorldCS, XG_ClipCS, world_to_clip)) {
    error = L"the view's camera is not valid";
    return false;
  }
  try {
    const V3 back{GetRValue(background) / 255.0, GetGValue(background) / 255.0,
                  GetBValue(background) / 255.0};
    Rasterizer rasterizer(2 * width, 2 * height, back);
    rasterizer.SetCamera(camera, world_to_clip);
    CollectLights(doc, rasterizer);
    if (!rasterizer.HasLights()) rasterizer.AddHeadlight();
    struct Item {
      const XG_Mesh* mesh;
      Surface surface;
      bool posed;
      XG_Xform placement;
    };
    std::vector<Item> items;
    RenderTextures textures(doc);
    COrvexObjectIterator it(doc);
    for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
      if (!object->IsVisible()) continue;
      const XG_Mesh* mesh = object->RenderMesh();
      if (mesh == nullptr) continue;
      Item item{mesh, SurfaceOf(doc, *object, textures), false, XG_Xform()};
      // A pose shown for playback is what the view shows, so it is rendered.
      item.posed = object->GetDynamicTransform(item.placement);
      items.push_back(item);
    }
    RenderedImage result;
    result.width = width;
    result.height = height;
    result.channels = 3;
    result.pixels.assign(static_cast<std::size_t>(width) * height * 3, 0);
    for (int row = 0; row < rasterizer.Height(); row += Rasterizer::kBandRows) {
      rasterizer.BeginBand(row);
      for (const Item& item : items) {
        rasterizer.DrawMesh(*item.mesh, item.surface, item.posed ? &item.placement : nullptr);
      }
      rasterizer.Resolve(result);
    }
    image = std::move(result);
  } catch (const std::bad_alloc&) {
    error = L"there is not enough memory for an image of " + std::to_wstring(width) + L" x " +
            std::to_wstring(height) + L" pixels";
    return false;
  }
  return true;
}

}  // namespace orvex_host

COrvexRenderTextureSampler::~COrvexRenderTextureSampler() = default;

void COrvexRenderTextureSampler::Colors(int count, const double* u, const double* v,
                                        float (*rgba)[4], bool* has) {
  for (int i = 0; i < count; ++i) has[i] = Color(u[i], v[i], rgba[i]);
}
COrvexRenderTextureSource::~COrvexRenderTextureSource() = default;

void OrvexSetRenderTextureSource(COrvexRenderTextureSource* source) {
  orvex_host::TextureSource() = source;
}

COrvexRenderTextureSource* OrvexRenderTextureSource() { return orvex_host::TextureSource(); }
