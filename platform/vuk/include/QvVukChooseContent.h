#pragma once

// The kit's content chooser: one content of a document, of one of the listed
// kinds ("material", "environment", "texture"). The kit has no chooser window:
// it asks the user-input source (win32/UserInput.h) for text, which names the
// content by its instance name (without regard to case; the first of the
// material, environment and texture lists in that order, each content before
// its children) or by its instance id ("{...}" or bare). Children count by
// their own kind, whatever list holds them.

#include <win32/OrvexExport.h>
#include <windows.h>

#include <string>
#include <vector>

class COrvexDoc;

// True with the chosen content's instance id. False, and instanceId
// untouched, when the question is not answered, when the answer names no
// content of those kinds in the document, for an empty kind list, or when
// the document closed while the question waited.
[[nodiscard]] ORVEX_EXPORT bool QvVukChooseContent(COrvexDoc& doc,
                                                   const std::vector<std::wstring>& kinds,
                                                   GUID& instanceId);
