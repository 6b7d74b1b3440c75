#include "CMarloDocumentProperties.h"

#include "CMarloDocumentWrapper.h"

CMarloDocumentProperties::CMarloDocumentProperties(CMarloDocumentWrapper& wrapper)
    : CMarloProperties(&wrapper) {}
