#pragma once

// The per-user application settings that CMarloApp keeps. The settings and
// their operations come with the application settings class.

#include "Marlo2Export.h"

namespace Marlo2SDK {

class MARLO2_EXPORT IMarloAppSettings {
 public:
  virtual ~IMarloAppSettings() = default;
};

}  // namespace Marlo2SDK
