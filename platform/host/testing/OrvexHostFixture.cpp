/*
 * Starts the single host application for a test and fills its active document with simple
 * geometry, lights, layers and views. Construction and destruction bracket a full Startup and
 * Shutdown. In between, the helpers ask the application for the active document at each call, so
 * they follow a document that a script has replaced. The state lives in the application and not in
 * this object, which is why the helpers can be const.
 */
#include "OrvexHostFixture.h"

#include <OrvexSdk.h>
#include <XG_LineCurve.h>
#include <XG_Mesh.h>

#include <cstdlib>

namespace orvex::testing {

namespace {

// A null name leaves the name as constructed. The layer is read at the time of the call, so a
// change of current layer applies to objects added afterwards.
COrvexObjectAttributes Named(const wchar_t* name) {
  COrvexObjectAttributes attributes;
  if (name != nullptr) attributes.SetName(name);
  attributes.SetLayerIndex(OrvexApp().ActiveDoc()->LayerTable().CurrentLayerIndex());
  return attributes;
}

}  // namespace

OrvexHostFixture::OrvexHostFixture() {
  COrvexApp& app = OrvexApp();
  // A case that ended without its fixture must not leak into this one.
  if (app.IsRunning()) app.Shutdown();
  // A failed start ends the whole test program, not just one case.
  if (!app.Startup()) std::abort();
  // Drops what the start itself printed, so Printed() begins with the test's own output.
  app.ClearPrintedText();
}

OrvexHostFixture::~OrvexHostFixture() { OrvexApp().Shutdown(); }

COrvexDoc& OrvexHostFixture::Doc() const {
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) std::abort();
  return *doc;
}

const COrvexObject* OrvexHostFixture::AddBox(const XG_3dPoint& min, const XG_3dPoint& max,
                                             const wchar_t* name) const {
  auto* mesh = new XG_Mesh();
  // Bit 0 of i picks x, bit 1 y and bit 2 z: vertex 5 (binary 101) is max.x, min.y, max.z. The
  // quads below depend on this numbering.
  for (int i = 0; i < 8; ++i) {
    mesh->AppendVertex(
        XG_3dPoint((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z));
  }
  // Faces wound outwards.
  mesh->AppendQuad(0, 2, 3, 1);  // bottom
  // Seen from above, 4, 5, 7, 6 runs counter-clockwise, so the normal points up, provided min lies
  // below max on each axis.
  mesh->AppendQuad(4, 5, 7, 6);  // top
  mesh->AppendQuad(0, 1, 5, 4);  // front
  mesh->AppendQuad(2, 6, 7, 3);  // back
  mesh->AppendQuad(0, 4, 6, 2);  // left
  mesh->AppendQuad(1, 3, 7, 5);  // right
  mesh->ComputeFaceNormals();
  const COrvexObjectAttributes attributes = Named(name);
  return Doc().AddObject(mesh, &attributes);
}

const COrvexObject* OrvexHostFixture::AddCurve(const XG_3dPoint& from, const XG_3dPoint& to,
                                               const wchar_t* name) const {
  const COrvexObjectAttributes attributes = Named(name);
  return Doc().AddObject(new XG_LineCurve(from, to), &attributes);
}

const COrvexObject* OrvexHostFixture::AddPoint(const XG_3dPoint& point, const wchar_t* name) const {
  const COrvexObjectAttributes attributes = Named(name);
  return Doc().AddPointObject(point, &attributes);
}

int OrvexHostFixture::AddLight(const XG_3dPoint& location, const wchar_t* name) const {
  XG_Light light;
  light.SetStyle(XG_PointLight);
  light.SetLocation(location);
  if (name != nullptr) light.SetName(name);
  return Doc().LightTable().AddLight(light);
}

int OrvexHostFixture::AddLayer(const wchar_t* name) const {
  XG_Layer layer;
  Doc().LayerTable().GetDefaultLayerProperties(layer);
  layer.SetName(name);
  return Doc().LayerTable().AddLayer(layer);
}

int OrvexHostFixture::AddNamedView(const wchar_t* name, const XG_3dPoint& camera,
                                   const XG_3dPoint& target) const {
  XG_kmfView view;
  view.SetViewport(COrvexViewport::DefaultViewport());
  view.Viewport().SetCameraLocation(camera);
  // The difference is not normalised: its length is the distance from camera to target.
  view.Viewport().SetCameraDirection(target - camera);
  view.Viewport().SetTargetPoint(target);
  view.SetTarget(target);
  view.Viewport().SetName(name);
  view.SetName(name);
  return Doc().Properties().AddNamedView(view);
}

const std::wstring& OrvexHostFixture::Printed() const { return OrvexApp().PrintedText(); }

void OrvexHostFixture::ClearPrinted() const { OrvexApp().ClearPrintedText(); }

}  // namespace orvex::testing
