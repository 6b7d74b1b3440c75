// The X display over XCB: top-level windows as X windows, their images sent
// as they change, the server's events as the person's input.

#include "display/Display.h"

#include "Utf.h"
#include "WindowTable.h"
#include "display/XcbKeys.h"
#include "win32/Display.h"
#include "win32/Gdi.h"
#include "win32/Input.h"
#include "win32/InputEvents.h"
#include "win32/Messages.h"
#include "win32/Monitors.h"
#include "win32/Resources.h"
#include "win32/SystemMetrics.h"
#include "win32/Text.h"
#include "win32/Window.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <xcb/randr.h>
#include <xcb/render.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcb_cursor.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace orvex::paintinternal {
// Gives a counted reference, which PresentWindow returns with cairo_surface_destroy, or null when
// there is no image.
cairo_surface_t* ReferenceTopLevelImage(HWND root);
}

namespace {

using orvex::windowtable::Placement;

// A shared-memory picture of a window, as large as the window.
struct Shared {
  xcb_shm_seg_t seg = 0;
  // Null means that no segment is attached; FreeShared and PresentWindow go by this.
  std::uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
};

// An X window showing a top-level window.
struct XWindow {
  xcb_window_t id = 0;
  bool mapped = false;
  bool overrideRedirect = false;
  // Sync compares it with the window's real place to decide whether the server needs telling.
  // Configured stores the server's news here first, so that the move it then makes is not sent
  // back.
  RECT rect{};  // as the server has it (root coordinates)
  std::wstring title;
  HWND owner = nullptr;
  // What the next Present has to send. Exposures gather apart in `exposed` until their burst is
  // complete and then join it.
  cairo_region_t* damage = cairo_region_create();  // image coordinates
  cairo_region_t* exposed = cairo_region_create();
  Shared shared;
  std::vector<std::uint8_t> band;  // rows for put_image without shared memory

  // The two regions are freed by the destructor, so a copy would free them twice.
  XWindow() = default;
  XWindow(const XWindow&) = delete;
  XWindow& operator=(const XWindow&) = delete;
  ~XWindow() {
    cairo_region_destroy(damage);
    cairo_region_destroy(exposed);
  }
};

// Moving or sizing a window with the mouse on its caption or edge.
struct Drag {
  // Null means that no drag is going on. The start point and rectangle stay fixed during a drag,
  // and each motion is worked out from them afresh.
  HWND hwnd = nullptr;
  LRESULT hit = HTNOWHERE;
  POINT start{0, 0};
  RECT startRect{};
};

// OpenDisplay fills this by position, so a new member has to go to the same place in its list.
struct Atoms {
  xcb_atom_t wmProtocols, wmDeleteWindow, netWmName, utf8String, motifHints, netWmWindowType,
      typeNormal, typeDialog, typeMenu, typeTooltip, netWmPid;
};

struct Display {
  // Recursive: handling an event sends messages that place windows again.
  std::recursive_mutex mutex;
  xcb_connection_t* conn = nullptr;
  xcb_screen_t* screen = nullptr;
  xcb_gcontext_t gc = 0;
  int fd = -1;
  // An eventfd that Wake writes to and Wait polls beside the connection; ReadEvents empties it.
  int wakeFd = -1;
  DWORD thread = 0;
  // Turned off by the first segment that cannot be made or attached, and not tried again on this
  // connection.
  bool shm = false;
  // In bytes, while xcb counts in units of four. PresentWindow and PictureCursor keep their image
  // data within it.
  std::uint32_t maxRequestBytes = 0;
  Atoms atoms{};
  xcb_cursor_context_t* cursors = nullptr;
  std::unordered_map<std::string, xcb_cursor_t> cursorByName;
  // Cursors made from pictures, by the picture they were made of.
  std::map<std::tuple<HCURSOR, const std::uint32_t*, int, int>, xcb_cursor_t> cursorByPicture;
  // RENDER's 32-bit format with alpha, for cursors from pictures; 0 when the
  // server has none.
  xcb_render_pictformat_t argbFormat = 0;
  xcb_cursor_t cursor = XCB_NONE;
  std::unordered_map<HWND, std::unique_ptr<XWindow>> windows;
  std::unordered_map<xcb_window_t, HWND> byId;
  // Guarded by the mutex. `anyChanged` mirrors it so that Present can see without locking that
  // there is nothing to do.
  std::unordered_set<HWND> changed;  // from other threads, synced by the display's
  std::atomic<bool> anyDamage{false};
  std::atomic<bool> anyChanged{false};  // `changed` is not empty
  Drag drag;
  std::unique_ptr<orvex::display::Keyboard> keyboard;
  // Events xcb read while it waited for a reply, taken out of its queue to
  // be looked at; served first by the next ReadEvents.
  std::deque<xcb_generic_event_t*> pending;
  // The display lost before this one was (a chain from g_lost).
  Display* lostBefore = nullptr;
};

std::atomic<Display*> g_display{nullptr};
// Displays whose server went away, kept (threads may still hold them) until
// the display is closed.
std::atomic<Display*> g_lost{nullptr};

// Pairs with the release store in OpenDisplay, so a thread that sees the pointer also sees the
// fields filled in before it. Null means to go on without a display.
Display* Current() { return g_display.load(std::memory_order_acquire); }

bool OnDisplayThread(const Display& d) { return d.thread == GetCurrentThreadId(); }

// Waits for the server's reply, so it is meant for opening and not for each window. XCB_NONE when
// no reply came.
xcb_atom_t Atom(xcb_connection_t* conn, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, std::strlen(name), name), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_NONE;
  std::free(reply);
  return atom;
}

std::wstring TitleOf(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  // One character more than the length, for the terminating null that GetWindowTextW writes; the
  // string is then cut to the count really copied.
  std::wstring title(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
  title.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, title.data(), length + 1)));
  return title;
}

// Menus, tooltips, drop-downs and drag images: pop-ups without a caption,
// placed by us alone.
bool IsOverrideRedirect(const Placement& p) {
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be there to count: a pop-up
  // with a border alone is still placed by us.
  return (p.style & WS_POPUP) != 0 && (p.style & WS_CAPTION) != WS_CAPTION;
}

void FreeShared(Display& d, XWindow& w) {
  if (w.shared.data == nullptr) return;
  xcb_shm_detach(d.conn, w.shared.seg);
  shmdt(w.shared.data);
  w.shared = Shared{};
}

// A shared-memory picture of width x height; false when the server will not
// take one (a remote display): the pictures then go by put_image.
bool MakeShared(Display& d, XWindow& w, int width, int height) {
  FreeShared(d, w);
  // Four bytes per pixel: 800 x 600 takes 1,920,000 bytes.
  const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return false;
  void* data = shmat(id, nullptr, 0);
  if (data == reinterpret_cast<void*>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    return false;
  }
  const xcb_shm_seg_t seg = xcb_generate_id(d.conn);
  // The checked request waits for the answer, so the server has attached or refused before the
  // segment is marked for removal below.
  xcb_generic_error_t* error = xcb_request_check(
      d.conn, xcb_shm_attach_checked(d.conn, seg, static_cast<std::uint32_t>(id), 0));
  // Marked for removal at once: it goes when both sides let it go, even if
  // the process dies.
  shmctl(id, IPC_RMID, nullptr);
  if (error != nullptr) {
    std::free(error);
    shmdt(data);
    return false;
  }
  w.shared = Shared{seg, static_cast<std::uint8_t*>(data), width, height};
  return true;
}

// Cairo's ARGB32 is premultiplied; the screen shows what the PNG picture
// holds, so a pixel that is not opaque is unpremultiplied as the PNG writer
// does.
inline std::uint32_t ScreenPixel(std::uint32_t argb) {
  const std::uint32_t a = argb >> 24;
  if (a == 0xFF) return argb;
  // A fully transparent pixel has no colour to recover, and going on would divide by zero.
  if (a == 0) return 0;
  // Divides by alpha, rounding to nearest: with alpha 128 a stored 64 becomes (16320 + 64) / 128 =
  // 128.
  auto channel = [a](std::uint32_t c) { return (c * 255 + a / 2) / a; };
  return (a << 24) | (channel((argb >> 16) & 0xFF) << 16) | (channel((argb >> 8) & 0xFF) << 8) |
         channel(argb & 0xFF);
}

// x and y pick the place in the image; `out` already points at the first pixel to write. Both
// strides are in bytes, so the source and the target may have rows of different length.
void CopyRows(const std::uint8_t* image, int imageStride, int x, int y, int width, int height,
              std::uint8_t* out, int outStride) {
  for (int row = 0; row < height; ++row) {
    const auto* from = reinterpret_cast<const std::uint32_t*>(image + (y + row) * imageStride) + x;
    auto* to = reinterpret_cast<std::uint32_t*>(out + row * outStride);
    for (int col = 0; col < width; ++col) to[col] = ScreenPixel(from[col]);
  }
}

// Sends the damaged part of one window's image.
void PresentWindow(Display& d, HWND hwnd, XWindow& w) {
  // Damage of an unmapped window can be dropped, because Sync marks the whole window again when it
  // maps it.
  if (!w.mapped || cairo_region_is_empty(w.damage)) {
    cairo_region_destroy(w.damage);
    w.damage = cairo_region_create();
    return;
  }
  cairo_surface_t* image = orvex::paintinternal::ReferenceTopLevelImage(hwnd);
  if (image == nullptr) return;
  // Finishes any drawing Cairo still holds back before the pixels are read directly.
  cairo_surface_flush(image);
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const std::uint8_t* pixels = cairo_image_surface_get_data(image);
  const cairo_rectangle_int_t whole{0, 0, width, height};
  // The damage can reach past the image, for example when DamageAll took the window's size;
  // clipping keeps the copy inside the pixels.
  cairo_region_intersect_rectangle(w.damage, &whole);
  bool useShared = false;
  if (d.shm) {
    // The segment has the image's exact size, since its width also serves as the row length. Any
    // other size means making a new one.
    const bool fits =
        w.shared.data != nullptr && w.shared.width == width && w.shared.height == height;
    // A server that refuses shared memory (a remote one) gets put_image from
    // then on.
    useShared = fits || (d.shm = MakeShared(d, w, width, height));
  }
  const int rects = cairo_region_num_rectangles(w.damage);
  for (int i = 0; i < rects; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(w.damage, i, &r);
    if (r.width <= 0 || r.height <= 0) continue;
    if (useShared) {
      // The pixels go to the same place in the segment as in the image: with a width of 800, the
      // point (10, 2) lies at (1600 + 10) * 4 = 6440 bytes.
      CopyRows(pixels, stride, r.x, r.y, r.width, r.height, w.shared.data + (r.y * width + r.x) * 4,
               width * 4);
      xcb_shm_put_image(d.conn, w.id, d.gc, width, height, r.x, r.y, r.width, r.height, r.x, r.y,
                        d.screen->root_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, w.shared.seg, 0);
      continue;
    }
    // Bands of whole rows, each within the server's longest request.
    const int rowBytes = r.width * 4;
    // The 64 bytes leave room for the request's header. With 262140 bytes allowed and a row of
    // 3200, a band holds 81 rows; a row longer than the limit still counts as one, so the loop
    // moves on.
    const int rowsPerBand = std::max<int>(1, static_cast<int>((d.maxRequestBytes - 64) / rowBytes));
    for (int top = r.y; top < r.y + r.height; top += rowsPerBand) {
      const int rows = std::min(rowsPerBand, r.y + r.height - top);
      w.band.resize(static_cast<std::size_t>(rows) * rowBytes);
      CopyRows(pixels, stride, r.x, top, r.width, rows, w.band.data(), rowBytes);
      xcb_put_image(d.conn, XCB_IMAGE_FORMAT_Z_PIXMAP, w.id, d.gc, r.width, rows, r.x, top, 0,
                    d.screen->root_depth, static_cast<std::uint32_t>(w.band.size()), w.band.data());
    }
  }
  cairo_surface_destroy(image);
  cairo_region_destroy(w.damage);
  w.damage = cairo_region_create();
}

// Goes by the window's size and not the image's, as it runs before the image is at hand;
// PresentWindow clips the rest.
void DamageAll(XWindow& w) {
  const cairo_rectangle_int_t all{0, 0, std::max<int>(1, w.rect.right - w.rect.left),
                                  std::max<int>(1, w.rect.bottom - w.rect.top)};
  cairo_region_union_rectangle(w.damage, &all);
}

void SetTitle(Display& d, XWindow& w, const std::wstring& title) {
  const std::string text = orvex::win32::EncodeUtf8(title);
  xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, w.id, d.atoms.netWmName, d.atoms.utf8String, 8,
                      static_cast<std::uint32_t>(text.size()), text.data());
  xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, w.id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(text.size()), text.data());
  // Remembered so that Sync sends a title just when it differs.
  w.title = title;
}

// Asks the desktop to keep the window where we put it, at its size.
void SetPlaceHints(Display& d, XWindow& w) {
  // WM_NORMAL_HINTS: US position and size, program position and size.
  std::uint32_t hints[18] = {};
  // The flags say which words below count; the words left at zero are not flagged. Sync sends the
  // hints again after each move or resize, so that they never name an old place.
  hints[0] = 1 | 2 | 4 | 8;
  hints[1] = static_cast<std::uint32_t>(w.rect.left);
  hints[2] = static_cast<std::uint32_t>(w.rect.top);
  hints[3] = static_cast<std::uint32_t>(w.rect.right - w.rect.left);
  hints[4] = static_cast<std::uint32_t>(w.rect.bottom - w.rect.top);
  xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, w.id, XCB_ATOM_WM_NORMAL_HINTS,
                      XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
}

xcb_window_t XIdOf(Display& d, HWND hwnd) {
  auto it = d.windows.find(hwnd);
  return it != d.windows.end() ? it->second->id : XCB_NONE;
}

// Does nothing for a window without an X side, so callers need not check. The segment and both
// maps are cleaned up while the record still exists, and a drag of this window ends so that later
// motions do not reach for it.
void DestroyXWindow(Display& d, HWND hwnd) {
  auto it = d.windows.find(hwnd);
  if (it == d.windows.end()) return;
  FreeShared(d, *it->second);
  xcb_destroy_window(d.conn, it->second->id);
  d.byId.erase(it->second->id);
  d.windows.erase(it);
  if (d.drag.hwnd == hwnd) d.drag = Drag{};
}

// Makes the X window and its record but does not map it: Sync does that once the place, title and
// owner are settled. The reference returned stays good while other windows come and go, since the
// map holds pointers.
XWindow& CreateXWindow(Display& d, HWND hwnd, const Placement& p) {
  auto w = std::make_unique<XWindow>();
  w->id = xcb_generate_id(d.conn);
  w->rect = p.window;
  w->overrideRedirect = IsOverrideRedirect(p);
  // With no background the server leaves uncovered areas as they are until our picture arrives,
  // which avoids a flash. The values below must follow the order of the mask's bits.
  const std::uint32_t mask = XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK;
  const std::uint32_t values[] = {XCB_NONE, w->overrideRedirect ? 1u : 0u,
                                  XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                                      XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                      XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_KEY_PRESS |
                                      XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_FOCUS_CHANGE |
                                      XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW};
  // X refuses a window of zero width or height, so an empty one is made 1 x 1.
  xcb_create_window(d.conn, d.screen->root_depth, w->id, d.screen->root,
                    static_cast<std::int16_t>(p.window.left),
                    static_cast<std::int16_t>(p.window.top),
                    static_cast<std::uint16_t>(std::max<LONG>(1, p.window.right - p.window.left)),
                    static_cast<std::uint16_t>(std::max<LONG>(1, p.window.bottom - p.window.top)),
                    0, XCB_WINDOW_CLASS_INPUT_OUTPUT, d.screen->root_visual, mask, values);
  if (!w->overrideRedirect) {
    // The layer draws the classic frame itself: the desktop adds none.
    const std::uint32_t motif[5] = {2, 0, 0, 0, 0};
    xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, w->id, d.atoms.motifHints,
                        d.atoms.motifHints, 32, 5, motif);
    // With this protocol the desktop's close button sends a message, which Handle turns into
    // SC_CLOSE, where otherwise the desktop might cut the connection.
    const xcb_atom_t protocols[] = {d.atoms.wmDeleteWindow};
    xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, w->id, d.atoms.wmProtocols, XCB_ATOM_ATOM,
                        32, 1, protocols);
    SetPlaceHints(d, *w);
  }
  HWND owner = GetWindow(hwnd, GW_OWNER);
  // The type is chosen once, here: a pop-up with WS_EX_TOOLWINDOW counts as a tooltip and other
  // pop-ups as menus, while a framed window with an owner is a dialog.
  const xcb_atom_t type =
      w->overrideRedirect
          ? ((p.exStyle & WS_EX_TOOLWINDOW) != 0 ? d.atoms.typeTooltip : d.atoms.typeMenu)
          : (owner != nullptr ? d.atoms.typeDialog : d.atoms.typeNormal);
  xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, w->id, d.atoms.netWmWindowType, XCB_ATOM_ATOM,
                      32, 1, &type);
  const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
  xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, w->id, d.atoms.netWmPid, XCB_ATOM_CARDINAL, 32,
                      1, &pid);
  static const char kClass[] = "orvex\0Orvex";
  // WM_CLASS holds two strings, each with its null; sizeof counts both terminators, 12 bytes in
  // all.
  xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, w->id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                      sizeof kClass, kClass);
  // ShowCursor reaches just the windows that exist when it runs, so a new one takes the current
  // shape here.
  if (d.cursor != XCB_NONE) xcb_change_window_attributes(d.conn, w->id, XCB_CW_CURSOR, &d.cursor);
  d.byId[w->id] = hwnd;
  XWindow& made = *w;
  d.windows[hwnd] = std::move(w);
  SetTitle(d, made, TitleOf(hwnd));
  return made;
}

// Makes the X side follow the window: made, placed, titled, mapped or not.
void Sync(Display& d, HWND hwnd) {
  Placement p;
  if (!orvex::windowtable::GetPlacement(hwnd, &p)) {
    DestroyXWindow(d, hwnd);
    return;
  }
  const bool topLevel = (p.style & WS_CHILD) == 0 && !p.messageOnly;
  if (!topLevel) {
    DestroyXWindow(d, hwnd);
    return;
  }
  // Hidden and minimised windows are off the screen and cost nothing.
  const bool shows = (p.style & WS_VISIBLE) != 0 && (p.style & WS_MINIMIZE) == 0;
  auto it = d.windows.find(hwnd);
  if (!shows) {
    // The X window stays for the next showing, but its shared picture is released.
    if (it != d.windows.end() && it->second->mapped) {
      xcb_unmap_window(d.conn, it->second->id);
      it->second->mapped = false;
      FreeShared(d, *it->second);
    }
    return;
  }
  XWindow* w = it != d.windows.end() ? it->second.get() : nullptr;
  // The frame hints, protocols and type are set at creation to suit one kind of window, so a
  // change of kind means a new X window.
  if (w != nullptr && w->overrideRedirect != IsOverrideRedirect(p)) {
    DestroyXWindow(d, hwnd);
    w = nullptr;
  }
  if (w == nullptr) w = &CreateXWindow(d, hwnd, p);
  if (!EqualRect(&w->rect, &p.window)) {
    // A move alone keeps the contents on the server; a new size needs a new segment and the whole
    // picture again.
    const bool sized = w->rect.right - w->rect.left != p.window.right - p.window.left ||
                       w->rect.bottom - w->rect.top != p.window.bottom - p.window.top;
    w->rect = p.window;
    // One value for each mask bit, in the order of the bits. The size is kept at 1 or more, as at
    // creation.
    const std::uint32_t values[] = {
        static_cast<std::uint32_t>(p.window.left), static_cast<std::uint32_t>(p.window.top),
        static_cast<std::uint32_t>(std::max<LONG>(1, p.window.right - p.window.left)),
        static_cast<std::uint32_t>(std::max<LONG>(1, p.window.bottom - p.window.top))};
    xcb_configure_window(d.conn, w->id,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    if (!w->overrideRedirect) SetPlaceHints(d, *w);
    if (sized) {
      FreeShared(d, *w);
      DamageAll(*w);
      d.anyDamage = true;
    }
  }
  const std::wstring title = TitleOf(hwnd);
  if (title != w->title) SetTitle(d, *w, title);
  HWND owner = GetWindow(hwnd, GW_OWNER);
  // The owner may itself be a child, while X knows top-level windows alone, so the hint names the
  // X window of the owner's root.
  if (owner != w->owner) {
    w->owner = owner;
    const xcb_window_t ownerId =
        owner != nullptr ? XIdOf(d, GetAncestor(owner, GA_ROOT)) : XCB_NONE;
    if (ownerId != XCB_NONE)
      xcb_change_property(d.conn, XCB_PROP_MODE_REPLACE, w->id, XCB_ATOM_WM_TRANSIENT_FOR,
                          XCB_ATOM_WINDOW, 32, 1, &ownerId);
  }
  if (!w->mapped) {
    xcb_map_window(d.conn, w->id);
    if (w->overrideRedirect) {
      // No window manager looks after these windows, so a menu shown again is raised here or it
      // could open behind others.
      const std::uint32_t above = XCB_STACK_MODE_ABOVE;
      xcb_configure_window(d.conn, w->id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    }
    w->mapped = true;
    // The server kept nothing of an unmapped window's contents, so the whole image has to be sent.
    DamageAll(*w);
    d.anyDamage = true;
  }
}

void SyncChanged(Display& d) {
  std::unordered_set<HWND> changed;
  // Taken out before the loop, because Sync sends messages whose handlers may mark windows again;
  // the set being walked must not change under it.
  changed.swap(d.changed);
  for (HWND hwnd : changed) Sync(d, hwnd);
}

// ---- The server's events

HWND WindowOfId(Display& d, xcb_window_t id) {
  auto it = d.byId.find(id);
  return it != d.byId.end() ? it->second : nullptr;
}

// What an exposure burst uncovered is painted again, once per burst.
void Exposed(Display& d, HWND hwnd, XWindow& w) {
  cairo_rectangle_int_t box;
  cairo_region_get_extents(w.exposed, &box);
  cairo_region_union(w.damage, w.exposed);
  cairo_region_destroy(w.exposed);
  w.exposed = cairo_region_create();
  d.anyDamage = true;
  Placement p;
  if (!orvex::windowtable::GetPlacement(hwnd, &p)) return;
  // The rectangle in client coordinates; the frame too when it reaches it.
  const LONG dx = p.client.left - p.window.left, dy = p.client.top - p.window.top;
  // With the client area 4 right of and 23 below the window's corner, an uncovered box from (0, 0)
  // to (50, 50) becomes (-4, -23) to (46, 27); the negative sides show that the frame was touched.
  const RECT inClient{box.x - dx, box.y - dy, box.x + box.width - dx, box.y + box.height - dy};
  const bool frame = inClient.left < 0 || inClient.top < 0 ||
                     inClient.right > p.client.right - p.client.left ||
                     inClient.bottom > p.client.bottom - p.client.top;
  RedrawWindow(hwnd, &inClient, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | (frame ? RDW_FRAME : 0));
}

void Configured(Display& d, HWND hwnd, XWindow& w, const xcb_configure_notify_event_t& e) {
  // These windows are placed by us alone, so the server has no news about them.
  if (w.overrideRedirect) return;
  POINT at{e.x, e.y};
  // The top bit marks an event sent by another client. A window manager's notice of this kind
  // already carries root coordinates and is used as it is.
  if ((e.response_type & 0x80) == 0) {
    // A real event is relative to the parent a desktop may have put it in.
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        d.conn, xcb_translate_coordinates(d.conn, w.id, d.screen->root, 0, 0), nullptr);
    if (reply == nullptr) return;
    at = POINT{reply->dst_x, reply->dst_y};
    std::free(reply);
  }
  const RECT now{at.x, at.y, at.x + e.width, at.y + e.height};
  // Usually the echo of a move we asked for; answering it would send the two sides round in
  // circles.
  if (EqualRect(&now, &w.rect)) return;
  // Stored before SetWindowPos, so that the Sync this leads to finds the place already known and
  // sends nothing.
  w.rect = now;
  SetWindowPos(hwnd, nullptr, now.left, now.top, e.width, e.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// X numbers the buttons 1 left, 2 middle, 3 right. Handle has dealt with the higher numbers before
// calling this.
orvex::input::MouseButton ButtonOf(xcb_button_t detail) {
  return detail == 3   ? orvex::input::MouseButton::Right
         : detail == 2 ? orvex::input::MouseButton::Middle
                       : orvex::input::MouseButton::Left;
}

bool IsSizingHit(LRESULT hit) {
  // The hit codes for edges and corners run without a gap from HTLEFT to HTBOTTOMRIGHT. The
  // caption is included because moving goes through the same drag.
  return hit == HTCAPTION || (hit >= HTLEFT && hit <= HTBOTTOMRIGHT);
}

// A press on a caption or an edge moves or sizes the window while the button
// is held, as the home platform's own loop does: WM_ENTERSIZEMOVE, the
// placing messages, WM_EXITSIZEMOVE.
bool StartDrag(Display& d, POINT at) {
  LRESULT hit = HTNOWHERE;
  HWND under = orvex::inputstate::HitTest(at, &hit);
  // While some window holds the mouse capture, a press belongs to that window, even when it falls
  // on a caption.
  if (under == nullptr || !IsSizingHit(hit) || orvex::inputstate::MouseCapture() != nullptr)
    return false;
  HWND root = GetAncestor(under, GA_ROOT);
  if (!IsWindowEnabled(root) || IsZoomed(root)) return false;
  // Edges size a window just when it has WS_THICKFRAME; the caption moves it either way.
  if (hit != HTCAPTION && (GetWindowLongPtrW(root, GWL_STYLE) & WS_THICKFRAME) == 0) return false;
  SetForegroundWindow(root);
  d.drag = Drag{root, hit, at, {}};
  GetWindowRect(root, &d.drag.startRect);
  SendMessageW(root, WM_ENTERSIZEMOVE, 0, 0);
  return true;
}

// Works from the whole distance since the press, not from the last motion, so dropped motions and
// sizes held at the minimum leave no error behind.
void ContinueDrag(Display& d, POINT at) {
  const Drag& drag = d.drag;
  const LONG dx = at.x - drag.start.x, dy = at.y - drag.start.y;
  RECT r = drag.startRect;
  const LRESULT hit = drag.hit;
  if (hit == HTCAPTION) {
    OffsetRect(&r, dx, dy);
    // The handler may change the rectangle through the pointer, and what it leaves there is
    // applied below. WM_SIZING works the same way.
    SendMessageW(drag.hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
  } else {
    if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT) r.left += dx;
    if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT) r.right += dx;
    if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT) r.top += dy;
    if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT) r.bottom += dy;
    const int minWidth = GetSystemMetrics(SM_CXMINTRACK),
              minHeight = GetSystemMetrics(SM_CYMINTRACK);
    if (r.right - r.left < minWidth) {
      // The side being dragged gives way and the opposite one stays. With a window from 100 to
      // 300, a minimum of 120 and the left edge pulled 150 to the right, left would be 250 and is
      // set back to 180.
      if (r.left != drag.startRect.left)
        r.left = r.right - minWidth;
      else
        r.right = r.left + minWidth;
    }
    if (r.bottom - r.top < minHeight) {
      if (r.top != drag.startRect.top)
        r.top = r.bottom - minHeight;
      else
        r.bottom = r.top + minHeight;
    }
    // The WMSZ codes follow the hit codes in the same order starting from 1: HTLEFT gives 1 and
    // HTBOTTOMRIGHT gives 8.
    SendMessageW(drag.hwnd, WM_SIZING, static_cast<WPARAM>(hit - HTLEFT + 1),
                 reinterpret_cast<LPARAM>(&r));
  }
  SetWindowPos(drag.hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void EndDrag(Display& d) {
  HWND hwnd = d.drag.hwnd;
  // Cleared before the message goes out, so a handler that brings in more events finds no drag
  // under way.
  d.drag = Drag{};
  if (IsWindow(hwnd)) SendMessageW(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

// The caller holds the lock and frees the event afterwards. The mask drops the bit that marks sent
// events, so both sorts take the same path.
void Handle(Display& d, xcb_generic_event_t* event) {
  const std::uint8_t type = event->response_type & 0x7F;
  switch (type) {
    case XCB_EXPOSE: {
      auto* e = reinterpret_cast<xcb_expose_event_t*>(event);
      HWND hwnd = WindowOfId(d, e->window);
      if (hwnd == nullptr) return;
      XWindow& w = *d.windows[hwnd];
      const cairo_rectangle_int_t r{e->x, e->y, e->width, e->height};
      cairo_region_union_rectangle(w.exposed, &r);
      // `count` tells how many exposures of the burst are still to come; the area is handled when
      // it reaches zero.
      if (e->count == 0) Exposed(d, hwnd, w);
      return;
    }
    case XCB_CONFIGURE_NOTIFY: {
      auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event);
      if (HWND hwnd = WindowOfId(d, e->window)) Configured(d, hwnd, *d.windows[hwnd], *e);
      return;
    }
    case XCB_CLIENT_MESSAGE: {
      auto* e = reinterpret_cast<xcb_client_message_event_t*>(event);
      HWND hwnd = WindowOfId(d, e->window);
      // Posted, not sent, so the window closes from its own message loop and not in the middle of
      // reading events.
      if (hwnd != nullptr && e->type == d.atoms.wmProtocols &&
          e->data.data32[0] == d.atoms.wmDeleteWindow)
        PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return;
    }
    case XCB_MOTION_NOTIFY: {
      auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(event);
      const POINT at{e->root_x, e->root_y};
      if (d.drag.hwnd != nullptr)
        ContinueDrag(d, at);
      else
        orvex::input::MoveMouse(at);
      return;
    }
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY: {
      auto* e = reinterpret_cast<xcb_enter_notify_event_t*>(event);
      // Grabs starting and ending also produce these events without the pointer having moved.
      if (e->mode != XCB_NOTIFY_MODE_NORMAL || d.drag.hwnd != nullptr) return;
      // The pointer went into a window inside this one and so has not left it.
      if (type == XCB_LEAVE_NOTIFY && e->detail == XCB_NOTIFY_DETAIL_INFERIOR) return;
      orvex::input::MoveMouse(POINT{e->root_x, e->root_y});
      return;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      auto* e = reinterpret_cast<xcb_button_press_event_t*>(event);
      const POINT at{e->root_x, e->root_y};
      // X reports a wheel notch as a press and release of button 4 (up) or 5 (down). The press
      // alone turns the wheel, or each notch would count twice.
      if (e->detail == 4 || e->detail == 5) {
        if (type == XCB_BUTTON_PRESS) {
          orvex::input::MoveMouse(at);
          orvex::input::TurnWheel(e->detail == 4 ? WHEEL_DELTA : -WHEEL_DELTA);
        }
        return;
      }
      if (e->detail > 3) return;
      if (type == XCB_BUTTON_PRESS) {
        // A click gives the keyboard to the window, desktop or not.
        if (HWND hwnd = WindowOfId(d, e->event);
            hwnd != nullptr && !d.windows[hwnd]->overrideRedirect)
          xcb_set_input_focus(d.conn, XCB_INPUT_FOCUS_POINTER_ROOT, e->event, e->time);
        // A press that starts a drag is not passed on as a mouse press; its release goes to
        // EndDrag, so the input layer sees neither half.
        if (e->detail == 1 && StartDrag(d, at)) return;
        orvex::input::PressMouse(ButtonOf(e->detail), at);
      } else {
        if (d.drag.hwnd != nullptr && e->detail == 1) {
          EndDrag(d);
          return;
        }
        orvex::input::ReleaseMouse(ButtonOf(e->detail), at);
      }
      return;
    }
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
      auto* e = reinterpret_cast<xcb_key_press_event_t*>(event);
      if (d.keyboard) d.keyboard->Key(e->detail, type == XCB_KEY_PRESS);
      return;
    }
    case XCB_FOCUS_IN: {
      auto* e = reinterpret_cast<xcb_focus_in_event_t*>(event);
      HWND hwnd = WindowOfId(d, e->event);
      // Focus changes caused by grabs are ignored, and so is a window already in front, since
      // activating it again would gain nothing.
      if (hwnd != nullptr && e->mode == XCB_NOTIFY_MODE_NORMAL && IsWindowEnabled(hwnd) &&
          GetForegroundWindow() != hwnd)
        SetForegroundWindow(hwnd);
      return;
    }
    default:
      if (d.keyboard) d.keyboard->ServerEvent(event);
      return;
  }
}

// ---- Monitors

std::vector<RECT> ServerMonitors(Display& d) {
  std::vector<RECT> monitors;
  xcb_randr_get_monitors_reply_t* reply = xcb_randr_get_monitors_reply(
      d.conn, xcb_randr_get_monitors(d.conn, d.screen->root, 1), nullptr);
  if (reply != nullptr) {
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem > 0;
         xcb_randr_monitor_info_next(&it)) {
      const RECT r{it.data->x, it.data->y, it.data->x + it.data->width,
                   it.data->y + it.data->height};
      if (it.data->primary)
        monitors.insert(monitors.begin(), r);
      else
        monitors.push_back(r);
    }
    std::free(reply);
  }
  if (monitors.empty())
    monitors.push_back(RECT{0, 0, d.screen->width_in_pixels, d.screen->height_in_pixels});
  return monitors;
}

// ---- Cursors

xcb_cursor_t CursorNamed(Display& d, const char* name) {
  auto it = d.cursorByName.find(name);
  if (it != d.cursorByName.end()) return it->second;
  const xcb_cursor_t cursor = d.cursors != nullptr ? xcb_cursor_load_cursor(d.cursors, name) : 0;
  d.cursorByName[name] = cursor;
  return cursor;
}

// The theme's cursor closest to a stock cursor; null for any other cursor.
const char* ThemeCursorName(HCURSOR cursor) {
  static const struct {
    LPCWSTR id;
    const char* name;
  } kCursors[] = {
      {IDC_ARROW, "left_ptr"},
      {IDC_IBEAM, "xterm"},
      {IDC_WAIT, "watch"},
      {IDC_CROSS, "crosshair"},
      {IDC_UPARROW, "sb_up_arrow"},
      {IDC_SIZENWSE, "bottom_right_corner"},
      {IDC_SIZENESW, "bottom_left_corner"},
      {IDC_SIZEWE, "sb_h_double_arrow"},
      {IDC_SIZENS, "sb_v_double_arrow"},
      {IDC_SIZEALL, "fleur"},
      {IDC_NO, "crossed_circle"},
      {IDC_HAND, "hand2"},
      {IDC_APPSTARTING, "left_ptr_watch"},
  };
  for (const auto& known : kCursors) {
    // Stock cursors are shared, so loading one again gives the same handle and comparing handles
    // is enough.
    if (LoadCursorW(nullptr, known.id) == cursor) return known.name;
  }
  return nullptr;
}

// RENDER's format of 32-bit pixels with alpha in the top byte, as Cairo's
// ARGB32 keeps them; 0 when the server has none.
xcb_render_pictformat_t ArgbFormat(xcb_connection_t* conn) {
  // Asked first, because xcb shuts the connection down when a request goes to an extension the
  // server lacks.
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(conn, &xcb_render_id);
  if (ext == nullptr || !ext->present) return 0;
  xcb_render_query_pict_formats_reply_t* reply =
      xcb_render_query_pict_formats_reply(conn, xcb_render_query_pict_formats(conn), nullptr);
  if (reply == nullptr) return 0;
  xcb_render_pictformat_t found = 0;
  for (auto it = xcb_render_query_pict_formats_formats_iterator(reply); it.rem > 0 && found == 0;
       xcb_render_pictforminfo_next(&it)) {
    const xcb_render_pictforminfo_t& f = *it.data;
    const xcb_render_directformat_t& c = f.direct;
    if (f.type == XCB_RENDER_PICT_TYPE_DIRECT && f.depth == 32 && c.alpha_shift == 24 &&
        c.alpha_mask == 0xFF && c.red_shift == 16 && c.red_mask == 0xFF && c.green_shift == 8 &&
        c.green_mask == 0xFF && c.blue_shift == 0 && c.blue_mask == 0xFF)
      found = f.id;
  }
  std::free(reply);
  return found;
}

// A cursor from resources shows as its own picture with its hot spot
// (premultiplied, as RENDER takes it); XCB_NONE when the handle has no
// picture or the server cannot show one.
xcb_cursor_t PictureCursor(Display& d, HCURSOR handle) {
  orvex::IconPicture picture;
  if (d.argbFormat == 0 || !orvex::GetIconPicture(handle, &picture) || picture.width <= 0 ||
      picture.height <= 0)
    return XCB_NONE;
  // The picture is part of the key beside the handle, so a handle that comes to show other pixels
  // or another size does not get the old cursor.
  const auto key = std::make_tuple(handle, picture.pixels, picture.width, picture.height);
  auto it = d.cursorByPicture.find(key);
  if (it != d.cursorByPicture.end()) return it->second;
  const auto width = static_cast<std::uint16_t>(picture.width);
  const auto height = static_cast<std::uint16_t>(picture.height);
  const std::uint32_t bytes = static_cast<std::uint32_t>(width) * height * 4;
  // The picture goes in a single request, with 64 bytes kept for its header: 32 x 32 needs 4096
  // bytes. For a larger one than fits, ShowCursor falls back to the arrow.
  if (bytes + 64 > d.maxRequestBytes) return XCB_NONE;
  const xcb_pixmap_t pixmap = xcb_generate_id(d.conn);
  xcb_create_pixmap(d.conn, 32, pixmap, d.screen->root, width, height);
  const xcb_gcontext_t gc = xcb_generate_id(d.conn);
  xcb_create_gc(d.conn, gc, pixmap, 0, nullptr);
  xcb_put_image(d.conn, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, width, height, 0, 0, 0, 32, bytes,
                reinterpret_cast<const std::uint8_t*>(picture.pixels));
  const xcb_render_picture_t source = xcb_generate_id(d.conn);
  xcb_render_create_picture(d.conn, source, pixmap, d.argbFormat, 0, nullptr);
  const xcb_cursor_t cursor = xcb_generate_id(d.conn);
  // The server refuses a hot spot outside the picture, so it is brought to the nearest edge.
  xcb_render_create_cursor(d.conn, cursor, source,
                           static_cast<std::uint16_t>(std::clamp<LONG>(picture.hotSpot.x, 0, width - 1)),
                           static_cast<std::uint16_t>(std::clamp<LONG>(picture.hotSpot.y, 0, height - 1)));
  // The cursor keeps what it needs on the server, so the pieces it was made from can go at once.
  xcb_render_free_picture(d.conn, source);
  xcb_free_gc(d.conn, gc);
  xcb_free_pixmap(d.conn, pixmap);
  d.cursorByPicture[key] = cursor;
  return cursor;
}



// ---- Opening and losing

void FreeDisplay(Display* d) {
  for (xcb_generic_event_t* event : d->pending) std::free(event);
  if (d->cursors != nullptr) xcb_cursor_context_free(d->cursors);
  d->keyboard.reset();
  // Already null when Lose has let the connection go.
  if (d->conn != nullptr) xcb_disconnect(d->conn);
  if (d->wakeFd >= 0) ::close(d->wakeFd);
  delete d;
}

// The server went away: said once, and the layer goes on without it. The
// windows, documents and everything else stay as they are.
void Lose(Display* d) {
  Display* expected = d;
  // Several callers may notice the broken connection; the one that swaps the pointer out does the
  // work and the others return.
  if (!g_display.compare_exchange_strong(expected, nullptr)) return;
  std::fputs("orvex: the X display is gone; going on without it\n", stderr);
  std::fflush(stderr);
  for (auto& [hwnd, w] : d->windows) {
    // The shared segments die with the connection.
    if (w->shared.data != nullptr) shmdt(w->shared.data);
    w->shared = Shared{};
  }
  // Other threads may still hold the pointer for a moment: the connection is
  // let go, the record is kept until CloseDisplay.
  xcb_disconnect(d->conn);
  d->conn = nullptr;
  d->lostBefore = g_lost.load(std::memory_order_relaxed);
  // Puts the record at the head of the chain. When another thread got in first, the failed
  // exchange has already loaded the new head into lostBefore, so the loop body is empty.
  while (!g_lost.compare_exchange_weak(d->lostBefore, d, std::memory_order_release,
                                       std::memory_order_relaxed)) {
  }
}

void FreeLostDisplays() {
  Display* lost = g_lost.exchange(nullptr, std::memory_order_acquire);
  while (lost != nullptr) {
    // Read before the record is freed.
    Display* before = lost->lostBefore;
    // A thread that still held it has let it go.
    { std::lock_guard<std::recursive_mutex> lock(lost->mutex); }
    FreeDisplay(lost);
    lost = before;
  }
}

// Whether events wait in xcb's own queue, where polling the connection's
// file descriptor does not see them (read along with a reply).
bool EventsQueued(Display& d) {
  if (!d.pending.empty()) return true;
  if (d.conn == nullptr) return false;
  // Looking takes the event out of xcb's queue, so it is put into `pending`, where ReadEvents
  // finds it before newer ones.
  xcb_generic_event_t* event = xcb_poll_for_queued_event(d.conn);
  if (event == nullptr) return false;
  d.pending.push_back(event);
  return true;
}

// xcb calls on a failed connection do not announce it, so this is asked after a round of traffic.
// Once it has returned true, the display is no longer current and its connection is null.
bool Broken(Display* d) {
  if (d->conn != nullptr && xcb_connection_has_error(d->conn) == 0) return false;
  Lose(d);
  return true;
}

}  // namespace

namespace orvex::display {

bool IsOn() { return Current() != nullptr; }

bool ServesThisThread() {
  Display* d = Current();
  return d != nullptr && OnDisplayThread(*d);
}

void TopLevelChanged(HWND hwnd) {
  Display* d = Current();
  if (d == nullptr || hwnd == nullptr) return;
  std::lock_guard<std::recursive_mutex> lock(d->mutex);
  // Sync sends messages and belongs to the display's thread. Other threads note the handle and
  // wake that thread, whose next Present does the work.
  if (OnDisplayThread(*d)) {
    Sync(*d, hwnd);
  } else {
    d->changed.insert(hwnd);
    d->anyChanged = true;
    Wake();
  }
}

void TopLevelGone(HWND hwnd) {
  Display* d = Current();
  if (d == nullptr) return;
  std::lock_guard<std::recursive_mutex> lock(d->mutex);
  // Taken off the list as well, so that no later Sync looks at a handle that is gone.
  d->changed.erase(hwnd);
  DestroyXWindow(*d, hwnd);
  // This may run on any thread, so the request goes out now and does not wait for the next
  // Present.
  xcb_flush(d->conn);
}

void Damaged(HWND root, const cairo_region_t* region) {
  Display* d = Current();
  if (d == nullptr) return;
  std::lock_guard<std::recursive_mutex> lock(d->mutex);
  auto it = d->windows.find(root);
  // Nothing is lost for a window that is not mapped, as mapping it damages all of it.
  if (it == d->windows.end() || !it->second->mapped) return;
  cairo_region_union(it->second->damage, region);
  d->anyDamage = true;
}

void Present() {
  Display* d = Current();
  if (d == nullptr || !OnDisplayThread(*d)) return;
  // Called each time the message loop looks for work: nothing to do is cheap.
  if (!d->anyDamage && !d->anyChanged) return;
  {
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    d->anyChanged = false;
    SyncChanged(*d);
    // Cleared after SyncChanged, which sets it for windows just mapped or resized; the loop below
    // sends their damage too.
    d->anyDamage = false;
    for (auto& [hwnd, w] : d->windows) PresentWindow(*d, hwnd, *w);
    xcb_flush(d->conn);
  }
  Broken(d);
}

bool ReadEvents() {
  Display* d = Current();
  if (d == nullptr || !OnDisplayThread(*d)) return false;
  // Emptied before the events are read, so a Wake that comes later still ends the next Wait. The
  // descriptor does not block: one read sets the count to zero and the next one fails, which ends
  // the loop.
  if (d->wakeFd >= 0) {
    std::uint64_t count;
    while (::read(d->wakeFd, &count, sizeof count) > 0) {
    }
  }
  bool any = false;
  for (;;) {
    xcb_generic_event_t* event = nullptr;
    {
      std::lock_guard<std::recursive_mutex> lock(d->mutex);
      if (!d->pending.empty()) {
        event = d->pending.front();
        d->pending.pop_front();
      }
    }
    // The connection is null when a handler found the display lost while an event was being
    // served.
    if (event == nullptr && d->conn != nullptr) event = xcb_poll_for_event(d->conn);
    if (event == nullptr) break;
    any = true;
    // Only the last of a run of motions matters.
    if ((event->response_type & 0x7F) == XCB_MOTION_NOTIFY) {
      // Looks just at what xcb has already read. With motion, motion, press waiting, the first
      // motion is dropped, the second handled, and the press then served below in its turn.
      xcb_generic_event_t* next = xcb_poll_for_queued_event(d->conn);
      while (next != nullptr && (next->response_type & 0x7F) == XCB_MOTION_NOTIFY) {
        std::free(event);
        event = next;
        next = xcb_poll_for_queued_event(d->conn);
      }
      {
        std::lock_guard<std::recursive_mutex> lock(d->mutex);
        Handle(*d, event);
      }
      std::free(event);
      if (next == nullptr) continue;
      event = next;
    }
    // Handling sends messages, which may come back here (the lock is not
    // held across them where it can be helped; the windows' records are
    // looked up afresh each time).
    {
      std::lock_guard<std::recursive_mutex> lock(d->mutex);
      Handle(*d, event);
    }
    std::free(event);
  }
  Broken(d);
  return any;
}

bool Wait(int milliseconds) {
  Display* d = Current();
  if (d == nullptr || !OnDisplayThread(*d)) return false;
  // Sent before sleeping, or the last drawing could stay unseen for the whole wait.
  Present();
  // Sending may have shown that the server is gone; the caller then waits in its own way.
  if (Current() == nullptr) return false;
  // A reply waited for meanwhile may have brought events along: those are
  // served rather than waited for.
  {
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    if (EventsQueued(*d)) return true;
  }
  // The result is not needed: events, a wake-up and a timeout alike send the caller back to look
  // for work.
  pollfd fds[2] = {{d->fd, POLLIN, 0}, {d->wakeFd, POLLIN, 0}};
  ::poll(fds, 2, milliseconds);
  return true;
}

void Wake() {
  Display* d = Current();
  // The display's own thread is not asleep in Wait while it runs this, so it needs no waking.
  if (d == nullptr || d->wakeFd < 0 || OnDisplayThread(*d)) return;
  // An eventfd takes exactly eight bytes. Several wakes add up in its counter and are cleared by a
  // single read.
  const std::uint64_t one = 1;
  [[maybe_unused]] ssize_t written = ::write(d->wakeFd, &one, sizeof one);
}

void ShowCursor(HCURSOR cursor) {
  Display* d = Current();
  if (d == nullptr || !OnDisplayThread(*d)) return;
  std::lock_guard<std::recursive_mutex> lock(d->mutex);
  const char* themed = ThemeCursorName(cursor);
  // Stock cursors follow the desktop's theme, others show their own picture, and the arrow stands
  // in when neither gives a shape.
  xcb_cursor_t shape = themed != nullptr ? CursorNamed(*d, themed) : PictureCursor(*d, cursor);
  if (shape == XCB_NONE) shape = CursorNamed(*d, "left_ptr");
  if (shape == d->cursor) return;
  d->cursor = shape;
  for (auto& [hwnd, w] : d->windows)
    xcb_change_window_attributes(d->conn, w->id, XCB_CW_CURSOR, &shape);
  // Shown at once: nothing else may be sent before the person moves on.
  xcb_flush(d->conn);
}

void GrabInput(bool grab) {
  Display* d = Current();
  if (d == nullptr || !OnDisplayThread(*d)) return;
  {
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    if (grab) {
      // On the root window, which always shows; our own windows still get
      // their events as they are (owner events).
      const std::uint16_t mask = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                 XCB_EVENT_MASK_POINTER_MOTION;
      // Waiting for the reply means that the grab has been decided before the menu goes on; the
      // answer itself is not looked at.
      std::free(xcb_grab_pointer_reply(
          d->conn,
          xcb_grab_pointer(d->conn, 1, d->screen->root, mask, XCB_GRAB_MODE_ASYNC,
                           XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
          nullptr));
      std::free(xcb_grab_keyboard_reply(
          d->conn,
          xcb_grab_keyboard(d->conn, 1, d->screen->root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                            XCB_GRAB_MODE_ASYNC),
          nullptr));
    } else {
      // Letting go has no reply to wait for, so the requests need a flush to leave our buffer.
      xcb_ungrab_pointer(d->conn, XCB_CURRENT_TIME);
      xcb_ungrab_keyboard(d->conn, XCB_CURRENT_TIME);
      xcb_flush(d->conn);
    }
  }
  Broken(d);
}

}  // namespace orvex::display

namespace orvex {

// The record is built privately and published near the end, so other threads see no half-opened
// display. The thread that calls this becomes the one that serves it. On failure `why`, when
// given, receives the reason.
bool OpenDisplay(const std::string& name, std::string* why) {
  if (Current() != nullptr) return true;
  auto fail = [why](const std::string& reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  int screenNumber = 0;
  xcb_connection_t* conn = xcb_connect(name.empty() ? nullptr : name.c_str(), &screenNumber);
  if (conn == nullptr || xcb_connection_has_error(conn) != 0) {
    // xcb returns an object even for a failed connection, and that has to be released too.
    if (conn != nullptr) xcb_disconnect(conn);
    return fail(
        "cannot connect to the X display \"" +
        (name.empty() ? std::string(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "") : name) +
        "\"");
  }
  auto* d = new Display;
  d->conn = conn;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(conn));
  // The number comes from the display's name: ":0.1" takes one step to the second screen.
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  d->screen = screens.data;
  // Our pictures are 32-bit pixels with 8 bits of red, green and blue.
  bool trueColour = false;
  for (auto depths = xcb_screen_allowed_depths_iterator(d->screen); depths.rem > 0;
       xcb_depth_next(&depths)) {
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
         xcb_visualtype_next(&visuals)) {
      const xcb_visualtype_t* v = visuals.data;
      if (v->visual_id == d->screen->root_visual && v->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
          v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 && v->blue_mask == 0xFF)
        trueColour = true;
    }
  }
  bool bpp32 = false;
  for (auto formats = xcb_setup_pixmap_formats_iterator(xcb_get_setup(conn)); formats.rem > 0;
       xcb_format_next(&formats)) {
    // A depth of 24 may be stored in 24 or 32 bits per pixel; our rows are laid out for 32.
    if (formats.data->depth == d->screen->root_depth && formats.data->bits_per_pixel == 32)
      bpp32 = true;
  }
  // Pixels are sent just as they lie in memory, so the masks, the pixel size and the byte order
  // must all match.
  if (!trueColour || !bpp32 || d->screen->root_depth < 24 ||
      xcb_get_setup(conn)->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
    // The record owns the connection by now, so this closes it as well.
    FreeDisplay(d);
    return fail("the X display is not a 24-bit true-colour screen");
  }
  d->fd = xcb_get_file_descriptor(conn);
  d->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  d->thread = GetCurrentThreadId();
  d->maxRequestBytes = xcb_get_maximum_request_length(conn) * 4;
  if (const xcb_query_extension_reply_t* ext = xcb_get_extension_data(conn, &xcb_shm_id);
      ext != nullptr && ext->present) {
    xcb_shm_query_version_reply_t* version =
        xcb_shm_query_version_reply(conn, xcb_shm_query_version(conn), nullptr);
    // Setting the variable to any value, even an empty one, sends pictures by put_image.
    d->shm = version != nullptr && std::getenv("ORVEX_DISPLAY_NO_SHM") == nullptr;
    std::free(version);
  }
  d->atoms = Atoms{Atom(conn, "WM_PROTOCOLS"),
                   Atom(conn, "WM_DELETE_WINDOW"),
                   Atom(conn, "_NET_WM_NAME"),
                   Atom(conn, "UTF8_STRING"),
                   Atom(conn, "_MOTIF_WM_HINTS"),
                   Atom(conn, "_NET_WM_WINDOW_TYPE"),
                   Atom(conn, "_NET_WM_WINDOW_TYPE_NORMAL"),
                   Atom(conn, "_NET_WM_WINDOW_TYPE_DIALOG"),
                   Atom(conn, "_NET_WM_WINDOW_TYPE_POPUP_MENU"),
                   Atom(conn, "_NET_WM_WINDOW_TYPE_TOOLTIP"),
                   Atom(conn, "_NET_WM_PID")};
  d->gc = xcb_generate_id(conn);
  const std::uint32_t noExposures = 0;
  xcb_create_gc(conn, d->gc, d->screen->root, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  // Without a cursor context CursorNamed gives 0, and windows are made without a cursor of their
  // own.
  if (xcb_cursor_context_new(conn, d->screen, &d->cursors) < 0) d->cursors = nullptr;
  d->cursor = CursorNamed(*d, "left_ptr");
  d->argbFormat = ArgbFormat(conn);
  d->keyboard = display::MakeKeyboard(conn);
  // Screen coordinates are the root window's from now on.
  orvex::SetVirtualScreen(ServerMonitors(*d));
  // Must come before the loop, as TopLevelChanged does nothing until the display is current.
  g_display.store(d, std::memory_order_release);
  // Windows already showing go on the screen.
  for (HWND hwnd : windowtable::Children(nullptr)) display::TopLevelChanged(hwnd);
  xcb_flush(conn);
  return true;
}

bool DisplayIsOpen() { return Current() != nullptr; }

void CloseDisplay() {
  // Done first, because records of lost displays may be waiting even when none is open now.
  FreeLostDisplays();
  Display* d = Current();
  if (d == nullptr) return;
  {
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    // From here new callers find no display, and calls made while the windows go return at once.
    g_display.store(nullptr, std::memory_order_release);
    for (auto& [hwnd, w] : d->windows) {
      FreeShared(*d, *w);
      xcb_destroy_window(d->conn, w->id);
    }
    d->windows.clear();
    xcb_flush(d->conn);
  }
  // The virtual screen comes back.
  orvex::SetVirtualScreen({});
  FreeDisplay(d);
}

bool DisplayEventsWaiting() {
  Display* d = Current();
  if (d == nullptr) return false;
  std::lock_guard<std::recursive_mutex> lock(d->mutex);
  return EventsQueued(*d);
}

// -1 without a display; poll skips a negative descriptor, so the value can be passed on as it is.
int DisplayFd() {
  Display* d = Current();
  return d != nullptr ? d->fd : -1;
}

// 0 also for a window that has an X side but is hidden or minimised.
unsigned DisplayWindowOf(HWND hwnd) {
  Display* d = Current();
  if (d == nullptr) return 0;
  std::lock_guard<std::recursive_mutex> lock(d->mutex);
  auto it = d->windows.find(hwnd);
  return it != d->windows.end() && it->second->mapped ? it->second->id : 0;
}

void FlushDisplay() {
  Display* d = Current();
  if (d == nullptr) return;
  display::Present();
  // Read again, since Present may have found the server gone and dropped the display.
  d = Current();
  if (d == nullptr) return;
  // The answer itself does not matter. The server works through requests in order, so once this
  // reply is here it has processed all those sent before.
  xcb_get_input_focus_reply_t* reply =
      xcb_get_input_focus_reply(d->conn, xcb_get_input_focus(d->conn), nullptr);
  std::free(reply);
  Broken(d);
}

}  // namespace orvex
