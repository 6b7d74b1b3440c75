#pragma once

// The handle of one animatable host thing. Its operations come with the entity
// handle itself; for now it only names the kinds of thing.

#include "CMarloSdkBase.h"
#include "Marlo2Export.h"

namespace Marlo2SDK {

class MARLO2_EXPORT CMarloEntity : public CMarloSdkBase {
 public:
  // A named view reports 3, which deliberately has no enumerator: it is
  // handled as a view wherever kinds are listed.
  enum eEntityType {
    Object = 1,
    View = 2,
    Layer = 4,
    Document = 6,
    Light = 7,
    Content = 8,
  };
};

}  // namespace Marlo2SDK
