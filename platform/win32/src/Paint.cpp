/*
 * Tracks what each window has left to paint, delivers WM_PAINT and its companions, and hands out
 * window DCs drawn through cairo. A top-level window has one image that its children share, and a
 * DC is a shifted, clipped view of it. Invalidate records what is due, NextToPaint and UpdateNow
 * find the windows concerned, and BeginPaint empties the record and returns a DC limited to it.
 * One mutex guards this state and is released before messages are sent, because handlers call back
 * into these functions. Regions change between client, screen and image coordinates on the way.
 */
#include "win32/Paint.h"

#include "WindowTable.h"
#include "controls/WindowScrollBars.h"
#include "display/Display.h"
#include "gdi/GdiSurface.h"
#include "win32/Errors.h"
#include "win32/Gdi.h"
#include "win32/Input.h"
#include "win32/SystemMetrics.h"
#include "win32/Unsupported.h"

#include <cairo.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// What is left to paint of a window. The region is in client coordinates.
struct PaintState {
  // Owned by this object and freed in the destructor, which is why copying is deleted. BeginPaint
  // replaces it with a fresh empty region.
  cairo_region_t* invalid = cairo_region_create();
  // The background has to be erased before the next painting.
  bool erase = false;
  // A WM_NCPAINT is owed.
  bool frame = false;
  // A WM_PAINT is owed even if the invalid region is empty.
  bool internal = false;

  PaintState() = default;
  PaintState(const PaintState&) = delete;
  PaintState& operator=(const PaintState&) = delete;
  ~PaintState() { cairo_region_destroy(invalid); }

  bool Due() const { return frame || internal || !cairo_region_is_empty(invalid); }
};

// The painting side's state: invalid regions by window, the images of the
// top-level windows, and the window DCs given out.
struct Painter {
  // Guards the three maps and the PaintStates they own. It is not recursive, so a function that
  // takes it must not be called with it held.
  std::mutex mutex;
  // Entries appear on first use in StateLocked and go in ForgetWindow.
  std::unordered_map<HWND, std::unique_ptr<PaintState>> states;
  // Keyed by top-level window; the map holds one reference to each surface.
  std::unordered_map<HWND, cairo_surface_t*> images;
  // ReleaseDC accepts only DCs listed here. Screen DCs are listed with a null window.
  std::unordered_map<HDC, HWND> dcs;
};

// Not freed, so windows torn down late in the process still find it.
Painter& ThePainter() {
  static Painter* painter = new Painter;
  return *painter;
}

// The window painted as if shown while its picture is taken.
thread_local HWND t_forcedVisible = nullptr;

using orvex::windowtable::Placement;

bool PlacementOf(HWND hwnd, Placement* placement) {
  return orvex::windowtable::GetPlacement(hwnd, placement);
}

RECT Shifted(RECT rect, LONG dx, LONG dy) {
  return RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

// Cairo wants a position and a size; an inverted rectangle becomes an empty one instead of getting
// a negative size.
cairo_rectangle_int_t CairoRect(const RECT& rect) {
  return cairo_rectangle_int_t{rect.left, rect.top, std::max<LONG>(0, rect.right - rect.left),
                               std::max<LONG>(0, rect.bottom - rect.top)};
}

RECT RectOf(const cairo_rectangle_int_t& r) {
  return RECT{r.x, r.y, r.x + r.width, r.y + r.height};
}

HWND RootOf(HWND hwnd) { return GetAncestor(hwnd, GA_ROOT); }

// Whether the window shows: it and its parents carry WS_VISIBLE (or it is
// being pictured).
bool Showing(HWND hwnd) {
  for (HWND at = hwnd; at != nullptr; at = GetAncestor(at, GA_PARENT)) {
    if (at == GetDesktopWindow()) return true;
    // Tested before the style, so a hidden window can be pictured and its ancestors no longer
    // matter. Its descendants still need their own WS_VISIBLE.
    if (at == t_forcedVisible) return true;
    if ((GetWindowLongPtrW(at, GWL_STYLE) & WS_VISIBLE) == 0) return false;
    // A window without WS_CHILD is top-level, so there is no parent left that could hide it.
    if ((GetWindowLongPtrW(at, GWL_STYLE) & WS_CHILD) == 0) return true;
  }
  return true;
}

// The region of the screen where the window's area (client, or the whole
// window) shows, in screen coordinates: inside its parents' client areas,
// without the siblings above it when it clips them, and without its
// children when it clips them.
cairo_region_t* VisibleRegion(HWND hwnd, bool wholeWindow, bool clipChildren) {
  Placement placement;
  // The caller owns the result in every case. A window that is unknown or does not show yields an
  // empty region, not null.
  if (!PlacementOf(hwnd, &placement) || !Showing(hwnd)) return cairo_region_create();
  const RECT area = wholeWindow ? placement.window : placement.client;
  cairo_rectangle_int_t areaRect = CairoRect(area);
  cairo_region_t* region = cairo_region_create_rectangle(&areaRect);
  HWND at = hwnd;
  Placement atPlacement = placement;
  // Each turn clips to one ancestor's client area. Placements are in screen coordinates, so
  // nothing has to be translated on the way up.
  while ((atPlacement.style & WS_CHILD) != 0 && atPlacement.parent != nullptr) {
    Placement parent;
    if (!PlacementOf(atPlacement.parent, &parent)) break;
    cairo_rectangle_int_t parentClient = CairoRect(parent.client);
    cairo_region_intersect_rectangle(region, &parentClient);
    if ((atPlacement.style & WS_CLIPSIBLINGS) != 0) {
      // The siblings above come first in z-order.
      for (HWND sibling : orvex::windowtable::Children(atPlacement.parent)) {
        // The walk compares with the ancestor at this level, not with hwnd, so siblings above a
        // parent cover its children too. Those after it in the list lie below and cover nothing.
        if (sibling == at) break;
        Placement above;
        if (!PlacementOf(sibling, &above) || (above.style & WS_VISIBLE) == 0) continue;
        cairo_rectangle_int_t aboveRect = CairoRect(above.window);
        cairo_region_subtract_rectangle(region, &aboveRect);
      }
    }
    at = atPlacement.parent;
    atPlacement = parent;
  }
  // Nothing shows outside the top-level window's image.
  cairo_rectangle_int_t rootRect = CairoRect(atPlacement.window);
  cairo_region_intersect_rectangle(region, &rootRect);
  if (clipChildren) {
    for (HWND child : orvex::windowtable::Children(hwnd)) {
      Placement below;
      if (!PlacementOf(child, &below) || (below.style & WS_VISIBLE) == 0) continue;
      // The child's whole window is cut out, frame included, because the child paints that itself.
      cairo_rectangle_int_t childRect = CairoRect(below.window);
      cairo_region_subtract_rectangle(region, &childRect);
    }
  }
  return region;
}

// The image of a top-level window, made or resized to its window rectangle.
// The painter's mutex is held.
cairo_surface_t* ImageLocked(Painter& painter, HWND root, const RECT& window) {
  // At least one pixel each way, so a window with no size still has an image to draw on.
  const int width = std::max<LONG>(1, window.right - window.left);
  const int height = std::max<LONG>(1, window.bottom - window.top);
  auto it = painter.images.find(root);
  cairo_surface_t* old = it != painter.images.end() ? it->second : nullptr;
  // Only the size counts: a window that moved keeps its image and pixels.
  if (old != nullptr && cairo_image_surface_get_width(old) == width &&
      cairo_image_surface_get_height(old) == height)
    return old;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(image);
  // Kept opaque; what no one painted yet is the window colour.
  const COLORREF colour = GetSysColor(COLOR_WINDOW);
  cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0,
                       GetBValue(colour) / 255.0);
  cairo_paint(cr);
  // The old picture stays at the top left. Growing from 200x100 to 300x100 leaves the 100 new
  // columns in the window colour until someone paints them.
  if (old != nullptr) {
    cairo_set_source_surface(cr, old, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(old);
  }
  cairo_destroy(cr);
  // The reference to the old surface was dropped above, so the map must point to the new one
  // before the mutex is released.
  painter.images[root] = image;
  return image;
}

// The caller holds the mutex and must not keep the reference past it, since ForgetWindow can erase
// the entry. Growth of the map is harmless because the state sits behind a pointer.
PaintState& StateLocked(Painter& painter, HWND hwnd) {
  std::unique_ptr<PaintState>& state = painter.states[hwnd];
  if (!state) state = std::make_unique<PaintState>();
  return *state;
}

// A DC on the window's client area (or the whole window), limited to the
// screen region `limit` when given. Null for a window without an image.
HDC MakeWindowDC(HWND hwnd, bool wholeWindow, const cairo_region_t* limit, bool clipChildren) {
  Placement placement;
  if (!PlacementOf(hwnd, &placement)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (placement.messageOnly)
    OrvexUnsupported("GetDC", "drawing on a message-only window");
  const HWND root = RootOf(hwnd);
  Placement rootPlacement;
  PlacementOf(root, &rootPlacement);
  // Visible and limit are both in screen coordinates here, so they can be intersected directly.
  // The limit stays the caller's to destroy.
  cairo_region_t* visible = VisibleRegion(hwnd, wholeWindow, clipChildren);
  if (limit != nullptr) cairo_region_intersect(visible, limit);
  if (orvex::display::IsOn() && !cairo_region_is_empty(visible)) {
    // What the DC can reach goes to the screen once the painting is done.
    cairo_region_t* damage = cairo_region_copy(visible);
    // Damage is counted from the corner of the top-level window, as its image is. It is reported
    // when the DC is made, whether or not anything gets drawn.
    cairo_region_translate(damage, -rootPlacement.window.left, -rootPlacement.window.top);
    orvex::display::Damaged(root, damage);
    cairo_region_destroy(damage);
  }
  const RECT area = wholeWindow ? placement.window : placement.client;
  // The clip moves to the DC's own coordinates, while the origin says where these start in the
  // image. With the root at (100, 100) and the client area at (104, 123), the origin is (4, 23)
  // and screen point (110, 130) becomes (6, 7) in the clip.
  cairo_region_translate(visible, -area.left, -area.top);
  const POINT origin{area.left - rootPlacement.window.left, area.top - rootPlacement.window.top};
  Painter& painter = ThePainter();
  HDC hdc;
  {
    // Finding the image and making the DC happen under one lock, so a resize on another thread
    // cannot replace the surface in between.
    std::lock_guard<std::mutex> lock(painter.mutex);
    cairo_surface_t* image = ImageLocked(painter, root, rootPlacement.window);
    hdc = orvex::gdi::CreateSurfaceDC(image, origin, visible, hwnd);
    if (hdc != nullptr) painter.dcs[hdc] = hwnd;
  }
  cairo_region_destroy(visible);
  return hdc;
}

bool ClipsChildren(HWND hwnd) { return (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CLIPCHILDREN) != 0; }

// Adds to the window's invalid region (client coordinates; null: all of it)
// and, as RedrawWindow does, to its children's.
void Invalidate(HWND hwnd, const cairo_region_t* clientRegion, UINT flags) {
  Placement placement;
  if (!PlacementOf(hwnd, &placement) || placement.messageOnly) return;
  const RECT client{0, 0, placement.client.right - placement.client.left,
                    placement.client.bottom - placement.client.top};
  cairo_rectangle_int_t clientRect = CairoRect(client);
  cairo_region_t* region = clientRegion != nullptr ? cairo_region_copy(clientRegion)
                                                   : cairo_region_create_rectangle(&clientRect);
  // Whatever lies outside the client area is dropped, so the stored region stays within it as the
  // window is now.
  cairo_region_intersect_rectangle(region, &clientRect);
  {
    Painter& painter = ThePainter();
    std::lock_guard<std::mutex> lock(painter.mutex);
    PaintState& state = StateLocked(painter, hwnd);
    if ((flags & RDW_INVALIDATE) != 0) {
      cairo_region_union(state.invalid, region);
      // Erasing is asked for only if some of the client area was hit. A false flag leaves an
      // earlier request standing.
      if ((flags & RDW_ERASE) != 0 && !cairo_region_is_empty(region)) state.erase = true;
      if ((flags & RDW_FRAME) != 0) state.frame = true;
      if ((flags & RDW_INTERNALPAINT) != 0) state.internal = true;
    }
    if ((flags & RDW_VALIDATE) != 0) {
      cairo_region_subtract(state.invalid, region);
      // With nothing left invalid there is nothing to erase, so the request goes too.
      if ((flags & RDW_NOERASE) != 0 || cairo_region_is_empty(state.invalid)) state.erase = false;
      if ((flags & RDW_NOFRAME) != 0) state.frame = false;
      if ((flags & RDW_NOINTERNALPAINT) != 0) state.internal = false;
    }
  }
  // RDW_ALLCHILDREN wins over RDW_NOCHILDREN; with neither, WS_CLIPCHILDREN decides. The lock has
  // ended by now, as the recursion below takes it again for each child.
  const bool children = (flags & RDW_ALLCHILDREN) != 0 ||
                        ((flags & RDW_NOCHILDREN) == 0 && (placement.style & WS_CLIPCHILDREN) == 0);
  if (children) {
    for (HWND child : orvex::windowtable::Children(hwnd)) {
      Placement childPlacement;
      if (!PlacementOf(child, &childPlacement)) continue;
      // The part over the child, in the child's client coordinates; the
      // child's frame is redrawn when the part reaches it.
      cairo_region_t* part = cairo_region_copy(region);
      // From client to screen coordinates, where the child's rectangles are.
      cairo_region_translate(part, placement.client.left, placement.client.top);
      cairo_rectangle_int_t childWindow = CairoRect(childPlacement.window);
      cairo_region_intersect_rectangle(part, &childWindow);
      if (!cairo_region_is_empty(part)) {
        cairo_rectangle_int_t childClient = CairoRect(childPlacement.client);
        // The flag for this window's frame is not handed down. A child gets RDW_FRAME only when
        // some of the part lies outside its client area.
        UINT childFlags = flags & ~RDW_FRAME;
        if (cairo_region_contains_rectangle(part, &childClient) != CAIRO_REGION_OVERLAP_IN &&
            !EqualRect(&childPlacement.window, &childPlacement.client) &&
            (flags & RDW_INVALIDATE) != 0) {
          cairo_region_t* frame = cairo_region_copy(part);
          cairo_region_subtract_rectangle(frame, &childClient);
          if (!cairo_region_is_empty(frame)) childFlags |= RDW_FRAME;
          cairo_region_destroy(frame);
        }
        // With this client area at screen (100, 100) and the child's at (120, 130), the point (50,
        // 50) here is (150, 150) on the screen and (30, 20) in the child.
        cairo_region_translate(part, -childPlacement.client.left, -childPlacement.client.top);
        Invalidate(child, part, childFlags);
      }
      cairo_region_destroy(part);
    }
  }
  cairo_region_destroy(region);
}

// A rectangle's region, or null for the whole client area.
cairo_region_t* RegionOfRect(const RECT* rect) {
  // Null is passed on as it is, since Invalidate reads it as the whole client area.
  if (rect == nullptr) return nullptr;
  cairo_rectangle_int_t r = CairoRect(*rect);
  return cairo_region_create_rectangle(&r);
}

// The region of an HRGN (device units), read through its bounding box: a
// region that is no rectangle stops the process, naming the call.
cairo_region_t* RegionOfHandle(HRGN hrgn, const char* call) {
  RECT box{};
  const int kind = GetRgnBox(hrgn, &box);
  // An empty region must not come back as null, which would mean the whole client area to
  // Invalidate. Null is kept for a bad handle, and callers fail on it.
  if (kind == NULLREGION) return cairo_region_create();
  if (kind == SIMPLEREGION) {
    cairo_rectangle_int_t r = CairoRect(box);
    return cairo_region_create_rectangle(&r);
  }
  if (kind == ERROR) return nullptr;
  OrvexUnsupported(call, "a region that is no rectangle");
}

void SetRegionHandle(HRGN hrgn, const cairo_region_t* region) {
  // The caller's handle must name an existing region. It is emptied first and then built up from
  // cairo's rectangles, so its old contents are lost.
  SetRectRgn(hrgn, 0, 0, 0, 0);
  for (int i = 0; i < cairo_region_num_rectangles(region); ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region, i, &r);
    HRGN part = CreateRectRgn(r.x, r.y, r.x + r.width, r.y + r.height);
    CombineRgn(hrgn, hrgn, part, RGN_OR);
    DeleteObject(part);
  }
}

// The windows of the subtree in paint order: each before its children, the
// children from the bottom of the z-order up.
void PaintOrder(HWND hwnd, std::vector<HWND>* out) {
  // Parents come first because children draw over them in the same image, and the topmost sibling
  // comes last so that it ends up on top.
  out->push_back(hwnd);
  std::vector<HWND> children = orvex::windowtable::Children(hwnd);
  for (auto it = children.rbegin(); it != children.rend(); ++it) PaintOrder(*it, out);
}

bool IsDue(HWND hwnd) {
  Painter& painter = ThePainter();
  std::lock_guard<std::mutex> lock(painter.mutex);
  // Looks up without StateLocked, so that asking does not create an entry.
  auto it = painter.states.find(hwnd);
  return it != painter.states.end() && it->second->Due();
}

// Sends WM_PAINT now to each window of the subtree that has something to
// paint, once each.
void UpdateNow(HWND hwnd, bool withChildren) {
  // The list is fixed before the first message, because a WM_PAINT handler may create, destroy or
  // reorder windows.
  std::vector<HWND> order;
  if (withChildren)
    PaintOrder(hwnd, &order);
  else
    order.push_back(hwnd);
  for (HWND window : order) {
    // Checked right before each message: an earlier handler may have destroyed, hidden or
    // validated this window.
    if (!IsWindow(window) || !Showing(window) || !IsDue(window)) continue;
    // Windows of other threads stay due, to be found when their own thread calls NextToPaint.
    if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) continue;
    SendMessageW(window, WM_PAINT, 0, 0);
  }
}

}  // namespace

namespace orvex::paint {

void WindowShown(HWND hwnd) {
  Invalidate(hwnd, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// The covered rectangle is in screen coordinates. Top-level windows return early: each has its own
// image, so hiding one uncovers nothing in another.
void WindowHidden(HWND hwnd, const RECT& covered) {
  Placement placement;
  if (!PlacementOf(hwnd, &placement) || (placement.style & WS_CHILD) == 0 ||
      placement.parent == nullptr)
    return;
  Placement parent;
  if (!PlacementOf(placement.parent, &parent)) return;
  const RECT inParent = Shifted(covered, -parent.client.left, -parent.client.top);
  cairo_region_t* region = RegionOfRect(&inParent);
  // What lay beneath shows again: the parent and the siblings there.
  Invalidate(placement.parent, region, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  cairo_region_destroy(region);
}

void WindowPlaced(HWND hwnd, const RECT& before, bool wasVisible, bool isVisible, bool sized) {
  Placement placement;
  if (!PlacementOf(hwnd, &placement)) return;
  const bool child = (placement.style & WS_CHILD) != 0;
  // The place the child left is invalidated in the parent by its old rectangle; the new place is
  // handled at the end.
  if (child && wasVisible) WindowHidden(hwnd, before);
  if (!child && sized) {
    Painter& painter = ThePainter();
    std::lock_guard<std::mutex> lock(painter.mutex);
    // Only an existing image is resized. Otherwise the first DC makes it at the right size.
    if (painter.images.count(hwnd) != 0) ImageLocked(painter, hwnd, placement.window);
  }
  // A top-level window's picture moves with it; anything else paints again.
  if (isVisible && (child || sized || !wasVisible))
    Invalidate(hwnd, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// Drops the state and, for a top-level window, the image. Entries in dcs stay until ReleaseDC is
// called for them.
void ForgetWindow(HWND hwnd) {
  Painter& painter = ThePainter();
  std::lock_guard<std::mutex> lock(painter.mutex);
  painter.states.erase(hwnd);
  auto image = painter.images.find(hwnd);
  if (image != painter.images.end()) {
    cairo_surface_destroy(image->second);
    painter.images.erase(image);
  }
}

HWND NextToPaint(HWND filter) {
  const DWORD thread = GetCurrentThreadId();
  {
    Painter& painter = ThePainter();
    std::lock_guard<std::mutex> lock(painter.mutex);
    // Spares walking all the windows when nothing is due. The lock ends with this block because
    // IsDue takes it again.
    if (std::none_of(painter.states.begin(), painter.states.end(),
                     [](const auto& entry) { return entry.second->Due(); }))
      return nullptr;
  }
  std::vector<HWND> roots = orvex::windowtable::Children(nullptr);
  // Top-level windows are taken from the bottom of the z-order up, the same order PaintOrder uses
  // for children.
  for (auto root = roots.rbegin(); root != roots.rend(); ++root) {
    std::vector<HWND> order;
    PaintOrder(*root, &order);
    for (HWND hwnd : order) {
      if (!IsDue(hwnd) || !Showing(hwnd)) continue;
      // A thread is told only of its own windows, as only it can run their procedures directly.
      if (GetWindowThreadProcessId(hwnd, nullptr) != thread) continue;
      if (filter != nullptr && !orvex::windowtable::IsSelfOrDescendant(filter, hwnd)) continue;
      return hwnd;
    }
  }
  return nullptr;
}

// Counts hidden windows and those of other threads as well, so a count above zero does not mean
// that NextToPaint will return a window.
std::size_t DueCount() {
  Painter& painter = ThePainter();
  std::lock_guard<std::mutex> lock(painter.mutex);
  return static_cast<std::size_t>(std::count_if(
      painter.states.begin(), painter.states.end(),
      [](const auto& entry) { return entry.second->Due(); }));
}

bool EraseBackground(HWND hwnd, HDC hdc) {
  Placement placement;
  // False tells the caller that nothing was filled, either for lack of a class brush or of a DC.
  if (!PlacementOf(hwnd, &placement) || placement.background == nullptr || hdc == nullptr)
    return false;
  HBRUSH brush = placement.background;
  // A class brush may name a system colour, plus one.
  const auto value = reinterpret_cast<UINT_PTR>(brush);
  // COLOR_WINDOW is 5 and is stored as 6, so 6 - 1 finds its brush. Real brush handles are taken
  // to lie above this small range.
  if (value <= COLOR_MENUBAR + 1) brush = GetSysColorBrush(static_cast<int>(value) - 1);
  RECT box{};
  // The clip box keeps the fill to what the DC can reach; under BeginPaint that is within the
  // update region.
  GetClipBox(hdc, &box);
  FillRect(hdc, &box, brush);
  return true;
}

void PaintFrame(HWND hwnd) {
  Placement placement;
  if (!PlacementOf(hwnd, &placement) || EqualRect(&placement.window, &placement.client)) return;
  HDC hdc = GetWindowDC(hwnd);
  if (hdc == nullptr) return;
  // Window coordinates, with (0, 0) at the window's corner. Each step below draws along the edge
  // of this rectangle and shrinks it, so the order of the steps is the order of the parts from the
  // outside in.
  RECT rect{0, 0, placement.window.right - placement.window.left,
            placement.window.bottom - placement.window.top};
  // Nothing of the client area is touched.
  ExcludeClipRect(hdc, placement.client.left - placement.window.left,
                  placement.client.top - placement.window.top,
                  placement.client.right - placement.window.left,
                  placement.client.bottom - placement.window.top);
  const DWORD style = placement.style;
  const DWORD exStyle = placement.exStyle;
  // A child window cannot be the active window, so its frame takes the active colours at all
  // times.
  const bool active = orvex::inputstate::IsActiveWindow(hwnd) || (style & WS_CHILD) != 0;
  if ((style & WS_THICKFRAME) != 0 || (style & WS_DLGFRAME) != 0 ||
      (exStyle & WS_EX_DLGMODALFRAME) != 0) {
    const int width = GetSystemMetrics((style & WS_THICKFRAME) != 0 ? SM_CXFRAME : SM_CXDLGFRAME);
    DrawEdge(hdc, &rect, EDGE_RAISED, BF_RECT | BF_ADJUST);
    HBRUSH fill = GetSysColorBrush((style & WS_THICKFRAME) != 0
                                       ? (active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                                       : COLOR_3DFACE);
    // The raised edge has used two pixels and moved the rectangle in by them. A frame 4 wide
    // therefore gets two more rings, for i = 2 and 3.
    for (int i = 2; i < width; ++i) {
      FrameRect(hdc, &rect, fill);
      InflateRect(&rect, -1, -1);
    }
  } else if ((style & WS_BORDER) != 0) {
    FrameRect(hdc, &rect, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&rect, -1, -1);
  }
  if ((style & WS_CAPTION) == WS_CAPTION) {
    const bool tool = (exStyle & WS_EX_TOOLWINDOW) != 0;
    const int height = GetSystemMetrics(tool ? SM_CYSMCAPTION : SM_CYCAPTION);
    // The last row of the caption height is left for the line below. A height of 19 gives 18 rows
    // of caption and one of face colour.
    RECT caption{rect.left, rect.top, rect.right, rect.top + height - 1};
    FillRect(hdc, &caption, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    RECT line{rect.left, caption.bottom, rect.right, caption.bottom + 1};
    FillRect(hdc, &line, GetSysColorBrush(COLOR_3DFACE));
    RECT text = caption;
    text.left += 3;
    if ((style & WS_SYSMENU) != 0) {
      // The box is square: with a height of 19 it is 19 - 5 = 14 wide, and 18 rows less 2 above
      // and 2 below is also 14.
      RECT box{caption.right - 2 - (height - 5), caption.top + 2, caption.right - 2,
               caption.bottom - 2};
      DrawFrameControl(hdc, &box, DFC_CAPTION, DFCS_CAPTIONCLOSE);
      text.right = box.left - 2;
    }
    // The classic caption font: bold, 8 points.
    HFONT font = CreateFontW(tool ? -10 : -11, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma");
    HGDIOBJ oldFont = SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    const int length = GetWindowTextLengthW(hwnd);
    // One more than the length, for the terminating null that GetWindowTextW writes.
    std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(hwnd, title.data(), length + 1);
    DrawTextW(hdc, title.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    // The old font goes back first, since a font should not be deleted while it is selected into a
    // DC.
    SelectObject(hdc, oldFont);
    DeleteObject(font);
    rect.top += height;
  }
  // Only the background of the strip is filled here.
  if (placement.menuBar) {
    RECT bar{rect.left, rect.top, rect.right, rect.top + GetSystemMetrics(SM_CYMENU)};
    FillRect(hdc, &bar, GetSysColorBrush(COLOR_MENU));
    rect.top = bar.bottom;
  }
  if ((exStyle & WS_EX_CLIENTEDGE) != 0)
    DrawEdge(hdc, &rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  if ((exStyle & WS_EX_STATICEDGE) != 0)
    DrawEdge(hdc, &rect, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  // The window's own scroll bars lie beside the client area, where hit-testing
  // finds them; where both meet, the corner is the 3-D face.
  const LONG left = placement.client.left - placement.window.left;
  const LONG top = placement.client.top - placement.window.top;
  const LONG right = placement.client.right - placement.window.left;
  const LONG bottom = placement.client.bottom - placement.window.top;
  const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
  const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
  // The bars are placed from the client rectangle and not from what is left of rect. They lie just
  // outside it, so the clip set above does not cut them.
  if ((style & WS_VSCROLL) != 0)
    orvex::controls::DrawWindowScrollBar(hwnd, SB_VERT, hdc,
                                         RECT{right, top, right + barWidth, bottom});
  if ((style & WS_HSCROLL) != 0)
    orvex::controls::DrawWindowScrollBar(hwnd, SB_HORZ, hdc,
                                         RECT{left, bottom, right, bottom + barHeight});
  if ((style & (WS_VSCROLL | WS_HSCROLL)) == (WS_VSCROLL | WS_HSCROLL)) {
    RECT corner{right, bottom, right + barWidth, bottom + barHeight};
    FillRect(hdc, &corner, GetSysColorBrush(COLOR_3DFACE));
  }
  ReleaseDC(hwnd, hdc);
}

}  // namespace orvex::paint

namespace orvex::paintinternal {

// Paints the window and its subtree now, as if shown; for pictures.
void PaintTreeForPicture(HWND hwnd) {
  // The previous value is put back afterwards, so a picture taken while another is being painted
  // does not end the outer one's forcing.
  const HWND outer = t_forcedVisible;
  t_forcedVisible = hwnd;
  UpdateNow(hwnd, true);
  t_forcedVisible = outer;
}

// The top-level window's image with a reference for the caller, or null
// before anything painted it.
cairo_surface_t* ReferenceTopLevelImage(HWND root) {
  Painter& painter = ThePainter();
  std::lock_guard<std::mutex> lock(painter.mutex);
  auto it = painter.images.find(root);
  // The caller must destroy the reference. It keeps the surface alive even if the window is
  // resized or forgotten meanwhile.
  return it != painter.images.end() ? cairo_surface_reference(it->second) : nullptr;
}

// A copy of the window's part of its top-level window's image, or null.
cairo_surface_t* CopyWindowImage(HWND hwnd) {
  Placement placement, rootPlacement;
  const HWND root = RootOf(hwnd);
  if (!PlacementOf(hwnd, &placement) || !PlacementOf(root, &rootPlacement)) return nullptr;
  Painter& painter = ThePainter();
  std::lock_guard<std::mutex> lock(painter.mutex);
  // Makes the image if there is none yet, so a window that never painted is copied in the plain
  // window colour.
  cairo_surface_t* image = ImageLocked(painter, root, rootPlacement.window);
  const RECT& w = placement.window;
  const int width = std::max<LONG>(1, w.right - w.left);
  const int height = std::max<LONG>(1, w.bottom - w.top);
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(copy);
  // For a root at (100, 100) and a window at (150, 130) the source is shifted by (-50, -30), which
  // brings the window's corner to (0, 0) of the copy.
  cairo_set_source_surface(cr, image, rootPlacement.window.left - w.left,
                           rootPlacement.window.top - w.top);
  cairo_paint(cr);
  cairo_destroy(cr);
  return copy;
}

}  // namespace orvex::paintinternal

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  if (lpPaint == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  *lpPaint = PAINTSTRUCT{};
  Placement placement;
  if (!PlacementOf(hWnd, &placement)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  cairo_region_t* update;
  bool erase, frame;
  {
    Painter& painter = ThePainter();
    std::lock_guard<std::mutex> lock(painter.mutex);
    PaintState& state = StateLocked(painter, hWnd);
    // The state is taken and cleared before any message goes out. What the handlers below
    // invalidate is then kept for the next WM_PAINT instead of being wiped.
    update = cairo_region_copy(state.invalid);
    erase = state.erase;
    frame = state.frame;
    cairo_region_destroy(state.invalid);
    state.invalid = cairo_region_create();
    state.erase = state.frame = state.internal = false;
  }
  // A wParam of 1 asks for the whole frame. This must follow the unlock, since painting the frame
  // gets a window DC and that takes the mutex.
  if (frame) SendMessageW(hWnd, WM_NCPAINT, 1, 0);
  // A second copy goes to screen coordinates for MakeWindowDC, while update stays in client
  // coordinates for rcPaint.
  cairo_region_t* limit = cairo_region_copy(update);
  cairo_region_translate(limit, placement.client.left, placement.client.top);
  HDC hdc = MakeWindowDC(hWnd, false, limit, ClipsChildren(hWnd));
  cairo_region_destroy(limit);
  cairo_rectangle_int_t bounds;
  // If nothing was invalid the extents are all zero, so rcPaint is empty and the DC clips
  // everything away.
  cairo_region_get_extents(update, &bounds);
  cairo_region_destroy(update);
  lpPaint->hdc = hdc;
  lpPaint->rcPaint = RectOf(bounds);
  lpPaint->fErase = erase ? TRUE : FALSE;
  // WM_ERASEBKGND returns 0 when the background was not erased, and fErase then stays set to leave
  // that to the painter.
  if (erase && hdc != nullptr)
    lpPaint->fErase = SendMessageW(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) == 0;
  return hdc;
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  // Nothing is validated here, because BeginPaint has already emptied the region. Without a DC
  // there is nothing to release.
  if (lpPaint == nullptr || lpPaint->hdc == nullptr) return TRUE;
  ReleaseDC(hWnd, lpPaint->hdc);
  return TRUE;
}

HDC WINAPI GetDC(HWND hWnd) {
  if (hWnd == nullptr || hWnd == GetDesktopWindow()) {
    // The screen: measuring works, what is drawn shows nowhere.
    static cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    // An empty clip region keeps drawing off the one-pixel surface that all screen DCs share.
    cairo_region_t* nothing = cairo_region_create();
    HDC hdc = orvex::gdi::CreateSurfaceDC(screen, POINT{0, 0}, nothing, nullptr);
    cairo_region_destroy(nothing);
    Painter& painter = ThePainter();
    std::lock_guard<std::mutex> lock(painter.mutex);
    // Listed with a null window so that ReleaseDC accepts it like the others.
    if (hdc != nullptr) painter.dcs[hdc] = nullptr;
    return hdc;
  }
  return MakeWindowDC(hWnd, false, nullptr, ClipsChildren(hWnd));
}

HDC WINAPI GetDCEx(HWND hWnd, HRGN hrgnClip, DWORD flags) {
  if (hWnd == nullptr) return GetDC(nullptr);
  cairo_region_t* limit = nullptr;
  if ((flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN)) != 0 && hrgnClip != nullptr) {
    cairo_region_t* clip = RegionOfHandle(hrgnClip, "GetDCEx");
    if (clip == nullptr) return nullptr;
    // The region is in the DC's own coordinates.
    Placement placement;
    PlacementOf(hWnd, &placement);
    const RECT& area = (flags & DCX_WINDOW) != 0 ? placement.window : placement.client;
    // MakeWindowDC takes its limit in screen coordinates.
    cairo_region_translate(clip, area.left, area.top);
    if ((flags & DCX_INTERSECTRGN) != 0) {
      // The limit takes over the region, which is freed once the DC is made.
      limit = clip;
    } else {
      cairo_rectangle_int_t everything = CairoRect(area);
      // Excluding is turned into a limit: the full area without the given region.
      limit = cairo_region_create_rectangle(&everything);
      cairo_region_subtract(limit, clip);
      cairo_region_destroy(clip);
    }
  }
  // The flag can add clipping of the children but not remove what the window's own style asks for.
  const bool clipChildren = (flags & DCX_CLIPCHILDREN) != 0 || ClipsChildren(hWnd);
  HDC hdc = MakeWindowDC(hWnd, (flags & DCX_WINDOW) != 0, limit, clipChildren);
  if (limit != nullptr) cairo_region_destroy(limit);
  return hdc;
}

HDC WINAPI GetWindowDC(HWND hWnd) {
  if (hWnd == nullptr) return GetDC(nullptr);
  return MakeWindowDC(hWnd, true, nullptr, ClipsChildren(hWnd));
}

int WINAPI ReleaseDC(HWND, HDC hDC) {
  {
    Painter& painter = ThePainter();
    std::lock_guard<std::mutex> lock(painter.mutex);
    // The window argument plays no part; the list decides. A DC released twice, or one not given
    // out here, returns 0 and is not deleted.
    if (painter.dcs.erase(hDC) == 0) return 0;
  }
  DeleteDC(hDC);
  return 1;
}

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  // With bErase false, an erase asked for earlier stays pending, as Invalidate only sets the flag.
  return RedrawWindow(hWnd, lpRect, nullptr, RDW_INVALIDATE | (bErase ? RDW_ERASE : 0));
}

BOOL WINAPI InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
  return RedrawWindow(hWnd, nullptr, hRgn, RDW_INVALIDATE | (bErase ? RDW_ERASE : 0));
}

BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect) {
  // Children keep their own invalid regions because of RDW_NOCHILDREN.
  return RedrawWindow(hWnd, lpRect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL WINAPI ValidateRgn(HWND hWnd, HRGN hRgn) {
  return RedrawWindow(hWnd, nullptr, hRgn, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  cairo_rectangle_int_t bounds{0, 0, 0, 0};
  bool erase = false;
  bool empty;
  {
    Painter& painter = ThePainter();
    std::lock_guard<std::mutex> lock(painter.mutex);
    PaintState& state = StateLocked(painter, hWnd);
    empty = cairo_region_is_empty(state.invalid);
    if (!empty) cairo_region_get_extents(state.invalid, &bounds);
    erase = state.erase && bErase;
    // Cleared under the lock before the message is sent, so a handler that asks again does not
    // start a second erase. The invalid region itself is left alone and WM_PAINT stays due.
    if (erase) state.erase = false;
  }
  if (lpRect != nullptr) *lpRect = RectOf(bounds);
  if (erase && !empty) {
    HDC hdc = GetDC(hWnd);
    if (hdc != nullptr) {
      SendMessageW(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
      ReleaseDC(hWnd, hdc);
    }
  }
  return empty ? FALSE : TRUE;
}

int WINAPI GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return ERROR;
  }
  cairo_region_t* copy;
  {
    Painter& painter = ThePainter();
    std::lock_guard<std::mutex> lock(painter.mutex);
    copy = cairo_region_copy(StateLocked(painter, hWnd).invalid);
  }
  // Filled in from a copy, so the region calls run without the lock.
  SetRegionHandle(hRgn, copy);
  cairo_region_destroy(copy);
  // The erase is left to GetUpdateRect, which does not change the invalid region, so the copy
  // above still holds.
  if (bErase) GetUpdateRect(hWnd, nullptr, TRUE);
  RECT box;
  return GetRgnBox(hRgn, &box);
}

BOOL WINAPI UpdateWindow(HWND hWnd) {
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  UpdateNow(hWnd, true);
  return TRUE;
}

BOOL WINAPI RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags) {
  if (hWnd == nullptr || hWnd == GetDesktopWindow()) {
    // The desktop stands for all top-level windows. Each call gets a real window, so the recursion
    // does not enter this branch again.
    for (HWND root : orvex::windowtable::Children(nullptr))
      RedrawWindow(root, nullptr, nullptr, flags | RDW_ALLCHILDREN);
    return TRUE;
  }
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  cairo_region_t* region = nullptr;
  // A region takes precedence over the rectangle. With neither, the region stays null and means
  // the whole client area.
  if (hrgnUpdate != nullptr) {
    region = RegionOfHandle(hrgnUpdate, "RedrawWindow");
    if (region == nullptr) return FALSE;
  } else {
    region = RegionOfRect(lprcUpdate);
  }
  // A call with only RDW_UPDATENOW or RDW_ERASENOW leaves the record of what is due as it is.
  if ((flags & (RDW_INVALIDATE | RDW_VALIDATE | RDW_INTERNALPAINT | RDW_NOINTERNALPAINT |
                RDW_FRAME | RDW_NOFRAME)) != 0)
    Invalidate(hWnd, region, flags);
  if (region != nullptr) cairo_region_destroy(region);
  if ((flags & RDW_UPDATENOW) != 0) {
    // Runs after the invalidation above, so what was just added is painted in the same call.
    UpdateNow(hWnd, (flags & RDW_NOCHILDREN) == 0);
  } else if ((flags & RDW_ERASENOW) != 0) {
    // The frame and background now; WM_PAINT stays due.
    bool frame = false;
    {
      Painter& painter = ThePainter();
      std::lock_guard<std::mutex> lock(painter.mutex);
      PaintState& state = StateLocked(painter, hWnd);
      // Taken and cleared under the lock, then sent outside it, for the same reason as in
      // BeginPaint.
      frame = state.frame;
      state.frame = false;
    }
    if (frame) SendMessageW(hWnd, WM_NCPAINT, 1, 0);
    // Called for its side effect of sending WM_ERASEBKGND; the rectangle is not wanted.
    GetUpdateRect(hWnd, nullptr, TRUE);
  }
  return TRUE;
}

BOOL WINAPI ScrollWindow(HWND hWnd, int XAmount, int YAmount, const RECT* lpRect,
                         const RECT* lpClipRect) {
  // Children move along only when the whole client area scrolls, that is, when no rectangle was
  // given.
  return ScrollWindowEx(hWnd, XAmount, YAmount, lpRect, lpClipRect, nullptr, nullptr,
                        SW_INVALIDATE | SW_ERASE | (lpRect == nullptr ? SW_SCROLLCHILDREN : 0)) !=
                 ERROR
             ? TRUE
             : FALSE;
}

int WINAPI ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip,
                          HRGN hrgnUpdate, LPRECT prcUpdate, UINT flags) {
  Placement placement;
  if (!PlacementOf(hWnd, &placement)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return ERROR;
  }
  const RECT client{0, 0, placement.client.right - placement.client.left,
                    placement.client.bottom - placement.client.top};
  RECT area = prcScroll != nullptr ? *prcScroll : client;
  // The area is held to the client area and then to the clip, and the bookkeeping below is in
  // terms of it.
  IntersectRect(&area, &area, &client);
  if (prcClip != nullptr) IntersectRect(&area, &area, prcClip);
  // The pixels move inside the window's image, within what shows of it.
  HDC hdc = GetDC(hWnd);
  if (hdc != nullptr) {
    BitBlt(hdc, area.left + dx, area.top + dy, area.right - area.left, area.bottom - area.top, hdc,
           area.left, area.top, SRCCOPY);
    ReleaseDC(hWnd, hdc);
  }
  cairo_rectangle_int_t areaRect = CairoRect(area);
  cairo_region_t* uncovered = cairo_region_create_rectangle(&areaRect);
  RECT moved = Shifted(area, dx, dy);
  // What the moved pixels still cover inside the area. With rows 0 to 100 and dy = -10 that is 0
  // to 90, leaving 90 to 100 uncovered. A move by the full height or more leaves nothing covered,
  // so the whole area is uncovered.
  IntersectRect(&moved, &moved, &area);
  cairo_rectangle_int_t movedRect = CairoRect(moved);
  cairo_region_subtract_rectangle(uncovered, &movedRect);
  {
    // What was already due moves with the pixels.
    Painter& painter = ThePainter();
    std::lock_guard<std::mutex> lock(painter.mutex);
    PaintState& state = StateLocked(painter, hWnd);
    // The due part inside the area is lifted out, shifted and trimmed to the area again; the rest
    // stays put. With dy = -10, due rows 20 to 30 become 10 to 20, and rows 0 to 10 drop out.
    cairo_region_t* inside = cairo_region_copy(state.invalid);
    cairo_region_intersect_rectangle(inside, &areaRect);
    cairo_region_subtract_rectangle(state.invalid, &areaRect);
    cairo_region_translate(inside, dx, dy);
    cairo_region_intersect_rectangle(inside, &areaRect);
    cairo_region_union(state.invalid, inside);
    cairo_region_destroy(inside);
  }
  if ((flags & SW_SCROLLCHILDREN) != 0) {
    for (HWND child : orvex::windowtable::Children(hWnd)) {
      Placement childPlacement;
      if (!PlacementOf(child, &childPlacement)) continue;
      // SetWindowPos takes a child's position in its parent's client coordinates, while placements
      // are in screen coordinates.
      RECT rect = Shifted(childPlacement.window, -placement.client.left, -placement.client.top);
      SetWindowPos(child, nullptr, rect.left + dx, rect.top + dy, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  // Without SW_INVALIDATE the uncovered part is only reported back, and painting it is up to the
  // caller.
  if ((flags & SW_INVALIDATE) != 0)
    Invalidate(hWnd, uncovered, RDW_INVALIDATE | ((flags & SW_ERASE) != 0 ? RDW_ERASE : 0));
  if (hrgnUpdate != nullptr) SetRegionHandle(hrgnUpdate, uncovered);
  cairo_rectangle_int_t bounds;
  cairo_region_get_extents(uncovered, &bounds);
  if (prcUpdate != nullptr) *prcUpdate = RectOf(bounds);
  // A scroll along one axis uncovers a single strip. Moving a 100x100 area by (5, 5) uncovers an L
  // of two rectangles, 100x5 at the top and 5x95 at the left, which is complex.
  const int kind = cairo_region_is_empty(uncovered)                ? NULLREGION
                   : cairo_region_num_rectangles(uncovered) == 1 ? SIMPLEREGION
                                                                   : COMPLEXREGION;
  cairo_region_destroy(uncovered);
  return kind;
}

int WINAPI ExcludeUpdateRgn(HDC hDC, HWND hWnd) {
  cairo_region_t* copy;
  {
    Painter& painter = ThePainter();
    std::lock_guard<std::mutex> lock(painter.mutex);
    // The region is in client coordinates. After BeginPaint it is empty, so nothing is excluded
    // unless more was invalidated since.
    copy = cairo_region_copy(StateLocked(painter, hWnd).invalid);
  }
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  SetRegionHandle(region, copy);
  cairo_region_destroy(copy);
  const int kind = ExtSelectClipRgn(hDC, region, RGN_DIFF);
  // The DC works from its own copy of the clip, so the temporary region can go.
  DeleteObject(region);
  return kind;
}
