// The graph's view: margins, zooms and fits, the x range and the current
// position, the limits and the automatic grid step. The transforms themselves
// are inline in the header.

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "ZVKQvCurveModel.h"

namespace ZVKQvCurveCtrl {

namespace {

// Scales stay within these, whatever a zoom or a fit asks for.
constexpr double kMinScale = 0.001;
constexpr double kMaxScale = 10.0;
// The smallest world width or height a fit or a rectangle zoom shows.
constexpr double kMinExtent = 0.001;
// Values closer than this are the same range end, position or limit.
constexpr double kSameValue = 1e-10;
// Extents start from here; bounds that stay beyond kExtentFound found nothing.
constexpr double kExtentStart = 1e100;
constexpr double kExtentFound = 1e90;
// The automatic grid step's pixel distance is kept within these.
constexpr int kGridStepTooClose = 6;
constexpr int kGridStepTooFar = 37;
// A view that cannot bring the step into range (an empty plot) gives up here.
constexpr int kGridStepRounds = 400;

// The one automatic grid step of every graph in the module, kept from call
// to call so that the grid does not jump while the view changes.
double g_gridStep = 1.0;

// A client coordinate rounded half away from zero, kept within int.
int PixelOf(double v) {
  const double rounded = v < 0 ? v - 0.5 : v + 0.5;
  if (!(rounded > INT_MIN)) return rounded != rounded ? 0 : INT_MIN;
  if (!(rounded < INT_MAX)) return INT_MAX;
  return static_cast<int>(rounded);
}

}  // namespace

// ---- Margins

void CGraph::SetMargins(int left, int top, int right, int bottom) {
  m_marginLeft = left;
  m_marginTop = top;
  m_marginRight = right;
  m_marginBottom = bottom;
  OnRedraw(false);
}

// ---- View changes

void CGraph::SetViewOrigin(double x, double y) {
  m_viewX = x;
  m_viewY = y;
}

void CGraph::ZoomAt(double factorX, double factorY, const POINT& client) {
  const XG_2dPoint before = ClientToWorld(client.x, client.y);
  m_scaleX = std::clamp(m_scaleX * factorX, kMinScale, kMaxScale);
  m_scaleY = std::clamp(m_scaleY * factorY, kMinScale, kMaxScale);
  const XG_2dPoint after = ClientToWorld(client.x, client.y);
  m_viewX += before.x - after.x;
  m_viewY += before.y - after.y;
}

void CGraph::ZoomToWorldRect(const XG_2dPoint& p1, const XG_2dPoint& p2) {
  int x1 = 0, x2 = 0;
  GetRangePixels(x1, x2);
  m_scaleX = 1.0 / std::max(kMinExtent, std::fabs(p2.x - p1.x));
  m_scaleY = 1.0 / std::max(kMinExtent, std::fabs(p2.y - p1.y));
  m_viewX = std::min(p1.x, p2.x);
  m_viewY = std::min(p1.y, p2.y);
  OnRedraw(false);
  SetRangeFromPixels(x1, x2);
}

void CGraph::ZoomToPixelRect(const RECT& rect) {
  ZoomToWorldRect(ClientToWorld(rect.left, rect.top), ClientToWorld(rect.right, rect.bottom));
}

bool CGraph::ZoomExtents() {
  double xMin = kExtentStart, xMax = -kExtentStart, yMin = kExtentStart, yMax = -kExtentStart;
  for (int i = 0; i < m_curves.Count(); ++i) {
    m_curves[i]->GrowExtent(false, xMin, xMax, yMin, yMax, false, false);
  }
  const bool found = std::fabs(xMin) < kExtentFound && std::fabs(xMax) < kExtentFound &&
                     std::fabs(yMin) < kExtentFound && std::fabs(yMax) < kExtentFound;
  if (!found) return false;
  ZoomToWorldRect(XG_2dPoint(xMin, yMin), XG_2dPoint(xMax, yMax));
  return true;
}

void CGraph::FitView(bool animate, int axes) {
  double xMin = kExtentStart, xMax = -kExtentStart, yMin = kExtentStart, yMax = -kExtentStart;
  bool anyKey = false;
  for (int i = 0; i < m_curves.Count(); ++i) {
    if (m_curves[i]->PointCount() == 0) continue;
    anyKey = true;
    m_curves[i]->GrowExtent(false, xMin, xMax, yMin, yMax, m_xFitMode == 0, true);
  }
  if (!anyKey) xMin = xMax = yMin = yMax = 0.0;
  if (m_xFitMode == 1) {
    xMin = m_xLower;
    xMax = m_xUpper;
  } else if (m_xFitMode == 2) {
    xMin = m_rangeStart;
    xMax = m_rangeEnd;
  }

  const bool fitX = (axes & 1) != 0, fitY = (axes & 2) != 0;
  const double targetScaleX = 1.0 / std::max(kMinExtent, xMax - xMin);
  const double targetScaleY = 1.0 / std::max(kMinExtent, yMax - yMin);
  if (animate && HasWindow() && m_fitAnimationSteps > 0) {
    const double startScaleX = m_scaleX, startScaleY = m_scaleY;
    const double startX = m_viewX, startY = m_viewY;
    for (int i = 0; i < m_fitAnimationSteps; ++i) {
      const double r = static_cast<double>(i) / m_fitAnimationSteps;
      if (fitX) {
        m_scaleX = startScaleX + (targetScaleX - startScaleX) * r;
        m_viewX = startX + (xMin - startX) * r;
      }
      if (fitY) {
        m_scaleY = startScaleY + (targetScaleY - startScaleY) * r;
        m_viewY = startY + (yMin - startY) * r;
      }
      OnRedraw(true);
      ::Sleep(static_cast<DWORD>(std::max(0, m_fitAnimationDelay)));
    }
  }
  if (fitX) {
    m_scaleX = targetScaleX;
    m_viewX = xMin;
  }
  if (fitY) {
    m_scaleY = targetScaleY;
    m_viewY = yMin;
  }
  OnRedraw(false);
}

void CGraph::FitViewKeepRange(bool animate, int axes) {
  FitView(animate, axes);
  m_rangeStart = m_viewX;
}

void CGraph::SetXFitMode(int mode) {
  if (mode != m_xFitMode) m_xFitMode = mode;
}

void CGraph::SetXLimits(double lower, double upper) {
  if (!(std::fabs(lower - m_xLower) >= kSameValue || std::fabs(upper - m_xUpper) >= kSameValue)) {
    return;
  }
  m_xLower = lower;
  m_xUpper = upper;
  for (int i = 0; i < m_curves.Count(); ++i) m_curves[i]->Rebuild();
}

void CGraph::SetYLimits(double lower, double upper) {
  if (!(std::fabs(lower - m_yLower) >= kSameValue || std::fabs(upper - m_yUpper) >= kSameValue)) {
    return;
  }
  m_yLower = lower;
  m_yUpper = upper;
  for (int i = 0; i < m_curves.Count(); ++i) m_curves[i]->Rebuild();
}

// ---- Range and position

void CGraph::SetRangeStart(double x) {
  if (!(std::fabs(x - m_rangeStart) >= kSameValue)) return;
  m_rangeStart = x;
  FitView(false, 1);
}

void CGraph::SetRangeEnd(double x) {
  if (!(std::fabs(x - m_rangeEnd) >= kSameValue)) return;
  m_rangeEnd = x;
  FitView(false, 1);
}

void CGraph::GetRangePixels(int& x1, int& x2) const {
  x1 = PixelOf(WorldToClient(m_rangeStart, 0.0).x);
  x2 = PixelOf(WorldToClient(m_rangeEnd, 0.0).x);
}

void CGraph::SetCurrentPosition(double x) {
  if (x < 0.0) x = 0.0;
  if (x < m_rangeStart) x = m_rangeStart;
  if (x > m_rangeEnd) x = m_rangeEnd;
  m_currentPosition = x;
  OnRedraw(false);
}

RECT CGraph::GetPositionCursorRect() const {
  RECT plot{0, 0, 0, 0};
  GetPlotRect(&plot);
  const RECT margins = GetMargins();
  const int left = PixelOf(WorldToClient(m_currentPosition, 0.0).x) - 3;
  return RECT{left, plot.top + margins.top, left + 6, plot.bottom - margins.bottom};
}

void CGraph::ShowPositionCursor(bool show) {
  m_showPositionCursor = show;
  OnRedraw(false);
}

void CGraph::ShowAxisLabels(bool show) {
  m_showAxisLabels = show;
  OnRedraw(false);
}

void CGraph::SetFixedGrid(bool on) {
  m_fixedGrid = on;
  OnRedraw(false);
}

// ---- Grid

double CGraph::AutoGridStep(int axis) {
  const XG_2dPoint origin = WorldToClient(0.0, 0.0);
  const int p0 = PixelOf(axis == 0 ? origin.x : origin.y);
  double step = g_gridStep;
  for (int k = 0; k < kGridStepRounds; ++k) {
    const XG_2dPoint p = WorldToClient(step, -step);
    const int d = std::abs(PixelOf(axis == 0 ? p.x : p.y) - p0);
    // Factors 2, 5, 2 by turns: from 1 the coarser steps are 2, 10, 20, 40, 200, ...
    const double m = k % 3 == 1 ? 5.0 : 2.0;
    if (d <= kGridStepTooClose) {
      step *= m;
    } else if (d >= kGridStepTooFar) {
      step /= m;
    } else {
      g_gridStep = step;
      return step;
    }
    if (!std::isfinite(step) || step == 0.0) break;
  }
  // No step fits this view (an empty or degenerate plot): the shared step stays.
  return g_gridStep;
}

}  // namespace ZVKQvCurveCtrl
