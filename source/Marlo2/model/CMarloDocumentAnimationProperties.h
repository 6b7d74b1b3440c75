#pragma once

#include "IMarloAnimationProperties.h"
