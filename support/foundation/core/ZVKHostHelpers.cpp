/*
 * Goes from object to document to serial number, stopping with 0 at a null pointer.
 */
#include "ZVKHostHelpers.h"

#include <COrvexDoc.h>
#include <COrvexObject.h>

unsigned int ZVKObjectDocRuntimeSerialNumber(const COrvexObject* object) {
  if (object == nullptr) return 0;
  const COrvexDoc* document = object->Document();
  return document != nullptr ? document->RuntimeSerialNumber() : 0;
}
