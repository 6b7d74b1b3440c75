/*
 * Document lookups and the version test ask the application object, the file check looks at a
 * path's extension alone, and the flattening rewrites a DIB in place, pixel by pixel.
 */
#include "ZVKQvHostHelpers.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexUiDib.h>

#include "CZVKString.h"

unsigned int DocRuntimeSerialNumber(const COrvexDoc& doc) { return doc.RuntimeSerialNumber(); }

COrvexDoc* DocFromRuntimeSerialNumber(unsigned long long serialNumber) {
  return OrvexApp().GetDocument(serialNumber);
}

bool ZVKQvIsSupportedImageFile(const wchar_t* path) {
  if (path == nullptr) return false;
  const CZVKString extension = ZVKPathExtension(path);
  for (const wchar_t* known : {L"bmp", L"jpg", L"jpeg", L"png", L"tif", L"tiff", L"tga"}) {
    if (extension.CompareNoCase(known) == 0) return true;
  }
  // Only version 5 of the host reads dds files.
  return extension.CompareNoCase(L"dds") == 0 && OrvexApp().ExeVersion() == 5;
}

void ZVKQvFlattenDibOnChecker(COrvexUiDib& dib) {
  if (dib.ColorDepth() < 32) return;
  const int width = dib.Width();
  const int height = dib.Height();
  // An empty DIB skips the loops, so the divisions below never meet a zero size.
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      int alpha = 255;
      const COLORREF color = dib.GetPixel(x, y, alpha);
      if (alpha == 255) continue;
      // 10 x 10 cells whatever the picture's size; in 64 bits so that a
      // large picture cannot overflow the products.
      const long long row = 10LL * y / height;
      const long long column = 10LL * x / width;
      // Cells alternate by parity: at width 200, x = 30 is column 1, so with row 0 the cell is
      // grey 191.
      const int checker = (row % 2) != (column % 2) ? 191 : 255;
      const auto blend = [&](int channel) {
        // Alpha 0 gives the checker value itself; alpha 128 over a 255 cell turns channel 0 into
        // 127.
        return static_cast<BYTE>((channel + (checker - channel) * (255 - alpha) / 255) & 0xFF);
      };
      dib.SetPixel(x, y, RGB(blend(GetRValue(color)), blend(GetGValue(color)), blend(GetBValue(color))),
                   255);
    }
  }
}
