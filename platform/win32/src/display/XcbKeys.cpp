/*
 * Turns X key codes into Windows virtual keys and typed characters through xkbcommon, and hands
 * them to the input layer. MakeKeyboard sets up the XKB extension first, since the device, keymap
 * and event calls after it depend on it, and gives out a keyboard only if a keymap and its state
 * could be loaded. Each key event then takes its virtual key from the unshifted symbol, while the
 * character comes from the live modifier state and the compose state. When the server reports a
 * changed mapping, keymap and state are dropped and built anew.
 */
#include "display/XcbKeys.h"

#include "WindowTable.h"
#include "win32/Input.h"
#include "win32/InputEvents.h"

// The keyboard extension's header names a field `explicit`.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon-x11.h>

#include <clocale>
#include <cstdlib>
#include <unordered_set>

namespace orvex::display {

// The symbol decides first and the key's place only when no symbol matched, so 'q' gives 'A' + 16
// = 0x51 on whatever key the layout puts it. 0 means that no virtual key fits.
int VirtualKeyOf(xkb_keysym_t plain, xcb_keycode_t code) {
  if (plain >= XKB_KEY_a && plain <= XKB_KEY_z) return static_cast<int>('A' + plain - XKB_KEY_a);
  if (plain >= XKB_KEY_A && plain <= XKB_KEY_Z) return static_cast<int>(plain);
  if (plain >= XKB_KEY_0 && plain <= XKB_KEY_9) return static_cast<int>(plain);
  if (plain >= XKB_KEY_KP_0 && plain <= XKB_KEY_KP_9)
    return VK_NUMPAD0 + static_cast<int>(plain - XKB_KEY_KP_0);
  // Both ranges run without gaps, so the offset carries over: F5 is VK_F1 + 4.
  if (plain >= XKB_KEY_F1 && plain <= XKB_KEY_F24)
    return VK_F1 + static_cast<int>(plain - XKB_KEY_F1);
  switch (plain) {
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
      return VK_RETURN;
    case XKB_KEY_Escape:
      return VK_ESCAPE;
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab:
      return VK_TAB;
    case XKB_KEY_BackSpace:
      return VK_BACK;
    case XKB_KEY_space:
      return VK_SPACE;
    case XKB_KEY_Delete:
    case XKB_KEY_KP_Delete:
      return VK_DELETE;
    case XKB_KEY_Insert:
    case XKB_KEY_KP_Insert:
      return VK_INSERT;
    case XKB_KEY_Home:
    case XKB_KEY_KP_Home:
      return VK_HOME;
    case XKB_KEY_End:
    case XKB_KEY_KP_End:
      return VK_END;
    case XKB_KEY_Prior:
    case XKB_KEY_KP_Prior:
      return VK_PRIOR;
    case XKB_KEY_Next:
    case XKB_KEY_KP_Next:
      return VK_NEXT;
    case XKB_KEY_Left:
    case XKB_KEY_KP_Left:
      return VK_LEFT;
    case XKB_KEY_Right:
    case XKB_KEY_KP_Right:
      return VK_RIGHT;
    case XKB_KEY_Up:
    case XKB_KEY_KP_Up:
      return VK_UP;
    case XKB_KEY_Down:
    case XKB_KEY_KP_Down:
      return VK_DOWN;
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R:
      return VK_SHIFT;
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R:
      return VK_CONTROL;
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R:
      return VK_MENU;
    case XKB_KEY_Super_L:
      return VK_LWIN;
    case XKB_KEY_Menu:
      return VK_APPS;
    case XKB_KEY_Caps_Lock:
      return VK_CAPITAL;
    case XKB_KEY_Num_Lock:
      return VK_NUMLOCK;
    case XKB_KEY_Scroll_Lock:
      return VK_SCROLL;
    case XKB_KEY_Pause:
      return VK_PAUSE;
    case XKB_KEY_KP_Multiply:
      return VK_MULTIPLY;
    case XKB_KEY_KP_Add:
      return VK_ADD;
    case XKB_KEY_KP_Subtract:
      return VK_SUBTRACT;
    case XKB_KEY_KP_Decimal:
    case XKB_KEY_KP_Separator:
      return VK_DECIMAL;
    case XKB_KEY_KP_Divide:
      return VK_DIVIDE;
    // AltGr chooses a level; it is no key of its own.
    case XKB_KEY_ISO_Level3_Shift:
      return 0;
    default:
      break;
  }
  // Punctuation keys are named by their place, as on a US keyboard.
  switch (code) {
    // Reached only by symbols not matched above: code 47 gives VK_OEM_1 where it types an o with
    // umlaut, but 'M' where the layout has an m there.
    case 20:
      return 0xBD;  // VK_OEM_MINUS
    case 21:
      return 0xBB;  // VK_OEM_PLUS
    case 34:
      return 0xDB;  // VK_OEM_4
    case 35:
      return 0xDD;  // VK_OEM_6
    case 47:
      return 0xBA;  // VK_OEM_1
    case 48:
      return 0xDE;  // VK_OEM_7
    case 49:
      return 0xC0;  // VK_OEM_3
    case 51:
      return 0xDC;  // VK_OEM_5
    case 59:
      return 0xBC;  // VK_OEM_COMMA
    case 60:
      return 0xBE;  // VK_OEM_PERIOD
    case 61:
      return 0xBF;  // VK_OEM_2
    case 94:
      return 0xE2;  // VK_OEM_102
    default:
      return 0;
  }
}

namespace {

// The first variable that is set and not empty wins, so an empty LC_ALL falls through to LANG. The
// result is never null, and the environment owns it, so it must not be freed.
const char* ComposeLocale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

class XkbKeyboard final : public Keyboard {
 public:
  XkbKeyboard(xcb_connection_t* conn, std::uint8_t firstEvent)
      : m_conn(conn), m_firstEvent(firstEvent) {
    m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    m_device = xkb_x11_get_core_keyboard_device_id(conn);
    // A new layout (setxkbmap) is told through the extension's own events.
    const std::uint16_t events =
        XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    // The mask goes in twice, as the events to change and as those wanted in full; the 0 between
    // them clears none.
    xcb_xkb_select_events(conn, static_cast<xcb_xkb_device_spec_t>(m_device), events, 0, events,
                          0xFFFF, 0xFFFF, nullptr);
    // A held key comes as presses without releases between them.
    free(xcb_xkb_per_client_flags_reply(
        conn,
        xcb_xkb_per_client_flags(conn, static_cast<xcb_xkb_device_spec_t>(m_device),
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0),
        nullptr));
    Load();
    // Without a table for the locale m_compose stays null and CharacterOf skips composing. The
    // compose state holds its own reference to the table, so ours can go at once.
    if (xkb_compose_table* table = xkb_compose_table_new_from_locale(
            m_context, ComposeLocale(), XKB_COMPOSE_COMPILE_NO_FLAGS)) {
      m_compose = xkb_compose_state_new(table, XKB_COMPOSE_STATE_NO_FLAGS);
      xkb_compose_table_unref(table);
    }
  }
  ~XkbKeyboard() override {
    if (m_compose != nullptr) xkb_compose_state_unref(m_compose);
    Unload();
    xkb_context_unref(m_context);
  }

  bool Ready() const { return m_state != nullptr; }

  // The symbol and character are read before the state takes in this event, so a key is judged by
  // the modifiers held before it.
  void Key(xcb_keycode_t code, bool press) override {
    if (m_state == nullptr) return;
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(m_state, code);
    const xkb_keysym_t* plain = nullptr;
    // Level 0 of the active layout is the key without Shift: Shift+1 has the symbol for '!' but
    // still gives the virtual key '1'. A key with no symbol there falls back to sym.
    const int count = xkb_keymap_key_get_syms_by_level(
        m_keymap, code, xkb_state_key_get_layout(m_state, code), 0, &plain);
    const int vKey = VirtualKeyOf(count > 0 ? plain[0] : sym, code);
    if (!press) {
      m_down.erase(code);
      xkb_state_update_key(m_state, code, XKB_KEY_UP);
      if (vKey != 0) orvex::input::ReleaseKey(vKey);
      return;
    }
    const bool repeat = !m_down.insert(code).second;
    const wchar_t character = CharacterOf(code, sym, vKey);
    // A repeat still types, but must not reach the state: xkbcommon expects each down to be paired
    // with an up, and a modifier counted twice could stay set after its one release.
    if (!repeat) xkb_state_update_key(m_state, code, XKB_KEY_DOWN);
    // vKey may be 0 here, unlike on release, because the press can still carry a character.
    orvex::inputstate::PressDisplayKey(vKey, character);
  }

  void ServerEvent(const xcb_generic_event_t* event) override {
    // The top bit only marks events sent by another client; 0xA2 becomes 0x22, XCB_MAPPING_NOTIFY.
    // All XKB events share the one type m_firstEvent.
    const std::uint8_t type = event->response_type & 0x7F;
    if (type == XCB_MAPPING_NOTIFY || (m_firstEvent != 0 && type == m_firstEvent)) {
      Unload();
      Load();
    }
  }

 private:
  // Overwrites both pointers without releasing them, so Unload must come first on a reload. The
  // state starts from the server's current modifiers and layout.
  void Load() {
    m_keymap =
        xkb_x11_keymap_new_from_device(m_context, m_conn, m_device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (m_keymap != nullptr) m_state = xkb_x11_state_new_from_device(m_keymap, m_conn, m_device);
  }
  void Unload() {
    if (m_state != nullptr) xkb_state_unref(m_state);
    if (m_keymap != nullptr) xkb_keymap_unref(m_keymap);
    // Load may fail after this; the null m_state then makes Key ignore events until a later reload
    // succeeds.
    m_state = nullptr;
    m_keymap = nullptr;
    m_down.clear();
  }

  // What the press types: a dead key types nothing and the key after it
  // the two composed.
  wchar_t CharacterOf(xcb_keycode_t code, xkb_keysym_t sym, int vKey) {
    if (vKey == VK_DELETE) return 0;
    if (m_compose != nullptr &&
        xkb_compose_state_feed(m_compose, sym) == XKB_COMPOSE_FEED_ACCEPTED) {
      // A dead acute returns 0 while composing, and the e after it returns 0xE9. Both ends of a
      // sequence reset the state for the next one; a cancelled sequence types nothing, not even
      // its last key.
      switch (xkb_compose_state_get_status(m_compose)) {
        case XKB_COMPOSE_COMPOSING:
          return 0;
        case XKB_COMPOSE_COMPOSED: {
          const xkb_keysym_t composed = xkb_compose_state_get_one_sym(m_compose);
          xkb_compose_state_reset(m_compose);
          return static_cast<wchar_t>(xkb_keysym_to_utf32(composed));
        }
        case XKB_COMPOSE_CANCELLED:
          xkb_compose_state_reset(m_compose);
          return 0;
        // The key belongs to no sequence and types its own character below. Modifier presses are
        // ignored by the feed, so Shift between a dead key and its letter does not cancel.
        default:
          break;
      }
    }
    // This lookup applies Control as well, so Ctrl+C yields 3.
    const std::uint32_t ch = xkb_state_key_get_utf32(m_state, code);
    return ch == 0x7F ? 0 : static_cast<wchar_t>(ch);
  }

  xcb_connection_t* m_conn;
  std::uint8_t m_firstEvent = 0;
  xkb_context* m_context = nullptr;
  std::int32_t m_device = -1;
  xkb_keymap* m_keymap = nullptr;
  xkb_state* m_state = nullptr;
  xkb_compose_state* m_compose = nullptr;
  // Keys pressed and not yet released, by which Key tells a repeat from a first press.
  std::unordered_set<xcb_keycode_t> m_down;
};

}  // namespace

std::unique_ptr<Keyboard> MakeKeyboard(xcb_connection_t* conn) {
  std::uint8_t firstEvent = 0;
  if (xkb_x11_setup_xkb_extension(
          conn, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
          XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &firstEvent, nullptr) == 0)
    return nullptr;
  auto keyboard = std::make_unique<XkbKeyboard>(conn, firstEvent);
  if (!keyboard->Ready()) return nullptr;
  return keyboard;
}

}  // namespace orvex::display
