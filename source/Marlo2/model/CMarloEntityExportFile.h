#pragma once

// The animation of one entity in a file of its own, to be read into another
// entity of the same kind, also in another model. The file is the entity's
// user-data tree as XML text in UTF-16LE with its mark, its top element
// ("marlo_document_data" for the document, "marlo_data" for the other kinds)
// ending with
//
//   <marlo_export>
//     <entity_type>   the entity's type string ("Object", "Layer", ...)
//     <current_animation>   the set the entity showed
//     <animations>    <animation animation_id=.. animation_name=..> per set
//                     of the document, in its order
//   </marlo_export>
//
// Reading installs the data the exported entity had for the set it showed as
// the data of the target's shown set. An entity of another kind takes the
// file's whole tree with only that set in it, so it keeps no data of other
// sets; the document keeps its other sets, and its shown set keeps its id
// and name.
//
// The file is outside input: whatever is wrong with it (unreadable, not
// Unicode text, malformed or truncated XML, wrong structure, another kind)
// answers false and leaves the target as it was. No message is shown.

#include <windows.h>

#include "CMarloEntity.h"

class CZVK_XMLNode;
class CZVK_XMLRootNode;

class CMarloEntityExportFile {
 public:
  // The entity stays the caller's and must outlive this object.
  explicit CMarloEntityExportFile(Marlo2SDK::CMarloEntity& entity) : m_entity(entity) {}

  // Writes a temporary file beside the target, checking every write, and
  // renames it over the target; on any failure the target is as it was (an
  // existing file keeps its content) and the answer is false. False, and no
  // file, for an entity without user data (never animated). The entity's own
  // data are not touched.
  bool Write(const wchar_t* path) const;
  // See above. A missing file answers false.
  bool Read(const wchar_t* path);

  // The top element's tag for an entity kind.
  static const wchar_t* RootTag(int kind);
  // The root of the entity's user data (entity, content or document data);
  // null when its wrapper holds none.
  const CZVK_XMLNode* EntityXml() const;
  // The top element of a loaded root: the tag of the kind under "xml", with
  // a "marlo_export" whose "entity_type" is the type string, ignoring case.
  // Null otherwise.
  static const CZVK_XMLNode* IsExportOf(const CZVK_XMLNode& root, int kind,
                                        const CZVKString& typeString);
  // The id in the top element's "marlo_export" > "current_animation"; nil
  // when it is missing or no id.
  static GUID CurrentAnimation(const CZVK_XMLNode& top);
  // The first "animation" of the top element's own "animations" (not the
  // list in "marlo_export") with the id; null when none.
  static const CZVK_XMLNode* AnimationNode(const CZVK_XMLNode& top, const GUID& id);
  // Deletes the top element's "marlo_export" and every child of its
  // "animations"; false when it has no "animations".
  static bool StripExport(CZVK_XMLNode& top);

 private:
  // Puts the checked data into the target: the whole tree for an entity or
  // a content, the shown set's content for the document. False (nothing
  // changed) when the target cannot take it.
  bool SetEntityXml(const CZVK_XMLRootNode& root, const CZVK_XMLNode& animation);

  Marlo2SDK::CMarloEntity& m_entity;
};
