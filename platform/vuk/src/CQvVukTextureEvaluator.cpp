/*
 * Evaluates many texture points by asking GetColor for each in turn.
 */
#include "CQvVukTextureEvaluator.h"

CQvVukTextureEvaluator::~CQvVukTextureEvaluator() = default;

void CQvVukTextureEvaluator::GetColors(int count, const XG_3dPoint* uvw, CQvVukColor* colors,
                                       bool* has) {
  // All three arrays need room for count entries; has tells which points gave a colour.
  for (int i = 0; i < count; ++i) has[i] = GetColor(uvw[i], colors[i]);
}

CQvVukColorAdjuster::~CQvVukColorAdjuster() = default;
