/*
 * Moves and stretches the controls of a dialog as its client area changes. OnInitDialog remembers
 * the client size of the template and runs the first layout; each later resize runs
 * RepositionControls again. Controls are registered through InitControl, which records their
 * template rectangle, and SizeControl then changes the codes of one already registered. Both end
 * in Place, which computes the position afresh from the template rectangle, so rounding does not
 * add up over many resizes.
 */
#include "CQvVukResizingDialog.h"

#include <win32/Unsupported.h>

#include <algorithm>

namespace {

// Horizontal edges may follow a quarter, the middle or three quarters of the width as well as a
// border. Vertical edges know only codes 0 and -1.
bool KnownHorizontal(int code) { return code == 0 || (code >= -4 && code <= -1); }
bool KnownTop(int code) { return code == 0 || code == -1; }
bool KnownBottom(int code) { return code == 0 || code == -1; }

// Where a band line lies in a width; -1 is the near edge for a left edge and
// the far edge for a right one.
int BandLine(int code, int width, bool rightEdge) {
  // For a width of 400 the codes -4, -3 and -2 give 100, 200 and 300. Division drops the
  // remainder, so a quarter of 101 is 25.
  switch (code) {
    case -1:
      return rightEdge ? width : 0;
    case -4:
      return width / 4;
    case -3:
      return width / 2;
    case -2:
      return width * 3 / 4;
    default:
      return 0;
  }
}

// The edge keeps its distance from its band line; code 0 keeps the template's place.
int PlaceEdge(int code, int templateCoordinate, int templateWidth, int width, bool rightEdge) {
  if (code == 0) return templateCoordinate;
  // With a template width of 400 and a new width of 500, a right edge at 390 with code -1 goes to
  // 500 + (390 - 400) = 490. A left edge at 210 with code -3 goes to 250 + (210 - 200) = 260.
  return BandLine(code, width, rightEdge) +
         (templateCoordinate - BandLine(code, templateWidth, rightEdge));
}

}  // namespace

IMPLEMENT_DYNAMIC(CQvVukResizingDialog, COrvexUiDialog)

BEGIN_MESSAGE_MAP(CQvVukResizingDialog, COrvexUiDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CQvVukResizingDialog::CQvVukResizingDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : COrvexUiDialog(nIDTemplate, pParentWnd) {}

CQvVukResizingDialog::~CQvVukResizingDialog() = default;

BOOL CQvVukResizingDialog::OnInitDialog() {
  const BOOL result = COrvexUiDialog::OnInitDialog();
  CRect client;
  GetClientRect(&client);
  // This must be taken before the first layout, because every edge distance is measured against
  // it.
  m_templateSize = {client.Width(), client.Height()};
  m_initialised = true;
  // The first layout registers the controls where the template put them.
  RepositionControls(true);
  m_layoutDone = true;
  return result;
}

void CQvVukResizingDialog::OnSize(UINT nType, int cx, int cy) {
  COrvexUiDialog::OnSize(nType, cx, cy);
  // Size messages can arrive while the base class is still initialising, before the template size
  // is known. A minimised window has no useful client area to lay controls out in.
  if (!m_initialised || nType == SIZE_MINIMIZED) return;
  // The argument stays true until the first layout has finished.
  RepositionControls(!m_layoutDone);
  m_layoutDone = true;
}

BOOL CQvVukResizingDialog::InitControl(int controlId, int left, int top, int right, int bottom,
                                       int flags, int order) {
  if (flags != 0) OrvexUnsupported("CQvVukResizingDialog::InitControl", "placement flags other than 0");
  if (!KnownHorizontal(left) || !KnownTop(top) || !KnownHorizontal(right) || !KnownBottom(bottom))
    return FALSE;
  CWnd* control = GetDlgItem(controlId);
  // A control the dialog does not have is refused before anything is recorded.
  if (control == nullptr) return FALSE;

  Placement placement;
  placement.controlId = controlId;
  placement.left = left;
  placement.top = top;
  placement.right = right;
  placement.bottom = bottom;
  placement.order = order;
  // A control registered before keeps its template rectangle: where it is
  // now is already a placement of the kit's.
  auto sameControl = std::find_if(m_placements.begin(), m_placements.end(),
                                  [&](const Placement& p) { return p.controlId == controlId; });
  if (sameControl != m_placements.end()) {
    placement.templateRect = sameControl->templateRect;
    m_placements.erase(sameControl);
  } else {
    CRect rect;
    // The window rectangle comes in screen coordinates, while the template rectangle and
    // MoveWindow use the client coordinates of the dialog.
    control->GetWindowRect(&rect);
    ScreenToClient(&rect);
    placement.templateRect = rect;
  }
  auto sameOrder = std::find_if(m_placements.begin(), m_placements.end(),
                                [&](const Placement& p) { return p.order == order; });
  // An order belongs to one control. If another control already has it, that control loses its
  // placement and is no longer laid out, so different controls need different orders.
  if (sameOrder != m_placements.end()) m_placements.erase(sameOrder);
  m_placements.push_back(placement);
  std::sort(m_placements.begin(), m_placements.end(),
            [](const Placement& a, const Placement& b) { return a.order < b.order; });
  // The local copy is used because sorting may have moved the entry within the vector.
  return Place(placement);
}

BOOL CQvVukResizingDialog::SizeControl(int controlId, int left, int top, int right, int bottom,
                                       int flags, int order) {
  if (flags != 0) OrvexUnsupported("CQvVukResizingDialog::SizeControl", "placement flags other than 0");
  if (!KnownHorizontal(left) || !KnownTop(top) || !KnownHorizontal(right) || !KnownBottom(bottom))
    return FALSE;
  auto found = std::find_if(m_placements.begin(), m_placements.end(),
                            [&](const Placement& p) { return p.controlId == controlId; });
  // Only a control registered through InitControl can be changed, since its template rectangle is
  // needed. That rectangle is left alone here.
  if (found == m_placements.end()) return FALSE;
  found->left = left;
  found->top = top;
  found->right = right;
  found->bottom = bottom;
  found->order = order;
  return Place(*found);
}

BOOL CQvVukResizingDialog::Place(const Placement& placement) const {
  CWnd* control = GetDlgItem(placement.controlId);
  if (control == nullptr) return FALSE;
  CRect client;
  GetClientRect(&client);
  const RECT& t = placement.templateRect;
  const int x1 = PlaceEdge(placement.left, t.left, m_templateSize.cx, client.Width(), false);
  const int x2 =
      std::max(x1, PlaceEdge(placement.right, t.right, m_templateSize.cx, client.Width(), true));
  // The top edge stays where the template put it for both permitted codes, because its distance
  // from the upper border is the same either way.
  const int y1 = t.top;
  // Code -1 keeps the distance to the lower border: with a template height of 300, a bottom at 280
  // and a client height of 400, it goes to 400 - 20 = 380. Code 0 keeps the template height of the
  // control.
  const int y2 = placement.bottom == -1
                     ? std::max(y1, client.Height() - (m_templateSize.cy - t.bottom))
                     : y1 + (t.bottom - t.top);
  control->MoveWindow(x1, y1, x2 - x1, y2 - y1, TRUE);
  return TRUE;
}
