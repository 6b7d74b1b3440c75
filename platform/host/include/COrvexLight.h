#pragma once

// A light of the document's light table seen as an object: its geometry is the
// toolkit's light record; id and name follow the object's attributes.

#include <XG_Light.h>

#include "COrvexObject.h"

class ORVEX_EXPORT COrvexLight : public COrvexObject {
  XG_OBJECT_DECLARE(COrvexLight);

 public:
  COrvexLight();
  explicit COrvexLight(const XG_Light& light);
  COrvexLight(const COrvexLight&) = default;
  COrvexLight& operator=(const COrvexLight&) = default;
  ~COrvexLight() override = default;

  const XG_Light& Light() const;
  // Copies the record; the attributes take its id and name.
  void SetLight(const XG_Light& light);
};
