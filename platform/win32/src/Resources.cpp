/*
 * Answers the Win32 resource calls from tables that modules register at run time. A lookup turns
 * the type and name into numbers, walks the tables registered for the module and yields a pointer
 * to the matching entry; that pointer serves as the HRSRC, and the entry's data pointer as the
 * HGLOBAL. Strings, menus, icons, cursors and bitmaps are all decoded from such entries. One
 * State, guarded by a mutex, holds the registrations and the caches of strings and shared
 * pictures. A module must register its table before its resources can be found, and the mutex must
 * be free when Find is called, because Find locks it.
 */
#include "win32/Resources.h"

#include "ResourceImages.h"
#include "Utf.h"
#include "win32/Errors.h"
#include "win32/Menu.h"
#include "win32/Module.h"
#include "win32/SystemMetrics.h"
#include "win32/Unsupported.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace win32 = orvex::win32;

namespace {

// One module's table. It is referenced, not copied, and lookups return pointers into it, so the
// array must stay valid as long as any resource handle is in use.
struct Registration {
  // Any address inside the module; ModuleOf turns it into a module handle at lookup time.
  const void* address;
  const OrvexCompiledResource* resources;
  std::size_t count;
};

struct State {
  // Guards all the members below. It is not recursive, so code that holds it must not call Find.
  std::mutex mutex;
  std::vector<Registration> registrations;
  // Decoded strings handed out by LoadStringW with a zero-sized buffer.
  std::map<std::tuple<HMODULE, UINT>, std::unique_ptr<std::wstring>> strings;
  // Shared icons and cursors by module, type and id.
  std::map<std::tuple<HMODULE, WORD, WORD>, HICON> shared;
  // Icons and cursors LoadImage shares (LR_SHARED): by module, type, id, the
  // size asked for and the flags that change the picture.
  std::map<std::tuple<HMODULE, WORD, WORD, int, int, UINT>, HICON> sharedImages;
};

// Never destroyed: modules stay mapped for the life of the process.
State& TheState() {
  static State* state = new State;
  return *state;
}

HMODULE ModuleOf(const void* address) {
  HMODULE module = nullptr;
  // FROM_ADDRESS makes the call read the pointer as an address in the module instead of a name.
  // UNCHANGED_REFCOUNT means that no FreeLibrary is owed for the result. If the call fails, the
  // handle stays null.
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      static_cast<LPCWSTR>(address), &module);
  return module;
}

HMODULE Program() {
  HMODULE module = nullptr;
  // A null name asks for the program itself, which is what a null module means in the lookups
  // here.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, nullptr, &module);
  return module;
}

// An integer resource, or "#<number>"; -1 for a name, which no resource has.
int IdOf(LPCWSTR name) {
  if (IS_INTRESOURCE(name)) return static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
  if (name[0] != L'#' || name[1] == 0) return -1;
  long value = 0;
  for (const wchar_t* c = name + 1; *c != 0; ++c) {
    // The range test comes before the multiplication, so a long run of digits stops early and
    // cannot overflow. "#65536" passes the loop with 65536 and is turned down by the test after
    // it; a further digit would already fail here.
    if (*c < L'0' || *c > L'9' || value > 0xFFFF) return -1;
    value = value * 10 + (*c - L'0');
  }
  return value <= 0xFFFF ? static_cast<int>(value) : -1;
}

// Returns the first entry of that type and id in the module, in order of registration, or null
// with the last error set. A null module stands for the program.
const OrvexCompiledResource* Find(HMODULE module, int type, int id) {
  if (module == nullptr) module = Program();
  std::vector<Registration> registrations;
  {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Works on a copy so that the lock is not held while ModuleOf asks for module handles.
    registrations = state.registrations;
  }
  bool anyOfType = false;
  for (const Registration& registration : registrations) {
    if (ModuleOf(registration.address) != module) continue;
    for (std::size_t i = 0; i < registration.count; ++i) {
      const OrvexCompiledResource& resource = registration.resources[i];
      if (resource.type != type) continue;
      // Remembered so that a failure can tell a missing id from a type the module does not have at
      // all.
      anyOfType = true;
      if (resource.id == id) return &resource;
    }
  }
  SetLastError(anyOfType ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

const OrvexCompiledResource* FromHandle(HRSRC handle) {
  return reinterpret_cast<const OrvexCompiledResource*>(handle);
}

// Little-endian, read byte by byte, so the data needs no alignment. The caller checks that two
// bytes are there.
std::uint16_t Read16(const BYTE* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// An icon or cursor from the module, shared per module and id as LoadIcon's are.
// An icon of several images (orvex_rc.py: "OICN", the count, width, height
// and byte count of each, then the images) gives the one of the width asked
// for, else the smallest wider one, else the widest; width 0 asks for the
// first. A single image stays as it is.
void ChooseIconImage(const BYTE*& data, std::size_t& size, int width) {
  // Data without the mark is a single image. Here and at the later early returns, data and size
  // are left as they came.
  if (size < 6 || std::memcmp(data, "OICN", 4) != 0) return;
  struct Image {
    int width;
    std::size_t offset;
    std::size_t bytes;
  };
  const std::size_t count = Read16(data + 4);
  // The images follow the header of 6 bytes and the entries of 8 bytes each: with three images the
  // first starts at byte 30.
  std::size_t offset = 6 + count * 8;
  if (count == 0 || size < offset) return;
  std::vector<Image> images;
  for (std::size_t i = 0; i < count; ++i) {
    const BYTE* entry = data + 6 + i * 8;
    const std::size_t bytes = static_cast<std::size_t>(Read16(entry + 4)) |
                              (static_cast<std::size_t>(Read16(entry + 6)) << 16);
    // The byte counts come from the data itself, so every image must lie inside it before any is
    // chosen.
    if (offset + bytes > size) return;
    images.push_back(Image{Read16(entry), offset, bytes});
    offset += bytes;
  }
  const Image* chosen = &images.front();
  if (width > 0) {
    for (const Image& image : images) {
      const bool fits = image.width >= width;
      const bool chosenFits = chosen->width >= width;
      // An image that is wide enough beats one that is not; among wide ones the smaller wins,
      // among narrow ones the larger. With widths 16, 32 and 48, asking for 24 gives 32 and asking
      // for 64 gives 48. Equal widths keep the earlier image.
      if (fits != chosenFits ? fits : (fits ? image.width < chosen->width
                                            : image.width > chosen->width))
        chosen = &image;
    }
  }
  data += chosen->offset;
  size = chosen->bytes;
}

HICON LoadSharedPicture(HMODULE module, WORD type, int id) {
  // Resolved before the key is built, so null and the program's own handle share one cache entry.
  if (module == nullptr) module = Program();
  State& state = TheState();
  {
    // Held only for the search: Find below takes the same mutex, and decoding would block other
    // threads.
    std::lock_guard<std::mutex> lock(state.mutex);
    auto it = state.shared.find({module, type, static_cast<WORD>(id)});
    if (it != state.shared.end()) return it->second;
  }
  const OrvexCompiledResource* resource = Find(module, type, id);
  if (resource == nullptr) return nullptr;
  POINT hotSpot{0, 0};
  const BYTE* data = resource->data;
  std::size_t size = resource->size;
  if (type == 12) {  // a cursor: its hot spot first
    // The hot spot is two 16-bit numbers, x then y. These four bytes are skipped because the
    // decoder expects the image to start the data.
    hotSpot = POINT{Read16(data), Read16(data + 2)};
    data += 4;
    size -= 4;
  }
  if (type == 14) ChooseIconImage(data, size, GetSystemMetrics(SM_CXICON));
  HICON icon = win32::MakeIcon(win32::DecodeImage(data, size, "resource"), hotSpot, true);
  std::lock_guard<std::mutex> lock(state.mutex);
  state.shared[{module, type, static_cast<WORD>(id)}] = icon;
  return icon;
}

}  // namespace

HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
  if (lpName == nullptr || lpType == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const int type = IdOf(lpType);
  const int id = IdOf(lpName);
  if (type < 0) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  if (id < 0) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // The handle is the address of the table entry, which is why LoadResource and SizeofResource can
  // ignore their module argument. When nothing matches, Find has set the last error.
  return reinterpret_cast<HRSRC>(const_cast<OrvexCompiledResource*>(Find(hModule, type, id)));
}

HGLOBAL WINAPI LoadResource(HMODULE, HRSRC hResInfo) {
  if (hResInfo == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Nothing is allocated or copied: the result points at the registered bytes, so LockResource can
  // return it as it is and FreeResource has nothing to release.
  return const_cast<BYTE*>(FromHandle(hResInfo)->data);
}

LPVOID WINAPI LockResource(HGLOBAL hResData) { return hResData; }

DWORD WINAPI SizeofResource(HMODULE, HRSRC hResInfo) {
  return hResInfo == nullptr ? 0 : FromHandle(hResInfo)->size;
}

BOOL WINAPI FreeResource(HGLOBAL) { return FALSE; }

int WINAPI LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
  if (lpBuffer == nullptr || uID > 0xFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Strings are stored in blocks of 16, numbered from 1. String 1000 is in block 63 (1000 / 16 =
  // 62, plus 1), at position 8 (1000 & 15).
  const OrvexCompiledResource* block = Find(hInstance, 6, static_cast<int>((uID >> 4) + 1));
  std::u16string text;
  if (block != nullptr) {
    const BYTE* p = block->data;
    const BYTE* end = block->data + block->size;
    // Each string is a 16-bit length and then that many UTF-16 units, without a terminator. Empty
    // slots still have their length word, so stepping over the earlier strings reaches the right
    // one.
    for (UINT i = 0; i < (uID & 15) && p + 2 <= end; ++i) p += 2 + 2 * Read16(p);
    if (p + 2 <= end) {
      const std::size_t length = Read16(p);
      // A length that runs past the block gives the units that are there.
      for (std::size_t k = 0; k < length && p + 4 + 2 * k <= end; ++k)
        text.push_back(static_cast<char16_t>(Read16(p + 2 + 2 * k)));
    }
  }
  // An empty slot cannot be told from a missing string, so both report the name as not found.
  if (text.empty()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    if (cchBufferMax > 0) lpBuffer[0] = 0;
    return 0;
  }
  const std::wstring wide = win32::FromUtf16(text);
  if (cchBufferMax == 0) {
    // A pointer to the string itself, kept for the life of the process.
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto& kept = state.strings[{hInstance, uID}];
    // Only the first call stores the text; later ones get the same pointer, so pointers already
    // handed out stay valid.
    if (!kept) kept = std::make_unique<std::wstring>(wide);
    *reinterpret_cast<const wchar_t**>(lpBuffer) = kept->c_str();
    return static_cast<int>(kept->size());
  }
  // One place is kept for the terminator: a buffer of 5 receives at most 4 characters, and 4 is
  // returned.
  const std::size_t copied = std::min(wide.size(), static_cast<std::size_t>(cchBufferMax - 1));
  std::memcpy(lpBuffer, wide.data(), copied * sizeof(wchar_t));
  lpBuffer[copied] = 0;
  return static_cast<int>(copied);
}

namespace {

// Reads a menu template's items, up to the one marked MF_END, into the menu;
// false when the template ends first.
bool ReadMenuItems(const BYTE*& p, const BYTE* end, HMENU menu, int depth) {
  constexpr WORD kEnd = 0x80;
  constexpr WORD kStates = MF_GRAYED | MF_DISABLED | MF_CHECKED;
  // Menus nest a few levels deep; more is a damaged template.
  if (depth > 16) return false;
  // Reads text up to its zero unit and leaves p just behind it; false when the data ends before
  // the zero.
  auto readText = [&](std::wstring& text) {
    std::u16string units;
    while (p + 2 <= end) {
      const std::uint16_t unit = Read16(p);
      p += 2;
      if (unit == 0) {
        text = win32::FromUtf16(units);
        return true;
      }
      units.push_back(static_cast<char16_t>(unit));
    }
    return false;
  };
  while (p + 2 <= end) {
    const WORD flags = Read16(p);
    p += 2;
    std::wstring text;
    // A popup has no id word: its text follows the flags directly, and its own items follow the
    // text. The nested call advances the same p, so this level goes on where the submenu ended.
    if (flags & MF_POPUP) {
      if (!readText(text)) return false;
      HMENU sub = CreatePopupMenu();
      if (!ReadMenuItems(p, end, sub, depth + 1)) {
        // The submenu is not attached to the parent yet, so destroying the parent would not reach
        // it.
        DestroyMenu(sub);
        return false;
      }
      AppendMenuW(menu, MF_POPUP | (flags & kStates), reinterpret_cast<UINT_PTR>(sub), text.c_str());
    } else {
      if (p + 2 > end) return false;
      const WORD id = Read16(p);
      p += 2;
      if (!readText(text)) return false;
      // A separator is an item without id, text or state.
      if (id == 0 && text.empty() && (flags & kStates) == 0)
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      else
        AppendMenuW(menu, MF_STRING | (flags & kStates), id, text.c_str());
    }
    // Tested after the submenu has been read, so the end mark on a popup closes the level that
    // holds the popup, not the submenu.
    if (flags & kEnd) return true;
  }
  return false;
}

}  // namespace

HMENU WINAPI LoadMenuW(HINSTANCE hInstance, LPCWSTR lpMenuName) {
  if (lpMenuName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const int id = IdOf(lpMenuName);
  if (id < 0) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const OrvexCompiledResource* resource = Find(hInstance, 4, id);
  if (resource == nullptr) return nullptr;
  // A header of version and offset, then the items.
  const BYTE* end = resource->data + resource->size;
  const BYTE* p = resource->data;
  // The size is tested first so that the subtraction cannot wrap. The offset counts from the end
  // of the 4-byte header, so offset 0 puts the first item at byte 4.
  if (resource->size < 4 || Read16(p) != 0 || Read16(p + 2) > resource->size - 4) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  p += 4 + Read16(p + 2);
  HMENU menu = CreateMenu();
  if (!ReadMenuItems(p, end, menu, 0)) {
    // Also frees the items and submenus that were attached before the template turned out to be
    // damaged.
    DestroyMenu(menu);
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  return menu;
}

HICON WINAPI LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
  if (lpIconName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Stock icons are tried only for a null module and a plain number. An id without a stock icon
  // goes on to the program's own resources.
  if (hInstance == nullptr && IS_INTRESOURCE(lpIconName)) {
    if (HICON stock = win32::StockIcon(IdOf(lpIconName))) return stock;
  }
  const int id = IdOf(lpIconName);
  if (id < 0) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return LoadSharedPicture(hInstance, 14, id);
}

HCURSOR WINAPI LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName) {
  if (lpCursorName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (hInstance == nullptr && IS_INTRESOURCE(lpCursorName)) {
    if (HCURSOR stock = win32::StockCursor(IdOf(lpCursorName))) return stock;
  }
  const int id = IdOf(lpCursorName);
  if (id < 0) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return LoadSharedPicture(hInstance, 12, id);
}

HBITMAP WINAPI LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName) {
  // Zero for both sizes keeps the bitmap at its own size.
  return static_cast<HBITMAP>(LoadImageW(hInstance, lpBitmapName, IMAGE_BITMAP, 0, 0, 0));
}

HANDLE WINAPI LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy,
                         UINT fuLoad) {
  if (name == nullptr || type > IMAGE_CURSOR) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  win32::Picture picture;
  POINT hotSpot{0, 0};
  // Set only when the result is to be shared; at the end it decides both how the handle is marked
  // and whether it is cached.
  std::optional<std::tuple<HMODULE, WORD, WORD, int, int, UINT>> sharedKey;
  if (fuLoad & LR_LOADFROMFILE) {
    if (IS_INTRESOURCE(name)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    // Pictures from files do not reach the sharing code below, so LR_SHARED has no effect on them.
    picture = win32::ReadImageFile(name);
    if (picture.width == 0) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
  } else {
    const int id = IdOf(name);
    if (type != IMAGE_BITMAP && hInst == nullptr && IS_INTRESOURCE(name) && cx == 0 &&
        cy == 0) {
      HICON stock = type == IMAGE_ICON ? win32::StockIcon(id) : win32::StockCursor(id);
      if (stock != nullptr) return stock;
    }
    const WORD resourceType = type == IMAGE_BITMAP ? 2 : type == IMAGE_ICON ? 14 : 12;
    if (id < 0) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
    // A shared icon or cursor is made once and handed out again: callers
    // that load it on every paint would otherwise leak one each time.
    // Bitmaps are always the caller's own.
    if ((fuLoad & LR_SHARED) != 0 && type != IMAGE_BITMAP) {
      // The key holds the sizes as asked for, before defaults are filled in, so asking for 0 and
      // asking for 32 give separate entries.
      sharedKey = {hInst != nullptr ? hInst : Program(), resourceType, static_cast<WORD>(id), cx,
                   cy, fuLoad & (LR_DEFAULTSIZE | LR_LOADMAP3DCOLORS)};
      State& state = TheState();
      std::lock_guard<std::mutex> lock(state.mutex);
      auto it = state.sharedImages.find(*sharedKey);
      if (it != state.sharedImages.end()) return it->second;
    }
    const OrvexCompiledResource* resource = Find(hInst, resourceType, id);
    if (resource == nullptr) return nullptr;
    const BYTE* data = resource->data;
    std::size_t size = resource->size;
    if (resourceType == 12) {
      hotSpot = POINT{Read16(data), Read16(data + 2)};
      data += 4;
      size -= 4;
    }
    if (resourceType == 14)
      ChooseIconImage(data, size,
                      cx != 0 ? cx : (fuLoad & LR_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : 0);
    picture = win32::DecodeImage(data, size, "resource");
  }
  // Fills in only the sizes left at zero, and not for bitmaps, which keep their own size.
  if (fuLoad & LR_DEFAULTSIZE) {
    if (cx == 0 && type != IMAGE_BITMAP) cx = 32;
    if (cy == 0 && type != IMAGE_BITMAP) cy = 32;
  }
  // Each side is handled alone and proportions are not kept: a 48 by 48 picture asked for with cx
  // 16 and cy 0 becomes 16 by 48.
  if ((cx != 0 && cx != picture.width) || (cy != 0 && cy != picture.height))
    picture = win32::ScalePicture(picture, cx != 0 ? cx : picture.width,
                                  cy != 0 ? cy : picture.height);
  if (fuLoad & LR_LOADMAP3DCOLORS) win32::MapThreeDColours(&picture);
  if (type == IMAGE_BITMAP) return win32::MakeBitmap(picture);
  HICON icon = win32::MakeIcon(std::move(picture), hotSpot, sharedKey.has_value());
  if (sharedKey) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Another thread may have made it meanwhile: theirs is the one handed out.
    return state.sharedImages.emplace(*sharedKey, icon).first->second;
  }
  return icon;
}

// Cursors live in the same handle table as icons, so one function destroys both.
BOOL WINAPI DestroyCursor(HCURSOR hCursor) {
  return win32::DestroyPicture(hCursor) ? TRUE : FALSE;
}

namespace orvex {

void RegisterModuleResources(const void* addressInModule, const OrvexCompiledResource* resources,
                             std::size_t count) {
  State& state = TheState();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Tables add up: a module may register several, and if two hold the same type and id, the one
  // registered first is found.
  state.registrations.push_back(Registration{addressInModule, resources, count});
}

bool GetIconPicture(HICON icon, IconPicture* picture) {
  return win32::DescribeIcon(icon, picture);
}

}  // namespace orvex
