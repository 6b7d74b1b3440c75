#pragma once

// Makes the contents of one content type. The kit's factory list
// (QvVukContentFactories) holds one per type; plug-ins add theirs in
// CQvVukPlugIn::RegisterContent.

#include <windows.h>

#include "CQvVukObject.h"

class CQvVukContent;

// The type of the kit's basic material, whose factory the kit always has.
inline constexpr GUID uuidBasicMaterialType = {
    0xC9AE5938, 0x5F60, 0x4FD0, {0x89, 0xBF, 0x59, 0x53, 0x04, 0x14, 0x32, 0x62}};

class ORVEX_EXPORT CQvVukContentFactory : public CQvVukObject {
 public:
  virtual GUID ContentTypeId() const = 0;
  // "material", "environment" or "texture".
  virtual const wchar_t* Kind() const = 0;
  // A new free content of the type; the caller owns it. The default makes a
  // plain CQvVukContent of the type and kind.
  virtual CQvVukContent* NewContent() const;
};
