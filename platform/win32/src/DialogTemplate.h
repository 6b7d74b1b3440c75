#pragma once

// Reading dialog templates: the classic DLGTEMPLATE and the extended form the
// resource compiler writes. Texts in templates are 16-bit units, as on Windows.

#include "win32/DialogBox.h"

#include <cstddef>
#include <string>
#include <vector>

namespace orvex::win32 {

struct DialogItem {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  // A class given by ordinal (0x80 Button ... 0x85 ComboBox) has its name here.
  std::wstring className;
  std::wstring text;
  // A text given as an ordinal (an icon or bitmap id), else -1.
  int textOrdinal = -1;
  std::vector<BYTE> creationData;
};

struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  int menuOrdinal = -1;
  std::wstring menuName;
  std::wstring className;
  std::wstring caption;
  bool hasFont = false;
  WORD points = 0;
  WORD weight = 400;
  BYTE italic = 0;
  BYTE charset = 1;
  std::wstring face;
  std::vector<DialogItem> items;
};

// False when the bytes are no template (too short, or an item runs past the end
// when the size is known; size 0 means unknown).
bool ReadDialogTemplate(const void* bytes, std::size_t size, DialogTemplate* out);

}  // namespace orvex::win32
