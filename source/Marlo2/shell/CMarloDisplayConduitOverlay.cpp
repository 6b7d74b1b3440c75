// The screen overlay of the main display conduit: letterbox bars, centre
// marks and the tick counter in animated views, and the animate-mode border
// of the active view. Shapes are laid out in pixels of the screen port
// (shell/MarloOverlayLayout.h) and drawn either through the viewport, at a
// depth just short of the far plane, or, when the host's display settings
// ask for it, with OpenGL directly in a pixel projection.

#include <COrvexApp.h>
#include <COrvexAppSettings.h>
#include <COrvexDisplayConduit.h>
#include <COrvexView.h>
#include <COrvexViewport.h>
#include <XG_2dPoint.h>
#include <XG_3dPoint.h>
#include <XG_Color.h>
#include <XG_Viewport.h>
#include <XG_Xform.h>

#include <string>

#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "CMarloView.h"
#include "IMarloAnimationProperties.h"
#include "IMarloAppSettings.h"
#include "IMarloDocumentProperties.h"
#include "IMarloProperties.h"
#include "shell/CMarloDisplayConduit.h"
#include "shell/MarloOverlayLayout.h"

// After the platform headers, which define APIENTRY as OpenGL would. Only
// this file draws with OpenGL itself: the frame's context is current in
// every channel and the host puts its state back after each conduit.
#include <GL/gl.h>

namespace {

// Screen points of the overlay lie just in front of the far plane, behind
// the scene.
constexpr double kOverlayDepth = 0.999;
// The display settings' first value that asks for direct drawing.
constexpr int kDirectDrawMode = 1;

const XG_Color kBarColor(0x80, 0x80, 0x80);
constexpr float kDirectBarAlpha = 0.3f;
constexpr float kDirectMarkAlpha = 0.3f;
constexpr int kCounterTextHeight = 20;
constexpr const wchar_t* kCounterFont = L"MS Sans Serif";

bool DrawsDirectly() {
  return OrvexApp().AppSettings().DisplaySettings().m_draw_mode == kDirectDrawMode;
}

XG_Color RecticleColor() {
  return Marlo2SDK::MarloApp().AppSettings()->RecticleDecorationColor().ToXGColor();
}

XG_3dPoint ToWorld(const XG_Xform& screenToWorld, int x, int y) {
  return screenToWorld * XG_3dPoint(x, y, kOverlayDepth);
}

// The viewport's screen port as a width and a height; false for a port the
// toolkit refuses.
bool PortSize(const COrvexViewport& viewport, int& width, int& height) {
  int left = 0, right = 0, bottom = 0, top = 0;
  if (!viewport.VP().GetScreenPort(left, right, bottom, top)) return false;
  width = right - left;
  height = bottom - top;
  return true;
}

// Pixel coordinates with the origin at the port's lower left corner. The
// overlay's shapes are symmetric about the port's middle, so their screen
// y (downwards) can be used as it is. Pushes what EndOverlayProjection pops.
void BeginOverlayProjection(int width, int height) {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, width, 0, height, 0, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glPushAttrib(0xFFFFF);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_LIGHTING);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void EndOverlayProjection() {
  glPopAttrib();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

// An outline of four lines in the draw colour; filled, two triangles too.
void DrawScreenRectangle(const MarloScreenRect& rect, const XG_Xform& screenToWorld,
                         COrvexViewport& viewport, bool fill) {
  const XG_3dPoint leftTop = ToWorld(screenToWorld, rect.left, rect.top);
  const XG_3dPoint rightTop = ToWorld(screenToWorld, rect.right, rect.top);
  const XG_3dPoint rightBottom = ToWorld(screenToWorld, rect.right, rect.bottom);
  const XG_3dPoint leftBottom = ToWorld(screenToWorld, rect.left, rect.bottom);
  viewport.DrawLine(leftTop, rightTop);
  viewport.DrawLine(rightTop, rightBottom);
  viewport.DrawLine(rightBottom, leftBottom);
  viewport.DrawLine(leftBottom, leftTop);
  if (!fill) return;
  viewport.DrawTriangle(leftTop, rightTop, leftBottom);
  viewport.DrawTriangle(leftBottom, rightBottom, rightTop);
}

// Darkens what lies under the rectangle.
void DrawScreenRectangleDirect(const MarloScreenRect& rect) {
  glColor4f(0.0f, 0.0f, 0.0f, kDirectBarAlpha);
  glBegin(GL_POLYGON);
  glVertex2i(rect.left, rect.top);
  glVertex2i(rect.right, rect.top);
  glVertex2i(rect.right, rect.bottom);
  glVertex2i(rect.left, rect.bottom);
  glEnd();
}

void DrawCornerMarks(const MarloScreenRect& rect, int arm, const XG_Xform& screenToWorld,
                     COrvexViewport& viewport) {
  viewport.SetDrawColor(RecticleColor());
  for (const MarloCornerMarkStrip& strip : MarloCornerMarks(rect, arm)) {
    const XG_3dPoint corner = ToWorld(screenToWorld, strip[1].x, strip[1].y);
    viewport.DrawLine(ToWorld(screenToWorld, strip[0].x, strip[0].y), corner);
    viewport.DrawLine(corner, ToWorld(screenToWorld, strip[2].x, strip[2].y));
  }
}

// Inverts what lies under the marks, so they show on any background.
void DrawCornerMarksDirect(const MarloScreenRect& rect, int arm) {
  glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR);
  glColor4f(1.0f, 1.0f, 1.0f, kDirectMarkAlpha);
  for (const MarloCornerMarkStrip& strip : MarloCornerMarks(rect, arm)) {
    glBegin(GL_LINE_STRIP);
    for (const MarloScreenPoint& p : strip) glVertex2i(p.x, p.y);
    glEnd();
  }
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void DrawOverlayText(const std::wstring& text, const MarloScreenPoint& point,
                     COrvexViewport& viewport) {
  viewport.SetDrawColor(RecticleColor());
  viewport.DrawString(text.c_str(), XG_2dPoint(point.x, point.y), kCounterTextHeight,
                      kCounterFont);
}

}  // namespace

void CMarloDisplayConduit::DrawOverlay(COrvexDisplayPipeline& pipeline) {
  bool animateMode = false;
  {
    Marlo2SDK::CMarloDocument document;
    const Marlo2SDK::IMarloDocumentProperties* properties = document.DocumentProperties();
    if (properties == nullptr || !properties->ShowReticleInAnimatedViewport()) return;
    animateMode = properties->AnimateMode();
  }
  COrvexViewport& viewport = pipeline.Viewport();
  const XG_Color saved = viewport.DrawColor();
  DrawReticle(pipeline);
  if (animateMode) DrawAnimateModeBorder(pipeline);
  viewport.SetDrawColor(saved);
}

void CMarloDisplayConduit::DrawReticle(COrvexDisplayPipeline& pipeline) {
  COrvexViewport& viewport = pipeline.Viewport();
  {
    Marlo2SDK::CMarloView view(&viewport.VP());
    const Marlo2SDK::IMarloProperties* properties = view.Properties();
    if (properties == nullptr || !properties->Enabled()) return;
  }
  int renderWidth = 0, renderHeight = 0;
  double tick = 0.0;
  {
    Marlo2SDK::CMarloDocument document;
    Marlo2SDK::IMarloDocumentProperties* properties = document.DocumentProperties();
    if (properties == nullptr) return;
    const Marlo2SDK::IMarloAnimationProperties* animation = properties->AnimationProperties();
    if (animation == nullptr) return;
    renderWidth = animation->Width();
    renderHeight = animation->Height();
    tick = properties->CurrentTickAsDouble();
  }
  int w = 0, h = 0;
  if (!PortSize(viewport, w, h)) return;
  const bool direct = DrawsDirectly();
  XG_Xform screenToWorld;
  if (!direct && !viewport.VP().GetXform(XG_ScreenCS, XG_WorldCS, screenToWorld)) return;

  if (direct) BeginOverlayProjection(w, h);
  const MarloLetterbox letterbox = MarloLetterboxBars(w, h, renderWidth, renderHeight);
  if (letterbox.drawBars) {
    if (direct) {
      DrawScreenRectangleDirect(letterbox.topBar);
      DrawScreenRectangleDirect(letterbox.bottomBar);
    } else {
      viewport.SetDrawColor(kBarColor);
      DrawScreenRectangle(letterbox.topBar, screenToWorld, viewport, true);
      DrawScreenRectangle(letterbox.bottomBar, screenToWorld, viewport, true);
    }
  }
  const MarloScreenRect centre = MarloCentreMarksBox(w, h);
  if (direct) {
    DrawCornerMarksDirect(centre, kMarloCentreMarkArm);
  } else {
    DrawCornerMarks(centre, kMarloCentreMarkArm, screenToWorld, viewport);
  }
  DrawOverlayText(MarloTickCounterText(tick), MarloTickCounterPoint(w, h), viewport);
  if (direct) EndOverlayProjection();
}

void CMarloDisplayConduit::DrawAnimateModeBorder(COrvexDisplayPipeline& pipeline) {
  const COrvexView* active = OrvexApp().ActiveView();
  if (active == nullptr || active != pipeline.View()) return;
  COrvexViewport& viewport = pipeline.Viewport();
  int left = 0, right = 0, bottom = 0, top = 0;
  XG_Xform screenToWorld;
  if (!viewport.VP().GetScreenPort(left, right, bottom, top) ||
      !viewport.VP().GetXform(XG_ScreenCS, XG_WorldCS, screenToWorld)) {
    return;
  }
  viewport.SetDrawColor(Marlo2SDK::MarloApp().AppSettings()->AnimationModeColor().ToXGColor());
  for (const MarloScreenRect& rect : MarloAnimateModeBorder(left, right, bottom, top))
    DrawScreenRectangle(rect, screenToWorld, viewport, false);
}
