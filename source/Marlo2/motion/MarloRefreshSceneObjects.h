#pragma once

// Posing the animated objects that live inside block definitions: a scene
// refresh reaches them through the definitions the entity cache tracks, not
// through the document's object list.

#include <XG_SimpleArray.h>
#include <windows.h>

class COrvexDoc;

// Poses, at the tick, the animated members with enabled object settings of
// each block definition of the list that the document has: a member whose
// pose differs from where its animation put it is moved there, and a
// definition with a moved member gets its members anew. Missing definitions,
// members that cannot be evaluated and members whose animation transform
// cannot be undone are left as they are.
void RefreshSceneObjects(COrvexDoc& doc, const XG_SimpleArray<GUID>& blockDefinitionIds,
                         double tick);
