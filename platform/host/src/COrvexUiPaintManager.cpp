#include "COrvexUiPaintManager.h"

COLORREF COrvexUiPaintManager::ColorButtonFace(bool) const { return GetSysColor(COLOR_BTNFACE); }

COrvexUiPaintManager& OrvexUiPaintManager() {
  // Never destroyed: plug-in windows may paint while the process exits.
  static auto* manager = new COrvexUiPaintManager;
  return *manager;
}
