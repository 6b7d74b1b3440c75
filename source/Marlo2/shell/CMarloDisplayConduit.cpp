/*
 * Draws the animation decorations of lights and objects over a view: pivot tripods, parent links,
 * constraint headings, IK tags and paths. On the overlay channel the settings, colours and screen
 * mapping are read once into a DrawPass, which m_pass publishes to the drawing methods for the
 * length of the entity loop. Called outside that loop, DrawPivot and DrawConstraintHeading read a
 * pass of their own. The object is also an event sink: news of changed entities or documents
 * empties the path cache, and news of the animated entity list switches the drawing on or off.
 */
#include "shell/CMarloDisplayConduit.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <COrvexViewport.h>
#include <XG_2dPoint.h>
#include <XG_3dVector.h>
#include <XG_BoundingBox.h>
#include <XG_Cone.h>
#include <XG_Plane.h>
#include <XG_SimpleArray.h>

#include <cmath>

#include "CMarloApp.h"
#include "CMarloSmartObject.h"
#include "CQvVukColor.h"
#include "IMarloAppSettings.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectProperties.h"
#include "IMarloProperties.h"
#include "base/CMarloCoreContext.h"
#include "base/LocalizedStrings.h"
#include "model/CMarloDocumentWrapper.h"
#include "model/CMarloEntityCache.h"
#include "model/CMarloObjectProperties.h"
#include "model/CMarloSceneBoundingBox.h"

namespace {

using Marlo2SDK::CMarloEntity;
using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::CMarloSolidEntity;

// Axis labels of the tripod, X, Y and Z.
constexpr int kAxisLabelText[3] = {200, 201, 202};
constexpr int kLabelHeight = 12;
constexpr wchar_t kLabelFont[] = L"Arial";
// Cones sit this far back from a tip, with this radius, as parts of the
// decoration's length.
constexpr double kConeLength = 0.08;
constexpr double kConeRadius = 0.04;
// The heading reaches past the tripod's arms.
constexpr double kHeadingLength = 1.3;
// A selected object's tripod is drawn this many times as thick.
constexpr int kSelectedThickness = 4;

void RedrawActiveDocumentLater() {
  if (COrvexDoc* doc = OrvexApp().ActiveDoc()) doc->DeferredRedraw();
}

// Keeps the viewport's draw colour for the scope.
class DrawColorScope {
 public:
  explicit DrawColorScope(COrvexViewport& viewport)
      : m_viewport(viewport), m_color(viewport.DrawColor()) {}
  // Restoring in the destructor covers early returns too. The viewport is held by reference, so it
  // must outlive the scope.
  ~DrawColorScope() { m_viewport.SetDrawColor(m_color); }
  DrawColorScope(const DrawColorScope&) = delete;
  DrawColorScope& operator=(const DrawColorScope&) = delete;

 private:
  COrvexViewport& m_viewport;
  XG_Color m_color;
};

const Marlo2SDK::IMarloAppSettings& AppSettings() { return *Marlo2SDK::MarloApp().AppSettings(); }

// The document settings for reading while a frame draws: through a reference
// that records no undo step.
class DocumentSettings {
 public:
  // The cast gives null both for missing properties and for properties of another type, so callers
  // test IsValid before using the arrow.
  DocumentSettings()
      : m_settings(dynamic_cast<const Marlo2SDK::IMarloDocumentProperties*>(
            m_document->Properties())) {}
  const Marlo2SDK::IMarloDocumentProperties* operator->() const { return m_settings; }
  bool IsValid() const { return m_settings != nullptr; }

 private:
  // Must stay declared before m_settings: members are initialised in declaration order, and the
  // settings pointer is obtained through this wrapper.
  CMarloDocumentWrapperRef m_document{false};
  const Marlo2SDK::IMarloDocumentProperties* m_settings;
};

// A cone with its apex at the tip, its base length back towards from.
void DrawArrowHead(COrvexViewport& viewport, const XG_3dPoint& tip, const XG_3dVector& direction,
                   double length) {
  // The plane's normal points back from the tip, so the cone opens towards the line's start. For a
  // length of 10 it is 0.8 long with a radius of 0.4.
  viewport.DrawCone(
      XG_Cone(XG_Plane(tip, -direction), kConeLength * length, kConeRadius * length));
}

}  // namespace

CMarloDisplayConduit::CMarloDisplayConduit() : COrvexDisplayConduit(kChannelMask) {
  // Registration lasts for the object's whole life and is separate from enabling, so a disabled
  // conduit still hears the list change that enables it again.
  RegisterSink(true);
}

CMarloDisplayConduit::~CMarloDisplayConduit() {
  // Unregistered first, so that no event arrives while the members are being torn down.
  RegisterSink(false);
  m_pathCache.Clear();
}

bool CMarloDisplayConduit::ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int channel,
                                       bool& terminate) {
  return RunChannel(pipeline, channel, terminate);
}

bool CMarloDisplayConduit::RunChannel(COrvexDisplayPipeline& pipeline, unsigned int channel,
                                      bool&) {
  COrvexDoc* doc = pipeline.Document();
  // True lets the pipeline carry on; both channels below need the document, and a frame without a
  // view has nothing to decorate.
  if (doc == nullptr || pipeline.View() == nullptr) return true;
  switch (channel) {
    // The scene's box is added to what the pipeline has gathered so far, not put in its place, so
    // other geometry keeps its room.
    case bounding_box: {
      XG_BoundingBox box;
      CoreContext().SceneBoundingBox().BoundingBox(box, *doc);
      pipeline.ChannelAttributes().m_bounding_box.Grow(box);
      break;
    }
    case overlay:
      // Decorations come first, so whatever DrawOverlay draws lands on top of them.
      DrawEntityDecorations(*doc, pipeline);
      DrawOverlay(pipeline);
      break;
    default:
      break;
  }
  return true;
}

// ---- Decorations

bool CMarloDisplayConduit::ReadDrawPass(const COrvexDoc& doc, COrvexDisplayPipeline& pipeline,
                                        DrawPass& pass) const {
  {
    // The inner block ends this access to the document before PivotDisplaySize opens its own
    // further down.
    const DocumentSettings settings;
    // The only failure; the caller then draws no decorations at all, and pass must not be used.
    if (!settings.IsValid()) return false;
    pass.showPivot = settings->ShowPivot();
    pass.showPivotsForAllObjects = settings->ShowPivotsForAllObjects();
    pass.showHeading = settings->ShowConstraintHeading();
    pass.showLinks = settings->ShowParentChildLinks();
    pass.showIkTag = settings->ShowIkTag();
    pass.showPaths = settings->ShowPivotAndViewPath();
    pass.showHidden = settings->ShowHiddenDeco();
    pass.previewMode = settings->PreviewMode();
    pass.currentTick = settings->CurrentTickAsDouble();
  }
  const Marlo2SDK::IMarloAppSettings& app = AppSettings();
  pass.axisColors[0] = app.HostGridColor1().ToXGColor();
  pass.axisColors[1] = app.HostGridColor2().ToXGColor();
  pass.axisColors[2] = app.HostGridColor3().ToXGColor();
  pass.linkColor = app.ParentChildLinksColor().ToXGColor();
  pass.headingColor = app.ConstraintHeadingColor().ToXGColor();
  pass.ikColor = app.IkTextSymbolsColor().ToXGColor();
  for (int i = 0; i < 3; ++i) {
    const CZVKString label = LocalizedStrings().LookupString(kAxisLabelText[i]);
    // Only the first character of the localized text is kept, as a one-letter string. An empty
    // text leaves an empty label, which DrawPivot skips.
    pass.axisLabels[i][0] = label.Length() > 0 ? label.AsWide()[0] : L'\0';
    pass.axisLabels[i][1] = L'\0';
  }
  const COrvexViewport& viewport = pipeline.Viewport();
  pass.pivotLength = PivotDisplaySize(doc, viewport);
  // When the viewport has no such transform the flag stays false and ToScreen answers the unset
  // point, so labels are dropped while lines and cones are still drawn.
  pass.mapsToScreen = viewport.VP().GetXform(XG_WorldCS, XG_ScreenCS, pass.worldToScreen);
  pass.paths = ReadPathStyle();
  return true;
}

const CMarloDisplayConduit::DrawPass* CMarloDisplayConduit::Pass(COrvexDisplayPipeline& pipeline,
                                                                 DrawPass& local) const {
  // Inside the entity loop the shared pass is reused, which saves reading every setting again for
  // each entity. Otherwise the caller's local is filled and its address returned, so the local
  // must live as long as the result is used. Null means no document or no settings.
  if (m_pass != nullptr) return m_pass;
  const COrvexDoc* doc = pipeline.Document();
  if (doc == nullptr || !ReadDrawPass(*doc, pipeline, local)) return nullptr;
  return &local;
}

XG_3dPoint CMarloDisplayConduit::ToScreen(const DrawPass& pass, const XG_3dPoint& world) {
  return pass.mapsToScreen ? pass.worldToScreen * world : XG_3dPoint::UnsetPoint;
}

void CMarloDisplayConduit::DrawEntityDecorations(COrvexDoc& doc,
                                                 COrvexDisplayPipeline& pipeline) {
  // The methods below set draw colours freely; the host gets its own back at the end.
  const DrawColorScope keepColor(pipeline.Viewport());

  // Copied: drawing may rebuild the entity cache's lists.
  XG_SimpleArray<GUID> ids;
  CMarloEntityCache& cache = CoreContext().EntityCache();
  // Lights are appended before objects, so their decorations are drawn first.
  for (const XG_SimpleArray<GUID>* list : {&cache.Lights(), &cache.Objects()}) {
    for (int i = 0; i < list->Count(); ++i) ids.Append((*list)[i]);
  }
  DrawPass pass;
  if (!ReadDrawPass(doc, pipeline, pass)) return;
  // Kept for the Draw* calls below, and dropped however the pass ends.
  struct PassScope {
    // The slot refers to m_pass itself, while outer copies its value from before this pass. On
    // leaving, m_pass goes back to that value, normally null, and never keeps pointing at the
    // local pass once it is gone.
    const DrawPass*& slot;
    const DrawPass* outer;
    ~PassScope() { slot = outer; }
  } scope{m_pass, m_pass};
  // Set only after the scope has remembered the former value; the other way round the scope would
  // restore a pointer to this local.
  m_pass = &pass;

  for (int i = 0; i < ids.Count(); ++i) {
    const COrvexObject* object = doc.LookupObject(ids[i]);
    // The ids are a snapshot, so an object may have gone from the document or been marked deleted
    // since they were listed.
    if (object == nullptr || object->IsDeleted()) continue;
    // The pipeline does not draw hidden objects; their decorations are
    // shown on request all the same.
    if (object->IsHidden() ? !pass.showHidden : !pipeline.IsVisible(object)) continue;
    CMarloSmartObject entity(object);
    // Entities that are not animated, or whose animation is switched off, get no decorations of
    // any kind.
    if (!entity.IsAnimated() || !entity.Properties()->Enabled()) continue;
    DrawPivot(pipeline, *object, entity);
    if (pass.showPaths) DrawObjectPath(pipeline, entity);
    if (pass.showLinks) DrawParentChildLink(pipeline, entity);
    if (pass.showHeading) DrawConstraintHeading(pipeline, entity);
    if (pass.showIkTag) DrawIkTag(pipeline, entity);
  }
  // View paths belong to no single entity, so they are drawn once per frame, after the loop.
  if (pipeline.View() != nullptr && pass.showPaths) DrawViewPaths(pipeline);
}

double CMarloDisplayConduit::PivotDisplaySize(const COrvexDoc&,
                                              const COrvexViewport& viewport) const {
  const DocumentSettings settings;
  const double size = settings.IsValid() ? settings->PivotSize() : 5.0;
  // Without scaling the size is a plain length in model units. The same value is the fallback
  // whenever one of the steps below fails.
  if (!AppSettings().ScalePivotToViewport()) return size;

  // size percent of the port's height, measured at the origin along the
  // screen's horizontal.
  const XG_Viewport& vp = viewport.VP();
  int left = 0, right = 0, bottom = 0, top = 0;
  XG_Xform toWorld, toScreen;
  if (!vp.GetScreenPort(left, right, bottom, top) ||
      !vp.GetXform(XG_ScreenCS, XG_WorldCS, toWorld) ||
      !vp.GetXform(XG_WorldCS, XG_ScreenCS, toScreen)) {
    return size;
  }
  // One step to the right on the screen, expressed in world space. Made unit length, it puts b
  // exactly one model unit from a, so their screen distance is the number of pixels per unit.
  XG_3dVector d = toWorld * XG_3dVector(1, 0, 0);
  if (!d.Unitize()) return size;
  const XG_3dPoint origin(0, 0, 0);
  const XG_3dPoint a = toScreen * origin;
  const XG_3dPoint b = toScreen * (origin + d);
  const double pixelsPerUnit = std::hypot(b.x - a.x, b.y - a.y);
  // Written as a negated comparison so that NaN is refused along with zero; the division below
  // needs a positive, finite scale.
  if (!(pixelsPerUnit > 0.0) || !std::isfinite(pixelsPerUnit)) return size;
  // With size 5, a port 800 pixels high and 10 pixels per unit, this gives 5 * 0.1 * 800 / 100 = 4
  // units, which is 40 pixels or 5 percent of the height. The scale is taken at the origin, so in
  // a perspective view a tripod nearer the camera still looks larger.
  return size * (1.0 / pixelsPerUnit) * (bottom - top) / 100.0;
}

XG_Xform CMarloDisplayConduit::PivotFrame(const COrvexDoc&, const CMarloSolidEntity& entity) {
  // Only the preview flag and the tick are filled, as the overload called below reads nothing else
  // from the pass.
  DrawPass pass;
  {
    const DocumentSettings settings;
    if (settings.IsValid()) {
      pass.previewMode = settings->PreviewMode();
      if (pass.previewMode) pass.currentTick = settings->CurrentTickAsDouble();
    }
  }
  return PivotFrame(pass, entity);
}

XG_Xform CMarloDisplayConduit::PivotFrame(const DrawPass& pass, const CMarloSolidEntity& entity) {
  auto& solid = const_cast<CMarloSolidEntity&>(entity);
  const XG_Xform& objectXform = solid.ObjectProperties()->ObjectXform();
  if (pass.previewMode && solid.Properties()->Enabled()) {
    // The product applies right to left: the object's own frame first, then its movement at the
    // tick. Outside preview mode, or with the animation off, the stored frame is used alone.
    return entity.TransformAtTick(pass.currentTick) * objectXform;
  }
  return objectXform;
}

void CMarloDisplayConduit::DrawPivot(COrvexDisplayPipeline& pipeline, const COrvexObject& object,
                                     const CMarloSolidEntity& entity) {
  auto& solid = const_cast<CMarloSolidEntity&>(entity);
  const Marlo2SDK::IMarloObjectProperties& properties = *solid.ObjectProperties();
  DrawPass local;
  const DrawPass* pass = Pass(pipeline, local);
  // Both switches must be on: the object's own and the document's.
  if (pass == nullptr || !properties.ShowPivot() || !pass->showPivot) return;
  // A child that follows its parent and has no keys of its own clutters the
  // view; it shows its tripod only once selected.
  if (!pass->showPivotsForAllObjects && !object.IsSelected() &&
      properties.ParentUuid() != GUID{} && solid.Keyframes()->KeyframeCount(GUID{}) < 1) {
    return;
  }

  COrvexViewport& viewport = pipeline.Viewport();
  const XG_Xform frame = PivotFrame(*pass, entity);
  // The frame maps its local origin to the pivot's place in the world.
  const XG_3dPoint pivot = frame * XG_3dPoint(0, 0, 0);
  const double length = pass->pivotLength;
  const XG_3dVector axes[3] = {XG_3dVector(1, 0, 0), XG_3dVector(0, 1, 0), XG_3dVector(0, 0, 1)};

  const DrawColorScope keepColor(viewport);
  COrvexDisplayAttributes& attributes = pipeline.DisplayAttributes();
  const int thickness = attributes.m_line_thickness;
  // The thickness is shared pipeline state, raised here and put back after the loop. The loop
  // skips an axis with continue and never returns, which keeps the restore certain; an early
  // return added in between would thicken whatever the pipeline draws next.
  if (object.IsSelected()) attributes.m_line_thickness = thickness * kSelectedThickness;
  for (int i = 0; i < 3; ++i) {
    viewport.SetDrawColor(pass->axisColors[i]);
    // A direction takes the frame's rotation and scale but not its translation. Unitizing removes
    // the scale, so the arms are equally long even on a scaled object, and an axis collapsed to
    // zero is left out.
    XG_3dVector v = frame * axes[i];
    if (!v.Unitize()) continue;
    const XG_3dPoint tip = pivot + v * length;
    pipeline.DrawDisplayLine(pivot, tip, viewport.DrawColor(), 1, 1);
    DrawArrowHead(viewport, tip, v, length);
    const XG_3dPoint screen = ToScreen(*pass, tip);
    // The label is placed in screen coordinates at a fixed height, so it needs a tip that maps to
    // a valid screen point.
    if (pass->axisLabels[i][0] != L'\0' && screen.IsValid()) {
      viewport.DrawString(pass->axisLabels[i], XG_2dPoint(screen.x, screen.y), kLabelHeight,
                          kLabelFont);
    }
  }
  attributes.m_line_thickness = thickness;
}

void CMarloDisplayConduit::DrawParentChildLink(COrvexDisplayPipeline& pipeline,
                                               const CMarloSolidEntity& entity) {
  auto& solid = const_cast<CMarloSolidEntity&>(entity);
  const GUID parentId = solid.ObjectProperties()->ParentUuid();
  COrvexDoc* doc = pipeline.Document();
  if (parentId == GUID{} || doc == nullptr) return;
  const COrvexObject* parentObject = doc->LookupObject(parentId);
  if (parentObject == nullptr) return;
  CMarloSmartObject parent(parentObject);
  // The link is drawn only to a parent that exists in the document and is itself animated.
  if (!parent.IsAnimated()) return;
  // Only one colour is needed here, so outside a pass it is read directly rather than by filling a
  // whole DrawPass.
  const XG_Color color =
      m_pass != nullptr ? m_pass->linkColor : AppSettings().ParentChildLinksColor().ToXGColor();
  pipeline.DrawDisplayLine(parent.Pivot(), solid.Pivot(), color, 1, 1);
}

void CMarloDisplayConduit::DrawConstraintHeading(COrvexDisplayPipeline& pipeline,
                                                 const CMarloSolidEntity& entity) {
  auto& solid = const_cast<CMarloSolidEntity&>(entity);
  const auto* properties = dynamic_cast<const CMarloObjectProperties*>(solid.ObjectProperties());
  XG_Xform constraint;
  // An object without a constraint transform has no heading to show.
  if (properties == nullptr || !properties->GetConstraintXform(constraint)) return;
  DrawPass local;
  const DrawPass* pass = Pass(pipeline, local);
  if (pass == nullptr) return;
  COrvexViewport& viewport = pipeline.Viewport();
  const XG_Xform frame = PivotFrame(*pass, entity);
  const XG_3dPoint pivot = frame * XG_3dPoint(0, 0, 0);
  // The constraint turns the X axis first, then the pivot frame carries it into the world, so the
  // heading shows where the constrained X axis points.
  XG_3dVector d = frame * (constraint * XG_3dVector(1, 0, 0));
  if (!d.Unitize()) return;
  // The arrow head scales with this longer length as well: a pivot length of 10 gives a line of 13
  // and a cone 1.04 long.
  const double length = kHeadingLength * pass->pivotLength;
  const XG_3dPoint tip = pivot + d * length;

  const DrawColorScope keepColor(viewport);
  viewport.SetDrawColor(pass->headingColor);
  viewport.DrawDottedLine(pivot, tip);
  DrawArrowHead(viewport, tip, d, length);
}

// ---- Events

void CMarloDisplayConduit::OnEntityPropertiesChanged(
    const UUID&, const Marlo2SDK::IMarloProperties& oldProperties,
    const Marlo2SDK::IMarloProperties& newProperties, const CMarloEntity::eEntityType& type) {
  // The entity's id is ignored and the whole cache dropped, so no path of another entity that
  // depends on this one can stay stale.
  OnPathsInvalid();
  // A view's animation switched on or off changes what its frame shows.
  if (type == CMarloEntity::View && oldProperties.Enabled() != newProperties.Enabled()) {
    RedrawActiveDocumentLater();
  }
}

void CMarloDisplayConduit::OnEntityKeyframesChanged(const UUID&, const Marlo2SDK::IMarloKeyframes&,
                                                    const Marlo2SDK::IMarloKeyframes&,
                                                    const CMarloEntity::eEntityType&) {
  OnPathsInvalid();
}

void CMarloDisplayConduit::OnEntityConstraintsChanged(const UUID&,
                                                      const Marlo2SDK::IMarloConstraints&,
                                                      const Marlo2SDK::IMarloConstraints&,
                                                      const CMarloEntity::eEntityType&) {
  OnPathsInvalid();
}

void CMarloDisplayConduit::OnEntityExpressionsChanged(const UUID&,
                                                      const Marlo2SDK::IMarloExpressions&,
                                                      const Marlo2SDK::IMarloExpressions&,
                                                      const CMarloEntity::eEntityType&) {
  OnPathsInvalid();
}

void CMarloDisplayConduit::OnDocumentChanged(const bool&, const bool&) { OnPathsInvalid(); }

void CMarloDisplayConduit::OnMarloSleep() { OnPathsInvalid(); }

void CMarloDisplayConduit::OnAnimatedEntityListChanged() {
  // Done before the early return below, so stale paths are dropped even when the switching is put
  // off.
  OnPathsInvalid();
  // A stale entity list is rebuilt on its next read, and that rebuild tells
  // again; deciding then keeps this handler from rebuilding it inside the
  // news, which would tell every sink a second time.
  CMarloEntityCache& cache = CoreContext().EntityCache();
  if (cache.IsDirty()) return;
  // A render switches the conduit itself: its frames carry no decorations
  // even when the scene it poses rebuilds the list.
  if (!CoreContext().IsRenderBusy()) {
    // Reached only with a list that is not dirty. With no animated entity left the conduit is
    // disabled and costs nothing per frame.
    if (cache.Count() > 0) {
      Enable();
    } else {
      Disable();
    }
  }
  // Asked for during a render as well, since only the switching is held back then.
  RedrawActiveDocumentLater();
}

void CMarloDisplayConduit::OnPathsInvalid() { m_pathCache.Clear(); }
