#include "CQvVukTextureEvaluator.h"

CQvVukTextureEvaluator::~CQvVukTextureEvaluator() = default;

CQvVukColorAdjuster::~CQvVukColorAdjuster() = default;
