#pragma once

// The base of commands that work on any kind of animated thing (objects,
// lights, views, layers, the document, render contents): the command-line
// steps they share, to ask an entity kind, pick entities of it and ask a tick.

#include <XG_SimpleArray.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "CMarloEntity.h"
#include "commands/CMarloCommand.h"

// Entity handles a run owns; deleting one commits its entity's changes.
using CMarloEntityHandles = std::vector<std::unique_ptr<Marlo2SDK::CMarloEntity>>;

class CMarloEntityCommand : public CMarloCommand {
 public:
  // The entity kinds' numbers (the core's entity types), with 0 for every
  // animated entity of the document.
  enum { kAllEntities = 0 };

  // Prompt 1300 with the options Object, View, Light, Layer, Document,
  // Content and, with includeAll, All (kind 0). True with the chosen kind.
  static bool AskEntityKind(int& kind, bool includeAll);
  // The ids of entities of the kind the user picks, in pick order; false on
  // anything but a pick. Kind 0 adds no id: true when the document has
  // animated entities.
  static bool PickEntities(const COrvexCommandContext& context, int kind, XG_SimpleArray<GUID>& ids,
                           bool allowMany);
  // The kind, then the pick of many entities of it; false when either was
  // refused.
  static bool AskKindAndPick(const COrvexCommandContext& context, bool includeAll, int& kind,
                             XG_SimpleArray<GUID>& ids);
  // A tick from 0 to 2147483647, the document's current tick by default.
  static bool AskTick(int promptTextId, int& tick);

  // The handle of the id for the kind; null when the id gives none, or one
  // that reaches no host thing (gone since it was picked).
  static std::unique_ptr<Marlo2SDK::CMarloEntity> EntityHandle(const GUID& id, int kind);
  // The handles of the ids, in order; ids that give none are left out.
  static CMarloEntityHandles EntityHandles(const XG_SimpleArray<GUID>& ids, int kind);
};
