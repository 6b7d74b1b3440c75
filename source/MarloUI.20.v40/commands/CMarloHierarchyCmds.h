#pragma once

// The hierarchy commands: link objects to a parent (MarloSelectParent) or
// children to an object (MarloSelectChildren), link a chain of objects one
// under the other (MarloLinkChain), link children to a new point object
// (MarloPlaceProxyPoint), edit how parents drive their children
// (MarloAdvancedHierarchySettings) and copy an object with the hierarchy
// below it (MarloCopyChain).
//
// A child stores its parent's id in its object properties (nil for a root);
// the core's CMarloSolidEntity::AddChildren makes the links. With snap into
// place off a child keeps where it stands at the current tick; with it on
// the child takes its place under the parent.
//
// No link may make an object its own ancestor: a pick that would (a child
// that is the parent or one of its ancestors, a parent that is one of the
// objects or below one) prints UI text 12707 and the getter asks again.
//
// Results are the host's: 0 done, 1 cancelled, 3 failed. No command opens an
// undo record of its own: the entity handles commit as they are released.
// The entry points that the animation manager calls (RunForEntities through
// TheObjectSetParentCmd, TheObjectSetChildrenCmd, TheParentChildControlsCmd)
// get no refresh from the run wrapper: their caller refreshes the scene.

#include <XG_SimpleArray.h>
#include <XG_Xform.h>
#include <windows.h>

#include <vector>

#include "commands/CMarloCommand.h"
#include "commands/CMarloLiveCommand.h"

class CMarloObjectList;
class COrvexDoc;
class COrvexObject;
class COrvexProfileContext;
namespace Marlo2SDK {
class CMarloSmartObject;
}

// Whether linking the child under the parent would make an object its own
// ancestor: the child is the parent, or the parent's chain of parents (as
// the objects' settings store it) passes the child. A chain that already
// loops ends at the first object passed twice.
bool HierarchyLinkWouldLoop(const COrvexDoc& doc, const GUID& parentId, const GUID& childId);

// The two options of MarloSelectParent and MarloSelectChildren: snap into
// place and keep hierarchy, both on when the command object is built, kept
// in the command's profile as "snap_into_place" and "keep_hierarchy".
class CMarloHierarchyLinkCmd : public CMarloCommand {
 public:
  CMarloHierarchyLinkCmd();
  ~CMarloHierarchyLinkCmd() override;

  void LoadProfile(const wchar_t* section, COrvexProfileContext& profile) override;
  void SaveProfile(const wchar_t* section, COrvexProfileContext& profile) override;

  bool SnapIntoPlace() const { return m_snapIntoPlace; }
  bool KeepHierarchy() const { return m_keepHierarchy; }
  void SetSnapIntoPlace(bool snap) { m_snapIntoPlace = snap; }
  void SetKeepHierarchy(bool keep) { m_keepHierarchy = keep; }

 protected:
  // The texts of a link pick: its prompt and its two toggles.
  struct LinkTexts {
    int prompt;
    int snap;
    int no;
    int yes;
    int keep;
  };
  // One pick of one or more objects with the snap and keep-hierarchy toggles
  // (Enter allowed, no pre-selection); the toggles' values become the
  // command's, also when an option or cancel ends the pick.
  COrvexGet::result GetLinkObjects(COrvexGetObject& get, const LinkTexts& texts);

  bool m_snapIntoPlace = true;
  bool m_keepHierarchy = true;
};

// MarloSelectParent: objects (pre-selection allowed), then their parent.
class CMarloObjectSetParentCmd : public CMarloHierarchyLinkCmd,
                                 public CMarloLiveCommand<CMarloObjectSetParentCmd> {
 public:
  CMarloObjectSetParentCmd();
  ~CMarloObjectSetParentCmd() override;
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloSelectParent"; }
  int LocalNameStringId() override { return 12700; }
  CZVKString HelpTopic() override { return L"object_properties.htm#MarloSelectParent_command"; }
  // Picks the objects, runs RunForEntities, asks for a refresh and selects
  // the picked objects again.
  result Execute(const COrvexCommandContext& context) override;

  // Asks for the parent of the objects (options snap into place and keep
  // hierarchy). A picked object becomes the parent of ChildIdsToLink's ids;
  // Enter makes those objects roots. 0, or 1 on cancel.
  result RunForEntities(COrvexDoc& doc, const XG_SimpleArray<GUID>& ids);

  // The ids to link. With keepHierarchy each id becomes its highest ancestor
  // among the ids (itself when none is), each is taken once and ids whose
  // object is gone are dropped; without it the ids are taken as they are.
  static void ChildIdsToLink(const COrvexDoc& doc, const XG_SimpleArray<GUID>& ids,
                             bool keepHierarchy, XG_SimpleArray<GUID>& childIds);
};

// MarloSelectChildren: the parent (pre-selection allowed), then its children.
class CMarloObjectSetChildrenCmd : public CMarloHierarchyLinkCmd,
                                   public CMarloLiveCommand<CMarloObjectSetChildrenCmd> {
 public:
  CMarloObjectSetChildrenCmd();
  ~CMarloObjectSetChildrenCmd() override;
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloSelectChildren"; }
  int LocalNameStringId() override { return 5904; }
  CZVKString HelpTopic() override { return L"animation_manager.htm#MarloSelectChildren_command"; }
  // Picks exactly one parent; 3 when the pick has no host object.
  result Execute(const COrvexCommandContext& context) override;

  // Asks for the children (group selection on, options snap into place and
  // keep hierarchy), in pick order; with keep hierarchy a pick is replaced
  // by its highest ancestor among the ids taken so far, and each id is taken
  // once. The parent's AddChildren links them and the command's refresh
  // flag is set. 0, or 1 on cancel or Enter without children.
  static result RunForEntities(CMarloObjectSetChildrenCmd& command, COrvexDoc& doc,
                               Marlo2SDK::CMarloSmartObject& parent);
};

// MarloLinkChain: each picked object becomes the child of the one before;
// MarloMovePivot runs after every pick so each link's pivot can be placed.
// Cancel or Enter ends the chain with 1, keeping the links made.
class CMarloLinkChainCmd : public CMarloCommand {
 public:
  CMarloLinkChainCmd();
  ~CMarloLinkChainCmd() override;
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloLinkChain"; }
  int LocalNameStringId() override { return 1600; }
  CZVKString HelpTopic() override { return L"inversekinematics.htm#MarloLinkChaincommand"; }
  result Execute(const COrvexCommandContext& context) override;
};

// MarloPlaceProxyPoint: a point object at the picked point, selected alone,
// then MarloSelectChildren with it as the parent. 0 whatever that returns; 1
// without a point; 3 when the point object cannot be added.
class CMarloAddProxyPointCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloPlaceProxyPoint"; }
  int LocalNameStringId() override { return 400; }
  CZVKString HelpTopic() override {
    return L"document_properties.htm#MarloPlaceProxyPoint_command";
  }
  result Execute(const COrvexCommandContext& context) override;
};

// MarloAdvancedHierarchySettings: the document-wide settings (option 5502)
// or those of picked objects (option 5501). Settings are 0 off, 1 on, 2
// varies. The document forces a per-object setting: acts around the child's
// pivot while the document's is on, each controls setting while the
// document's is off; a forced setting shows the document's value, disabled,
// and is never written to objects.
class CMarloParentChildControlsCmd : public CMarloCommand,
                                     public CMarloLiveCommand<CMarloParentChildControlsCmd> {
 public:
  CMarloParentChildControlsCmd();
  ~CMarloParentChildControlsCmd() override;
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloAdvancedHierarchySettings"; }
  int LocalNameStringId() override { return 5511; }
  CZVKString HelpTopic() override { return L""; }
  result Execute(const COrvexCommandContext& context) override;

  // The document's five settings: the dialog (never offering inherit from
  // parent) when interactive, else toggles 5504 to 5509. 0 written, 1 cancel.
  static result EditDocumentSettings(const COrvexCommandContext& context);
  // Picks objects (pre-selection allowed) and runs RunForEntities.
  static result EditObjectSettings(CMarloParentChildControlsCmd& command,
                                   const COrvexCommandContext& context);
  // Shows the six settings of the list's animated objects (the dialog when
  // interactive, else toggles) and writes them to every object of the list:
  // a setting left varying or forced keeps each object's own value. 0
  // written, 1 cancel, 3 an option the host cannot report.
  static result RunForEntities(CMarloParentChildControlsCmd& command, CMarloObjectList& list,
                               bool interactive);
};

// MarloCopyChain: copies an animated object and every animated object below
// it, posed as at the current tick; the copies are linked as the sources are,
// selected, and handed to the host's move command. A failed copy or insertion
// removes every copy made (3).
class CMarloCopyChainCmd : public CMarloScriptCommand {
 public:
  CMarloCopyChainCmd();
  ~CMarloCopyChainCmd() override;
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloCopyChain"; }
  int LocalNameStringId() override { return 14200; }
  CZVKString HelpTopic() override { return L""; }
  result Execute(const COrvexCommandContext& context) override;

  // Copies the children of sourceId (animated objects among animatedIds whose
  // parent id is sourceId) under copyId, each animation transform taken as
  // xform times its own, and recurses; every copy added to the document is
  // appended to copies. Each source is visited once, so a loop stored in a
  // model ends. False at the first copy that fails.
  bool CopyChildren(COrvexDoc& doc, const GUID& sourceId, const GUID& copyId,
                    const XG_Xform& xform, const XG_SimpleArray<GUID>& animatedIds,
                    std::vector<const COrvexObject*>& copies);

 protected:
  // Adds a copy to the document, which owns it from here, also when it
  // fails. The document's AddObject.
  virtual bool AddCopy(COrvexDoc& doc, COrvexObject* copy);

 private:
  bool CopyChildren(COrvexDoc& doc, const GUID& sourceId, const GUID& copyId,
                    const XG_Xform& xform, const XG_SimpleArray<GUID>& animatedIds,
                    std::vector<const COrvexObject*>& copies, std::vector<GUID>& visited);
};

// The live command objects; null while none exists.
CMarloObjectSetParentCmd* TheObjectSetParentCmd();
CMarloObjectSetChildrenCmd* TheObjectSetChildrenCmd();
CMarloParentChildControlsCmd* TheParentChildControlsCmd();
