/*
 * Builds and edits parent links between objects: linking to a parent, adding children, linking a
 * chain pick by pick, copying a chain, and setting what children take over from their parents. The
 * Execute methods pick objects; the link and settings commands then pass them to a RunForEntities
 * that also works without that first pick. Before a link is made between picked objects,
 * HierarchyLinkWouldLoop tests it, and a refused pick leads back to the prompt. Changes made
 * through a CMarloSmartObject are committed when the handle goes, so the inner scopes fix what is
 * stored before the next step runs. Objects are tracked by id and looked up again, because a
 * commit can put a new object in an old one's place.
 */
#include "commands/CMarloHierarchyCmds.h"

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexGet.h>
#include <COrvexObject.h>
#include <COrvexProfileContext.h>
#include <XG_UUID.h>
#include <mfc/AfxModuleState.h>
#include <win32/Text.h>

#include <algorithm>
#include <array>
#include <string>

#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "CZVKSimpleTypeCollection.h"
#include "IMarloDocumentProperties.h"
#include "IMarloIkChains.h"
#include "IMarloObjectProperties.h"
#include "commands/CMarloObjectList.h"
#include "dialogs/CMarloParentChildControlsDlg.h"
#include "shared/MarloCommandHelpers.h"
#include "shared/MarloHostLookups.h"
#include "shared/MarloTextTests.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloDocumentProperties;
using Marlo2SDK::IMarloObjectProperties;

// Texts of MarloSelectParent.
constexpr int kParentObjectsPromptText = 12701;
constexpr int kParentPromptText = 12702;
constexpr int kParentSnapText = 12703;
constexpr int kParentNoText = 12704;
constexpr int kParentYesText = 12705;
constexpr int kParentKeepText = 12706;
constexpr int kOwnAncestorText = 12707;
// Texts of MarloSelectChildren.
constexpr int kChildrenParentPromptText = 5900;
constexpr int kChildrenPromptText = 5901;
constexpr int kChildrenSnapText = 5902;
constexpr int kChildrenNoText = 5903;
constexpr int kChildrenYesText = 5905;
constexpr int kChildrenKeepText = 5906;
// Texts of MarloLinkChain.
constexpr int kChainFirstPromptText = 1601;
constexpr int kChainNextPromptText = 1602;
constexpr int kChainSnapText = 1603;
constexpr int kChainNoText = 1604;
constexpr int kChainYesText = 1605;
// Texts of MarloPlaceProxyPoint and MarloCopyChain.
constexpr int kProxyPointPromptText = 401;
constexpr int kCopyChainPromptText = 14201;
// Texts of MarloAdvancedHierarchySettings.
constexpr int kSettingsFormPromptText = 5500;
constexpr int kObjectFormText = 5501;
constexpr int kDocumentFormText = 5502;
constexpr int kSettingsPromptText = 5503;
constexpr int kOffText = 5505;
constexpr int kDocumentFormNameText = 5512;
constexpr int kOnText = 5513;
constexpr int kVariesText = 5514;

// Profile keys of the link commands; never rename (stored per user).
constexpr wchar_t kKeepHierarchyKey[] = L"keep_hierarchy";
constexpr wchar_t kSnapIntoPlaceKey[] = L"snap_into_place";

// Settings values of the advanced hierarchy settings.
constexpr int kVaries = 2;

CZVKString Text(int id) { return MarloUI().LocalizedString(static_cast<UINT>(id)); }

CWnd* MainWindow() { return CWnd::FromHandle(OrvexApp().MainWnd()); }

// Shared by the parent, children and chain commands, although the text id sits in the range of the
// first. The line end is added here because the text is printed without one of its own.
void PrintOwnAncestor() { OrvexApp().Print((Text(kOwnAncestorText) + L"\n").AsWide()); }

// Linear search, used to keep id lists free of duplicates before they go to AddChildren.
bool Holds(const XG_SimpleArray<GUID>& ids, const GUID& id) {
  for (int i = 0; i < ids.Count(); ++i) {
    if (ids[i] == id) return true;
  }
  return false;
}

// Whether making the parent the parent of any of the ids would close a loop.
bool AnyLinkWouldLoop(const COrvexDoc& doc, const GUID& parentId, const XG_SimpleArray<GUID>& ids) {
  for (int i = 0; i < ids.Count(); ++i) {
    if (HierarchyLinkWouldLoop(doc, parentId, ids[i])) return true;
  }
  return false;
}

}  // namespace

// Tests the link before it is made, so it must run while the present links still stand. Example: C
// is under B and B is under A; making C the parent of A asks whether A is above C, finds it, and
// gives true. Making A the parent of C gives false, since C is not above A.
bool HierarchyLinkWouldLoop(const COrvexDoc& doc, const GUID& parentId, const GUID& childId) {
  if (parentId == childId) return true;
  const COrvexObject* parent = LookupLiveObject(doc, parentId);
  // Without a live parent object there is no line of ancestors to walk, so no loop can be shown. A
  // false result therefore does not prove that the parent exists.
  if (parent == nullptr) return false;
  XG_SimpleArray<GUID> child;
  child.Append(childId);
  // The child is an ancestor of the parent exactly when it is the highest
  // one of the list {child} above the parent.
  return TopmostAncestorInList(doc, parent, child, GUID()) == childId;
}

CMarloObjectSetParentCmd* TheObjectSetParentCmd() { return CMarloObjectSetParentCmd::Live(); }
CMarloObjectSetChildrenCmd* TheObjectSetChildrenCmd() { return CMarloObjectSetChildrenCmd::Live(); }
CMarloParentChildControlsCmd* TheParentChildControlsCmd() {
  return CMarloParentChildControlsCmd::Live();
}

// ---- The link options

CMarloHierarchyLinkCmd::CMarloHierarchyLinkCmd() = default;
CMarloHierarchyLinkCmd::~CMarloHierarchyLinkCmd() = default;

// Reads both link options under the keys SaveProfile writes, so the two methods must keep using
// the same keys.
void CMarloHierarchyLinkCmd::LoadProfile(const wchar_t* section, COrvexProfileContext& profile) {
  // A value the profile lacks keeps the one the command has.
  (void)profile.LoadProfileBool(section, kKeepHierarchyKey, &m_keepHierarchy);
  (void)profile.LoadProfileBool(section, kSnapIntoPlaceKey, &m_snapIntoPlace);
}

void CMarloHierarchyLinkCmd::SaveProfile(const wchar_t* section, COrvexProfileContext& profile) {
  profile.SaveProfileBool(section, kKeepHierarchyKey, m_keepHierarchy);
  profile.SaveProfileBool(section, kSnapIntoPlaceKey, m_snapIntoPlace);
}

// Asks for one object with the two toggles on the prompt. Callers see an option answer when a
// toggle was clicked and must ask again with a new getter: the toggles are bound to locals of this
// method, so a getter passed in here must not be asked a second time after the return.
COrvexGet::result CMarloHierarchyLinkCmd::GetLinkObjects(COrvexGetObject& get,
                                                         const LinkTexts& texts) {
  get.SetCommandPrompt(Text(texts.prompt).AsWide());
  get.AcceptNothing(true);
  // Objects still selected from the command's first pick would otherwise be taken at once as the
  // answer to this prompt.
  get.EnablePreSelect(false);
  bool snap = m_snapIntoPlace;
  bool keep = m_keepHierarchy;
  get.AddCommandOptionToggle(CommandOptionName(texts.snap), CommandOptionValue(texts.no),
                             CommandOptionValue(texts.yes), snap, &snap);
  get.AddCommandOptionToggle(CommandOptionName(texts.keep), CommandOptionValue(texts.no),
                             CommandOptionValue(texts.yes), keep, &keep);
  const COrvexGet::result answer = get.GetObjects(1, 1);
  // Stored whatever the answer was, even on cancel. This is what carries a toggle into the next
  // turn of the caller's loop, where a new getter starts from the members.
  m_snapIntoPlace = snap;
  m_keepHierarchy = keep;
  return answer;
}

// ---- MarloSelectParent

CMarloObjectSetParentCmd::CMarloObjectSetParentCmd() = default;
CMarloObjectSetParentCmd::~CMarloObjectSetParentCmd() = default;

GUID CMarloObjectSetParentCmd::CommandGuid() {
  // {3A6D816C-6373-4142-880B-92201A3932F1}
  return {0x3A6D816C, 0x6373, 0x4142, {0x88, 0x0B, 0x92, 0x20, 0x1A, 0x39, 0x32, 0xF1}};
}

COrvexCommand::result CMarloObjectSetParentCmd::Execute(const COrvexCommandContext& context) {
  COrvexGetObject get;
  get.SetCommandPrompt(Text(kParentObjectsPromptText).AsWide());
  get.EnablePreSelect(true);
  if (get.GetObjects(1, 0) != COrvexGet::object) return cancel;
  COrvexDoc* doc = context.Document();
  if (doc == nullptr) return failure;
  XG_SimpleArray<GUID> ids;
  // The ids are copied out because the run works on ids alone, and asks for the parent with a
  // getter of its own.
  for (int i = 0; i < get.ObjectCount(); ++i) ids.Append(get.Object(i)->ModelObjectId());
  const result linked = RunForEntities(*doc, ids);
  SetRefreshScene(true);
  // Done after a cancelled or failed run too, so the user keeps the first selection whatever
  // became of the parent pick.
  ReselectGotObjects(get);
  return linked;
}

// Loops until the parent prompt gives a final answer. A toggled option or a refused parent asks
// again, Enter takes the objects off their parents, a picked object becomes the new parent, and
// any other answer cancels with no link changed.
COrvexCommand::result CMarloObjectSetParentCmd::RunForEntities(COrvexDoc& doc,
                                                               const XG_SimpleArray<GUID>& ids) {
  for (;;) {
    COrvexGetObject get;
    const COrvexGet::result answer = GetLinkObjects(
        get, {kParentPromptText, kParentSnapText, kParentNoText, kParentYesText, kParentKeepText});
    if (answer == COrvexGet::option) continue;
    if (answer == COrvexGet::nothing) {
      XG_SimpleArray<GUID> roots;
      // With the hierarchy kept, just the topmost objects of the pick lose their parent. Example:
      // A and its child B are picked; A becomes a root and B stays under A. With the option off,
      // both become roots.
      ChildIdsToLink(doc, ids, m_keepHierarchy, roots);
      for (int i = 0; i < roots.Count(); ++i) {
        CMarloSmartObject handle(roots[i]);
        // An object without animation has no parent to lose.
        if (!handle.IsAnimated()) continue;
        if (IMarloObjectProperties* settings = handle.ObjectProperties()) {
          settings->SetParentUuid(GUID());
        }
      }
      return success;
    }
    if (answer != COrvexGet::object) return cancel;
    const GUID parentId = get.Object(0)->ModelObjectId();
    // Tested against the full list, before ChildIdsToLink shortens it, so one object that is the
    // picked parent or stands above it refuses the whole link and nothing is half done.
    if (AnyLinkWouldLoop(doc, parentId, ids)) {
      PrintOwnAncestor();
      continue;
    }
    XG_SimpleArray<GUID> children;
    ChildIdsToLink(doc, ids, m_keepHierarchy, children);
    CMarloSmartObject parent(parentId);
    parent.AddChildren(children, m_snapIntoPlace);
    return success;
  }
}

// Reduces the picked ids to those that need a new parent. With keepHierarchy off, the list is
// passed on as it is, so objects linked to each other end up side by side under the new parent.
// With it on, an object that has an ancestor in the list is represented by the topmost one and
// keeps its present link. The results are appended, so childIds should come in empty.
void CMarloObjectSetParentCmd::ChildIdsToLink(const COrvexDoc& doc,
                                              const XG_SimpleArray<GUID>& ids, bool keepHierarchy,
                                              XG_SimpleArray<GUID>& childIds) {
  if (!keepHierarchy) {
    for (int i = 0; i < ids.Count(); ++i) childIds.Append(ids[i]);
    return;
  }
  for (int i = 0; i < ids.Count(); ++i) {
    const COrvexObject* object = LookupLiveObject(doc, ids[i]);
    if (object == nullptr) continue;
    // The object's own id is the answer when none of its ancestors is in the list. Example: ids
    // {A, B, D} with B under A and D unrelated give A, A and D, which the duplicate test turns
    // into {A, D}.
    const GUID top = TopmostAncestorInList(doc, object, ids, ids[i]);
    if (!Holds(childIds, top)) childIds.Append(top);
  }
}

// ---- MarloSelectChildren

CMarloObjectSetChildrenCmd::CMarloObjectSetChildrenCmd() = default;
CMarloObjectSetChildrenCmd::~CMarloObjectSetChildrenCmd() = default;

GUID CMarloObjectSetChildrenCmd::CommandGuid() {
  // {D088617E-C15C-4BB0-A2A4-6634DCF26E37}
  return {0xD088617E, 0xC15C, 0x4BB0, {0xA2, 0xA4, 0x66, 0x34, 0xDC, 0xF2, 0x6E, 0x37}};
}

// The handle made here lives until the run has returned, so the new links are stored at the end of
// this method, after the run's last step.
COrvexCommand::result CMarloObjectSetChildrenCmd::Execute(const COrvexCommandContext& context) {
  COrvexGetObject get;
  get.SetCommandPrompt(Text(kChildrenParentPromptText).AsWide());
  get.EnablePreSelect(true);
  if (get.GetObjects(1, 1) != COrvexGet::object) return cancel;
  const COrvexObject* picked = get.Object(0);
  COrvexDoc* doc = context.Document();
  if (picked == nullptr || doc == nullptr) return failure;
  CMarloSmartObject parent(picked);
  return RunForEntities(*this, *doc, parent);
}

// Gathers children over several prompts and links them in one call at the end. Until Enter is
// pressed nothing is changed, so a cancel drops what was gathered. The command is passed in
// because the method is static, yet needs its toggles and its refresh flag.
COrvexCommand::result CMarloObjectSetChildrenCmd::RunForEntities(
    CMarloObjectSetChildrenCmd& command, COrvexDoc& doc, CMarloSmartObject& parent) {
  const GUID parentId = parent.EntityId();
  XG_SimpleArray<GUID> taken;
  // One pick at a time, so that a pick closing a loop is refused alone.
  for (;;) {
    COrvexGetObject get;
    get.EnableGroupSelect(true);
    const COrvexGet::result answer =
        command.GetLinkObjects(get, {kChildrenPromptText, kChildrenSnapText, kChildrenNoText,
                                     kChildrenYesText, kChildrenKeepText});
    if (answer == COrvexGet::option) continue;
    if (answer == COrvexGet::nothing) break;
    if (answer != COrvexGet::object) return cancel;
    // Group selection can make one pick return several objects. They are tested together before
    // any is taken, so a single looping object refuses that pick as a whole, while earlier picks
    // stay in the list.
    bool loops = false;
    for (int i = 0; i < get.ObjectCount(); ++i) {
      loops = loops || HierarchyLinkWouldLoop(doc, parentId, get.Object(i)->ModelObjectId());
    }
    if (loops) {
      PrintOwnAncestor();
      continue;
    }
    for (int i = 0; i < get.ObjectCount(); ++i) {
      const COrvexObject* object = get.Object(i);
      const GUID id = object->ModelObjectId();
      // With the hierarchy kept, an object below one already taken resolves to that ancestor and
      // adds nothing. Example: taken is {A} and B under A is picked; the result is A, which is
      // already held, so B stays linked to A. The toggle is read at each pick, so changing it
      // affects later picks and not those already taken.
      const GUID linked =
          command.m_keepHierarchy ? TopmostAncestorInList(doc, object, taken, id) : id;
      if (!Holds(taken, linked)) taken.Append(linked);
    }
  }
  // Enter without any pick counts as a cancel; the parent is left untouched and the selection
  // stays as it was.
  if (taken.Count() == 0) return cancel;
  parent.AddChildren(taken, command.m_snapIntoPlace);
  // The children picked one by one end selected together, as one pick leaves them.
  doc.UnselectAll();
  for (int i = 0; i < taken.Count(); ++i) {
    if (const COrvexObject* child = LookupLiveObject(doc, taken[i])) child->Select(true);
  }
  command.SetRefreshScene(true);
  return success;
}

// ---- MarloLinkChain

CMarloLinkChainCmd::CMarloLinkChainCmd() = default;
CMarloLinkChainCmd::~CMarloLinkChainCmd() = default;

GUID CMarloLinkChainCmd::CommandGuid() {
  // {3983A7DA-456A-4B10-A49E-D8CFFCA195A1}
  return {0x3983A7DA, 0x456A, 0x4B10, {0xA4, 0x9E, 0xD8, 0xCF, 0xFC, 0xA1, 0x95, 0xA1}};
}

// Makes each newly picked object the child of the one before it, offering the pivot command after
// each link. Picking A, B and C gives B under A and C under B. The links are made as the picks
// come in, so ending the command does not undo them, and the normal end of a chain is reported as
// cancel.
COrvexCommand::result CMarloLinkChainCmd::Execute(const COrvexCommandContext& context) {
  COrvexGetObject first;
  first.SetCommandPrompt(Text(kChainFirstPromptText).AsWide());
  first.EnablePreSelect(true);
  if (first.GetObjects(1, 1) != COrvexGet::object) return cancel;
  COrvexDoc* doc = context.Document();
  if (first.Object(0) == nullptr || doc == nullptr) return failure;
  GUID previous = first.Object(0)->ModelObjectId();
  // The pivot command takes the selection: the link alone.
  doc->UnselectAll();
  first.Object(0)->Select(true);
  RunCommandByEnglishName(L"MarloMovePivot", context);
  // Declared outside the loop so that a toggle survives the new getter of the next turn. It is not
  // stored in the profile, unlike the snap option of the parent and children commands.
  bool snap = true;
  for (;;) {
    COrvexGetObject get;
    get.SetCommandPrompt(Text(kChainNextPromptText).AsWide());
    get.EnablePreSelect(false);
    get.AddCommandOptionToggle(CommandOptionName(kChainSnapText), CommandOptionValue(kChainNoText),
                               CommandOptionValue(kChainYesText), snap, &snap);
    const COrvexGet::result answer = get.GetObjects(1, 1);
    if (answer == COrvexGet::option) continue;
    // Cancel or Enter ends the chain; the links made stay.
    if (answer != COrvexGet::object) return cancel;
    const GUID next = get.Object(0)->ModelObjectId();
    if (HierarchyLinkWouldLoop(*doc, previous, next)) {
      PrintOwnAncestor();
      continue;
    }
    {
      // The handle has to go before the pivot command runs, so that the command works on the
      // stored link.
      CMarloSmartObject link(previous);
      XG_SimpleArray<GUID> child;
      child.Append(next);
      link.AddChildren(child, snap);
    }
    RunCommandByEnglishName(L"MarloMovePivot", context);
    // The new child is the parent of the next link, so it has to be still in the document after
    // the pivot command has run.
    if (LookupLiveObject(*doc, next) == nullptr) return failure;
    previous = next;
    // The option applies to one link: turning it off for this child does not carry over to the
    // next.
    snap = true;
    doc->Redraw();
  }
}

// ---- MarloPlaceProxyPoint

GUID CMarloAddProxyPointCmd::CommandGuid() {
  // {8CBBA2EB-6000-4A9E-A14F-C92DE86F6840}
  return {0x8CBBA2EB, 0x6000, 0x4A9E, {0xA1, 0x4F, 0xC9, 0x2D, 0xE8, 0x6F, 0x68, 0x40}};
}

COrvexCommand::result CMarloAddProxyPointCmd::Execute(const COrvexCommandContext& context) {
  COrvexGetPoint get;
  get.SetCommandPrompt(Text(kProxyPointPromptText).AsWide());
  if (get.GetPoint() != COrvexGet::point) return cancel;
  COrvexDoc* doc = context.Document();
  if (doc == nullptr) return failure;
  const COrvexObject* point = doc->AddPointObject(get.Point());
  if (point == nullptr) return failure;
  // MarloSelectChildren accepts a preselected object as its parent and wants exactly one, so
  // anything else selected has to be cleared first.
  doc->UnselectAll();
  point->Select(true);
  // The point is the pre-selected parent; what the children pick ends in is theirs.
  RunCommandByEnglishName(L"MarloSelectChildren", context);
  return success;
}

// ---- MarloAdvancedHierarchySettings

namespace {

// The six settings in the order of the script's toggles.
enum eSetting { Inherit, ActsAroundPivot, Movement, Rotation, Scaling, Looping, kSettingCount };

// Indexed by eSetting, so the order here must follow the enum. Adding a setting also means a case
// in the four value switches below and a line in each of the dialog's two transfers.
constexpr std::array<int, kSettingCount> kSettingTexts = {5510, 5504, 5506, 5507, 5508, 5509};

using Values = std::array<int, kSettingCount>;
using Flags = std::array<bool, kSettingCount>;

// Looping is handled by the default branch, here and in SetObjectValue; a new setting without its
// own case would silently read and write looping.
bool ObjectValue(const IMarloObjectProperties& settings, int setting) {
  switch (setting) {
    case Inherit:
      return settings.InheritedFromParent();
    case ActsAroundPivot:
      return settings.ActsOnChildsPivot();
    case Movement:
      return settings.ControlsMotion();
    case Rotation:
      return settings.ControlsRotation();
    case Scaling:
      return settings.ControlsScaling();
    default:
      return settings.ControlsLooping();
  }
}

void SetObjectValue(IMarloObjectProperties& settings, int setting, bool value) {
  switch (setting) {
    case Inherit:
      settings.SetInheritedFromParent(value);
      break;
    case ActsAroundPivot:
      settings.SetActsOnChildsPivot(value);
      break;
    case Movement:
      settings.SetControlsMotion(value);
      break;
    case Rotation:
      settings.SetControlsRotation(value);
      break;
    case Scaling:
      settings.SetControlsScaling(value);
      break;
    default:
      settings.SetControlsLooping(value);
      break;
  }
}

// The document's value of a setting; inherit from parent has none.
bool DocumentValue(const IMarloDocumentProperties& settings, int setting) {
  switch (setting) {
    case ActsAroundPivot:
      return settings.ActsOnChildsPivot();
    case Movement:
      return settings.ControlsMotion();
    case Rotation:
      return settings.ControlsRotation();
    case Scaling:
      return settings.ControlsScaling();
    case Looping:
      return settings.ControlsLooping();
    default:
      return false;
  }
}

// Inherit falls through to the default and is ignored, which matches DocumentValue giving false
// for it.
void SetDocumentValue(IMarloDocumentProperties& settings, int setting, bool value) {
  switch (setting) {
    case ActsAroundPivot:
      settings.SetActsOnChildsPivot(value);
      break;
    case Movement:
      settings.SetControlsMotion(value);
      break;
    case Rotation:
      settings.SetControlsRotation(value);
      break;
    case Scaling:
      settings.SetControlsScaling(value);
      break;
    case Looping:
      settings.SetControlsLooping(value);
      break;
    default:
      break;
  }
}

// A document value forces the objects': acting around the pivot when on,
// controlling when off.
bool Forced(const IMarloDocumentProperties& settings, int setting) {
  // Example: with the document's movement off, movement is forced and objects show it as off; with
  // it on, each object decides. For acting around the pivot it is the reverse: on forces, off
  // leaves the choice to the object.
  if (setting == Inherit) return false;
  const bool value = DocumentValue(settings, setting);
  return setting == ActsAroundPivot ? value : !value;
}

// The dialog, given the values and enabled flags; false on cancel, else the
// values read back.
bool EditInDialog(Values& values, const Flags& enabled) {
  AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
  CMarloParentChildControlsDlg dialog(MainWindow());
  dialog.SetInheritFromParent(values[Inherit], enabled[Inherit]);
  dialog.SetActsAroundChildPivot(values[ActsAroundPivot], enabled[ActsAroundPivot]);
  dialog.SetControlsMovement(values[Movement], enabled[Movement]);
  dialog.SetControlsRotation(values[Rotation], enabled[Rotation]);
  dialog.SetControlsScaling(values[Scaling], enabled[Scaling]);
  dialog.SetControlsLooping(values[Looping], enabled[Looping]);
  if (dialog.DoModal() != IDOK) return false;
  // Filled by position, so the calls must stand in eSetting order. A cancelled dialog returns
  // before this and leaves the caller's values as they were.
  values = {dialog.InheritFromParent(), dialog.ActsAroundChildPivot(), dialog.ControlsMovement(),
            dialog.ControlsRotation(),  dialog.ControlsScaling(),      dialog.ControlsLooping()};
  return true;
}

// The toggles of the settings from first on; each flips its value (a varying
// one becomes on) and asks again. Enter: success; cancel; failure for an
// option the getter cannot name.
COrvexCommand::result EditInOptions(Values& values, int first) {
  for (;;) {
    COrvexGetOption get;
    get.SetCommandPrompt(Text(kSettingsPromptText).AsWide());
    get.AcceptNothing(true);
    std::array<bool, kSettingCount> bound{};
    std::array<int, kSettingCount> option{};
    for (int s = first; s < kSettingCount; ++s) {
      // A varying value (2) starts as on, which gives the toggle a defined state to flip from; the
      // text shown for that state is then the varying one.
      bound[s] = values[s] != 0;
      option[s] = get.AddCommandOptionToggle(
          CommandOptionName(kSettingTexts[s]), CommandOptionValue(kOffText),
          CommandOptionValue(values[s] == kVaries ? kVariesText : kOnText), bound[s], &bound[s]);
    }
    const COrvexGet::result answer = get.GetOption();
    if (answer == COrvexGet::nothing) return COrvexCommand::success;
    if (answer != COrvexGet::option) return COrvexCommand::cancel;
    int picked = -1;
    for (int s = first; s < kSettingCount; ++s) {
      // The search starts at first because the slots before it hold 0 and were given no option;
      // comparing them could match an index by mistake.
      if (option[s] == get.OptionIndex()) picked = s;
    }
    if (picked < 0) return COrvexCommand::failure;
    // A varying setting needs its own case, as its toggle has just flipped from on to off. Values
    // go 2 to 1, then 1 to 0, then 0 to 1; once changed, a setting cannot return to varying within
    // the same run.
    values[picked] = values[picked] == kVaries ? 1 : (bound[picked] ? 1 : 0);
  }
}

}  // namespace

CMarloParentChildControlsCmd::CMarloParentChildControlsCmd() = default;
CMarloParentChildControlsCmd::~CMarloParentChildControlsCmd() = default;

GUID CMarloParentChildControlsCmd::CommandGuid() {
  // {20D56680-1E7E-44B1-B87B-77066F08E62D}
  return {0x20D56680, 0x1E7E, 0x44B1, {0xB8, 0x7B, 0x77, 0x06, 0x6F, 0x08, 0xE6, 0x2D}};
}

COrvexCommand::result CMarloParentChildControlsCmd::Execute(const COrvexCommandContext& context) {
  COrvexGetOption get;
  get.SetCommandPrompt(Text(kSettingsFormPromptText).AsWide());
  get.AddCommandOption(CommandOptionName(kObjectFormText));
  get.AddCommandOption(CommandOptionName(kDocumentFormText));
  if (get.GetOption() != COrvexGet::option) return cancel;
  const CZVKString documentForm = MarloUI().LocalizedString(kDocumentFormNameText, true);
  // The comparison ignores case, and an answer that does not match the document form's name leads
  // to the object settings.
  const bool wholeDocument =
      orvex::CompareNoCase(get.OptionEnglishName(), documentForm.AsWide()) == 0;
  const result edited =
      wholeDocument ? EditDocumentSettings(context) : EditObjectSettings(*this, context);
  SetRefreshScene(true);
  return edited;
}

COrvexCommand::result CMarloParentChildControlsCmd::EditDocumentSettings(
    const COrvexCommandContext& context) {
  Marlo2SDK::CMarloDocument document;
  IMarloDocumentProperties* settings = document.DocumentProperties();
  if (settings == nullptr) return failure;
  Values values{};
  // Starting at ActsAroundPivot skips Inherit, which relies on Inherit being the first enumerator.
  // The values are 0 or 1 here, since a single document cannot vary.
  for (int s = ActsAroundPivot; s < kSettingCount; ++s) values[s] = DocumentValue(*settings, s);
  if (context.IsInteractive()) {
    Flags enabled{};
    enabled.fill(true);
    // The document has no parent to inherit from.
    values[Inherit] = 0;
    enabled[Inherit] = false;
    if (!EditInDialog(values, enabled)) return cancel;
  } else {
    // Toggles change the local values alone, so a cancel at the prompt leaves the document's
    // settings as they were.
    const result answered = EditInOptions(values, ActsAroundPivot);
    if (answered != success) return answered;
  }
  for (int s = ActsAroundPivot; s < kSettingCount; ++s) {
    SetDocumentValue(*settings, s, IsPositive(values[s]));
  }
  return success;
}

COrvexCommand::result CMarloParentChildControlsCmd::EditObjectSettings(
    CMarloParentChildControlsCmd& command, const COrvexCommandContext& context) {
  COrvexGetObject get;
  get.EnablePreSelect(true);
  if (get.GetObjects(1, 0) != COrvexGet::object) return cancel;
  CMarloObjectList list(get);
  return RunForEntities(command, list, context.IsInteractive());
}

// Works in three passes: gather the values of the animated objects, let the user edit one merged
// value per setting, then write the result to the list. The document's settings take precedence
// over the objects' and are read but not changed. Nothing is written if the edit is cancelled.
COrvexCommand::result CMarloParentChildControlsCmd::RunForEntities(CMarloParentChildControlsCmd&,
                                                                   CMarloObjectList& list,
                                                                   bool interactive) {
  Marlo2SDK::CMarloDocument document;
  const IMarloDocumentProperties* documentSettings = document.DocumentProperties();
  if (documentSettings == nullptr) return failure;
  std::array<CZVKSimpleTypeCollection<int>, kSettingCount> gathered;
  for (int i = 0; i < list.Count(); ++i) {
    CMarloSmartObject* handle = list.SmartObject(i);
    if (handle == nullptr || !handle->IsAnimated()) continue;
    const IMarloObjectProperties* settings = handle->ObjectProperties();
    if (settings == nullptr) continue;
    for (int s = 0; s < kSettingCount; ++s) gathered[s].Add(ObjectValue(*settings, s) ? 1 : 0);
  }
  Values shown{};
  Flags forced{};
  {
    // The defaults, for a list without animated objects.
    CMarloSmartObject defaults{GUID()};
    const IMarloObjectProperties* defaultSettings = defaults.ObjectProperties();
    for (int s = 0; s < kSettingCount; ++s) {
      forced[s] = Forced(*documentSettings, s);
      int first = 0;
      // The order of the cases matters: a forced value hides what the objects hold, then the
      // objects' common value counts, and the defaults serve when nothing was gathered. Example:
      // movement on in one object and off in another gathers 1 and 0 and shows 2, varying; on in
      // both shows 1.
      if (forced[s]) {
        shown[s] = DocumentValue(*documentSettings, s) ? 1 : 0;
      } else if (gathered[s].First(first)) {
        shown[s] = gathered[s].AllSame() ? first : kVaries;
      } else {
        shown[s] = defaultSettings != nullptr && ObjectValue(*defaultSettings, s) ? 1 : 0;
      }
    }
  }
  Values values = shown;
  if (interactive) {
    Flags enabled{};
    // Forced settings are shown but locked in the dialog. The command-line form lists them as
    // well, and there the write pass below ignores a change to them.
    for (int s = 0; s < kSettingCount; ++s) enabled[s] = !forced[s];
    if (!EditInDialog(values, enabled)) return cancel;
  } else {
    const result answered = EditInOptions(values, Inherit);
    if (answered != success) return answered;
  }
  for (int i = 0; i < list.Count(); ++i) {
    CMarloSmartObject* handle = list.SmartObject(i);
    IMarloObjectProperties* settings = handle != nullptr ? handle->ObjectProperties() : nullptr;
    if (settings == nullptr) continue;
    for (int s = 0; s < kSettingCount; ++s) {
      // Keeping means writing back the object's own value, so a setting left at varying does not
      // level the differences between objects. Example: objects with 1 and 0 stay 1 and 0 when the
      // value is still 2, and both become 1 when the user turned it on.
      const bool keep = forced[s] || values[s] == kVaries;
      SetObjectValue(*settings, s, keep ? ObjectValue(*settings, s) : IsPositive(values[s]));
    }
  }
  return success;
}

// ---- MarloCopyChain

CMarloCopyChainCmd::CMarloCopyChainCmd() = default;
CMarloCopyChainCmd::~CMarloCopyChainCmd() = default;

GUID CMarloCopyChainCmd::CommandGuid() {
  // {D0F2ED91-3923-4A4D-864C-750212BDD071}
  return {0xD0F2ED91, 0x3923, 0x4A4D, {0x86, 0x4C, 0x75, 0x02, 0x12, 0xBD, 0xD0, 0x71}};
}

bool CMarloCopyChainCmd::AddCopy(COrvexDoc& doc, COrvexObject* copy) { return doc.AddObject(copy); }

// Copies the picked object as a new root, then the animated objects below it, with the same links
// between the copies. The copies are selected for the host's move command. A failure while copying
// goes through removeCopies, so the document is not left with part of a chain.
COrvexCommand::result CMarloCopyChainCmd::Execute(const COrvexCommandContext& context) {
  COrvexGetObject get;
  get.SetCommandPrompt(Text(kCopyChainPromptText).AsWide());
  get.EnablePreSelect(true);
  if (get.GetObjects(1, 1) != COrvexGet::object) return cancel;
  const COrvexObject* source = get.Object(0);
  COrvexDoc* doc = context.Document();
  if (source == nullptr || doc == nullptr) return failure;
  const GUID sourceId = source->ModelObjectId();
  {
    CMarloSmartObject handle(source);
    // An object without animation has no chain to copy; the command ends as done, with nothing
    // added.
    if (!handle.IsAnimated()) return success;
  }
  Marlo2SDK::CMarloDocument document;
  const IMarloDocumentProperties* documentSettings = document.DocumentProperties();
  const double tick = documentSettings != nullptr ? documentSettings->CurrentTickAsDouble() : 0.0;

  std::vector<const COrvexObject*> copies;
  auto removeCopies = [&]() {
    // Every copy is the document's: deleting it is its one release. A commit
    // may have put a new object in a copy's place: found again by id.
    for (const COrvexObject* copy : copies) {
      if (const COrvexObject* live = LookupLiveObject(*doc, copy->ModelObjectId()))
        doc->DeleteObject(live, true, true);
    }
    return failure;
  };
  COrvexObject* copy = source->Duplicate();
  if (copy == nullptr) return failure;
  // The document owns the copy from here, and destroyed it when it refused it.
  if (!AddCopy(*doc, copy)) return failure;
  // Recorded as soon as the document has accepted the copy, so that each later failure finds it in
  // the list and removes it.
  copies.push_back(copy);
  const GUID copyId = copy->ModelObjectId();
  XG_Xform xform = XG_Xform::IdentityTransformation;
  {
    // Committed before the copy is evaluated: as a root.
    CMarloSmartObject handle(copyId);
    IMarloObjectProperties* settings = handle.ObjectProperties();
    if (settings == nullptr) return removeCopies();
    settings->SetParentUuid(GUID());
  }
  {
    CMarloSmartObject handle(copyId);
    IMarloObjectProperties* settings = handle.ObjectProperties();
    if (settings == nullptr) return removeCopies();
    // Left as the identity when the copy cannot be evaluated.
    (void)handle.TransformAtTick(tick, xform, false);
    // The same xform is passed on to CopyChildren and put in front of each descendant's own
    // transformation, so the copied chain keeps its arrangement.
    settings->SetAnimationXform(xform * settings->AnimationXform());
  }
  XG_SimpleArray<GUID> animated;
  // The list is taken once, before any child is copied, so the walk cannot come across the child
  // copies it adds. The root copy may be in it, but has no parent by now and so is not taken for a
  // child of the source.
  document.AnimatedEntities(Marlo2SDK::CMarloEntity::Object, animated);
  if (!CopyChildren(*doc, sourceId, copyId, xform, animated, copies)) return removeCopies();

  doc->UnselectAll();
  for (const COrvexObject* made : copies) {
    if (const COrvexObject* live = LookupLiveObject(*doc, made->ModelObjectId())) live->Select(true);
  }
  doc->Redraw();
  // The move command acts on the selection, which is why the copies had to be selected just
  // before.
  OrvexApp().RunScript(L"_Move", 0);
  if (Marlo2SDK::IMarloIkChains* chains = document.IkChains()) chains->EVF(L"SetDirty", nullptr);
  return success;
}

bool CMarloCopyChainCmd::CopyChildren(COrvexDoc& doc, const GUID& sourceId, const GUID& copyId,
                                      const XG_Xform& xform,
                                      const XG_SimpleArray<GUID>& animatedIds,
                                      std::vector<const COrvexObject*>& copies) {
  // Starts a fresh record of visited sources for the walk; the overload below shares it across the
  // whole recursion.
  std::vector<GUID> visited;
  return CopyChildren(doc, sourceId, copyId, xform, animatedIds, copies, visited);
}

bool CMarloCopyChainCmd::CopyChildren(COrvexDoc& doc, const GUID& sourceId, const GUID& copyId,
                                      const XG_Xform& xform,
                                      const XG_SimpleArray<GUID>& animatedIds,
                                      std::vector<const COrvexObject*>& copies,
                                      std::vector<GUID>& visited) {
  // Copies the children of one source depth first. Example: C under B under A, called for A and
  // its copy A2: B is copied to B2 under A2, then the call for B copies C to C2 under B2. The
  // source is recorded before its children are looked at, so a link leading back to it is skipped
  // instead of recursing without end.
  visited.push_back(sourceId);
  for (int i = 0; i < animatedIds.Count(); ++i) {
    const GUID childId = animatedIds[i];
    // A loop stored in a model leads back to a source already copied.
    if (std::find(visited.begin(), visited.end(), childId) != visited.end()) continue;
    const COrvexObject* child = LookupLiveObject(doc, childId);
    if (child == nullptr) continue;
    {
      CMarloSmartObject handle(child);
      const IMarloObjectProperties* settings = handle.ObjectProperties();
      if (settings == nullptr || settings->ParentUuid() != sourceId) continue;
    }
    COrvexObject* copy = child->Duplicate();
    // A refused copy is not added to the list, because the document has already destroyed it.
    // False travels up through all levels to Execute, which removes the copies made so far.
    if (copy == nullptr || !AddCopy(doc, copy)) return false;
    copies.push_back(copy);
    const GUID childCopyId = copy->ModelObjectId();
    {
      CMarloSmartObject handle(childCopyId);
      // The parent is set to the copy and not the source, or the new child would hang on the
      // original chain. The scope stores link and transformation before the next level is copied.
      IMarloObjectProperties* settings = handle.ObjectProperties();
      if (settings == nullptr) return false;
      settings->SetParentUuid(copyId);
      settings->SetAnimationXform(xform * settings->AnimationXform());
    }
    if (!CopyChildren(doc, childId, childCopyId, xform, animatedIds, copies, visited)) return false;
  }
  return true;
}
