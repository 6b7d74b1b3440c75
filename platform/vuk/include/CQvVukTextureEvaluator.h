#pragma once

// What a renderer asks a texture while it renders: the colour at a point of
// texture space. A texture makes one evaluator (CQvVukTexture::NewTextureEvaluator)
// per render, so a change to the texture between renders shows in the next.
//
// One evaluator may be asked from several render threads at once: GetColor
// must be safe to call concurrently (work done on first use belongs inside a
// lock of the evaluator's own; the sampling after it only reads).

#include <win32/OrvexExport.h>

#include "CQvVukColor.h"
#include "CQvVukObject.h"
#include "XG_3dPoint.h"

class ORVEX_EXPORT CQvVukTextureEvaluator : public CQvVukObject {
 public:
  CQvVukTextureEvaluator() = default;
  ~CQvVukTextureEvaluator() override;
  CQvVukTextureEvaluator(const CQvVukTextureEvaluator&) = delete;
  CQvVukTextureEvaluator& operator=(const CQvVukTextureEvaluator&) = delete;

  // The colour at `uvw` (u and v across the surface from 0 to 1, w 0 on
  // surfaces); alpha 0 lets what lies behind show. False when the texture has
  // no colour there (then `color` is left alone).
  virtual bool GetColor(const XG_3dPoint& uvw, CQvVukColor& color) = 0;

  // The colours at count points as GetColor answers each: has[i] false where
  // the texture has no colour (colors[i] is then left alone). Renderers ask
  // for a row of samples at once, so a texture that answers them together
  // spares a call per sample; this one asks GetColor for each.
  virtual void GetColors(int count, const XG_3dPoint* uvw, CQvVukColor* colors, bool* has);
};

// Changes a texture's colours after sampling (brightness, gamma, ...); a
// texture without one answers null from CQvVukTexture::NewColorAdjuster.
class ORVEX_EXPORT CQvVukColorAdjuster : public CQvVukObject {
 public:
  CQvVukColorAdjuster() = default;
  ~CQvVukColorAdjuster() override;
  CQvVukColorAdjuster(const CQvVukColorAdjuster&) = delete;
  CQvVukColorAdjuster& operator=(const CQvVukColorAdjuster&) = delete;

  // Safe to call concurrently, like the evaluator that applies it.
  virtual void Adjust(CQvVukColor& color) const = 0;
};
