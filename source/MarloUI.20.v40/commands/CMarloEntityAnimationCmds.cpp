/*
 * Applies one change to each entity of a pick: in or out of animation, or removal of its animation
 * data. Both commands first gather a kind and ids, then open a handle for one entity at a time and
 * drop it before the next. Ids without a valid entity are passed over in these loops. The scene is
 * posed later by Run, once the handles are gone.
 */
#include "commands/CMarloEntityAnimationCmds.h"

#include <COrvexGet.h>

#include <memory>

#include "CMarloEntity.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::CMarloEntity;

constexpr int kToggleName = 13701;
constexpr int kToggleOn = 13702;
constexpr int kToggleOff = 13703;
constexpr int kPrompt = 13704;
constexpr int kMixed = 13705;

// The kind and a pick of at least one entity; false otherwise.
bool PickMany(const COrvexCommandContext& context, int& kind, XG_SimpleArray<GUID>& ids) {
  // The false leaves out the choice of all entities, which succeeds without filling ids. The count
  // is still checked, because a pick can succeed and add no id.
  return CMarloEntityCommand::AskKindAndPick(context, false, kind, ids) && ids.Count() > 0;
}

}  // namespace

// ---- CMarloAnimateEntityCmd

GUID CMarloAnimateEntityCmd::CommandGuid() {
  // {F2E2BF69-B30B-4908-9A2E-D741964DB41B}
  return {0xF2E2BF69, 0xB30B, 0x4908, {0x9A, 0x2E, 0xD7, 0x41, 0x96, 0x4D, 0xB4, 0x1B}};
}

COrvexCommand::result CMarloAnimateEntityCmd::Execute(const COrvexCommandContext& context) {
  int kind = 0;
  XG_SimpleArray<GUID> ids;
  if (!PickMany(context, kind, ids)) return cancel;

  bool animate = false;
  {
    // The handle ends with this block, so none is held while the prompt waits.
    const std::unique_ptr<CMarloEntity> first = EntityHandle(ids[0], kind);
    if (first == nullptr) return failure;
    animate = first->IsAnimated();
  }
  bool mixed = false;
  // Stops at the first entity that differs: with states on, on, off it ends after index 2 with
  // mixed true.
  for (int i = 1; i < ids.Count() && !mixed; ++i) {
    const std::unique_ptr<CMarloEntity> entity = EntityHandle(ids[i], kind);
    if (entity != nullptr && entity->IsAnimated() != animate) mixed = true;
  }

  // The host's option getter shows no default text of its own: a mixed pick
  // is told in the prompt, as "<Mixed>".
  CZVKString prompt = MarloUI().LocalizedString(kPrompt);
  if (mixed) prompt += CZVKString(L" <") + MarloUI().LocalizedString(kMixed) + L">";
  COrvexGetOption get;
  get.SetCommandPrompt(prompt.AsWide());
  get.AcceptNothing(true);
  bool toggled = animate;
  get.AddCommandOptionToggle(CommandOptionName(kToggleName), CommandOptionValue(kToggleOff),
                             CommandOptionValue(kToggleOn), animate, &toggled);
  const COrvexGet::result answer = get.GetOption();
  // One answer ends the question, with no second round. Enter levels a mixed pick to the first
  // entity's state: with the first animated and the second not, both end up animated, while using
  // the toggle takes both out.
  if (answer == COrvexGet::option || answer == COrvexGet::nothing) {
    animate = answer == COrvexGet::option ? toggled : animate;
    for (int i = 0; i < ids.Count(); ++i) {
      const std::unique_ptr<CMarloEntity> entity = EntityHandle(ids[i], kind);
      if (entity == nullptr) continue;
      // The false limits the removal to the active animation set; the command below passes true to
      // clear every set.
      if (animate)
        entity->Animate();
      else
        entity->DestroyAnimation(false);
    }
  }
  SetRefreshScene(true);
  return success;
}

// ---- CMarloEntityDestroyDataCmd

GUID CMarloEntityDestroyDataCmd::CommandGuid() {
  // {43D55936-A472-42AD-BA24-131A27B2883B}
  return {0x43D55936, 0xA472, 0x42AD, {0xBA, 0x24, 0x13, 0x1A, 0x27, 0xB2, 0x88, 0x3B}};
}

COrvexCommand::result CMarloEntityDestroyDataCmd::Execute(const COrvexCommandContext& context) {
  int kind = 0;
  XG_SimpleArray<GUID> ids;
  if (!PickMany(context, kind, ids)) return cancel;
  for (int i = 0; i < ids.Count(); ++i) {
    const std::unique_ptr<CMarloEntity> entity = EntityHandle(ids[i], kind);
    if (entity != nullptr) entity->DestroyAnimation(true);
  }
  SetRefreshScene(true);
  return success;
}
