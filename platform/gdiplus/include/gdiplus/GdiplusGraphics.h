#pragma once

// A graphics object draws on a bitmap's Cairo surface or on what a GDI
// device context draws on, in pixels (world units are pixels; there is no
// world transform). On a DC, GDI+ point (0, 0) is the DC's logical point
// (0, 0) (its window and viewport origins count), and the DC's clipping
// bounds the drawing; a DC whose mapping mode scales stops the process,
// naming the call. GetHDC hands out the DC for GDI drawing in between: the
// graphics' own DC, or for a bitmap with alpha a DC on its pixels, given
// back with ReleaseHDC.
//
// Pixel model, as GDI+ draws by default: a fill covers the pixels whose
// centres lie inside the figure (FillRectangle(0, 0, 10, 10) covers pixels 0
// to 9); a line of odd width is centred on the pixel row or column its
// coordinates name, so DrawRectangle(0, 0, 10, 10) paints columns 0 and 10.
// SmoothingModeNone, Default and HighSpeed draw without antialiasing;
// AntiAlias and HighQuality with it. CompositingModeSourceOver blends,
// SourceCopy replaces the pixels the figure covers with the brush's colour,
// alpha included.
//
// Cardinal splines (the closed curves) join their points with cubic Bezier
// segments whose control points lie tension / 3 of the neighbouring points'
// distance away; tension 0 gives straight lines, the default is 0.5.
//
// Calls answer Ok or the failure; GetLastStatus answers the last failure.
// Invalid parameters (a null brush, pen or image, fewer than the points a
// figure needs) answer InvalidParameter and draw nothing.

#include "gdiplus/GdiplusBitmap.h"
#include "gdiplus/GdiplusBrush.h"
#include "gdiplus/GdiplusColor.h"
#include "gdiplus/GdiplusFont.h"
#include "gdiplus/GdiplusPen.h"
#include "gdiplus/GdiplusTypes.h"

struct _cairo;

namespace Gdiplus {

class ORVEX_EXPORT Graphics {
 public:
  // Draws on the image (a bitmap).
  explicit Graphics(Image* image);
  // Draws on what the DC draws on.
  explicit Graphics(HDC hdc);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  static Graphics* FromImage(Image* image);
  static Graphics* FromHDC(HDC hdc);

  // A DC for GDI drawing on the same pixels; null (ObjectBusy) while one is
  // out, or (InvalidParameter) for a bitmap without alpha.
  HDC GetHDC();
  void ReleaseHDC(HDC hdc);

  Status SetSmoothingMode(SmoothingMode smoothingMode);
  SmoothingMode GetSmoothingMode() const { return m_smoothing; }
  Status SetCompositingMode(CompositingMode compositingMode);
  CompositingMode GetCompositingMode() const { return m_compositing; }
  // Kept; blending is the same at every quality.
  Status SetCompositingQuality(CompositingQuality compositingQuality);
  CompositingQuality GetCompositingQuality() const { return m_compositingQuality; }
  Status SetTextRenderingHint(TextRenderingHint newMode);
  TextRenderingHint GetTextRenderingHint() const { return m_textHint; }
  // Nearest-neighbour or bilinear sampling of scaled images.
  Status SetInterpolationMode(InterpolationMode interpolationMode);
  InterpolationMode GetInterpolationMode() const { return m_interpolation; }
  REAL GetDpiX() const { return 96.0f; }
  REAL GetDpiY() const { return 96.0f; }

  // Sets every pixel (within the drawing area) to the colour.
  Status Clear(const Color& color);
  // Drawing is immediate; flushing only makes the surface's pixels current.
  void Flush();

  Status FillRectangle(const Brush* brush, const RectF& rect);
  Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
  Status FillRectangle(const Brush* brush, const Rect& rect);
  Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
  Status DrawRectangle(const Pen* pen, const RectF& rect);
  Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
  Status DrawRectangle(const Pen* pen, const Rect& rect);
  Status DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height);

  Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
  Status DrawLine(const Pen* pen, const PointF& pt1, const PointF& pt2);
  Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2);
  Status DrawLine(const Pen* pen, const Point& pt1, const Point& pt2);
  Status DrawLines(const Pen* pen, const PointF* points, INT count);
  Status DrawLines(const Pen* pen, const Point* points, INT count);

  Status FillPolygon(const Brush* brush, const PointF* points, INT count,
                     FillMode fillMode = FillModeAlternate);
  Status FillPolygon(const Brush* brush, const Point* points, INT count,
                     FillMode fillMode = FillModeAlternate);
  Status DrawPolygon(const Pen* pen, const PointF* points, INT count);
  Status DrawPolygon(const Pen* pen, const Point* points, INT count);

  Status FillEllipse(const Brush* brush, const RectF& rect);
  Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
  Status FillEllipse(const Brush* brush, const Rect& rect);
  Status FillEllipse(const Brush* brush, INT x, INT y, INT width, INT height);
  Status DrawEllipse(const Pen* pen, const RectF& rect);
  Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
  Status DrawEllipse(const Pen* pen, const Rect& rect);
  Status DrawEllipse(const Pen* pen, INT x, INT y, INT width, INT height);

  // Closed cardinal splines through the points (at least 3).
  Status FillClosedCurve(const Brush* brush, const PointF* points, INT count);
  Status FillClosedCurve(const Brush* brush, const PointF* points, INT count, FillMode fillMode,
                         REAL tension = 0.5f);
  Status FillClosedCurve(const Brush* brush, const Point* points, INT count);
  Status FillClosedCurve(const Brush* brush, const Point* points, INT count, FillMode fillMode,
                         REAL tension = 0.5f);
  Status DrawClosedCurve(const Pen* pen, const PointF* points, INT count);
  Status DrawClosedCurve(const Pen* pen, const PointF* points, INT count, REAL tension);
  Status DrawClosedCurve(const Pen* pen, const Point* points, INT count);
  Status DrawClosedCurve(const Pen* pen, const Point* points, INT count, REAL tension);

  // Text (see gdiplus/GdiplusFont.h for the layout). A length of -1 means
  // the text up to its NUL.
  Status DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                    const Brush* brush);
  Status DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                    const StringFormat* stringFormat, const Brush* brush);
  Status DrawString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                    const StringFormat* stringFormat, const Brush* brush);
  Status MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                       RectF* boundingBox) const;
  Status MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                       const StringFormat* stringFormat, RectF* boundingBox) const;
  Status MeasureString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                       const StringFormat* stringFormat, RectF* boundingBox,
                       INT* codepointsFitted = nullptr, INT* linesFilled = nullptr) const;
  Status MeasureString(const WCHAR* string, INT length, const Font* font, const SizeF& layoutRectSize,
                       const StringFormat* stringFormat, SizeF* size, INT* codepointsFitted = nullptr,
                       INT* linesFilled = nullptr) const;

  // At the image's natural size, or scaled into the rectangle; the source
  // rectangle form takes part of the image (in pixels: srcUnit UnitPixel).
  Status DrawImage(Image* image, INT x, INT y);
  Status DrawImage(Image* image, REAL x, REAL y);
  Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
  Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
  Status DrawImage(Image* image, const Rect& destRect);
  Status DrawImage(Image* image, const RectF& destRect);
  Status DrawImage(Image* image, const Rect& destRect, INT srcx, INT srcy, INT srcwidth,
                   INT srcheight, Unit srcUnit);
  Status DrawImage(Image* image, const RectF& destRect, REAL srcx, REAL srcy, REAL srcwidth,
                   REAL srcheight, Unit srcUnit);

  Status GetLastStatus() const;

 private:
  Status SetStatus(Status status) const;
  Status Ready() const;
  void Prepare(bool smooth);
  Status FillPath(const Brush* brush);
  Status StrokePath(const Pen* pen);
  Status FillRectangleF(const Brush* brush, double x, double y, double w, double h);
  Status StrokeFigure(const Pen* pen, int figure, const double* values, int count);
  Status TextRun(const WCHAR* string, INT length, const Font* font, const RectF& layout,
                 bool hasLayoutSize, const StringFormat* format, const Brush* brush, RectF* bounds,
                 INT* fitted, INT* lines) const;
  Status ImageRun(Image* image, double dx, double dy, double dw, double dh, double sx, double sy,
                  double sw, double sh);

  // Cairo on the DC's surface for the length of one call.
  struct Session;
  friend struct Session;

  mutable _cairo* m_cairo = nullptr;
  HDC m_hdc = nullptr;
  // The DC GetHDC made on the bitmap, until ReleaseHDC.
  HDC m_ownDc = nullptr;
  SmoothingMode m_smoothing = SmoothingModeNone;
  CompositingMode m_compositing = CompositingModeSourceOver;
  CompositingQuality m_compositingQuality = CompositingQualityDefault;
  TextRenderingHint m_textHint = TextRenderingHintSystemDefault;
  InterpolationMode m_interpolation = InterpolationModeBilinear;
  Status m_state = Ok;
  mutable Status m_lastStatus = Ok;
};

}  // namespace Gdiplus
