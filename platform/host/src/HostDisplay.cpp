// The display pipeline: a view's frame drawn with OpenGL 1.x through Mesa's
// off-screen renderer, the conduits called at their channels, and the drawing
// operations of the pipeline and the viewport that draw into the frame.

#include "HostDisplay.h"

#include <XG_Arc.h>
#include <XG_Circle.h>
#include <XG_Cone.h>
#include <XG_Cylinder.h>
#include <XG_Light.h>
#include <XG_Material.h>
#include <XG_Mesh.h>
#include <XG_Point.h>
#include <XG_PointCloud.h>
#include <XG_Sphere.h>
#include <XG_Xform.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "COrvexApp.h"
#include "COrvexAppSettings.h"
#include "COrvexDisplayConduit.h"
#include "COrvexDoc.h"
#include "COrvexInstanceDefinition.h"
#include "COrvexInstanceObject.h"
#include "COrvexLight.h"
#include "COrvexLightTable.h"
#include "COrvexMaterialTable.h"
#include "COrvexObject.h"
#include "COrvexObjectIterator.h"
#include "COrvexView.h"
#include "COrvexViewport.h"
#include "HostConduits.h"
#include "HostDrawLog.h"
#include "HostText.h"

// After the platform headers: they define APIENTRY as OpenGL would.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/osmesa.h>

namespace {

constexpr int kLargestSide = 16384;
constexpr double kPi = 3.14159265358979323846;
// Facets of the round shapes the viewport draws.
constexpr int kRoundSegments = 24;
// Faces whose vertex normals turn more than 45 degrees from the face's own
// are shaded flat.
constexpr float kCreaseCosine = 0.7071f;

XG_Color FromColorRef(COLORREF color) {
  return XG_Color(GetRValue(color), GetGValue(color), GetBValue(color));
}

void Color(const XG_Color& color) {
  glColor4ub(static_cast<GLubyte>(color.Red()), static_cast<GLubyte>(color.Green()),
             static_cast<GLubyte>(color.Blue()), 255);
}

void Vertex(const XG_3dPoint& p) { glVertex3d(p.x, p.y, p.z); }

void LoadXform(GLenum mode, const XG_Xform& xform) {
  glMatrixMode(mode);
  glLoadTransposeMatrixd(&xform.m_xform[0][0]);
}

// One context for the process, made on first use: the host draws on its
// interface thread only.
OSMesaContext SharedContext(std::string* error) {
  static OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
  if (context == nullptr && error != nullptr) {
    *error = "the off-screen OpenGL context cannot be made";
  }
  return context;
}

// The unit normal of a face (a quad by its diagonals); zero when degenerate.
XG_3fVector FaceNormal(const XG_Mesh& mesh, const XG_MeshFace& face) {
  const XG_3fPoint& a = mesh.m_V[face.vi[0]];
  const XG_3fPoint& b = mesh.m_V[face.vi[1]];
  const XG_3fPoint& c = mesh.m_V[face.vi[2]];
  const XG_3fPoint& d = mesh.m_V[face.vi[3]];
  const XG_3fPoint& diagonal_end = face.IsQuad() ? d : a;
  const float ux = c.x - a.x, uy = c.y - a.y, uz = c.z - a.z;
  const float vx = diagonal_end.x - b.x, vy = diagonal_end.y - b.y, vz = diagonal_end.z - b.z;
  XG_3fVector n{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
  const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (length > 0.0f) {
    n.x /= length;
    n.y /= length;
    n.z /= length;
  }
  return n;
}

}  // namespace

struct HostTextMask;

namespace {
// Sizes the cover of the waiting texts for a frame of width x height pixels.
void SizeWaitingCover(int width, int height);
}  // namespace

// The frame being drawn: the viewport's camera sized to it, the GL state, and
// the conduits' pipeline. At most one at a time.
class HostFrame {
 public:
  HostFrame(COrvexViewport& viewport, const XG_Viewport& camera)
      : m_viewport(viewport), m_saved(viewport.m_vp), m_pipeline(viewport) {
    // Directly, not through SetVP: sizing for a frame changes no camera.
    viewport.m_vp.CopyCameraFrom(camera);
    s_current = this;
  }
  ~HostFrame() {
    m_viewport.m_vp.CopyCameraFrom(m_saved);
    s_current = nullptr;
  }
  HostFrame(const HostFrame&) = delete;
  HostFrame& operator=(const HostFrame&) = delete;

  static HostFrame* Current() { return s_current; }
  static HostFrame* For(const COrvexViewport& viewport) {
    return s_current != nullptr && &s_current->m_viewport == &viewport ? s_current : nullptr;
  }

  const XG_Viewport& Camera() const { return m_viewport.m_vp; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // The channel whose conduits run now; 0 for the frame's own drawing.
  unsigned int RunningChannel() const { return m_running; }
  // The transform the frame draws the current object's shape under (identity
  // outside objects): what the drawing calls get is in its coordinates.
  const XG_Xform& Model() const { return m_model; }
  // Calls made inside another drawing call (a dot's text) are not logged on
  // their own.
  bool Quiet() const { return m_quiet > 0; }
  void BeginQuiet() { ++m_quiet; }
  void EndQuiet() { --m_quiet; }

  bool Draw(int width, int height, const HostDisplay::FrameOptions& options,
            orvex::DecodedImage& image, std::string* error);

  // Texts a conduit draws wait, so that a run of them is drawn at once: each
  // switch between drawing texts and drawing shapes costs Mesa's renderer
  // about as much as a hundred shapes, and a frame's labels are thousands.
  // A text waits until something the pipeline or the viewport draws could
  // reach its pixels, or the conduit call ends; as a text neither tests nor
  // writes depth, what lands on other pixels in between is the same either
  // way. Outside conduit calls a text is drawn at once.
  void QueueText(const HostTextMask& mask, int left, int bottom, const XG_Color& color);
  // How the points of a drawing call make its pieces, each of which lies
  // within the box around its own points.
  enum class Pieces {
    whole,   // one shape (a triangle, a cone)
    pairs,   // each two points a segment (GL_LINES)
    strip,   // each point and the next a segment (GL_LINE_STRIP)
    loop,    // a strip, closed (GL_LINE_LOOP)
  };
  // Before drawing the points (world coordinates of the current object,
  // spread by margin pixels): draws the waiting texts when a piece of the
  // shape may reach the pixels of one of them.
  void BeforeDrawing(const XG_3dPoint* points, int count, double margin,
                     Pieces pieces = Pieces::whole);
  // The same for one shape whose points WindowPoints has measured.
  void BeforeDrawingMeasured(const double (*window)[3], int count, double margin);
  // The same for a point of size pixels (world coordinates of the current
  // object).
  void BeforeDrawingPoint(const XG_3dPoint& point, int size);
  // Draws the waiting texts.
  void DrawWaitingTexts();
  // The window positions (GL pixels, y up) where the frame's camera puts
  // points of the current object, each with a bound on how far GL's single
  // precision may place it from there (x, y, bound); false when GL draws
  // with a transform or viewport other than the frame's own, or a point lies
  // at or behind the eye or so far out that it is not measured.
  bool WindowPoints(const XG_3dPoint* points, int count, double (*window)[3]) const;
  // Whether filled polygons make fragments only at the pixel centres they
  // cover: filled on both sides and not smoothed.
  bool FillsAtPixelCentres() const;

 private:
  // Whether GL draws with the frame's own camera, viewport and no object
  // transform: what WindowPoints measures with.
  bool DrawsWithOwnCamera() const;
  // Whether a piece of a shape within the box around window points a and b
  // (as WindowPoints gives them), spread by margin pixels, may reach the
  // pixels of a waiting text. centres: the piece makes fragments only at
  // pixel centres within margin of that box (and the rounding), where any
  // other piece may reach a pixel further.
  bool Reaches(const double* a, const double* b, double margin, bool centres = false) const;
  // One point's window position (and bound) as WindowPoints measures it,
  // GL's state aside.
  bool Window(const XG_3dPoint& p, double* window) const;
  bool Channel(unsigned int channel);
  void SetCamera();
  void CollectObjects(const COrvexDoc& doc, std::vector<const COrvexObject*>& objects,
                      XG_BoundingBox& box);
  void SetClipping(const XG_BoundingBox& box);
  void SetLights(const COrvexDoc& doc);
  void DrawGrid();
  void DrawEntry(const COrvexDoc& doc, const COrvexObject& object, const XG_Xform* placement,
                 int depth);
  void DrawObject(const COrvexDoc& doc, const COrvexObject& object, const XG_Xform& shown);
  // COrvexDisplayPipeline::DrawObject: an object drawn by a caller, mid-frame.
  friend class ::COrvexDisplayPipeline;
  void DrawShape(const COrvexDoc& doc, const COrvexObject& object, const XG_Geometry& geometry);
  void DrawLightGlyph(const XG_Light& light, double size);
  void DrawWorldAxesIcon();

  static HostFrame* s_current;
  COrvexViewport& m_viewport;
  XG_Viewport m_saved;
  COrvexDisplayPipeline m_pipeline;
  int m_width = 0;
  int m_height = 0;
  double m_scene_size = 1.0;
  unsigned int m_running = 0;
  XG_Xform m_model = XG_Xform::IdentityTransformation;
  int m_quiet = 0;
  // The lighting value the GL lights were last set for; -1 before any.
  int m_lit_with = -1;
  // The camera as loaded into GL (column by column, as GL keeps it), and
  // world to clip coordinates; what BeforeDrawing measures with.
  GLfloat m_projection[16] = {};
  GLfloat m_modelview[16] = {};
  XG_Xform m_world_to_clip = XG_Xform::IdentityTransformation;
  // The same product of the two matrices' absolute values: the scale of the
  // rounding errors GL makes computing clip coordinates in single precision.
  XG_Xform m_rounding_scale = XG_Xform::IdentityTransformation;
  // The window box (GL pixels, y up) around the waiting texts.
  int m_waiting_box[4] = {0, 0, 0, 0};
};

HostFrame* HostFrame::s_current = nullptr;

bool HostFrame::Channel(unsigned int channel) {
  COrvexChannelAttributes& attributes = m_pipeline.ChannelAttributes();
  attributes.m_channel = channel;
  bool terminate = false;
  const unsigned int outer = m_running;
  m_running = channel;
  HostConduits::ForEachEnabled(channel, [&](COrvexDisplayConduit& conduit) {
    // Each conduit starts from the frame's GL state, and leaves it so.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    bool stop = false;
    conduit.ExecConduit(m_pipeline, channel, stop);
    // Inside the call's saved state, so the colour the texts leave goes too.
    DrawWaitingTexts();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    terminate = terminate || stop;
  });
  m_running = outer;
  return !terminate;
}

void HostFrame::SetCamera() {
  XG_Xform world_to_camera, camera_to_clip;
  Camera().GetXform(XG_WorldCS, XG_CameraCS, world_to_camera);
  Camera().GetXform(XG_CameraCS, XG_ClipCS, camera_to_clip);
  LoadXform(GL_PROJECTION, camera_to_clip);
  LoadXform(GL_MODELVIEW, world_to_camera);
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      m_projection[column * 4 + row] = static_cast<GLfloat>(camera_to_clip.m_xform[row][column]);
      m_modelview[column * 4 + row] = static_cast<GLfloat>(world_to_camera.m_xform[row][column]);
    }
  }
  m_world_to_clip = camera_to_clip * world_to_camera;
  XG_Xform abs_projection = camera_to_clip, abs_modelview = world_to_camera;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      abs_projection.m_xform[row][column] = std::fabs(abs_projection.m_xform[row][column]);
      abs_modelview.m_xform[row][column] = std::fabs(abs_modelview.m_xform[row][column]);
    }
  }
  m_rounding_scale = abs_projection * abs_modelview;
}

void HostFrame::SetLights(const COrvexDoc& doc) {
  const GLfloat black[4] = {0, 0, 0, 1};
  GLfloat ambient[4] = {0.15f, 0.15f, 0.15f, 1};
  for (int i = 0; i < 8; ++i) glDisable(GL_LIGHT0 + i);
  int used = 0;
  const bool copies = m_pipeline.ChannelAttributes().m_lighting ==
                      COrvexChannelAttributes::lighting_display_lights;
  const std::vector<COrvexLight>& display_lights = m_pipeline.DisplayAttributes().m_lights;
  const COrvexLightTable& lights = doc.LightTable();
  for (int i = 0; i < lights.LightCount(); ++i) {
    const COrvexLight& object = lights[i];
    if (object.IsDeleted()) continue;
    XG_Light light = object.Light();
    const COrvexLight* copy = nullptr;
    if (copies) {
      for (const COrvexLight& candidate : display_lights) {
        if (candidate.ModelObjectId() == object.ModelObjectId()) copy = &candidate;
      }
    }
    if (copy != nullptr) {
      // The copy is placed as the conduit wants it shown.
      light = copy->Light();
    } else {
      XG_Xform shown;
      if (object.GetDynamicTransform(shown)) light.Transform(shown);
    }
    if (!light.IsEnabled()) continue;
    const float k = static_cast<float>(light.Intensity()) / 255.0f;
    const GLfloat color[4] = {light.Color().Red() * k, light.Color().Green() * k,
                              light.Color().Blue() * k, 1};
    if (light.Style() == XG_AmbientLight) {
      for (int c = 0; c < 3; ++c) ambient[c] += color[c];
      continue;
    }
    // OpenGL 1.x has eight lights; the rest of the table adds nothing.
    if (used == 8) continue;
    const GLenum id = GL_LIGHT0 + used++;
    glEnable(id);
    glLightfv(id, GL_AMBIENT, black);
    glLightfv(id, GL_DIFFUSE, color);
    glLightfv(id, GL_SPECULAR, color);
    const XG_3dPoint& at = light.Location();
    const XG_3dVector& direction = light.Direction();
    if (light.Style() == XG_DirectionalLight) {
      const GLfloat position[4] = {static_cast<GLfloat>(-direction.x),
                                   static_cast<GLfloat>(-direction.y),
                                   static_cast<GLfloat>(-direction.z), 0};
      glLightfv(id, GL_POSITION, position);
    } else {
      const GLfloat position[4] = {static_cast<GLfloat>(at.x), static_cast<GLfloat>(at.y),
                                   static_cast<GLfloat>(at.z), 1};
      glLightfv(id, GL_POSITION, position);
      if (light.Style() == XG_SpotLight) {
        const GLfloat spot[3] = {static_cast<GLfloat>(direction.x),
                                 static_cast<GLfloat>(direction.y),
                                 static_cast<GLfloat>(direction.z)};
        glLightfv(id, GL_SPOT_DIRECTION, spot);
        glLightf(id, GL_SPOT_CUTOFF, 45.0f);
      }
    }
  }
  if (used == 0) {
    // A scene without lights is lit from the camera, so it still shows.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const GLfloat white[4] = {0.8f, 0.8f, 0.8f, 1};
    const GLfloat head[4] = {0, 0, 1, 0};
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glLightfv(GL_LIGHT0, GL_POSITION, head);
    glPopMatrix();
  }
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  m_lit_with = m_pipeline.ChannelAttributes().m_lighting;
  // Meshes may face either way; their back faces are lit as seen.
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
}

void HostFrame::CollectObjects(const COrvexDoc& doc, std::vector<const COrvexObject*>& objects,
                               XG_BoundingBox& box) {
  COrvexChannelAttributes& attributes = m_pipeline.ChannelAttributes();
  const bool hidden_lights = m_pipeline.DisplayAttributes().m_show_hidden_lights;
  COrvexObjectIterator it(doc, hidden_lights ? COrvexObjectIterator::undeleted_objects
                                             : COrvexObjectIterator::normal_or_locked_objects);
  it.IncludeLights();
  for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
    const auto* light = dynamic_cast<const COrvexLight*>(object);
    const bool shown = hidden_lights && light != nullptr ? light->Light().IsEnabled()
                                                         : m_pipeline.IsVisible(object);
    if (!shown) continue;
    attributes.m_object = object;
    const bool kept = Channel(COrvexDisplayConduit::object_visibility);
    attributes.m_object = nullptr;
    if (!kept) continue;
    objects.push_back(object);
    XG_BoundingBox object_box = object->BoundingBox();
    XG_Xform placed;
    if (object->GetDynamicTransform(placed)) object_box.Transform(placed);
    box = XG_BoundingBox::Union(box, object_box);
  }
}

// The near and far planes take in the box, so nothing a conduit adds to it is
// cut off; they never come closer together than the camera's own.
void HostFrame::SetClipping(const XG_BoundingBox& box) {
  if (!box.IsValid()) return;
  XG_Viewport& camera = m_viewport.m_vp;
  double left, right, bottom, top, near_distance, far_distance;
  if (!camera.GetFrustum(left, right, bottom, top, near_distance, far_distance)) return;
  XG_Xform world_to_camera;
  if (!camera.GetXform(XG_WorldCS, XG_CameraCS, world_to_camera)) return;
  XG_3dPoint corners[8];
  box.GetCorners(corners);
  double nearest = 0.0, farthest = 0.0;
  for (int i = 0; i < 8; ++i) {
    // The camera looks down its -Z axis.
    const double depth = -(world_to_camera * corners[i]).z;
    nearest = i == 0 ? depth : std::min(nearest, depth);
    farthest = i == 0 ? depth : std::max(farthest, depth);
  }
  const double margin = 0.01 * (farthest - nearest) + 1e-6 * std::max(1.0, std::fabs(farthest));
  double new_far = std::max(far_distance, farthest + margin);
  double new_near = std::min(near_distance, nearest - margin);
  if (camera.IsPerspectiveProjection()) {
    // Depth precision runs out beyond this ratio; a box reaching behind the
    // camera keeps the camera's near plane.
    if (new_near <= 0.0) new_near = near_distance;
    new_near = std::min(near_distance, std::max(new_near, new_far * 1e-6));
    // The frustum's sides are given at the near plane.
    const double k = new_near / near_distance;
    left *= k;
    right *= k;
    bottom *= k;
    top *= k;
  }
  if (camera.SetFrustum(left, right, bottom, top, new_near, new_far)) SetCamera();
}

void HostFrame::DrawGrid() {
  const COrvexGridSettings& grid = OrvexApp().AppSettings().GridSettings();
  constexpr int kLines = 20;
  glBegin(GL_LINES);
  for (int i = -kLines; i <= kLines; ++i) {
    Color(FromColorRef(i % 5 == 0 ? grid.m_thick_line_color : grid.m_thin_line_color));
    glVertex3d(i, -kLines, 0);
    glVertex3d(i, kLines, 0);
    glVertex3d(-kLines, i, 0);
    glVertex3d(kLines, i, 0);
  }
  glEnd();
}

// One object of the frame through the per-object channels. placement: the
// transform of the block instance whose member it is, null for an object of
// the document itself.
void HostFrame::DrawEntry(const COrvexDoc& doc, const COrvexObject& object,
                          const XG_Xform* placement, int depth) {
  // Deeper nesting can only be a definition that holds itself.
  constexpr int kDeepestBlock = 32;
  XG_Xform shown = XG_Xform::IdentityTransformation;
  if (placement != nullptr) {
    shown = *placement;
  } else {
    object.GetDynamicTransform(shown);
  }
  if (const COrvexInstanceObject* instance = COrvexInstanceObject::Cast(&object)) {
    // Looked up in the frame's document: members of a definition (nested
    // instances) belong to no document of their own.
    const COrvexInstanceDefinitionTable& table = doc.InstanceDefinitionTable();
    const COrvexInstanceDefinition* definition =
        table[table.FindInstanceDefinition(instance->InstanceDefinitionId(), true)];
    if (definition == nullptr || depth >= kDeepestBlock) return;
    const XG_Xform members = shown * instance->InstanceXform();
    for (int i = 0; i < definition->ObjectCount(); ++i) {
      const COrvexObject* member = definition->Object(i);
      if (member != nullptr && m_pipeline.IsVisible(member)) {
        DrawEntry(doc, *member, &members, depth + 1);
      }
    }
    return;
  }
  COrvexChannelAttributes& attributes = m_pipeline.ChannelAttributes();
  attributes.m_object = &object;
  attributes.m_object_substituted = false;
  if (Channel(COrvexDisplayConduit::draw_object)) {
    // A substitute stands where the object would: under the same transform.
    if (!attributes.m_object_substituted || attributes.m_object == nullptr) {
      attributes.m_object = &object;
      attributes.m_object_substituted = false;
    }
    const COrvexObject& drawn = *attributes.m_object;
    Channel(COrvexDisplayConduit::object_attributes);
    const bool shaded = drawn.RenderMesh() != nullptr;
    if (shaded) {
      // Conduits may have changed how the frame is lit, or moved the
      // display's light copies, since the lights were last set.
      const int lighting = attributes.m_lighting;
      if (lighting != m_lit_with || lighting == COrvexChannelAttributes::lighting_display_lights) {
        SetLights(doc);
      }
    }
    if (Channel(shaded ? COrvexDisplayConduit::object_shaded : COrvexDisplayConduit::object_wires)) {
      DrawObject(doc, drawn, shown);
    }
    Channel(COrvexDisplayConduit::object_drawn);
  }
  attributes.m_object = nullptr;
  attributes.m_object_substituted = false;
}

void HostFrame::DrawObject(const COrvexDoc& doc, const COrvexObject& object,
                           const XG_Xform& shown) {
  const XG_Geometry* geometry = object.Geometry();
  if (geometry == nullptr) return;
  if (HostDrawLog::Recording()) {
    orvex::OrvexDrawRecord record;
    record.kind = orvex::OrvexDrawRecord::object;
    record.channel = m_running;
    record.drawn_object = &object;
    record.drawn_object_id = object.ModelObjectId();
    record.object_xform = shown;
    HostDrawLog::Add(std::move(record));
  }
  const bool moved = !shown.IsIdentity();
  if (object.ObjectType() == XG_LightObject) {
    if (const auto* light = dynamic_cast<const XG_Light*>(geometry)) {
      XG_Light placed = *light;
      if (moved) placed.Transform(shown);
      DrawLightGlyph(placed, 0.03 * m_scene_size);
    }
    return;
  }
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  if (moved) glMultTransposeMatrixd(&shown.m_xform[0][0]);
  m_model = shown;
  DrawShape(doc, object, *geometry);
  m_model = XG_Xform::IdentityTransformation;
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

void HostFrame::DrawShape(const COrvexDoc& doc, const COrvexObject& object,
                          const XG_Geometry& geometry) {
  const XG_Color wire = object.Attributes().Color();
  if (const XG_Mesh* mesh = object.RenderMesh()) {
    const XG_Material& material = doc.MaterialTable().ObjectMaterial(object.Attributes());
    const GLfloat diffuse[4] = {material.Diffuse().Red() / 255.0f,
                                material.Diffuse().Green() / 255.0f,
                                material.Diffuse().Blue() / 255.0f, 1};
    // Without shine there is no highlight: OpenGL's exponent 0 would add the
    // specular colour evenly wherever a light reaches.
    const float highlight = material.Shine() > 0.0 ? 0.3f : 0.0f;
    const GLfloat specular[4] = {material.Specular().Red() / 255.0f * highlight,
                                 material.Specular().Green() / 255.0f * highlight,
                                 material.Specular().Blue() / 255.0f * highlight, 1};
    glEnable(GL_LIGHTING);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS,
                static_cast<GLfloat>(128.0 * material.Shine() / XG_Material::MaxShine));
    const bool normals = mesh->HasVertexNormals();
    glBegin(GL_TRIANGLES);
    for (int f = 0; f < mesh->m_F.Count(); ++f) {
      const XG_MeshFace& face = mesh->m_F[f];
      const XG_3fVector flat = FaceNormal(*mesh, face);
      const int corners[2][3] = {{face.vi[0], face.vi[1], face.vi[2]},
                                 {face.vi[0], face.vi[2], face.vi[3]}};
      for (int t = 0; t < (face.IsQuad() ? 2 : 1); ++t) {
        for (int v : corners[t]) {
          // A vertex normal far from the face's is an average across a
          // crease (a box's corner): the face stays flat there.
          const XG_3fVector& n = normals ? mesh->m_N[v] : flat;
          const bool smooth = n.x * flat.x + n.y * flat.y + n.z * flat.z >= kCreaseCosine;
          const XG_3fVector& used = smooth ? n : flat;
          glNormal3f(used.x, used.y, used.z);
          glVertex3f(mesh->m_V[v].x, mesh->m_V[v].y, mesh->m_V[v].z);
        }
      }
    }
    glEnd();
    glDisable(GL_LIGHTING);
    return;
  }
  if (const XG_SimpleArray<XG_3dPoint>* polyline = object.RenderPolyline()) {
    m_pipeline.DrawPolyline(*polyline, wire, m_pipeline.DisplayAttributes().m_line_thickness);
    return;
  }
  const COrvexDisplayAttributes& display = m_pipeline.DisplayAttributes();
  if (const auto* point = dynamic_cast<const XG_Point*>(&geometry)) {
    m_pipeline.DrawPoint(point->Point(), display.m_point_size, display.m_point_scale, wire);
  } else if (const auto* cloud = dynamic_cast<const XG_PointCloud*>(&geometry)) {
    for (int i = 0; i < cloud->PointCount(); ++i) {
      m_pipeline.DrawPoint(cloud->Points()[i], display.m_point_size, display.m_point_scale, wire);
    }
  }
}

// A light as three short crossing lines in its colour, with its direction for
// directional and spot lights.
void HostFrame::DrawLightGlyph(const XG_Light& light, double size) {
  const XG_3dPoint& at = light.Location();
  Color(light.Color());
  glBegin(GL_LINES);
  for (int axis = 0; axis < 3; ++axis) {
    XG_3dVector d(axis == 0 ? size : 0, axis == 1 ? size : 0, axis == 2 ? size : 0);
    Vertex(at - d);
    Vertex(at + d);
  }
  if (light.Style() == XG_DirectionalLight || light.Style() == XG_SpotLight) {
    XG_3dVector d = light.Direction();
    if (d.Unitize()) {
      Vertex(at);
      Vertex(at + d * (4.0 * size));
    }
  }
  glEnd();
}

// The world axes as a small tripod in the lower left corner, turned as the
// camera sees them.
void HostFrame::DrawWorldAxesIcon() {
  const COrvexGridSettings& grid = OrvexApp().AppSettings().GridSettings();
  const XG_3dVector x = Camera().CameraX(), y = Camera().CameraY();
  constexpr double kArm = 25.0, kOrigin = 35.0;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, m_width, 0, m_height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  const XG_3dVector axes[3] = {XG_3dVector(1, 0, 0), XG_3dVector(0, 1, 0), XG_3dVector(0, 0, 1)};
  const COLORREF colors[3] = {grid.m_x_axis_color, grid.m_y_axis_color, grid.m_z_axis_color};
  glBegin(GL_LINES);
  for (int i = 0; i < 3; ++i) {
    Color(FromColorRef(colors[i]));
    glVertex2d(kOrigin, kOrigin);
    glVertex2d(kOrigin + kArm * XG_DotProduct(axes[i], x),
               kOrigin + kArm * XG_DotProduct(axes[i], y));
  }
  glEnd();
  glEnable(GL_DEPTH_TEST);
  SetCamera();
}

bool HostFrame::Draw(int width, int height, const HostDisplay::FrameOptions& options,
                     orvex::DecodedImage& image, std::string* error) {
  OSMesaContext context = SharedContext(error);
  if (context == nullptr) return false;
  // The frame is read back straight into the image, top row first: no buffer
  // of its own and no copy. An image handed in again at the same size keeps
  // its memory.
  image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  if (!OSMesaMakeCurrent(context, image.pixels.data(), GL_UNSIGNED_BYTE, width, height)) {
    if (error != nullptr) *error = "the off-screen OpenGL buffer cannot be used";
    return false;
  }
  OSMesaPixelStore(OSMESA_Y_UP, 0);
  m_width = width;
  m_height = height;
  SizeWaitingCover(width, height);
  COrvexDoc* doc = m_pipeline.Document();

  // The context serves every frame: each one starts from OpenGL's defaults
  // and gives them back, so no light or setting of an earlier frame stays.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glViewport(0, 0, width, height);
  glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_NORMALIZE);
  glShadeModel(GL_SMOOTH);
  // Lines in front of the faces they lie on.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 1.0f);
  SetCamera();

  // Conduits change these for one frame only.
  m_pipeline.ChannelAttributes().m_lighting = 0;
  m_pipeline.DisplayAttributes().m_lights.clear();
  const bool background = Channel(COrvexDisplayConduit::frame_start);
  const XG_Color back = FromColorRef(OrvexApp().AppSettings().DisplaySettings().m_background_color);
  glClearColor(back.Red() / 255.0f, back.Green() / 255.0f, back.Blue() / 255.0f, 1.0f);
  glClear(background ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);

  std::vector<const COrvexObject*> objects;
  XG_BoundingBox box;
  if (doc != nullptr) CollectObjects(*doc, objects, box);
  m_pipeline.ChannelAttributes().m_bounding_box = box;
  Channel(COrvexDisplayConduit::bounding_box);
  box = m_pipeline.ChannelAttributes().m_bounding_box;
  m_scene_size = box.IsValid() ? std::max(box.Diagonal().Length(), 1e-6) : 1.0;
  XG_BoundingBox clipped = box;
  if (options.draw_grid || options.draw_cplane_axes) {
    // The grid and the axes reach 20 units from the origin.
    clipped = XG_BoundingBox::Union(
        clipped, XG_BoundingBox(XG_3dPoint(-20, -20, 0), XG_3dPoint(20, 20, 0)));
  }
  SetClipping(clipped);
  Channel(COrvexDisplayConduit::clipping);

  if (Channel(COrvexDisplayConduit::pre_objects)) {
    if (options.draw_grid) DrawGrid();
    if (options.draw_cplane_axes) {
      const COrvexGridSettings& grid = OrvexApp().AppSettings().GridSettings();
      m_pipeline.DrawLine(XG_3dPoint(0, 0, 0), XG_3dPoint(20, 0, 0),
                          FromColorRef(grid.m_x_axis_color), 2);
      m_pipeline.DrawLine(XG_3dPoint(0, 0, 0), XG_3dPoint(0, 20, 0),
                          FromColorRef(grid.m_y_axis_color), 2);
    }
  }
  if (doc != nullptr) {
    for (const COrvexObject* object : objects) DrawEntry(*doc, *object, nullptr, 0);
  }
  Channel(COrvexDisplayConduit::post_objects);
  if (Channel(COrvexDisplayConduit::overlay) && options.draw_world_axes) DrawWorldAxesIcon();
  glFinish();
  glPopAttrib();

  // Blending leaves alpha below 255 in places; the frame is opaque.
  image.width = width;
  image.height = height;
  image.channels = 4;
  unsigned char* pixels = image.pixels.data();
  for (std::size_t a = 3; a < image.pixels.size(); a += 4) pixels[a] = 255;
  return true;
}

// ---- The pipeline's drawing

namespace {

using orvex::OrvexDrawRecord;

// The frame this pipeline draws, or null.
bool Drawing(const COrvexViewport& viewport) { return HostFrame::For(viewport) != nullptr; }

// Whether a call drawing into the viewport's frame is to be logged.
bool Logging(const COrvexViewport& viewport) {
  const HostFrame* frame = HostFrame::For(viewport);
  return frame != nullptr && !frame->Quiet() && HostDrawLog::Recording();
}

// A record of points drawn into the viewport's frame, in the frame's current
// object transform.
OrvexDrawRecord Record(const COrvexViewport& viewport, OrvexDrawRecord::Kind kind,
                       const XG_3dPoint* points, int count, const XG_Color& color) {
  const HostFrame& frame = *HostFrame::For(viewport);
  OrvexDrawRecord record;
  record.kind = kind;
  record.color = color;
  record.channel = frame.RunningChannel();
  record.world.reserve(count);
  record.screen.reserve(count);
  for (int i = 0; i < count; ++i) {
    record.world.push_back(frame.Model() * points[i]);
    record.screen.push_back(viewport.WorldToScreen(record.world.back()));
  }
  return record;
}

// Keeps the calls a drawing call makes itself out of the log.
class QuietScope {
 public:
  explicit QuietScope(const COrvexViewport& viewport) : m_frame(HostFrame::For(viewport)) {
    if (m_frame != nullptr) m_frame->BeginQuiet();
  }
  ~QuietScope() {
    if (m_frame != nullptr) m_frame->EndQuiet();
  }
  QuietScope(const QuietScope&) = delete;
  QuietScope& operator=(const QuietScope&) = delete;

 private:
  HostFrame* m_frame;
};

// Lines (GL_LINES), a strip (GL_LINE_STRIP) or a loop (GL_LINE_LOOP) through
// the points. The current colour is left at the lines' colour, as the other
// shapes leave it. A solid line changes the width only when it differs, and
// sets it back: Mesa merges consecutive draws made without a state change
// between them, which an attribute push per line would prevent.
void Lines(GLenum mode, const XG_3dPoint* points, int count, const XG_Color& color, int thickness,
           unsigned int pattern) {
  const GLfloat width = static_cast<GLfloat>(std::max(thickness, 1));
  const bool stippled = pattern != 0xFFFFFFFF;
  GLfloat previous_width = width;
  if (stippled) {
    glPushAttrib(GL_LINE_BIT);
    glLineWidth(width);
    // OpenGL 1.x stipples with 16 bits.
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, static_cast<GLushort>(pattern & 0xFFFF));
  } else {
    glGetFloatv(GL_LINE_WIDTH, &previous_width);
    if (previous_width != width) glLineWidth(width);
  }
  Color(color);
  glBegin(mode);
  for (int i = 0; i < count; ++i) Vertex(points[i]);
  glEnd();
  if (stippled) {
    glPopAttrib();
  } else if (previous_width != width) {
    glLineWidth(previous_width);
  }
}

// Lines drawn and logged as one record of kind (radius for arcs and circles).
void LoggedLines(const COrvexViewport& viewport, OrvexDrawRecord::Kind kind, GLenum mode,
                 const XG_3dPoint* points, int count, const XG_Color& color, int thickness,
                 unsigned int pattern, double radius = 0.0) {
  if (!Drawing(viewport)) return;
  const HostFrame::Pieces pieces = mode == GL_LINES        ? HostFrame::Pieces::pairs
                                   : mode == GL_LINE_STRIP ? HostFrame::Pieces::strip
                                                           : HostFrame::Pieces::loop;
  HostFrame::For(viewport)->BeforeDrawing(points, count, 0.5 * std::max(thickness, 1), pieces);
  Lines(mode, points, count, color, thickness, pattern);
  if (!Logging(viewport)) return;
  OrvexDrawRecord record = Record(viewport, kind, points, count, color);
  record.thickness = std::max(thickness, 1);
  record.pattern = pattern;
  record.radius = radius;
  HostDrawLog::Add(std::move(record));
}

void Line(const COrvexViewport& viewport, const XG_3dPoint& from, const XG_3dPoint& to,
          const XG_Color& color, int thickness, unsigned int pattern) {
  const XG_3dPoint ends[2] = {from, to};
  LoggedLines(viewport, OrvexDrawRecord::line, GL_LINES, ends, 2, color, thickness, pattern);
}

// Segments per full turn of the arcs and circles the viewport draws.
constexpr int kArcSegments = 48;

// The points of an arc from its start to its end.
std::vector<XG_3dPoint> ArcPoints(const XG_Arc& arc) {
  const XG_Interval& angle = arc.AngleInterval();
  const int segments = std::max(
      2, static_cast<int>(std::ceil(kArcSegments * std::fabs(angle.Length()) / (2.0 * kPi))));
  std::vector<XG_3dPoint> points;
  points.reserve(segments + 1);
  for (int i = 0; i <= segments; ++i) {
    points.push_back(arc.PointAt(angle[0] + (angle[1] - angle[0]) * i / segments));
  }
  return points;
}

}  // namespace

void COrvexDisplayPipeline::DrawLine(const XG_3dPoint& from, const XG_3dPoint& to,
                                     const XG_Color& color, int thickness, unsigned int pattern) {
  Line(*m_viewport, from, to, color, thickness, pattern);
}

void COrvexDisplayPipeline::DrawDisplayLine(const XG_3dPoint& from, const XG_3dPoint& to,
                                            const XG_Color& color, int thickness_factor,
                                            int depth_tested) {
  if (!Drawing(*m_viewport)) return;
  const int thickness = std::max(m_display.m_line_thickness * thickness_factor, 1);
  // Only a line drawn over everything touches the depth test, and puts it back.
  const bool over = depth_tested == 0 && glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
  if (over) glDisable(GL_DEPTH_TEST);
  Line(*m_viewport, from, to, color, thickness, 0xFFFFFFFF);
  if (over) glEnable(GL_DEPTH_TEST);
}

void COrvexDisplayPipeline::DrawPolyline(const XG_SimpleArray<XG_3dPoint>& points,
                                         const XG_Color& color, int thickness,
                                         unsigned int pattern) {
  LoggedLines(*m_viewport, OrvexDrawRecord::polyline, GL_LINE_STRIP, points.Array(),
              points.Count(), color, thickness, pattern);
}

void COrvexDisplayPipeline::DrawPoint(const XG_3dPoint& point, int point_size, int point_scale,
                                      const XG_Color& color) {
  if (!Drawing(*m_viewport)) return;
  const int size = std::max(point_size * point_scale / 100, 1);
  HostFrame::For(*m_viewport)->BeforeDrawingPoint(point, size);
  // The size and colour stay set after the point: only points use the size,
  // and each sets its own, while the frame and every conduit call put GL's
  // state back. Setting it back per point (or pushing attributes) would stop
  // Mesa merging a run of points into one draw, and a path's markers are
  // thousands of them.
  glPointSize(static_cast<GLfloat>(size));
  Color(color);
  glBegin(GL_POINTS);
  Vertex(point);
  glEnd();
  if (!Logging(*m_viewport)) return;
  OrvexDrawRecord record = Record(*m_viewport, OrvexDrawRecord::point, &point, 1, color);
  record.height = size;
  HostDrawLog::Add(std::move(record));
}

void COrvexDisplayPipeline::DrawDot(const XG_3dPoint& point, const wchar_t* text,
                                    const XG_Color& dot_color, const XG_Color& text_color) {
  if (!Drawing(*m_viewport)) return;
  const XG_3dPoint screen = m_viewport->WorldToScreen(HostFrame::For(*m_viewport)->Model() * point);
  if (!screen.IsValid()) return;
  constexpr int kTextHeight = 10;
  constexpr const wchar_t* kFont = L"Arial";
  {
    QuietScope quiet(*m_viewport);
    DrawPoint(point, 14, 100, dot_color);
    const XG_Color saved = m_viewport->DrawColor();
    m_viewport->SetDrawColor(text_color);
    const int length = text != nullptr ? static_cast<int>(std::wcslen(text)) : 0;
    m_viewport->DrawString(text, XG_2dPoint(screen.x - 3.5 * length, screen.y + 5), kTextHeight,
                           kFont);
    m_viewport->SetDrawColor(saved);
  }
  if (!Logging(*m_viewport)) return;
  OrvexDrawRecord record = Record(*m_viewport, OrvexDrawRecord::dot, &point, 1, dot_color);
  record.text = text != nullptr ? text : L"";
  record.height = kTextHeight;
  record.font = kFont;
  HostDrawLog::Add(std::move(record));
}

void COrvexDisplayPipeline::DrawObject(const COrvexObject& object, const XG_Xform& xform) {
  HostFrame* frame = HostFrame::For(*m_viewport);
  const COrvexDoc* doc = Document();
  if (frame == nullptr || doc == nullptr) return;
  // The shape's own drawing logs nothing of its parts: the object record says it.
  frame->DrawObject(*doc, object, xform);
}

// ---- The viewport's drawing

void COrvexViewport::DrawLine(const XG_3dPoint& from, const XG_3dPoint& to) {
  Line(*this, from, to, m_draw_color, 1, 0xFFFFFFFF);
}

void COrvexViewport::DrawDottedLine(const XG_3dPoint& from, const XG_3dPoint& to) {
  Line(*this, from, to, m_draw_color, 1, 0x33333333);
}

void COrvexViewport::DrawArc(const XG_Arc& arc) {
  if (!Drawing(*this) || !arc.IsValid()) return;
  const std::vector<XG_3dPoint> points = ArcPoints(arc);
  LoggedLines(*this, OrvexDrawRecord::arc, GL_LINE_STRIP, points.data(),
              static_cast<int>(points.size()), m_draw_color, 1, 0xFFFFFFFF, arc.Radius());
}

void COrvexViewport::DrawCircle(const XG_Circle& circle) {
  if (!Drawing(*this) || !circle.IsValid()) return;
  std::vector<XG_3dPoint> points;
  points.reserve(kArcSegments);
  for (int i = 0; i < kArcSegments; ++i) points.push_back(circle.PointAt(2.0 * kPi * i / kArcSegments));
  LoggedLines(*this, OrvexDrawRecord::circle, GL_LINE_LOOP, points.data(), kArcSegments,
              m_draw_color, 1, 0xFFFFFFFF, circle.Radius());
}

void COrvexViewport::DrawTriangle(const XG_3dPoint& a, const XG_3dPoint& b, const XG_3dPoint& c) {
  if (!Drawing(*this)) return;
  const XG_3dPoint corners[3] = {a, b, c};
  HostFrame::For(*this)->BeforeDrawing(corners, 3, 0.0);
  Color(m_draw_color);
  glBegin(GL_TRIANGLES);
  Vertex(a);
  Vertex(b);
  Vertex(c);
  glEnd();
  if (!Logging(*this)) return;
  HostDrawLog::Add(Record(*this, OrvexDrawRecord::triangle, corners, 3, m_draw_color));
}

namespace {

// Before drawing a round shape: the corners of the box around balls of the
// radius at the points.
void BeforeRound(const COrvexViewport& viewport, std::initializer_list<XG_3dPoint> centres,
                 double radius) {
  XG_3dPoint corners[16];
  int count = 0;
  for (const XG_3dPoint& c : centres) {
    for (int k = 0; k < 8 && count < 16; ++k) {
      corners[count++] = XG_3dPoint(c.x + ((k & 1) ? radius : -radius),
                                    c.y + ((k & 2) ? radius : -radius),
                                    c.z + ((k & 4) ? radius : -radius));
    }
  }
  HostFrame::For(viewport)->BeforeDrawing(corners, count, 0.0);
}

// Whether a filled triangle with these window corners (x, y and the bound
// of GL's rounding; see HostFrame::WindowPoints) may make a fragment: whether
// a pixel's centre lies within the triangle widened by the rounding and by a
// margin far above the renderer's snapping of corners to its sub-pixel grid.
// Corners each moved by at most that much make a triangle whose every point
// lies that close to this one, so a centre farther outside one of its edges
// than that is surely outside the triangle drawn.
bool MayCoverPixelCentre(const double* a, const double* b, const double* c) {
  constexpr double kMargin = 1.0 / 16.0;
  // Beyond this many rows of centres a triangle is kept untested.
  constexpr int kMostRows = 64;
  const double spread = kMargin + std::max({a[2], b[2], c[2]});
  int first[2], last[2];
  for (int axis = 0; axis < 2; ++axis) {
    const double low = std::min({a[axis], b[axis], c[axis]}) - spread;
    const double high = std::max({a[axis], b[axis], c[axis]}) + spread;
    // Centres lie half way between whole window coordinates.
    first[axis] = static_cast<int>(std::ceil(low - 0.5));
    last[axis] = static_cast<int>(std::floor(high - 0.5));
    if (first[axis] > last[axis]) return false;
  }
  // Twice the signed area: which side of each edge is inside. A sliver too
  // thin to tell keeps the box's answer.
  const double area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
  if (last[1] - first[1] >= kMostRows || !(std::fabs(area) > 1e-9)) return true;
  const double inward = area > 0.0 ? 1.0 : -1.0;
  // Measured from the first corner, so the products stay small. Each edge
  // from corner e to the next keeps the centres (x, y) with
  // slope * x >= offset + rise * y, within the spread.
  const double ox = a[0], oy = a[1];
  const double* const corners[3] = {a, b, c};
  double slope[3], rise[3], offset[3];
  for (int e = 0; e < 3; ++e) {
    const double* from = corners[e];
    const double* to = corners[(e + 1) % 3];
    const double ex = to[0] - from[0], ey = to[1] - from[1];
    const double fx = from[0] - ox, fy = from[1] - oy;
    // inward * (ex * (y - fy) - ey * (x - fx)) >= -spread * length
    slope[e] = -inward * ey;
    rise[e] = -inward * ex;
    offset[e] = -spread * std::hypot(ex, ey) + inward * (ex * fy - ey * fx);
  }
  // Row by row, the span of x the three edges keep, and whether a centre
  // lies in it.
  for (int y = first[1]; y <= last[1]; ++y) {
    const double py = y + 0.5 - oy;
    double low = first[0] + 0.5 - ox, high = last[0] + 0.5 - ox;
    for (int e = 0; e < 3 && low <= high; ++e) {
      const double bound = offset[e] + rise[e] * py;
      if (slope[e] > 0.0) {
        low = std::max(low, bound / slope[e]);
      } else if (slope[e] < 0.0) {
        high = std::min(high, bound / slope[e]);
      } else if (bound > 0.0) {
        high = low - 1.0;
      }
    }
    if (low <= high && std::ceil(low + ox - 0.5) <= std::floor(high + ox - 0.5)) return true;
  }
  return false;
}

// The circle's point at the i-th of kRoundSegments steps round it, as
// PointAt gives it, from cosines and sines worked out once: a frame's tripods
// draw thousands of cones.
XG_3dPoint RimPoint(const XG_Circle& circle, int i) {
  struct Turn {
    double cosine[kRoundSegments + 1];
    double sine[kRoundSegments + 1];
    Turn() {
      for (int k = 0; k <= kRoundSegments; ++k) {
        const double angle = 2.0 * kPi * k / kRoundSegments;
        cosine[k] = std::cos(angle);
        sine[k] = std::sin(angle);
      }
    }
  };
  static const Turn turn;
  return circle.plane.origin + circle.plane.xaxis * (circle.radius * turn.cosine[i]) +
         circle.plane.yaxis * (circle.radius * turn.sine[i]);
}

// A fan from apex over the circle, and the circle's own disc.
void Fan(const XG_3dPoint& apex, const XG_Circle& circle) {
  glBegin(GL_TRIANGLE_FAN);
  Vertex(apex);
  for (int i = 0; i <= kRoundSegments; ++i) Vertex(circle.PointAt(2.0 * kPi * i / kRoundSegments));
  glEnd();
}

}  // namespace

void COrvexViewport::DrawCone(const XG_Cone& cone) {
  if (!Drawing(*this) || !cone.IsValid()) return;
  HostFrame& frame = *HostFrame::For(*this);
  const XG_Circle base = cone.BaseCircle();
  // The rim, then the apex and the base's centre: the hubs of the fans.
  constexpr int kApex = kRoundSegments + 1, kCentre = kRoundSegments + 2;
  XG_3dPoint points[kRoundSegments + 3];
  for (int i = 0; i <= kRoundSegments; ++i) points[i] = RimPoint(base, i);
  points[kApex] = cone.ApexPoint();
  points[kCentre] = base.Center();
  // A triangle that covers no pixel's centre makes no fragment and changes
  // no pixel, yet costs the renderer as much as one that does; a frame's
  // tripods draw thousands of cones a pixel or two across, most of whose
  // triangles are such slivers. They are left out where the pixels they
  // would reach can be measured.
  double window[kRoundSegments + 3][3];
  const bool measured = frame.FillsAtPixelCentres() &&
                        frame.WindowPoints(points, kRoundSegments + 3, window);
  if (measured) {
    // Filled, the triangles lie within the box around their corners.
    frame.BeforeDrawingMeasured(window, kRoundSegments + 3, 0.0);
  } else {
    // The apex lies within the height of the base's centre.
    BeforeRound(*this, {base.Center()}, std::fabs(cone.height) + std::fabs(cone.radius));
  }
  Color(m_draw_color);
  // The fans' triangles as separate triangles: the same pixels, and Mesa
  // merges a run of separate triangles (a frame's tripods draw thousands of
  // cones) into one draw, where each fan is a draw of its own.
  bool begun = false;
  for (const int hub : {kApex, kCentre}) {
    for (int i = 0; i < kRoundSegments; ++i) {
      if (measured && !MayCoverPixelCentre(window[hub], window[i], window[i + 1])) continue;
      if (!begun) glBegin(GL_TRIANGLES);
      begun = true;
      Vertex(points[hub]);
      Vertex(points[i]);
      Vertex(points[i + 1]);
    }
  }
  if (begun) glEnd();
  if (!Logging(*this)) return;
  const XG_3dPoint ends[2] = {cone.ApexPoint(), base.Center()};
  OrvexDrawRecord record = Record(*this, OrvexDrawRecord::cone, ends, 2, m_draw_color);
  record.radius = cone.radius;
  record.shape_height = cone.height;
  HostDrawLog::Add(std::move(record));
}

void COrvexViewport::DrawCylinder(const XG_Cylinder& cylinder) {
  if (!Drawing(*this) || !cylinder.IsValid()) return;
  const XG_Circle bottom = cylinder.BottomCircle();
  const XG_Circle top = cylinder.TopCircle();
  BeforeRound(*this, {bottom.Center(), top.Center()}, cylinder.Radius());
  Color(m_draw_color);
  glBegin(GL_QUAD_STRIP);
  for (int i = 0; i <= kRoundSegments; ++i) {
    const double angle = 2.0 * kPi * i / kRoundSegments;
    Vertex(bottom.PointAt(angle));
    Vertex(top.PointAt(angle));
  }
  glEnd();
  Fan(bottom.Center(), bottom);
  Fan(top.Center(), top);
  if (!Logging(*this)) return;
  const XG_3dPoint ends[2] = {bottom.Center(), top.Center()};
  OrvexDrawRecord record = Record(*this, OrvexDrawRecord::cylinder, ends, 2, m_draw_color);
  record.radius = cylinder.Radius();
  record.shape_height = cylinder.Height();
  HostDrawLog::Add(std::move(record));
}

void COrvexViewport::DrawSphere(const XG_Sphere& sphere) {
  if (!Drawing(*this) || !sphere.IsValid()) return;
  BeforeRound(*this, {sphere.Center()}, sphere.Radius());
  Color(m_draw_color);
  constexpr int kRings = kRoundSegments / 2;
  for (int r = 0; r < kRings; ++r) {
    const double lat0 = -0.5 * kPi + kPi * r / kRings;
    const double lat1 = -0.5 * kPi + kPi * (r + 1) / kRings;
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= kRoundSegments; ++i) {
      const double lon = 2.0 * kPi * i / kRoundSegments;
      Vertex(sphere.PointAt(lon, lat0));
      Vertex(sphere.PointAt(lon, lat1));
    }
    glEnd();
  }
  if (!Logging(*this)) return;
  const XG_3dPoint points[2] = {sphere.Center(), sphere.PointAt(0.0, 0.0)};
  OrvexDrawRecord record = Record(*this, OrvexDrawRecord::sphere, points, 2, m_draw_color);
  record.radius = sphere.Radius();
  HostDrawLog::Add(std::move(record));
}

// A text's coverage as Cairo draws it, kept in a texture of the shared
// context: rows bottom-up (as OpenGL takes them); the text's base line sits
// the font's descent above the lowest row.
struct HostTextMask {
  int width = 0;
  int height = 0;
  // The atlas, or a texture of its own for a mask larger than the atlas
  // takes.
  GLuint texture = 0;
  bool own_texture = false;
  // The mask's corners in the texture.
  GLfloat u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
  // Which of its pixels the text covers at all, rows bottom-up: drawing the
  // mask leaves the others as they are.
  std::vector<bool> covered;
};

namespace {

// A text waiting to be drawn; see HostFrame::QueueText.
struct WaitingText {
  const HostTextMask* mask;
  int left;
  int bottom;
  XG_Color color;
};

// The waiting texts of the frame, kept from frame to frame so a frame's
// labels allocate nothing.
std::vector<WaitingText>& WaitingTexts() {
  static std::vector<WaitingText> texts;
  return texts;
}

// The pixels the waiting texts cover, in square cells of a few pixels at
// most, so a shape is measured against the texts themselves: a frame's labels
// spread over the whole picture, and nearly every shape fell within the box
// around all of them. Kept from frame to frame; a cell is marked when it
// holds the current generation, so emptying the cover costs nothing.
class TextCover {
 public:
  // Sized for a frame of width x height pixels, empty.
  void Size(int width, int height) {
    // Up to a million cells: a frame of 16384 x 16384 pixels takes cells of
    // 16 x 16.
    constexpr long long kMostCells = 1 << 20;
    m_shift = 0;
    while ((static_cast<long long>(((width - 1) >> m_shift) + 1) *
            (((height - 1) >> m_shift) + 1)) > kMostCells) {
      ++m_shift;
    }
    m_width = width;
    m_height = height;
    m_columns = ((width - 1) >> m_shift) + 1;
    const std::size_t cells = static_cast<std::size_t>(m_columns) * (((height - 1) >> m_shift) + 1);
    m_cells.assign(cells, 0);
    m_generation = 1;
  }
  // Marks the pixels the mask covers with its lower left corner at (left,
  // bottom).
  void Mark(const HostTextMask& mask, int left, int bottom) {
    const int x0 = std::max(left, 0), x1 = std::min(left + mask.width, m_width);
    const int y0 = std::max(bottom, 0), y1 = std::min(bottom + mask.height, m_height);
    for (int y = y0; y < y1; ++y) {
      const std::size_t row = static_cast<std::size_t>(y - bottom) * mask.width;
      std::uint16_t* cells = &m_cells[static_cast<std::size_t>(y >> m_shift) * m_columns];
      for (int x = x0; x < x1; ++x) {
        if (mask.covered[row + (x - left)]) cells[x >> m_shift] = m_generation;
      }
    }
  }
  // Whether a marked pixel lies within the window box (x0, y0) - (x1, y1),
  // ends included: the pixels from floor(x0) to floor(x1).
  bool Touches(double x0, double y0, double x1, double y1) const {
    // Beyond the frame lies no marked pixel; the clamping keeps the
    // conversion to int in range.
    const double right = m_width, top = m_height;
    if (!(x1 >= 0.0 && y1 >= 0.0 && x0 < right && y0 < top)) return false;
    int cells[4];
    if (!Cells(static_cast<int>(std::floor(std::max(x0, 0.0))),
               static_cast<int>(std::floor(std::max(y0, 0.0))),
               static_cast<int>(std::floor(std::min(x1, right))),
               static_cast<int>(std::floor(std::min(y1, top))), cells)) {
      return false;
    }
    for (int y = cells[1]; y <= cells[3]; ++y) {
      const std::uint16_t* row = &m_cells[static_cast<std::size_t>(y) * m_columns];
      for (int x = cells[0]; x <= cells[2]; ++x) {
        if (row[x] == m_generation) return true;
      }
    }
    return false;
  }
  void Empty() {
    if (++m_generation == 0) {
      std::fill(m_cells.begin(), m_cells.end(), 0);
      m_generation = 1;
    }
  }

 private:
  // The cells of the pixels from (x0, y0) to (x1, y1), ends included, within
  // the frame; false when none is.
  bool Cells(int x0, int y0, int x1, int y1, int* cells) const {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, m_width - 1);
    y1 = std::min(y1, m_height - 1);
    if (x0 > x1 || y0 > y1) return false;
    cells[0] = x0 >> m_shift;
    cells[1] = y0 >> m_shift;
    cells[2] = x1 >> m_shift;
    cells[3] = y1 >> m_shift;
    return true;
  }

  int m_shift = 0;
  int m_width = 0;
  int m_height = 0;
  int m_columns = 0;
  std::vector<std::uint16_t> m_cells;
  std::uint16_t m_generation = 1;
};

TextCover& WaitingCover() {
  static TextCover cover;
  return cover;
}

void SizeWaitingCover(int width, int height) { WaitingCover().Size(width, height); }

// One texture that holds the masks side by side on shelves, so a run of
// texts is one draw with one texture bound.
class TextAtlas {
 public:
  static constexpr int kSide = 1024;
  // The largest mask it takes: a shelf as tall wastes too much.
  static constexpr int kTallest = 128;

  GLuint Texture() {
    if (m_texture == 0) {
      glGenTextures(1, &m_texture);
      glBindTexture(GL_TEXTURE_2D, m_texture);
      SetSampling();
      glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, kSide, kSide, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                   nullptr);
    }
    return m_texture;
  }
  static bool Takes(int w, int h) { return w <= kSide && h <= kTallest; }
  // Room for a mask of w x h (one the atlas takes); false when it is full.
  bool Place(int w, int h, int& x, int& y) {
    if (m_x + w > kSide) {
      m_y += m_shelf;
      m_x = 0;
      m_shelf = 0;
    }
    if (m_y + h > kSide) return false;
    x = m_x;
    y = m_y;
    m_x += w;
    m_shelf = std::max(m_shelf, h);
    return true;
  }
  void Empty() { m_x = m_y = m_shelf = 0; }

  // One texel per pixel: a quad lies on whole pixels, so the nearest texel
  // is the mask's own.
  static void SetSampling() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  }

 private:
  GLuint m_texture = 0;
  int m_x = 0, m_y = 0, m_shelf = 0;
};

// The mask of the text in the face at the height, made once per text: a
// frame's labels repeat (axis letters, tick numbers), and both Cairo's font
// work and handing OpenGL a new image per label dwarf the drawing. Null for a
// text that covers nothing. The cache is emptied when it grows past a frame's
// usual few hundred texts or fills the atlas; the waiting texts are drawn
// before a mask is made, as they may use what is emptied. Only called inside
// a frame, so the context the textures belong to is current.
const HostTextMask* CachedTextMask(HostFrame& frame, const std::string& utf8,
                                   const std::string& face, int height) {
  constexpr std::size_t kMostTexts = 4096;
  static std::map<std::tuple<std::string, std::string, int>, HostTextMask> masks;
  static TextAtlas atlas;
  auto key = std::make_tuple(utf8, face, height);
  auto found = masks.find(key);
  if (found != masks.end()) return found->second.width > 0 ? &found->second : nullptr;
  frame.DrawWaitingTexts();

  cairo_surface_t* measure = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(measure);
  cairo_select_font_face(cr, face.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, height);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, utf8.c_str(), &extents);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  cairo_destroy(cr);
  cairo_surface_destroy(measure);
  const int w = static_cast<int>(std::ceil(extents.x_advance)) + 2;
  const int h = static_cast<int>(std::ceil(font.ascent + font.descent)) + 1;

  const bool covers = w > 2 && h > 1;
  const bool in_atlas = covers && TextAtlas::Takes(w, h);
  int x = 0, y = 0;
  const bool placed = in_atlas && atlas.Place(w, h, x, y);
  if (masks.size() >= kMostTexts || (in_atlas && !placed)) {
    for (const auto& entry : masks) {
      if (entry.second.own_texture) glDeleteTextures(1, &entry.second.texture);
    }
    masks.clear();
    atlas.Empty();
    if (in_atlas) atlas.Place(w, h, x, y);
  }
  HostTextMask& made = masks[std::move(key)];
  if (!covers) return nullptr;

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cr = cairo_create(surface);
  cairo_select_font_face(cr, face.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, height);
  cairo_move_to(cr, 1, font.ascent);
  cairo_show_text(cr, utf8.c_str());
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* coverage = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::vector<unsigned char> rows(static_cast<std::size_t>(w) * h);
  for (int row = 0; row < h; ++row) {
    std::copy_n(coverage + static_cast<std::size_t>(row) * stride, w,
                &rows[static_cast<std::size_t>(h - 1 - row) * w]);
  }
  cairo_surface_destroy(surface);

  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
  glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
  if (in_atlas) {
    made.texture = atlas.Texture();
    glBindTexture(GL_TEXTURE_2D, made.texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_ALPHA, GL_UNSIGNED_BYTE, rows.data());
    const GLfloat side = static_cast<GLfloat>(TextAtlas::kSide);
    made.u0 = x / side;
    made.v0 = y / side;
    made.u1 = (x + w) / side;
    made.v1 = (y + h) / side;
  } else {
    glGenTextures(1, &made.texture);
    made.own_texture = true;
    glBindTexture(GL_TEXTURE_2D, made.texture);
    TextAtlas::SetSampling();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, w, h, 0, GL_ALPHA, GL_UNSIGNED_BYTE, rows.data());
  }
  glPopClientAttrib();
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  made.width = w;
  made.height = h;
  made.covered.resize(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) made.covered[i] = rows[i] != 0;
  return &made;
}

// A capability set for the scope and put back after it; nothing is changed
// when it already has the wanted value.
class ScopedCapability {
 public:
  ScopedCapability(GLenum capability, bool wanted)
      : m_capability(capability), m_was(glIsEnabled(capability) == GL_TRUE), m_wanted(wanted) {
    Set(m_wanted);
  }
  ~ScopedCapability() { Set(m_was); }
  ScopedCapability(const ScopedCapability&) = delete;
  ScopedCapability& operator=(const ScopedCapability&) = delete;

 private:
  void Set(bool on) const {
    if (m_was == m_wanted) return;
    if (on) {
      glEnable(m_capability);
    } else {
      glDisable(m_capability);
    }
  }
  GLenum m_capability;
  bool m_was;
  bool m_wanted;
};

// Draws the texts' masks in their colours as textured quads, each with its
// lower left corner at its pixel of a frame of width x height, over
// everything and in order. Saves and sets back exactly what it changes,
// except the current colour and texture coordinate, which it leaves as the
// other shapes leave their colour: pushing attribute groups per text made a
// frame's labels cost as much as the rest of the frame. The state that would
// change how a textured quad (but not an image) is drawn is switched off for
// the texts.
void DrawTextQuads(const WaitingText* texts, std::size_t count, int width, int height) {
  if (count == 0) return;
  const ScopedCapability depth(GL_DEPTH_TEST, false);
  const ScopedCapability lighting(GL_LIGHTING, false);
  const ScopedCapability blend(GL_BLEND, true);
  const ScopedCapability cull(GL_CULL_FACE, false);
  const ScopedCapability stipple(GL_POLYGON_STIPPLE, false);
  GLint unit = GL_TEXTURE0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
  if (unit != GL_TEXTURE0) glActiveTexture(GL_TEXTURE0);
  {
    // A target of a higher dimension would take over from the 2D texture.
    const ScopedCapability cube(GL_TEXTURE_CUBE_MAP, false);
    const ScopedCapability three(GL_TEXTURE_3D, false);
    const ScopedCapability two(GL_TEXTURE_2D, true);
    const ScopedCapability gen_s(GL_TEXTURE_GEN_S, false);
    const ScopedCapability gen_t(GL_TEXTURE_GEN_T, false);
    GLint blend_function[4] = {GL_ONE, GL_ZERO, GL_ONE, GL_ZERO};
    glGetIntegerv(GL_BLEND_SRC_RGB, &blend_function[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &blend_function[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blend_function[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blend_function[3]);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GLint environment = GL_MODULATE;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
    if (environment != GL_MODULATE) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    GLint polygon_mode[2] = {GL_FILL, GL_FILL};
    glGetIntegerv(GL_POLYGON_MODE, polygon_mode);
    const bool filled = polygon_mode[0] == GL_FILL && polygon_mode[1] == GL_FILL;
    if (!filled) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    GLint viewport[4] = {0, 0, width, height};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const bool whole = viewport[0] == 0 && viewport[1] == 0 && viewport[2] == width &&
                       viewport[3] == height;
    if (!whole) glViewport(0, 0, width, height);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GLint matrix_mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &matrix_mode);
    // Pixels straight to clip coordinates: identity matrices, the corners in
    // normalized device coordinates.
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Runs of texts in one texture (the atlas, mostly) are one draw.
    for (std::size_t first = 0; first < count;) {
      const GLuint texture = texts[first].mask->texture;
      glBindTexture(GL_TEXTURE_2D, texture);
      glBegin(GL_QUADS);
      std::size_t i = first;
      for (; i < count && texts[i].mask->texture == texture; ++i) {
        const WaitingText& text = texts[i];
        const HostTextMask& mask = *text.mask;
        const double x0 = 2.0 * text.left / width - 1.0;
        const double x1 = 2.0 * (text.left + mask.width) / width - 1.0;
        const double y0 = 2.0 * text.bottom / height - 1.0;
        const double y1 = 2.0 * (text.bottom + mask.height) / height - 1.0;
        Color(text.color);
        glTexCoord2f(mask.u0, mask.v0);
        glVertex2d(x0, y0);
        glTexCoord2f(mask.u1, mask.v0);
        glVertex2d(x1, y0);
        glTexCoord2f(mask.u1, mask.v1);
        glVertex2d(x1, y1);
        glTexCoord2f(mask.u0, mask.v1);
        glVertex2d(x0, y1);
      }
      glEnd();
      first = i;
    }
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(matrix_mode));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    if (!whole) glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (!filled) {
      glPolygonMode(GL_FRONT, static_cast<GLenum>(polygon_mode[0]));
      glPolygonMode(GL_BACK, static_cast<GLenum>(polygon_mode[1]));
    }
    if (environment != GL_MODULATE) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, environment);
    glBlendFuncSeparate(static_cast<GLenum>(blend_function[0]),
                        static_cast<GLenum>(blend_function[1]),
                        static_cast<GLenum>(blend_function[2]),
                        static_cast<GLenum>(blend_function[3]));
  }
  if (unit != GL_TEXTURE0) glActiveTexture(static_cast<GLenum>(unit));
}

}  // namespace

void HostFrame::QueueText(const HostTextMask& mask, int left, int bottom, const XG_Color& color) {
  std::vector<WaitingText>& waiting = WaitingTexts();
  const int right = left + mask.width, top = bottom + mask.height;
  if (waiting.empty()) {
    m_waiting_box[0] = left;
    m_waiting_box[1] = bottom;
    m_waiting_box[2] = right;
    m_waiting_box[3] = top;
  } else {
    m_waiting_box[0] = std::min(m_waiting_box[0], left);
    m_waiting_box[1] = std::min(m_waiting_box[1], bottom);
    m_waiting_box[2] = std::max(m_waiting_box[2], right);
    m_waiting_box[3] = std::max(m_waiting_box[3], top);
  }
  waiting.push_back({&mask, left, bottom, color});
  if (m_running == 0) {
    DrawWaitingTexts();
    return;
  }
  WaitingCover().Mark(mask, left, bottom);
}

void HostFrame::DrawWaitingTexts() {
  std::vector<WaitingText>& waiting = WaitingTexts();
  if (waiting.empty()) return;
  DrawTextQuads(waiting.data(), waiting.size(), m_width, m_height);
  waiting.clear();
  WaitingCover().Empty();
}

bool HostFrame::DrawsWithOwnCamera() const {
  if (!m_model.IsIdentity()) return false;
  GLfloat projection[16], modelview[16];
  GLint viewport[4];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  glGetIntegerv(GL_VIEWPORT, viewport);
  return std::equal(projection, projection + 16, m_projection) &&
         std::equal(modelview, modelview + 16, m_modelview) && viewport[0] == 0 &&
         viewport[1] == 0 && viewport[2] == m_width && viewport[3] == m_height;
}

bool HostFrame::Window(const XG_3dPoint& p, double* window) const {
  // Far past the frame the renderer clips: what it draws stays within the
  // shape, but no longer where this measures.
  constexpr double kFarthest = 1e6;
  // Many times the relative rounding of single precision: the point's own,
  // the matrices', and that of each product and sum.
  constexpr double kRounding = 64.0 / 16777216.0;
  const auto& m = m_world_to_clip.m_xform;
  const double x = m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3];
  const double y = m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3];
  const double w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
  // At or behind the eye a point has no pixel.
  if (!(w > 1e-9)) return false;
  const auto& a = m_rounding_scale.m_xform;
  const double ax = std::fabs(p.x), ay = std::fabs(p.y), az = std::fabs(p.z);
  const double ex = kRounding * (a[0][0] * ax + a[0][1] * ay + a[0][2] * az + a[0][3]);
  const double ey = kRounding * (a[1][0] * ax + a[1][1] * ay + a[1][2] * az + a[1][3]);
  const double ew = kRounding * (a[3][0] * ax + a[3][1] * ay + a[3][2] * az + a[3][3]);
  if (!(ew < 0.5 * w)) return false;
  window[0] = (x / w + 1.0) * 0.5 * m_width;
  window[1] = (y / w + 1.0) * 0.5 * m_height;
  // x / w moves by at most (ex + |x / w| ew) / (w - ew) in each direction.
  const double slack_x = (ex + std::fabs(x / w) * ew) / (w - ew) * 0.5 * m_width;
  const double slack_y = (ey + std::fabs(y / w) * ew) / (w - ew) * 0.5 * m_height;
  window[2] = std::max(slack_x, slack_y);
  // NaN compares false too.
  return std::fabs(window[0]) < kFarthest && std::fabs(window[1]) < kFarthest &&
         window[2] < kFarthest;
}

bool HostFrame::FillsAtPixelCentres() const {
  GLint mode[2] = {GL_FILL, GL_FILL};
  glGetIntegerv(GL_POLYGON_MODE, mode);
  return mode[0] == GL_FILL && mode[1] == GL_FILL && glIsEnabled(GL_POLYGON_SMOOTH) == GL_FALSE;
}

bool HostFrame::WindowPoints(const XG_3dPoint* points, int count, double (*window)[3]) const {
  if (!DrawsWithOwnCamera()) return false;
  for (int i = 0; i < count; ++i) {
    if (!Window(points[i], window[i])) return false;
  }
  return true;
}

bool HostFrame::Reaches(const double* a, const double* b, double margin, bool centres) const {
  double x0, x1, y0, y1;
  if (centres) {
    // Far above the renderer's snapping of corners to its sub-pixel grid.
    constexpr double kSnapping = 1.0 / 16.0;
    const double out = margin + kSnapping + std::max(a[2], b[2]);
    // The pixels whose centres (half way between whole window coordinates)
    // lie within the box.
    x0 = std::ceil(std::min(a[0], b[0]) - out - 0.5);
    x1 = std::floor(std::max(a[0], b[0]) + out - 0.5);
    y0 = std::ceil(std::min(a[1], b[1]) - out - 0.5);
    y1 = std::floor(std::max(a[1], b[1]) + out - 0.5);
    if (x0 > x1 || y0 > y1) return false;
  } else {
    // A pixel's worth more on every side for rasterising, and GL's rounding.
    const double out = margin + 1.0 + std::max(a[2], b[2]);
    x0 = std::min(a[0], b[0]) - out;
    x1 = std::max(a[0], b[0]) + out;
    y0 = std::min(a[1], b[1]) - out;
    y1 = std::max(a[1], b[1]) + out;
  }
  const bool apart = x1 < m_waiting_box[0] || x0 > m_waiting_box[2] || y1 < m_waiting_box[1] ||
                     y0 > m_waiting_box[3];
  return !apart && WaitingCover().Touches(x0, y0, x1, y1);
}

void HostFrame::BeforeDrawing(const XG_3dPoint* points, int count, double margin,
                              Pieces pieces) {
  if (WaitingTexts().empty()) return;
  // Measured only as the frame's camera draws: a conduit that set matrices
  // or a viewport of its own gets its texts first.
  if (!DrawsWithOwnCamera()) {
    DrawWaitingTexts();
    return;
  }
  // A segment makes fragments only at pixel centres within half its width,
  // and half a pixel more, of the box around its ends, unless smoothed.
  const bool centres = pieces != Pieces::whole && glIsEnabled(GL_LINE_SMOOTH) == GL_FALSE;
  const double reach = centres ? margin + 0.5 : margin;
  double first[3] = {0, 0, 0}, previous[3] = {0, 0, 0}, window[3];
  // The whole shape's box, as two corners with the largest rounding bound.
  double low[3] = {HUGE_VAL, HUGE_VAL, 0}, high[3] = {-HUGE_VAL, -HUGE_VAL, 0};
  for (int i = 0; i < count; ++i) {
    if (!Window(points[i], window)) {
      DrawWaitingTexts();
      return;
    }
    bool reached = false;
    switch (pieces) {
      case Pieces::whole:
        low[0] = std::min(low[0], window[0]);
        low[1] = std::min(low[1], window[1]);
        high[0] = std::max(high[0], window[0]);
        high[1] = std::max(high[1], window[1]);
        low[2] = high[2] = std::max(high[2], window[2]);
        break;
      case Pieces::pairs:
        reached = i % 2 == 1 && Reaches(previous, window, reach, centres);
        break;
      case Pieces::strip:
      case Pieces::loop:
        reached = i > 0 && Reaches(previous, window, reach, centres);
        break;
    }
    if (reached) {
      DrawWaitingTexts();
      return;
    }
    if (i == 0) std::copy_n(window, 3, first);
    std::copy_n(window, 3, previous);
  }
  const bool reached = (pieces == Pieces::whole && count > 0 && Reaches(low, high, margin)) ||
                       (pieces == Pieces::loop && count > 2 &&
                        Reaches(previous, first, reach, centres));
  if (reached) DrawWaitingTexts();
}

void HostFrame::BeforeDrawingMeasured(const double (*window)[3], int count, double margin) {
  if (WaitingTexts().empty() || count < 1) return;
  double low[3] = {window[0][0], window[0][1], window[0][2]};
  double high[3] = {window[0][0], window[0][1], window[0][2]};
  for (int i = 1; i < count; ++i) {
    low[0] = std::min(low[0], window[i][0]);
    low[1] = std::min(low[1], window[i][1]);
    high[0] = std::max(high[0], window[i][0]);
    high[1] = std::max(high[1], window[i][1]);
    low[2] = high[2] = std::max(high[2], window[i][2]);
  }
  if (Reaches(low, high, margin)) DrawWaitingTexts();
}

void HostFrame::BeforeDrawingPoint(const XG_3dPoint& point, int size) {
  if (WaitingTexts().empty()) return;
  // A square of size pixels makes fragments at the pixel centres it covers
  // only when it is not smoothed.
  double window[3];
  if (glIsEnabled(GL_POINT_SMOOTH) == GL_TRUE || !DrawsWithOwnCamera() ||
      !Window(point, window)) {
    DrawWaitingTexts();
    return;
  }
  // Its fragments' centres lie within half its size of it.
  if (Reaches(window, window, 0.5 * size, true)) DrawWaitingTexts();
}

void COrvexViewport::DrawString(const wchar_t* text, const XG_2dPoint& screen_point, int height,
                                const wchar_t* font_face) {
  HostFrame* frame = HostFrame::For(*this);
  if (frame == nullptr || text == nullptr || *text == 0 || height < 1) return;
  const HostTextMask* mask =
      CachedTextMask(*frame, orvex_host::Utf8(text),
                     orvex_host::Utf8(font_face != nullptr ? font_face : L"Arial"), height);
  if (mask == nullptr) return;
  // The point is the text's lower left corner; the mask's lowest row is the
  // descent below the base line.
  const int left = static_cast<int>(std::lround(screen_point.x));
  const int bottom = frame->Height() - static_cast<int>(std::lround(screen_point.y));
  frame->QueueText(*mask, left, bottom, m_draw_color);
  if (!Logging(*this)) return;
  OrvexDrawRecord record;
  record.kind = OrvexDrawRecord::string;
  record.world.push_back(XG_3dPoint::UnsetPoint);
  record.screen.push_back(XG_3dPoint(screen_point.x, screen_point.y, 0.0));
  record.color = m_draw_color;
  record.text = text;
  record.height = height;
  record.font = font_face != nullptr ? font_face : L"Arial";
  record.channel = frame->RunningChannel();
  HostDrawLog::Add(std::move(record));
}

XG_3dPoint COrvexViewport::WorldToScreen(const XG_3dPoint& world) const {
  XG_Xform xform;
  if (!m_vp.GetXform(XG_WorldCS, XG_ScreenCS, xform)) return XG_3dPoint::UnsetPoint;
  return xform * world;
}

XG_3dPoint COrvexViewport::ScreenToWorld(const XG_3dPoint& screen) const {
  XG_Xform xform;
  if (!m_vp.GetXform(XG_ScreenCS, XG_WorldCS, xform)) return XG_3dPoint::UnsetPoint;
  return xform * screen;
}

// ---- Drawing a view

namespace HostDisplay {

bool DrawView(COrvexView& view, int width, int height, const FrameOptions& options,
              orvex::DecodedImage& image, std::string* error) {
  auto fail = [&](const char* reason) {
    if (error != nullptr) *error = reason;
    return false;
  };
  if (width < 1 || height < 1) return fail("the image size must be at least 1 x 1 pixels");
  if (width > kLargestSide || height > kLargestSide) {
    return fail("the image size must be at most 16384 x 16384 pixels");
  }
  if (HostFrame::Current() != nullptr) return fail("a frame is being drawn already");
  COrvexViewport& viewport = view.MainViewport();
  XG_Viewport camera;
  if (!FrameCamera(viewport.VP(), width, height, camera)) {
    return fail("the view's camera cannot be drawn");
  }
  HostFrame frame(viewport, camera);
  return frame.Draw(width, height, options, image, error);
}

bool FrameCamera(const XG_Viewport& source, int width, int height, XG_Viewport& frame) {
  frame.CopyCameraFrom(source);
  double left, right, bottom, top, near_distance, far_distance;
  if (!frame.GetFrustum(left, right, bottom, top, near_distance, far_distance)) return false;
  const double cx = 0.5 * (left + right);
  const double cy = 0.5 * (bottom + top);
  const double half = 0.5 * std::min(right - left, top - bottom);
  const double aspect = static_cast<double>(width) / height;
  const double half_w = aspect >= 1.0 ? half * aspect : half;
  const double half_h = aspect >= 1.0 ? half : half / aspect;
  return frame.SetFrustum(cx - half_w, cx + half_w, cy - half_h, cy + half_h, near_distance,
                          far_distance) &&
         frame.SetScreenPort(0, width, height, 0) && frame.IsValid();
}

}  // namespace HostDisplay
