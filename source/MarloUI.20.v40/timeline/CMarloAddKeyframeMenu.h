#pragma once

// The "add keyframe" pop-up of the timeline's options menu. For the selected
// objects, the selected lights, every view, the document, every layer and
// every render content it offers two items: an empty keyframe at the clicked
// tick, or a keyframe holding the current values of every animatable property
// and constraint. What is keyed is fixed when the menu is built, so the
// selection at the right click decides, not the one when the item is chosen.
//
// The timeline window makes one each time it builds its options menu and
// deletes it once the chosen item is handled.

#include <XG_SimpleArray.h>
#include <afx.h>
#include <windows.h>

#include "shared/CMarloIntPtrMap.h"

class CMenu;
class CWnd;

// What one item of the pop-up keys.
struct CMarloAddKeyframeTarget {
  enum KeyframeKind : int {
    kEmptyKeyframe = 0,
    kCurrentValues = 1,
  };

  int keyframeKind = kEmptyKeyframe;
  XG_SimpleArray<GUID> entityIds;
  // A CMarloEntity::eEntityType.
  int entityKind = 0;
};

class CMarloAddKeyframeMenu {
 public:
  CMarloAddKeyframeMenu() = default;
  ~CMarloAddKeyframeMenu();
  CMarloAddKeyframeMenu(const CMarloAddKeyframeMenu&) = delete;
  CMarloAddKeyframeMenu& operator=(const CMarloAddKeyframeMenu&) = delete;

  // Forgets what an earlier build made, then builds the pop-up for the entity
  // kinds 1, 7, 2, 3, 6, 4, 8 with item ids counting up from firstId, and
  // appends it to the parent (text 10800). False, appending nothing, when it
  // would stay empty (no active document).
  bool AppendTo(CMenu* parent, int firstId);
  // The items of one entity kind, appended to the parent; nextId counts on.
  // Nothing without an active document.
  void Build(CMenu* parent, int& nextId, int entityKind);
  // A pop-up with the empty-keyframe item (nextId) and the current-values item
  // (nextId + 1) for the ids; nextId advances by 2. The menu owns the pop-up.
  CMenu* AddTargetMenu(int& nextId, int entityKind, const XG_SimpleArray<GUID>& ids);
  // Keys the target of the chosen item at the tick. A negative tick is asked
  // for (0 to largestTick, starting from the document's current tick). False
  // when the id is none of the menu's or the question was cancelled or left
  // without a value. Entities that no longer exist are skipped.
  bool Apply(int chosenId, int tick, int largestTick);
  // Frees every target and every pop-up.
  void Reset();

  // The target of an item id; null for an id the menu did not give out.
  const CMarloAddKeyframeTarget* Target(int id) const;
  int TargetCount() const { return static_cast<int>(m_targets.Count()); }
  // The pop-ups the menu made and still owns.
  int SubMenuCount() const { return m_subMenus.Count(); }

 private:
  // A new, empty pop-up; the caller adopts it (AdoptSubMenu) or deletes it.
  static CMenu* NewPopup();
  void AdoptSubMenu(CMenu* menu);

  // Item id -> owned CMarloAddKeyframeTarget.
  CMarloIntPtrMap m_targets;
  // Every pop-up made for the menu, owned.
  XG_SimpleArray<CMenu*> m_subMenus;
};
