#pragma once

#include "CMarloProperties.h"
#include "IMarloDocumentProperties.h"

class CMarloDocumentWrapper;

class CMarloDocumentProperties : public CMarloProperties {
 public:
  explicit CMarloDocumentProperties(CMarloDocumentWrapper& wrapper);
};
