#pragma once

// Keyframe values are stored as support-library variants, while the SDK's
// interfaces and the render kit speak in render-kit variants. Neither
// conversion fails: a type it does not know leaves the target as it was.

#include "CQvVukVariant.h"
#include "CZVKVariant.h"

// Used whenever a stored value is read. Text without a type prefix arrives as a
// string, whatever it looks like.
void ConvertZvkVariantToVukVariant(const CZVKVariant& source, CQvVukVariant& target);

// Used whenever a value is written. A varying value (a mixed selection) is
// stored as its type's neutral value.
void ConvertVukVariantToZvkVariant(const CQvVukVariant& source, CZVKVariant& target);
