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
  (void)path;
  return false;
}

void ZVKQvFlattenDibOnChecker(COrvexUiDib& dib) { (void)dib; }
