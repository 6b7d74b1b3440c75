// The curve graph's model: points, curves and the graph's content, selection,
// moves and drag steps. The XML form of points is in ZVKQvCurveXml.cpp.

#include "ZVKQvCurveModel.h"

#include <afx.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "CZVKFixAlloc.h"
#include "CZVKQv2dHermiteInterpolator.h"
#include "ZVKHelpers.h"
#include "ZVKQvHermiteTangentGenerators.h"

namespace ZVKQvCurveCtrl {

namespace {

// Raised while handles are placed from an interpolator: the changes that
// placing reports are dropped, so it never recurses into rebuilding.
int g_placingHandles = 0;

// Offsets shorter than this have no direction.
constexpr double kTinyLength = 1e-10;

// The rectangles share at least one pixel.
bool RectsMeet(const RECT& a, const RECT& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// x and y changed since the step began (bit 0 x, bit 1 y), within 1e-10.
int MoveMask(const CBasePoint& p) {
  return (ZVKDoubleEquals(p.m_x, p.m_dragStartX, -1) ? 0 : 1) |
         (ZVKDoubleEquals(p.m_y, p.m_dragStartY, -1) ? 0 : 2);
}

// A setter's comparison: NaN differs from everything.
bool Differs(double a, double b) { return !(a == b); }

// The curve's paint keeps a copy of its keys' places (CCurve::Places).
void NoteChanged(CCurve* curve) {
  if (curve != nullptr) curve->NotePointsChanged();
}

}  // namespace

COLORREF BlendColor(COLORREF color, double factor) { return ZVKBlendColor(0, color, factor); }

bool LinkPointsOnAxis(const XG_SimpleArray<CBasePoint*>& points, int axis) {
  const int n = points.Count();
  for (int i = 0; i < n; ++i) {
    if (points[i] == nullptr || points[i]->GetNextLinkedPoint(axis) != nullptr) return false;
  }
  // A point listed twice would close the chain into a loop, which the walks
  // along the links (HasSelectedLink) would never leave.
  std::vector<CBasePoint*> sorted(points.Array(), points.Array() + n);
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;
  for (int i = 0; i < n; ++i) {
    // A point at the end of another chain (a previous link, no next one)
    // takes a new previous link: the old one must not go on naming it, or it
    // names a freed point once this one is removed.
    CBasePoint* prev = i > 0 ? points[i - 1] : nullptr;
    CBasePoint* old = points[i]->GetPrevLinkedPoint(axis);
    if (old != nullptr && old != prev && old->GetNextLinkedPoint(axis) == points[i]) {
      old->SetLinks(axis, old->GetPrevLinkedPoint(axis), nullptr);
    }
    points[i]->SetLinks(axis, prev, i + 1 < n ? points[i + 1] : nullptr);
  }
  return true;
}

// ---------------------------------------------------------------------------
// CBasePoint

CBasePoint::CBasePoint(double x, double y, CCurve* curve)
    : m_x(x),
      m_y(y),
      m_anchorX(x),
      m_anchorY(y),
      m_dragStartX(x),
      m_dragStartY(y),
      m_curve(curve) {
  UuidCreate(&m_uuid);
  if (CGraph* graph = GetGraph()) graph->OnContentChanged();
}

CBasePoint::CBasePoint(const CBasePoint& other)
    : m_uuid(other.m_uuid),
      m_x(other.m_x),
      m_y(other.m_y),
      m_tag(other.m_tag),
      m_selected(other.m_selected),
      m_movePending(other.m_movePending),
      m_nextX(other.m_nextX),
      m_nextY(other.m_nextY),
      m_prevX(other.m_prevX),
      m_prevY(other.m_prevY),
      m_anchorX(other.m_anchorX),
      m_anchorY(other.m_anchorY),
      m_dragStartX(other.m_dragStartX),
      m_dragStartY(other.m_dragStartY),
      m_curve(other.m_curve) {
  if (other.m_linkUuids != nullptr) {
    m_linkUuids = new UUID[4];
    std::copy(other.m_linkUuids, other.m_linkUuids + 4, m_linkUuids);
  }
  if (CGraph* graph = GetGraph()) graph->OnContentChanged();
}

void* CBasePoint::operator new(std::size_t size) {
  if (void* block = CZVKFixAlloc::Alloc(size)) return block;
  throw std::bad_alloc();
}

void CBasePoint::operator delete(void* block) { CZVKFixAlloc::Free(block); }

CBasePoint::~CBasePoint() {
  delete[] m_linkUuids;
  if (CGraph* graph = GetGraph()) graph->OnContentChanged();
}

CGraph* CBasePoint::GetGraph() const { return m_curve != nullptr ? m_curve->GetGraph() : nullptr; }

void CBasePoint::SetX(double x) {
  m_x = x;
  NoteChanged(m_curve);
}

void CBasePoint::SetY(double y) {
  m_y = y;
  NoteChanged(m_curve);
}

void CBasePoint::Select(int op) {
  bool wanted = m_selected;
  if (op == kSelect) wanted = true;
  if (op == kDeselect) wanted = false;
  if (op == kToggle) wanted = !m_selected;
  if (wanted == m_selected) return;
  if (wanted && !IsSelectable()) return;
  m_selected = wanted;
  NoteChanged(m_curve);
  m_anchorX = GetWorldX();
  m_anchorY = GetWorldY();
  if (m_curve != nullptr) m_curve->m_selectedKeys = m_curve->m_selectedPoints = -1;
  OnSelectionChanged();
}

void CBasePoint::DrawFrame(CDC* dc) {
  RECT r;
  GetRect(&r);
  // A 1-pixel line round the square's outline, corners included: one frame
  // in the DC's own brush draws it without a pen or brush per point.
  const COLORREF color = m_selected ? 0xA0A0A0 : 0x000000;
  const RECT frame{r.left, r.top, r.right + 1, r.bottom + 1};
  const HDC hdc = dc->GetSafeHdc();
  const COLORREF old = ::SetDCBrushColor(hdc, color);
  ::FrameRect(hdc, &frame, static_cast<HBRUSH>(::GetStockObject(DC_BRUSH)));
  ::SetDCBrushColor(hdc, old);
}

void CBasePoint::CommitMove() {
  const int mask = MoveMask(*this);
  if (mask == 0 || m_curve == nullptr) return;
  m_curve->ReportMove(this, m_dragStartX, m_dragStartY, mask);
}

bool CBasePoint::IsSelectable() const { return m_curve != nullptr && m_curve->IsEditable(); }

bool CBasePoint::IsDeletable() const { return m_curve != nullptr && m_curve->IsEditable(); }

void CBasePoint::OnSelectionChanged() {
  CGraph* graph = GetGraph();
  if (graph == nullptr) return;
  graph->OnContentChanged();
  graph->OnPointChanged(this, kChangeSelection);
  m_curve->Redraw();
}

bool CBasePoint::HitTest(const POINT& client) const {
  CGraph* graph = GetGraph();
  if (graph == nullptr) return false;
  RECT r;
  GetRect(&r);
  const int t = graph->GetHitTolerance();
  return client.x >= r.left - t && client.x < r.right + t && client.y >= r.top - t &&
         client.y < r.bottom + t;
}

void CBasePoint::GetRect(RECT* rect) const {
  CGraph* graph = GetGraph();
  if (graph == nullptr) {
    *rect = RECT{0, 0, 0, 0};
    return;
  }
  const POINT p = graph->WorldToPixel(GetWorldX(), GetWorldY());
  int h = graph->GetPointHalfSize();
  if (!IsSelectable()) h = h * 85 / 100;
  *rect = RECT{p.x - h, p.y - h, p.x + h, p.y + h};
}

void CBasePoint::StoreDragStart() {
  m_dragStartX = m_x;
  m_dragStartY = m_y;
}

void CBasePoint::ConstrainPosition(double xy[2]) {
  CGraph* graph = GetGraph();
  if (!SnapsToGrid() || graph == nullptr) return;
  const double s = graph->GetSnapX();
  // The nearest multiple of s for x >= -s/2 (fmod keeps the sign of x below
  // that; the control's x limits start at 0).
  if (s > 0) xy[0] -= std::fmod(xy[0] + s / 2, s) - s / 2;
}

void CBasePoint::MarkForMove() { m_movePending = true; }

void CBasePoint::MoveBy(double dx, double dy, bool pixels) {
  double target[2] = {GetWorldX() + dx, GetWorldY() + dy};
  if (pixels) {
    CGraph* graph = GetGraph();
    if (graph == nullptr) return;
    POINT p = graph->WorldToPixel(m_anchorX, m_anchorY);
    p.x += ZVKTruncateToInt(dx);
    p.y += ZVKTruncateToInt(dy);
    const XG_2dPoint w = graph->ClientToWorld(p.x, p.y);
    // The anchor keeps the unsnapped position, so snapping never accumulates
    // over a drag.
    m_anchorX = target[0] = w.x;
    m_anchorY = target[1] = w.y;
    ConstrainPosition(target);
  }
  SetWorldX(target[0]);
  SetWorldY(target[1]);
  OnMoved();
}

void CBasePoint::SetLinks(int axis, CBasePoint* prev, CBasePoint* next) {
  if (axis == kAxisX) {
    m_prevX = prev;
    m_nextX = next;
  } else {
    m_prevY = prev;
    m_nextY = next;
  }
}

UUID* CBasePoint::LinkUuids() {
  if (m_linkUuids == nullptr) {
    m_linkUuids = new UUID[4];
    std::fill(m_linkUuids, m_linkUuids + 4, ZVKUuidNil());
  }
  return m_linkUuids;
}

bool CBasePoint::HasSelectedLink(int axis) const {
  for (const CBasePoint* p = GetPrevLinkedPoint(axis); p != nullptr; p = p->GetPrevLinkedPoint(axis)) {
    if (p->m_selected) return true;
  }
  for (const CBasePoint* p = GetNextLinkedPoint(axis); p != nullptr; p = p->GetNextLinkedPoint(axis)) {
    if (p->m_selected) return true;
  }
  return false;
}

void CBasePoint::PropagateMove(double dx, double dy, bool pixels) {
  if (!m_movePending) return;
  m_movePending = false;
  MoveBy(dx, dy, pixels);
  if (m_prevX != nullptr && m_prevX == m_prevY) m_prevX->PropagateMove(dx, dy, pixels);
  if (m_nextX != nullptr && m_nextX == m_nextY) m_nextX->PropagateMove(dx, dy, pixels);
  for (CBasePoint* p : {m_prevX, m_nextX}) {
    if (p != nullptr && !p->m_selected) p->PropagateMove(dx, 0, pixels);
  }
  for (CBasePoint* p : {m_prevY, m_nextY}) {
    if (p != nullptr && !p->m_selected) p->PropagateMove(0, dy, pixels);
  }
}

// ---------------------------------------------------------------------------
// CTangentPoint

CTangentPoint::CTangentPoint(CCurvePoint* key, double x, double y, int rule)
    : CBasePoint(x, y, key->m_curve), m_key(key), m_tangentType(rule) {}

CTangentPoint::CTangentPoint(const CTangentPoint& other, CCurvePoint* key)
    : CBasePoint(other),
      m_key(key),
      m_tangentType(other.m_tangentType),
      m_tension(other.m_tension),
      m_bias(other.m_bias),
      m_continuity(other.m_continuity) {}

CTangentPoint* CTangentPoint::Clone() const { return new CTangentPoint(*this, m_key); }

CTangentPoint* CTangentPoint::GetPartner() const {
  return IsInHandle() ? &m_key->m_outHandle : &m_key->m_inHandle;
}

bool CTangentPoint::IsInHandle() const { return this == &m_key->m_inHandle; }

bool CTangentPoint::IsHiddenEndHandle() const {
  CCurve* curve = m_key->m_curve;
  if (curve == nullptr) return false;
  return IsInHandle() ? m_key == curve->FirstPoint() : m_key == curve->LastPoint();
}

bool CTangentPoint::IsSelectable() const {
  return CBasePoint::IsSelectable() && m_tangentType == kTangentCustom && !IsHiddenEndHandle();
}

double CTangentPoint::GetWorldX() const { return m_key->m_x + m_x; }
void CTangentPoint::SetWorldX(double x) { SetX(x - m_key->m_x); }
double CTangentPoint::GetWorldY() const { return m_key->m_y + m_y; }
void CTangentPoint::SetWorldY(double y) { SetY(y - m_key->m_y); }

bool CTangentPoint::HitTest(const POINT& client) const {
  return !IsHiddenEndHandle() && CBasePoint::HitTest(client);
}

void CTangentPoint::OnMoved() {
  CTangentPoint* partner = GetPartner();
  if (m_tangentType != kTangentCustom || partner->m_tangentType != kTangentCustom) return;
  NoteChanged(m_curve);
  const bool in = IsInHandle();
  const double r = m_key->m_lengthRatio, a = m_key->m_lockedAngle;
  const double mLength = std::hypot(m_x, m_y);
  const double pLength = std::hypot(partner->m_x, partner->m_y);
  double c = pLength;
  // A handle without length has no direction to give or keep, and a ratio of
  // 0 none to divide by: those steps leave the partner as it is rather than
  // write NaN or infinity into it.
  if (m_key->m_lockMagnitude && pLength >= kTinyLength && (in || r != 0)) {
    c = in ? mLength * r : mLength / r;
    partner->m_x *= c / pLength;
    partner->m_y *= c / pLength;
  }
  if (m_key->m_lockRotation && mLength >= kTinyLength) {
    const double angle = in ? a : -a;
    const double ux = m_x / mLength, uy = m_y / mLength;
    partner->m_x = (ux * std::cos(angle) - uy * std::sin(angle)) * c;
    partner->m_y = (ux * std::sin(angle) + uy * std::cos(angle)) * c;
  }
}

void CTangentPoint::ConstrainPosition(double xy[2]) {
  CGraph* graph = GetGraph();
  if (graph == nullptr || !ZVKIsKeyDown(VK_SHIFT)) return;
  const double vx = xy[0] - m_key->m_x, vy = xy[1] - m_key->m_y;
  double a = std::atan2(vy, vx);
  if (a < 0) a += 2 * M_PI;
  const double t = graph->GetAngleStep();
  const double turn = (a + t / 2 - std::fmod(a + t / 2, t)) - a;
  xy[0] = m_key->m_x + vx * std::cos(turn) - vy * std::sin(turn);
  xy[1] = m_key->m_y + vx * std::sin(turn) + vy * std::cos(turn);
}

void CTangentPoint::Draw(CDC* dc) {
  CGraph* graph = GetGraph();
  if (graph == nullptr || IsHiddenEndHandle()) return;
  RECT r, plot{0, 0, 0, 0};
  GetRect(&r);
  graph->GetPlotRect(&plot);
  if (!RectsMeet(r, plot)) return;
  const COLORREF color = m_selected                  ? graph->GetSelectedPointColor()
                         : m_curve->IsEditable()     ? graph->GetHandleColor()
                                                     : 0x808080;
  dc->FillSolidRect(&r, color);
  if (IsSelectable()) DrawFrame(dc);
}

IZVKQvHermiteTangentGenerator* CTangentPoint::CreateTangentGenerator() const {
  switch (m_tangentType) {
    case kTangentCardinal:
      return new CZVKQvCardinalSplineHermiteTangentGenerator(m_tension);
    case kTangentKochanekBartels:
      return new CZVKQvKochanekBartelsSplineHermiteTangentGenerator(m_tension, m_bias, m_continuity);
    case kTangentLinear:
      return new CZVKQvLinearHermiteTangentGenerator;
    case kTangentStep:
      return new CZVKQvDiscontinuityGenerator;
    default:
      return nullptr;
  }
}

void CTangentPoint::SetTension(double value) {
  if (!Differs(value, m_tension)) return;
  m_tension = value;
  if (m_curve != nullptr) m_curve->OnPointChanged(this, kChangeTension);
}

void CTangentPoint::SetBias(double value) {
  if (!Differs(value, m_bias)) return;
  m_bias = value;
  if (m_curve != nullptr) m_curve->OnPointChanged(this, kChangeBias);
}

void CTangentPoint::SetContinuity(double value) {
  if (!Differs(value, m_continuity)) return;
  m_continuity = value;
  if (m_curve != nullptr) m_curve->OnPointChanged(this, kChangeContinuity);
}

void CTangentPoint::SetTangentType(int rule) {
  if (rule == m_tangentType) return;
  if (m_tangentType == kTangentCustom) {
    Select(kDeselect);
    m_key->SelectWithHandles(kSelect, false);
  }
  m_tangentType = rule;
  NoteChanged(m_curve);
  m_key->MeasureHandles();
  if (m_curve != nullptr) m_curve->OnPointChanged(this, kChangeTangentType);
}

// ---------------------------------------------------------------------------
// CCurvePoint

CCurvePoint::CCurvePoint(double x, double y, int rule, CCurve* curve)
    : CBasePoint(x, y, curve), m_inHandle(this, -0.07, 0, rule), m_outHandle(this, 0.07, 0, rule) {
  MeasureHandles();
}

CCurvePoint::CCurvePoint(const CCurvePoint& other)
    : CBasePoint(other),
      m_lockedAngle(other.m_lockedAngle),
      m_lengthRatio(other.m_lengthRatio),
      m_lockMagnitude(other.m_lockMagnitude),
      m_lockRotation(other.m_lockRotation),
      m_inHandle(other.m_inHandle, this),
      m_outHandle(other.m_outHandle, this),
      m_keyIndex(other.m_keyIndex),
      m_easeIn(other.m_easeIn),
      m_easeOut(other.m_easeOut),
      m_autoEaseThreshold(other.m_autoEaseThreshold),
      m_autoEase(other.m_autoEase) {}

CCurvePoint::~CCurvePoint() = default;

void CCurvePoint::SetWorldX(double x) { SetX(x); }

void CCurvePoint::SetWorldY(double y) { SetY(y); }

CCurvePoint* CCurvePoint::Clone() const { return new CCurvePoint(*this); }

void CCurvePoint::CommitMove() {
  CBasePoint::CommitMove();
  m_inHandle.CommitMove();
  m_outHandle.CommitMove();
}

void CCurvePoint::StoreDragStart() {
  CBasePoint::StoreDragStart();
  m_inHandle.StoreDragStart();
  m_outHandle.StoreDragStart();
}

void CCurvePoint::StoreAnchor() {
  m_anchorX = GetWorldX();
  m_anchorY = GetWorldY();
}

void CCurvePoint::MarkForMove() {
  CBasePoint::MarkForMove();
  m_inHandle.MarkForMove();
  m_outHandle.MarkForMove();
}

void CCurvePoint::MoveBy(double dx, double dy, bool pixels) {
  if (m_curve == nullptr || !m_curve->GetLockY()) {
    CBasePoint::MoveBy(dx, dy, pixels);
    return;
  }
  // The round trip through the anchor's pixel would move y by up to half a
  // pixel: a curve with lockY keeps the key's y exactly.
  const double y = m_y;
  CBasePoint::MoveBy(dx, 0, pixels);
  SetY(y);
}

void CCurvePoint::Draw(CDC* dc) {
  CGraph* graph = GetGraph();
  if (graph == nullptr) return;
  RECT r, plot{0, 0, 0, 0};
  GetRect(&r);
  graph->GetPlotRect(&plot);
  const bool meets = RectsMeet(r, plot);
  if (meets) {
    const bool editable = m_curve->IsEditable();
    dc->FillSolidRect(&r, m_selected ? graph->GetSelectedPointColor()
                          : editable ? graph->GetKeyColor()
                                     : 0x808080);
    if (editable) DrawFrame(dc);
  }
  m_inHandle.Draw(dc);
  m_outHandle.Draw(dc);
  if (meets) DrawCaption(dc, r);
}

void CCurvePoint::DrawCaption(CDC* dc, const RECT& r) {
  CGraph* graph = GetGraph();
  if (!m_selected || graph == nullptr || m_curve->SelectedKeyCount() > 1) return;
  const CZVKString text = CaptionText(m_x, m_y);
  const CSize size = dc->GetTextExtent(text.AsWide(), text.Length());
  RECT box{r.right + 2, r.top - 2 - size.cy, r.right + 2 + size.cx, r.top - 2};
  RECT plot{0, 0, 0, 0};
  graph->GetPlotRect(&plot);
  if (box.left < plot.left) {
    OffsetRect(&box, plot.left - box.left, 0);
  } else if (box.right > plot.right) {
    OffsetRect(&box, plot.right - box.right, 0);
  }
  if (box.top < plot.top) {
    OffsetRect(&box, 0, plot.top - box.top);
  } else if (box.bottom > plot.bottom) {
    OffsetRect(&box, 0, plot.bottom - box.bottom);
  }
  const COLORREF old = dc->SetTextColor(graph->GetCaptionColor());
  dc->DrawText(text.AsWide(), text.Length(), &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  dc->SetTextColor(old);
}

CZVKString CCurvePoint::CaptionText(double x, double y) const {
  CZVKString text;
  if (CCurve::IPointCaptionHandler* handler = m_curve->GetPointCaptionHandler()) {
    handler->GetCaption(x, y, text);
  } else {
    text.Format(L"(%.2f, %.2f)", x, y);
  }
  return text;
}

void CCurvePoint::SelectWithHandles(int op, bool applyToHandles) {
  Select(op);
  m_inHandle.Select(applyToHandles ? op : kDeselect);
  m_outHandle.Select(applyToHandles ? op : kDeselect);
}

void CCurvePoint::MeasureHandles() {
  const double inLength = std::hypot(m_inHandle.m_x, m_inHandle.m_y);
  if (inLength < kTinyLength) return;
  const double outLength = std::hypot(m_outHandle.m_x, m_outHandle.m_y);
  m_lengthRatio = outLength / inLength;
  // An out handle without length has no angle to the in handle: the one
  // measured before stays.
  if (outLength < kTinyLength) return;
  const double dot = (m_inHandle.m_x * m_outHandle.m_x + m_inHandle.m_y * m_outHandle.m_y) /
                     (inLength * outLength);
  // Rounding can put the product of two unit vectors just beyond +-1, where
  // acos gives NaN.
  m_lockedAngle = std::acos(std::clamp(dot, -1.0, 1.0));
}

void CCurvePoint::SetLockMagnitude(bool on) {
  if (on == m_lockMagnitude) return;
  m_lockMagnitude = on;
  if (on) MeasureHandles();
}

void CCurvePoint::SetLockRotation(bool on) {
  if (on == m_lockRotation) return;
  m_lockRotation = on;
  if (on) MeasureHandles();
}

void CCurvePoint::SetEaseIn(double value) {
  if (!Differs(value, m_easeIn)) return;
  m_easeIn = value;
  if (m_curve != nullptr) m_curve->OnPointChanged(this, kChangeEaseIn);
}

void CCurvePoint::SetEaseOut(double value) {
  if (!Differs(value, m_easeOut)) return;
  m_easeOut = value;
  if (m_curve != nullptr) m_curve->OnPointChanged(this, kChangeEaseOut);
}

void CCurvePoint::SetAutoEaseThreshold(double value) {
  if (!Differs(value, m_autoEaseThreshold)) return;
  m_autoEaseThreshold = value;
  if (m_curve != nullptr) m_curve->OnPointChanged(this, kChangeAutoEaseThreshold);
}

void CCurvePoint::SetAutoEase(bool on) {
  if (on == m_autoEase) return;
  m_autoEase = on;
  if (m_curve != nullptr) m_curve->OnPointChanged(this, kChangeAutoEase);
}

// ---------------------------------------------------------------------------
// CCurve

CCurve::CCurve(CGraph* graph) : m_graph(graph) {
  UuidCreate(&m_id);
  if (m_graph != nullptr) m_graph->OnContentChanged();
}

CCurve::~CCurve() {
  if (m_graph != nullptr) m_graph->OnContentChanged();
  // From the last key, so that the keys still listed are always alive. The
  // keys of a long curve were last touched long ago: the lines that taking
  // each one apart reads are asked for some keys ahead.
  constexpr int kAhead = 8;
  while (m_keys.Count() > 0) {
    const int last = m_keys.Count() - 1;
    if (last >= kAhead) {
      const char* ahead = reinterpret_cast<const char*>(m_keys[last - kAhead]);
      for (std::size_t line = 0; line < sizeof(CCurvePoint); line += 64) {
        __builtin_prefetch(ahead + line);
      }
    }
    RemovePoint(m_keys[last]);
  }
  for (CZVKQv2dHermiteInterpolator* kept : {m_interpolator, m_spareInterpolator}) {
    if (kept == nullptr) continue;
    if (m_graph != nullptr && m_graph->m_removingAll &&
        m_graph->m_spareInterpolators.size() < CGraph::kMostSpareInterpolators) {
      // Emptied now: its points' tangent generators go with this curve.
      kept->RemoveAllPoints();
      m_graph->m_spareInterpolators.push_back(kept);
    } else {
      delete kept;
    }
  }
  delete m_captionHandler;
}

void CCurve::BeginUpdate() {
  // No interpolator while an update is open: the keys it was built from are
  // about to change.
  if (m_updateCount++ == 0) DropInterpolator();
}

void CCurve::EndUpdate() {
  if (m_updateCount == 0 || --m_updateCount > 0) return;
  Rebuild();
  if (m_graph != nullptr) m_graph->OnCurvesChanged();
}

CCurvePoint* CCurve::AddPoint(double x, double y, int rule) {
  if (!m_editable) return nullptr;
  CCurvePoint* key = new CCurvePoint(x, y, rule, this);
  m_keys.Append(key);
  NotePointsChanged();
  m_firstKey = m_lastKey = nullptr;
  m_selectedKeys = m_selectedPoints = -1;
  Rebuild();
  Redraw();
  if (m_graph != nullptr) m_graph->OnPointsAddedOrDeleted(this, 0);
  return key;
}

void CCurve::DeleteSelectedPoints() {
  bool any = false;
  for (int i = 0; i < m_keys.Count();) {
    CCurvePoint* key = m_keys[i];
    if (key->IsSelected() && key->IsDeletable()) {
      RemovePoint(key);
      any = true;
    } else {
      ++i;
    }
  }
  if (!any) return;
  Rebuild();
  Redraw();
  if (m_graph != nullptr) m_graph->OnPointsAddedOrDeleted(this, 1);
}

void CCurve::RemovePoint(CCurvePoint* key) {
  int index = -1;
  for (int i = m_keys.Count() - 1; i >= 0; --i) {
    if (m_keys[i] == key) {
      index = i;
      break;
    }
  }
  if (index < 0) return;
  if (m_graph != nullptr) {
    m_graph->OnPointRemoving(key);
    m_graph->OnPointDeleted(key);
  }
  m_keys.Remove(index);
  NotePointsChanged();
  m_firstKey = m_lastKey = nullptr;
  m_selectedKeys = m_selectedPoints = -1;
  // While the graph removes every curve, no point stays to be linked to.
  if (m_graph == nullptr || !m_graph->m_removingAll) {
    Unlink(key);
    Unlink(&key->m_inHandle);
    Unlink(&key->m_outHandle);
  }
  delete key;
}

void CCurve::Unlink(CBasePoint* point) {
  for (int axis : {kAxisX, kAxisY}) {
    CBasePoint* prev = point->GetPrevLinkedPoint(axis);
    CBasePoint* next = point->GetNextLinkedPoint(axis);
    if (prev != nullptr) prev->SetLinks(axis, prev->GetPrevLinkedPoint(axis), next);
    if (next != nullptr) next->SetLinks(axis, prev, next->GetNextLinkedPoint(axis));
    point->SetLinks(axis, nullptr, nullptr);
  }
}

CCurvePoint* CCurve::GetPoint(int index) const {
  return index >= 0 && index < m_keys.Count() ? m_keys[index] : nullptr;
}

void CCurve::FindEnds() {
  m_firstKey = m_lastKey = nullptr;
  for (int i = 0; i < m_keys.Count(); ++i) {
    CCurvePoint* key = m_keys[i];
    if (m_firstKey == nullptr || key->GetWorldX() < m_firstKey->GetWorldX()) m_firstKey = key;
    if (m_lastKey == nullptr || key->GetWorldX() > m_lastKey->GetWorldX()) m_lastKey = key;
  }
}

CCurvePoint* CCurve::FirstPoint() {
  if (m_firstKey == nullptr) FindEnds();
  return m_firstKey;
}

CCurvePoint* CCurve::LastPoint() {
  if (m_lastKey == nullptr) FindEnds();
  return m_lastKey;
}

void CCurve::SetName(const wchar_t* name) {
  m_name.Set(name);
  Redraw();
}

void CCurve::SetColor(COLORREF color) {
  if (color == m_color) return;
  m_color = color;
  Redraw();
}

COLORREF CCurve::GetDisplayColor() const {
  if (m_editable) return m_color;
  const auto fade = [](int c) { return static_cast<COLORREF>(c + (128 - c) * 0.7); };
  return RGB(fade(GetRValue(m_color)), fade(GetGValue(m_color)), fade(GetBValue(m_color)));
}

void CCurve::SetEditable(bool on) {
  if (on == m_editable) return;
  if (!on) {
    for (int i = 0; i < m_keys.Count(); ++i) m_keys[i]->SelectWithHandles(kDeselect, true);
  }
  m_editable = on;
  if (m_graph != nullptr) m_graph->OnRedraw(false);
}

void CCurve::SetPointCaptionHandler(IPointCaptionHandler* handler) {
  if (handler == m_captionHandler) return;
  delete m_captionHandler;
  m_captionHandler = handler;
}

std::uint64_t CCurve::BuildFingerprint() const {
  // Word by word, each word mixed in by a multiply and a shift.
  std::uint64_t h = 0xCBF29CE484222325ull;
  const auto add = [&h](std::uint64_t word) {
    h = (h ^ word) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  };
  const auto addNumber = [&add](double value) {
    std::uint64_t word;
    std::memcpy(&word, &value, sizeof word);
    add(word);
  };
  add(static_cast<std::uint64_t>(m_keys.Count()));
  if (m_graph != nullptr) {
    add(static_cast<std::uint64_t>(m_graph->GetXFitMode()));
    double lower, upper;
    m_graph->GetXLimits(lower, upper);
    addNumber(lower);
    addNumber(upper);
    addNumber(m_graph->GetTangentScale());
  }
  // A key's words are first summed, each times its own odd factor: the
  // products do not wait on one another, and a change of any one word
  // always changes the sum. Only the sums go through the chain.
  const auto bits = [](double value) {
    std::uint64_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
  };
  for (int i = 0; i < m_keys.Count(); ++i) {
    const CCurvePoint* key = m_keys[i];
    // With what a build gives each key (its index, placed handles), so that
    // a key that did not come from the last build never passes for one.
    std::uint64_t sum = reinterpret_cast<std::uintptr_t>(key) * 0x9E3779B97F4A7C15ull +
                        static_cast<std::uint64_t>(key->m_keyIndex) * 0xC2B2AE3D27D4EB4Full +
                        bits(key->m_x) * 0x165667B19E3779F9ull +
                        bits(key->m_y) * 0xD6E8FEB86659FD93ull +
                        bits(key->m_easeIn) * 0xFF51AFD7ED558CCDull +
                        bits(key->m_easeOut) * 0xC4CEB9FE1A85EC53ull +
                        bits(key->m_autoEaseThreshold) * 0x94D049BB133111EBull +
                        static_cast<std::uint64_t>(key->m_autoEase) * 0xBF58476D1CE4E5B9ull;
    std::uint64_t factor = 0x2545F4914F6CDD1Dull;
    for (const CTangentPoint* handle : {&key->m_inHandle, &key->m_outHandle}) {
      sum += static_cast<std::uint64_t>(handle->m_tangentType) * factor +
             bits(handle->m_tension) * (factor + 2) + bits(handle->m_bias) * (factor + 4) +
             bits(handle->m_continuity) * (factor + 6) + bits(handle->m_x) * (factor + 8) +
             bits(handle->m_y) * (factor + 10);
      factor *= 0x9E3779B97F4A7C15ull;
    }
    add(sum);
  }
  return h;
}

void CCurve::NoteBuiltSettings() {
  m_buildStale = false;
  if (m_graph == nullptr) return;
  m_builtFitMode = m_graph->GetXFitMode();
  m_graph->GetXLimits(m_builtLower, m_builtUpper);
  m_builtScale = m_graph->GetTangentScale();
}

bool CCurve::BuiltSettingsDiffer() const {
  if (m_graph == nullptr) return false;
  double lower, upper;
  m_graph->GetXLimits(lower, upper);
  // Compared as bits, as the fingerprint does: NaN limits stay equal.
  const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  return m_graph->GetXFitMode() != m_builtFitMode || !same(lower, m_builtLower) ||
         !same(upper, m_builtUpper) || !same(m_graph->GetTangentScale(), m_builtScale);
}

void CCurve::RebuildIfChanged() {
  if (m_buildStale || m_interpolator == nullptr || BuiltSettingsDiffer()) Rebuild();
}

void CCurve::Rebuild() {
  if (m_updateCount > 0) return;
  const int n = m_keys.Count();
  // A curve rebuilt from the very keys, handles and settings it was last
  // built from would come out the same: callers rebuild every curve after a
  // drag step, when only some of them changed.
  if (m_interpolator != nullptr && n >= 2 && BuildFingerprint() == m_builtFrom) {
    NoteBuiltSettings();
    return;
  }
  // The keys may have been written directly since the last build.
  m_placesCurrent = false;
  DropInterpolator();
  NoteBuiltSettings();
  if (n < 2) return;
  double xMin, xMax;
  if (m_graph != nullptr && m_graph->GetXFitMode() == 1) {
    m_graph->GetXLimits(xMin, xMax);
  } else {
    xMin = xMax = m_keys[0]->m_x;
    for (int i = 1; i < n; ++i) {
      xMin = std::min(xMin, m_keys[i]->m_x);
      xMax = std::max(xMax, m_keys[i]->m_x);
    }
  }
  // The domain reaches over the steps that keep equal x apart: the curve
  // would pull a key beyond its end back onto a taken x, and then shift it
  // by a random amount.
  xMax += n * 1e-8;
  if (m_spareInterpolator == nullptr && m_graph != nullptr &&
      !m_graph->m_spareInterpolators.empty()) {
    m_spareInterpolator = m_graph->m_spareInterpolators.back();
    m_graph->m_spareInterpolators.pop_back();
  }
  if (m_spareInterpolator != nullptr) {
    m_interpolator = m_spareInterpolator;
    m_spareInterpolator = nullptr;
    m_interpolator->Reset(xMin, xMax, CZVKQv2dHermiteInterpolator::kUnboundedMin,
                          CZVKQv2dHermiteInterpolator::kUnboundedMax);
  } else {
    m_interpolator = new CZVKQv2dHermiteInterpolator(xMin, xMax, CZVKQv2dHermiteInterpolator::kUnboundedMin,
                                                     CZVKQv2dHermiteInterpolator::kUnboundedMax);
  }
  const double scale = m_graph != nullptr ? m_graph->GetTangentScale() : 1.0;
  for (int i = 0; i < n; ++i) {
    CCurvePoint* key = m_keys[i];
    IZVKQvHermiteTangentGenerator* in = key->m_inHandle.CreateTangentGenerator();
    if (in == nullptr) {
      in = new CZVKQvCustomHermiteTangentGenerator(
          XG_3dVector(-key->m_inHandle.m_x / scale, -key->m_inHandle.m_y / scale, 0),
          XG_3dVector::ZeroVector);
    }
    IZVKQvHermiteTangentGenerator* out = key->m_outHandle.CreateTangentGenerator();
    if (out == nullptr) {
      out = new CZVKQvCustomHermiteTangentGenerator(
          XG_3dVector::ZeroVector,
          XG_3dVector(key->m_outHandle.m_x / scale, key->m_outHandle.m_y / scale, 0));
    }
    // The step keeps keys of equal x apart, in array order.
    key->m_keyIndex = m_interpolator->AddPoint(key->m_x + i * 1e-8, key->m_y, in, out, key->m_easeIn,
                                               key->m_easeOut, key->m_autoEase,
                                               key->m_autoEaseThreshold);
  }
  UpdateHandlesFromInterpolator();
  m_builtFrom = BuildFingerprint();
  // Placing the handles above reports changes of its own.
  m_buildStale = false;
  // The keys were all just read: their compact copy is made now, while they
  // are at hand, rather than by the next fit or paint, which would fetch
  // every key of a long curve again.
  Places();
}

bool CCurve::GrowStepBand(bool rebuilt, double& lo, double& hi) {
  CZVKQv2dHermiteInterpolator* curve = m_interpolator;
  if (curve == nullptr || m_graph == nullptr) return false;
  const int n = m_keys.Count();
  // The moved keys by their place along the curve: before the rebuild the
  // stored step start tells them, after it the step's reports.
  int first = n, last = -1;
  const auto note = [&](const CCurvePoint* key) {
    first = std::min(first, key->m_keyIndex);
    last = std::max(last, key->m_keyIndex);
  };
  if (rebuilt) {
    for (const MoveReport& move : m_moves) {
      const CCurvePoint* key = move.point->IsKey() ? static_cast<const CCurvePoint*>(move.point)
                                                   : static_cast<const CTangentPoint*>(move.point)->GetKey();
      note(key);
    }
  } else {
    const auto moved = [](const CBasePoint& p) {
      return p.m_x != p.m_dragStartX || p.m_y != p.m_dragStartY;
    };
    for (int i = 0; i < n; ++i) {
      const CCurvePoint* key = m_keys[i];
      if (moved(*key) || moved(key->m_inHandle) || moved(key->m_outHandle)) note(key);
    }
  }
  if (last < 0) return true;
  // A key's tangent reads its neighbours: moving one reshapes the two
  // segments each side and places the neighbours' handles again. Near the
  // ends the first and last keys, their hidden handles and the line's flat
  // continuation change too.
  if (first - 3 < 0 || last + 3 > n - 1) return false;
  const CGraph::PixelMapping map = m_graph->GetPixelMapping();
  const auto grow = [&](double x, double y) {
    const double c = map.ToClient(x, y).x;
    lo = std::min(lo, c);
    hi = std::max(hi, c);
  };
  const bool oneSelected = SelectedKeyCount() == 1;
  const int half = m_graph->GetPointHalfSize();
  RECT plot{0, 0, 0, 0};
  m_graph->GetPlotRect(&plot);
  const auto caption = [&](const CCurvePoint* key, double x, double y) {
    const int width = m_graph->MeasureCaption(key, x, y);
    if (width < 0) return false;
    const double c = map.ToClient(x, y).x;
    lo = std::min(lo, c - half);
    hi = std::max(hi, c + half + 2 + width);
    if (c + half + 2 + width > plot.right) lo = std::min(lo, static_cast<double>(plot.right - width));
    if (c + half + 2 < plot.left) hi = std::max(hi, static_cast<double>(plot.left + width));
    return true;
  };
  for (int i = 0; i < n; ++i) {
    const CCurvePoint* key = m_keys[i];
    if (key->m_keyIndex < first - 2 || key->m_keyIndex > last + 2) continue;
    for (const CBasePoint* p : {static_cast<const CBasePoint*>(key), static_cast<const CBasePoint*>(&key->m_inHandle),
                                static_cast<const CBasePoint*>(&key->m_outHandle)}) {
      const bool isKey = p == key;
      grow(isKey ? p->m_x : key->m_x + p->m_x, isKey ? p->m_y : key->m_y + p->m_y);
      if (!rebuilt) {
        grow(isKey ? p->m_dragStartX : key->m_dragStartX + p->m_dragStartX,
             isKey ? p->m_dragStartY : key->m_dragStartY + p->m_dragStartY);
      }
    }
    if (oneSelected && key->m_selected && !rebuilt) {
      if (!caption(key, key->m_x, key->m_y) ||
          !caption(key, key->m_dragStartX, key->m_dragStartY)) {
        return false;
      }
    }
  }
  // The segments' hulls: each cubic lies within its control points.
  const int segments = curve->SegmentCount();
  for (int s = std::max(0, first - 3); s <= std::min(segments - 1, last + 2); ++s) {
    const double* c = curve->Segment(s).m_cubic[0];
    const double d = c[3];
    for (double x : {d, d + c[2] / 3.0, d + 2.0 * c[2] / 3.0 + c[1] / 3.0, d + c[0] + c[1] + c[2]}) {
      grow(x, 0.0);
    }
  }
  return true;
}

void CCurve::DropInterpolator() {
  if (m_interpolator == nullptr) return;
  delete m_spareInterpolator;
  m_spareInterpolator = m_interpolator;
  m_interpolator = nullptr;
}

void CCurve::UpdateHandlesFromInterpolator() {
  if (m_interpolator == nullptr) return;
  ++g_placingHandles;
  const double scale = m_graph != nullptr ? m_graph->GetTangentScale() : 1.0;
  for (int i = 0; i < m_keys.Count(); ++i) {
    CCurvePoint* key = m_keys[i];
    // Handles of the rules none and custom hold the tangent itself: placing
    // them from the curve would feed the ease and auto ease that the curve
    // applies back into them, shrinking them rebuild after rebuild.
    CTangentPoint& in = key->m_inHandle;
    if (in.m_tangentType != kTangentNone && in.m_tangentType != kTangentCustom) {
      const XG_3dVector t = m_interpolator->PointIncomingTangent(key->m_keyIndex);
      // Set from the key itself rather than from the interpolator's point,
      // which lies i * 1e-8 to the right: the offset would creep by that at
      // every rebuild.
      in.SetX(-t.x * scale);
      in.SetY(-t.y * scale);
      in.StoreDragStart();
    }
    CTangentPoint& out = key->m_outHandle;
    if (out.m_tangentType != kTangentNone && out.m_tangentType != kTangentCustom) {
      const XG_3dVector t = m_interpolator->PointOutgoingTangent(key->m_keyIndex);
      out.SetX(t.x * scale);
      out.SetY(t.y * scale);
      out.StoreDragStart();
    }
  }
  --g_placingHandles;
}

void CCurve::OnPointChanged(CBasePoint* point, int code) {
  m_buildStale = true;
  if (g_placingHandles > 0) return;
  Rebuild();
  if (m_graph == nullptr) return;
  if (code == kChangeMoved) m_graph->SetPointsMoved();
  m_graph->OnPointChanged(point, code);
  Redraw();
}

void CCurve::Redraw() {
  // An open update redraws once, when it ends.
  if (m_updateCount > 0) return;
  if (m_graph != nullptr) m_graph->OnRedraw(false);
}

void CCurve::DeselectAll() {
  for (int i = 0; i < m_keys.Count(); ++i) m_keys[i]->SelectWithHandles(kDeselect, false);
}

int CCurve::CountSelected(bool withHandles) const {
  int count = 0;
  for (int i = 0; i < m_keys.Count(); ++i) {
    const CCurvePoint* key = m_keys[i];
    if (key->m_selected) ++count;
    if (withHandles) count += int(key->m_inHandle.m_selected) + int(key->m_outHandle.m_selected);
  }
  return count;
}

int CCurve::SelectedKeyCount() const {
  if (m_selectedKeys < 0) m_selectedKeys = CountSelected(false);
  return m_selectedKeys;
}

int CCurve::SelectedPointCount() const {
  if (m_selectedPoints < 0) m_selectedPoints = CountSelected(true);
  return m_selectedPoints;
}

bool CCurve::HoldsMovingPoint(const CBasePoint* dragPoint) const {
  return SelectedPointCount() > 0 || (dragPoint != nullptr && dragPoint->m_curve == this);
}

bool CCurve::TakesPartInStep(const CBasePoint* dragPoint) const {
  // Without a moving point, or a link from one, nothing of the curve can
  // move: walking its keys would find nothing to move, report or fit.
  return m_stepReached || HoldsMovingPoint(dragPoint);
}

void CCurve::PrepareStep(CBasePoint* dragPoint, XG_SimpleArray<CBasePoint*>& points) {
  for (int i = 0; i < m_keys.Count(); ++i) {
    CCurvePoint* key = m_keys[i];
    key->MarkForMove();
    key->StoreDragStart();
    if (key->m_selected) {
      if (key != dragPoint) points.Append(key);
      continue;
    }
    for (CTangentPoint* handle : {&key->m_inHandle, &key->m_outHandle}) {
      if (handle->m_selected && handle != dragPoint) points.Append(handle);
    }
  }
}

void CCurve::ResetAnchors() {
  for (int i = 0; i < m_keys.Count(); ++i) m_keys[i]->StoreAnchor();
  m_firstKey = m_lastKey = nullptr;
}

void CCurve::MarkAllForMove() {
  for (int i = 0; i < m_keys.Count(); ++i) m_keys[i]->MarkForMove();
}

void CCurve::StoreDragStartAll() {
  for (int i = 0; i < m_keys.Count(); ++i) m_keys[i]->StoreDragStart();
}

void CCurve::ReportMove(CBasePoint* point, double oldX, double oldY, int mask) {
  if (m_collectingMoves) {
    m_moves.push_back(MoveReport{point, oldX, oldY, mask});
    return;
  }
  OnPointChanged(point, kChangeMoved);
  if (m_graph != nullptr) m_graph->OnPointMoved(point, oldX, oldY, mask);
}

void CCurve::CommitMoveAll() {
  // The moves are found first and reported after one rebuild: reporting each
  // at once would rebuild the curve once per moved point. Placing the handles
  // stores their drag start again, so the old positions are noted beforehand.
  m_moves.clear();
  m_collectingMoves = true;
  for (int i = 0; i < m_keys.Count(); ++i) m_keys[i]->CommitMove();
  m_collectingMoves = false;
  if (m_moves.empty() || g_placingHandles > 0) return;
  Rebuild();
  if (m_graph == nullptr) return;
  m_graph->GrowStepBandRebuilt(this);
  for (const MoveReport& move : m_moves) {
    m_graph->SetPointsMoved();
    m_graph->OnPointChanged(move.point, kChangeMoved);
    m_graph->RedrawStep(false);
    m_graph->OnPointMoved(move.point, move.oldX, move.oldY, move.mask);
  }
}

void CCurve::GrowExtent(bool onlyMoving, double& xMin, double& xMax, double& yMin, double& yMax,
                        bool xWithHandles, bool yWithHandles) const {
  const auto grow = [](double v, double& lo, double& hi) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  };
  if (!onlyMoving) {
    // Every key: from the compact copy the paint reads (a cache, renewed
    // here when stale), so that fitting the view after a rebuild walks the
    // long curve's key objects once with the paint instead of once more.
    for (const KeyPlace& place : const_cast<CCurve*>(this)->Places()) {
      grow(place.x, xMin, xMax);
      grow(place.y, yMin, yMax);
      if (xWithHandles) {
        grow(place.x + place.inX, xMin, xMax);
        grow(place.x + place.outX, xMin, xMax);
      }
      if (yWithHandles) {
        grow(place.y + place.inY, yMin, yMax);
        grow(place.y + place.outY, yMin, yMax);
      }
    }
    return;
  }
  for (int i = 0; i < m_keys.Count(); ++i) {
    const CCurvePoint* key = m_keys[i];
    if (onlyMoving && !key->m_selected && !key->HasSelectedLink(kAxisX) &&
        !key->HasSelectedLink(kAxisY)) {
      continue;
    }
    grow(key->m_x, xMin, xMax);
    grow(key->m_y, yMin, yMax);
    for (const CTangentPoint* handle : {&key->m_inHandle, &key->m_outHandle}) {
      if (xWithHandles) grow(handle->GetWorldX(), xMin, xMax);
      if (yWithHandles) grow(handle->GetWorldY(), yMin, yMax);
    }
  }
}

void CCurve::CollectMovingPoints(CBasePoint* dragPoint, XG_SimpleArray<CBasePoint*>& points) const {
  for (int i = 0; i < m_keys.Count(); ++i) {
    CCurvePoint* key = m_keys[i];
    if (key->m_selected) {
      if (key != dragPoint) points.Append(key);
      continue;
    }
    for (CTangentPoint* handle : {&key->m_inHandle, &key->m_outHandle}) {
      if (handle->m_selected && handle != dragPoint) points.Append(handle);
    }
  }
}

CBasePoint* CCurve::HitTest(const POINT& client) const {
  if (!m_editable) return nullptr;
  for (int i = m_keys.Count() - 1; i >= 0; --i) {
    CCurvePoint* key = m_keys[i];
    if (key->HitTest(client)) return key;
    for (CTangentPoint* handle : {&key->m_inHandle, &key->m_outHandle}) {
      if (handle->m_tangentType == kTangentCustom && handle->HitTest(client)) return handle;
    }
  }
  return nullptr;
}

void CCurve::SelectInRect(const RECT& rect, int op) {
  if (!m_editable) return;
  for (int i = 0; i < m_keys.Count(); ++i) {
    CCurvePoint* key = m_keys[i];
    RECT r;
    key->GetRect(&r);
    if (RectsMeet(r, rect)) key->SelectWithHandles(op, false);
    for (CTangentPoint* handle : {&key->m_inHandle, &key->m_outHandle}) {
      handle->GetRect(&r);
      if (RectsMeet(r, rect)) handle->Select(op);
    }
  }
}

// ---------------------------------------------------------------------------
// CGraph

CGraph::CGraph()
    : m_backgroundColor(GetSysColor(COLOR_WINDOW)),
      m_faceColor(GetSysColor(COLOR_BTNFACE)),
      m_fractionLabelColor(BlendColor(m_backgroundColor, 0.7)) {
  OnRedraw(false);
}

CGraph::~CGraph() {
  for (int i = m_curves.Count() - 1; i >= 0; --i) delete m_curves[i];
  m_curves.Empty();
  for (CZVKQv2dHermiteInterpolator* spare : m_spareInterpolators) delete spare;
}

CCurve* CGraph::AddCurve() {
  CCurve* curve = new CCurve(this);
  m_curves.Append(curve);
  return curve;
}

CCurve* CGraph::GetCurve(int index) const {
  return index >= 0 && index < m_curves.Count() ? m_curves[index] : nullptr;
}

CCurve* CGraph::FindCurve(const UUID& id) const {
  for (int i = 0; i < m_curves.Count(); ++i) {
    if (m_curves[i]->GetId() == id) return m_curves[i];
  }
  return nullptr;
}

void CGraph::RemoveAllCurves() {
  m_removingAll = true;
  // From the last curve, so that the curves still listed are always alive.
  while (m_curves.Count() > 0) {
    CCurve* curve = m_curves[m_curves.Count() - 1];
    m_curves.Remove(m_curves.Count() - 1);
    delete curve;
  }
  m_removingAll = false;
  OnRedraw(false);
}

void CGraph::DeselectAll() {
  for (int i = 0; i < m_curves.Count(); ++i) m_curves[i]->DeselectAll();
}

int CGraph::CountSelected(bool withHandles) const {
  int count = 0;
  for (int i = 0; i < m_curves.Count(); ++i) count += m_curves[i]->CountSelected(withHandles);
  return count;
}

void CGraph::ResetAnchors() {
  for (int i = 0; i < m_curves.Count(); ++i) m_curves[i]->ResetAnchors();
}

void CGraph::DeleteSelected() {
  for (int i = 0; i < m_curves.Count(); ++i) m_curves[i]->DeleteSelectedPoints();
}

bool CGraph::HitTestAll(const POINT& client, XG_SimpleArray<CBasePoint*>& hits) const {
  for (int i = m_curves.Count() - 1; i >= 0; --i) {
    if (CBasePoint* hit = m_curves[i]->HitTest(client)) {
      hits.Append(hit);
      return true;
    }
  }
  return false;
}

void CGraph::SelectInRect(const RECT& rect, int op) {
  for (int i = 0; i < m_curves.Count(); ++i) m_curves[i]->SelectInRect(rect, op);
}

void CGraph::DragStep(int dx, int dy) {
  CBasePoint* dragPoint = GetDragPoint();
  m_moving.Empty();
  m_stepCurves.Empty();
  if (dragPoint != nullptr) m_moving.Append(dragPoint);
  // Long curves that nothing moves are left alone: the step's walks over
  // every key would find nothing on them. The moving points are found
  // first; the links from them tell which other curves they can move.
  for (int i = 0; i < m_curves.Count(); ++i) {
    if (m_curves[i]->HoldsMovingPoint(dragPoint)) m_curves[i]->PrepareStep(dragPoint, m_moving);
  }
  ReachLinkedPoints();
  for (int i = 0; i < m_curves.Count(); ++i) {
    CCurve* curve = m_curves[i];
    if (!curve->TakesPartInStep(dragPoint)) continue;
    m_stepCurves.Append(curve);
    // A curve reached only through links holds no selected point: preparing
    // it lists nothing, so the moving points keep their order.
    if (!curve->HoldsMovingPoint(dragPoint)) curve->PrepareStep(dragPoint, m_moving);
  }
  ClearReachedPoints();
  for (int i = 0; i < m_moving.Count(); ++i) m_moving[i]->PropagateMove(dx, dy, true);

  double xMin = 1e100, xMax = -1e100, yMin = 1e100, yMax = -1e100;
  for (int i = 0; i < m_stepCurves.Count(); ++i) {
    m_stepCurves[i]->GrowExtent(true, xMin, xMax, yMin, yMax, false, false);
  }
  const auto correction = [](double lower, double upper, double min, double max) {
    if (lower != kNoLimit && min < lower) return lower - min;
    if (upper != kNoLimit && max > upper) return upper - max;
    return 0.0;
  };
  const double cx = correction(m_xLower, m_xUpper, xMin, xMax);
  const double cy = correction(m_yLower, m_yUpper, yMin, yMax);
  if (cx != 0 || cy != 0) {
    for (int i = 0; i < m_stepCurves.Count(); ++i) m_stepCurves[i]->MarkAllForMove();
    for (int i = 0; i < m_moving.Count(); ++i) m_moving[i]->PropagateMove(cx, cy, false);
  }
  // Only the columns the step changes are drawn again: those of the moved
  // squares here, widened by the rebuilt segments below, all in the one
  // paint that follows the step.
  m_stepBandOn = true;
  m_stepBandWhole = false;
  m_stepBandLo = 1e300;
  m_stepBandHi = -1e300;
  for (int i = 0; i < m_stepCurves.Count() && !m_stepBandWhole; ++i) {
    if (!m_stepCurves[i]->GrowStepBand(false, m_stepBandLo, m_stepBandHi)) m_stepBandWhole = true;
  }
  RedrawStep(false);
  for (int i = 0; i < m_stepCurves.Count(); ++i) m_stepCurves[i]->CommitMoveAll();
  m_stepBandOn = false;
}

void CGraph::ReachLinkedPoints() {
  m_stepReach.Empty();
  const auto reach = [this](CBasePoint* point) {
    if (point == nullptr || point->m_stepReached) return;
    point->m_stepReached = true;
    m_stepReach.Append(point);
  };
  // Every selected point counts: a selected handle of a selected key is not
  // among the moving points (its key moves it), yet keys linked to it are
  // fitted into the limits with the moving ones.
  for (int i = 0; i < m_moving.Count(); ++i) {
    CBasePoint* point = m_moving[i];
    reach(point);
    if (!point->IsKey()) continue;
    CCurvePoint* key = static_cast<CCurvePoint*>(point);
    if (key->m_inHandle.m_selected) reach(&key->m_inHandle);
    if (key->m_outHandle.m_selected) reach(&key->m_outHandle);
  }
  // Every link in either direction on either axis, a superset of the ones a
  // move follows; each point once, so a chain is walked once.
  for (int i = 0; i < m_stepReach.Count(); ++i) {
    CBasePoint* point = m_stepReach[i];
    if (point->m_curve != nullptr) point->m_curve->m_stepReached = true;
    reach(point->m_prevX);
    reach(point->m_nextX);
    reach(point->m_prevY);
    reach(point->m_nextY);
  }
}

void CGraph::ClearReachedPoints() {
  for (int i = 0; i < m_stepReach.Count(); ++i) {
    CBasePoint* point = m_stepReach[i];
    point->m_stepReached = false;
    if (point->m_curve != nullptr) point->m_curve->m_stepReached = false;
  }
  m_stepReach.Empty();
}

void CGraph::RedrawStep(bool pumpMessages) {
  if (!m_stepBandOn || m_stepBandWhole) {
    OnRedraw(pumpMessages);
  } else {
    OnRedrawColumns(m_stepBandLo, m_stepBandHi, pumpMessages);
  }
}

void CGraph::GrowStepBandRebuilt(CCurve* curve) {
  if (!m_stepBandOn || m_stepBandWhole) return;
  if (!curve->GrowStepBand(true, m_stepBandLo, m_stepBandHi)) m_stepBandWhole = true;
}

double CGraph::SetSnapX(double step) {
  const double old = m_snapX;
  if (step != m_snapX) m_snapX = step;
  return old;
}

}  // namespace ZVKQvCurveCtrl
