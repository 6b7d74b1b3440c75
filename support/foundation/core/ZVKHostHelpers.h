#pragma once

// Helpers over host objects.

class COrvexObject;

// The run-time serial number of the object's document; 0 when the object or
// its document is missing.
unsigned int ZVKObjectDocRuntimeSerialNumber(const COrvexObject* object);
