/*
 * Pairs a memory context with a heap bitmap: the constructor selects it in, and Close, which the
 * destructor also runs, selects it out.
 */
#include "CZVKBitmapDC.h"

CZVKBitmapDC::CZVKBitmapDC(CSize size, CDC* reference, COLORREF fill) {
  CWindowDC screen(nullptr);
  CDC* model = reference != nullptr ? reference : &screen;
  m_bitmap = new CZVKBitmap;
  m_bitmap->CreateCompatibleBitmap(model, size.cx, size.cy);
  CreateCompatibleDC(model);
  m_oldBitmap = SelectObject(m_bitmap);
  SetMapMode(model->GetMapMode());
  FillSolidRect(0, 0, size.cx, size.cy, fill);
}

CZVKBitmapDC::~CZVKBitmapDC() { delete Close(); }

CZVKBitmap* CZVKBitmapDC::Close() {
  CZVKBitmap* bitmap = m_bitmap;
  if (bitmap == nullptr) return nullptr;
  // A bitmap cannot be deleted while it is still selected into a context.
  SelectObject(m_oldBitmap);
  m_bitmap = nullptr;
  return bitmap;
}
