// The hierarchy commands with scripted answers, checked against the links
// the objects store: parent and children picks, Enter for roots, keep
// hierarchy, the refusal of links that would make an object its own
// ancestor, chains, the proxy point, snap into place, the advanced hierarchy
// settings (document-wide and per object, dialog and toggles) and copies of
// chains.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexObjectIterator.h>
#include <COrvexProfileContext.h>
#include <ScopedTempFolder.h>
#include <XG_UUID.h>
#include <win32/UserInput.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "CQvVukVariant.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectProperties.h"
#include "UiCommandFixture.h"
#include "commands/CMarloHierarchyCmds.h"
#include "commands/CMarloObjectList.h"
#include "commands/CMarloPivotCmds.h"
#include "dialogs/CMarloParentChildControlsDlg.h"

namespace {

using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloDocumentProperties;
using Marlo2SDK::IMarloObjectProperties;
using marloui_testing::CommandIdentity;
namespace Ids = Marlo2SDK::MarloPropertyIds;
using Dlg = CMarloParentChildControlsDlg;

// Places compare to a hair: they come out of transform products.
constexpr double kPlace = 1e-9;

std::wstring Text(int id) { return MarloUI().LocalizedString(static_cast<UINT>(id)).AsWide(); }

// Gives each case four boxes, the commands as members, and helpers that set up and read links
// through the SDK. A case normally links or keys some boxes, calls RunScripted with the answers
// and then compares Links or the places of the boxes.
class HierarchyCommands : public marloui_testing::UiCommandTest {
 protected:
  HierarchyCommands() {
    // The order fixes the places: A begins at x = 0, B at 4, C at 8 and D at 12, so no two boxes
    // touch.
    for (const wchar_t* name : {L"A", L"B", L"C", L"D"}) Box(name);
    // The document's settings as a new model has them: an earlier case's
    // document-wide edits can outlive its host.
    Marlo2SDK::CMarloDocument document;
    // The handle is a named local so that it lives as long as this reference to its properties is
    // used.
    IMarloDocumentProperties& d = *document.DocumentProperties();
    // The dialog cases count on these values: movement, rotation, scaling and looping on, acting
    // around the pivot off.
    d.SetActsOnChildsPivot(false);
    d.SetControlsMotion(true);
    d.SetControlsRotation(true);
    d.SetControlsScaling(true);
    d.SetControlsLooping(true);
  }
  // The queue of answers belongs to the process, not to the fixture. What a failed case leaves in
  // it would otherwise answer the prompts of the next.
  ~HierarchyCommands() override { orvex::ResetUserInput(); }

  // A box of 1 x 1 x 1, each next one 4 further along x.
  GUID Box(const wchar_t* name) {
    // The counter moves on with each box, so a case that adds a fifth box gets x = 16.
    const double x = 4.0 * static_cast<double>(m_made++);
    return host.AddBox(XG_3dPoint(x, 0, 0), XG_3dPoint(x + 1, 1, 1), name)->ModelObjectId();
  }

  // Answers the first object with the name. Copies carry the names of their sources, so after a
  // chain was copied a name no longer tells the two apart, and the copies have to be looked up by
  // id.
  const COrvexObject* Object(const std::wstring& name) const {
    COrvexObjectIterator it(host.Doc());
    for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
      if (object->Attributes().Name() == name.c_str()) return object;
    }
    return nullptr;
  }
  // Expects instead of asserting, since ASSERT works only in functions without a result. After a
  // miss the case goes on with a nil id.
  GUID Id(const std::wstring& name) const {
    const COrvexObject* object = Object(name);
    EXPECT_NE(nullptr, object) << "no object is named that";
    return object != nullptr ? object->ModelObjectId() : GUID();
  }
  // The question mark keeps a link to an object that is not in the document visible in Links,
  // instead of failing on a null pointer.
  std::wstring NameOf(const GUID& id) const {
    const COrvexObject* object = host.Doc().LookupObject(id);
    return object != nullptr ? object->Attributes().Name().Array() : L"?";
  }

  // Writes the link through the SDK, without any of the commands, so that a case's starting links
  // do not depend on the code it tests.
  void Link(const std::wstring& child, const std::wstring& parent) {
    CMarloSmartObject handle(Id(child));
    // ParentOf reads links only from animated objects, so a link on a still child would not show.
    // The parent is left as it is.
    handle.Animate();
    handle.ObjectProperties()->SetParentUuid(Id(parent));
  }
  // An object that is not animated and an animated root both give nil; the cases need no
  // difference between them.
  GUID ParentOf(const GUID& id) const {
    CMarloSmartObject handle(id);
    return handle.IsAnimated() ? handle.ObjectProperties()->ParentUuid() : GUID();
  }
  // Every stored link as "child>parent", in name order.
  std::vector<std::wstring> Links() const {
    std::vector<std::wstring> links;
    COrvexObjectIterator it(host.Doc());
    for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
      const GUID parent = ParentOf(object->ModelObjectId());
      if (XG_UuidIsNotNil(parent))
        links.push_back(std::wstring(object->Attributes().Name().Array()) + L">" + NameOf(parent));
    }
    // The iterator follows the document's order, not the names, so sorting makes the lists
    // comparable. Equal entries stay: a copied chain gives B>A twice.
    std::sort(links.begin(), links.end());
    return links;
  }

  // Adds a keyframe at tick 0 with the three translations. The box itself moves only when the
  // scene is refreshed, so a case that measures places calls RefreshScene afterwards.
  void KeyPosition(const std::wstring& name, double x, double y, double z) {
    CMarloSmartObject handle(Id(name));
    handle.Animate();
    Marlo2SDK::IMarloKeyframe* keyframe = handle.Keyframes()->AddKeyframe(0);
    for (const auto& [property, value] :
         {std::pair{Ids::TranslationX, x}, std::pair{Ids::TranslationY, y},
          std::pair{Ids::TranslationZ, z}}) {
      keyframe->AddParameter(property)->SetValue(CQvVukVariant(value));
    }
  }
  // Measured on the geometry as it stands now, so it follows the animation and the links once they
  // are applied. The name must exist, since the object is not checked for null.
  XG_3dPoint Centre(const std::wstring& name) const {
    return Object(name)->Geometry()->BoundingBox().Center();
  }

  // Runs the command from a script with the words as the person's answers.
  COrvexCommand::result RunScripted(COrvexCommand& command,
                                    const std::vector<std::wstring>& words) {
    // Drops answers that an earlier run did not use; they would shift all the answers of this one.
    orvex::ResetUserInput();
    // Each run picks its objects: nothing is left selected from the one before.
    host.Doc().UnselectAll();
    // An empty word is Enter at a prompt. When the words run out, the next prompt is cancelled, so
    // a list without its last Enter tests cancelling.
    for (const std::wstring& word : words) orvex::QueueUserTextAnswer(word);
    // Script mode makes the settings command ask at the command line; the dialog cases pass
    // interactive instead.
    return command.Run(COrvexCommandContext(&host.Doc(), COrvexCommandContext::script));
  }

  // Objects not deleted.
  int LiveCount() const {
    int count = 0;
    COrvexObjectIterator it(host.Doc());
    for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) ++count;
    return count;
  }

  // Looks through all that was printed since the last ClearPrinted, so a case has to clear before
  // the run it wants to judge.
  bool PrintedOwnAncestor() const { return host.Printed().find(Text(12707)) != std::wstring::npos; }

  // Options such as keep hierarchy and snap live in the command and last from run to run within a
  // case. A case that needs a certain value has to set it or pass it among the words.
  CMarloObjectSetParentCmd selectParent;
  CMarloObjectSetChildrenCmd selectChildren;
  CMarloLinkChainCmd linkChain;
  CMarloAddProxyPointCmd proxyPoint;
  CMarloParentChildControlsCmd settings;
  CMarloCopyChainCmd copyChain;
  // Run by the chain after every link.
  CMarloObjectMovePivotCmd movePivot;

 private:
  // The constructor's body already uses this through Box; the initializer has run by then,
  // although the member is declared last.
  int m_made = 0;
};

TEST_F(HierarchyCommands, AreTheTablesCommandsWithTheirIdsTextsAndTopics) {
  const CommandIdentity identities[] = {
      {&selectParent, L"MarloSelectParent", 12700,
       L"object_properties.htm#MarloSelectParent_command",
       {0x3A6D816C, 0x6373, 0x4142, {0x88, 0x0B, 0x92, 0x20, 0x1A, 0x39, 0x32, 0xF1}}},
      {&selectChildren, L"MarloSelectChildren", 5904,
       L"animation_manager.htm#MarloSelectChildren_command",
       {0xD088617E, 0xC15C, 0x4BB0, {0xA2, 0xA4, 0x66, 0x34, 0xDC, 0xF2, 0x6E, 0x37}}},
      {&linkChain, L"MarloLinkChain", 1600, L"inversekinematics.htm#MarloLinkChaincommand",
       {0x3983A7DA, 0x456A, 0x4B10, {0xA4, 0x9E, 0xD8, 0xCF, 0xFC, 0xA1, 0x95, 0xA1}}},
      {&proxyPoint, L"MarloPlaceProxyPoint", 400,
       L"document_properties.htm#MarloPlaceProxyPoint_command",
       {0x8CBBA2EB, 0x6000, 0x4A9E, {0xA1, 0x4F, 0xC9, 0x2D, 0xE8, 0x6F, 0x68, 0x40}}},
      {&settings, L"MarloAdvancedHierarchySettings", 5511, L"",
       {0x20D56680, 0x1E7E, 0x44B1, {0xB8, 0x7B, 0x77, 0x06, 0x6F, 0x08, 0xE6, 0x2D}}},
  };
  for (const CommandIdentity& identity : identities)
    marloui_testing::ExpectCommandIdentity(identity);
  // The copy is a script command: its identity by hand.
  EXPECT_TRUE(IsEqualGUID(
      GUID{0xD0F2ED91, 0x3923, 0x4A4D, {0x86, 0x4C, 0x75, 0x02, 0x12, 0xBD, 0xD0, 0x71}},
      copyChain.CommandGuid()));
  EXPECT_STREQ(L"MarloCopyChain", copyChain.EnglishCommandName());
  EXPECT_EQ(14200, copyChain.LocalNameStringId());
  // The accessors must answer the fixture's own instances, so that whoever goes through them sees
  // the options set here.
  EXPECT_EQ(&selectParent, TheObjectSetParentCmd());
  EXPECT_EQ(&selectChildren, TheObjectSetChildrenCmd());
  EXPECT_EQ(&settings, TheParentChildControlsCmd());
  // The option names scripts type.
  const struct {
    // The same word appears under several ids because each command has its own strings. All of
    // them have to agree, or a script option would work in one command and fail in another.
    int id;
    const wchar_t* english;
  } names[] = {{12703, L"Snap"}, {5902, L"Snap"},   {1603, L"Snap"},     {12706, L"KeepHierarchy"},
               {5906, L"KeepHierarchy"}, {12704, L"No"}, {5903, L"No"}, {1604, L"No"},
               {12705, L"Yes"}, {5905, L"Yes"},   {1605, L"Yes"},      {5501, L"Object"},
               {5502, L"Global"}, {5512, L"Global"}};
  for (const auto& name : names) {
    SCOPED_TRACE(name.id);
    // The second argument asks for the English text whatever the UI language is, since that is
    // what a script types after the underscore.
    EXPECT_STREQ(name.english, MarloUI().LocalizedString(static_cast<UINT>(name.id), true).AsWide());
  }
  // PrintedOwnAncestor searches for this string, so an empty one would be found in any output and
  // make its answer worthless.
  EXPECT_EQ(L"That pick would make an object its own ancestor.", Text(12707));
}

// Each case starts from the given links, runs one command with the words and compares three
// things: the links stored afterwards, the command's result and whether the refusal was printed.
TEST_F(HierarchyCommands, LinkAsTheirPicksSay) {
  // The values index the commands array below, so the two orders have to match.
  enum Which { Parent, Children, Chain };
  struct Case {
    const char* name;
    std::vector<std::pair<std::wstring, std::wstring>> before;  // child, parent
    Which command;
    std::vector<std::wstring> words;  // what is left unanswered is cancelled
    std::vector<std::wstring> after;
    COrvexCommand::result result;
    bool refused;  // 12707 printed
  };
  // At the parent command the first empty word ends the picking and the next answer is the parent:
  // A, B, Enter, C links A and B to C. A second empty word makes roots instead. A refused pick
  // does not end the prompt: with B below A, the words A, Enter, B, C refuse B and take C. A chain
  // ends by running out of words, so its result is cancel while the links already made stay.
  const Case cases[] = {
      {"parent of two objects", {}, Parent, {L"A", L"B", L"", L"C"}, {L"A>C", L"B>C"},
       COrvexCommand::success, false},
      {"Enter at the parent prompt makes roots", {{L"A", L"C"}, {L"B", L"C"}}, Parent,
       {L"A", L"", L""}, {L"B>C"}, COrvexCommand::success, false},
      {"keep hierarchy re-parents the parent, not its child", {{L"B", L"A"}}, Parent,
       {L"A", L"B", L"", L"C"}, {L"A>C", L"B>A"}, COrvexCommand::success, false},
      {"without keep hierarchy both go", {{L"B", L"A"}}, Parent,
       {L"A", L"B", L"", L"_KeepHierarchy=_No", L"C"}, {L"A>C", L"B>C"},
       COrvexCommand::success, false},
      {"a parent below the object is refused, the next pick taken", {{L"B", L"A"}}, Parent,
       {L"A", L"", L"B", L"C"}, {L"A>C", L"B>A"}, COrvexCommand::success, true},
      {"a parent that is one of the objects is refused", {}, Parent,
       {L"A", L"B", L"", L"A", L"D"}, {L"A>D", L"B>D"}, COrvexCommand::success, true},
      {"cancel at the parent prompt changes nothing", {{L"B", L"A"}}, Parent, {L"B", L""},
       {L"B>A"}, COrvexCommand::cancel, false},
      {"children of an object", {}, Children, {L"A", L"B", L"C", L""}, {L"B>A", L"C>A"},
       COrvexCommand::success, false},
      {"an ancestor as child is refused, the next pick taken", {{L"A", L"B"}}, Children,
       {L"A", L"B", L"C", L""}, {L"A>B", L"C>A"}, COrvexCommand::success, true},
      {"the parent as its own child is refused", {}, Children, {L"A", L"A", L"B", L""},
       {L"B>A"}, COrvexCommand::success, true},
      {"keep hierarchy keeps a picked child's child under it", {{L"C", L"B"}}, Children,
       {L"A", L"B", L"C", L""}, {L"B>A", L"C>B"}, COrvexCommand::success, false},
      {"without keep hierarchy every pick is linked", {{L"C", L"B"}}, Children,
       {L"A", L"_KeepHierarchy=_No", L"B", L"C", L""}, {L"B>A", L"C>A"},
       COrvexCommand::success, false},
      {"children cancelled: nothing linked", {}, Children, {L"A", L"B"}, {},
       COrvexCommand::cancel, false},
      {"a chain of three picks then cancel keeps two links", {}, Chain,
       {L"A", L"", L"B", L"", L"C", L""}, {L"B>A", L"C>B"}, COrvexCommand::cancel, false},
      {"a chain back to its start is refused", {}, Chain,
       {L"A", L"", L"B", L"", L"A", L"C", L""}, {L"B>A", L"C>B"}, COrvexCommand::cancel, true},
  };
  COrvexCommand* commands[] = {&selectParent, &selectChildren, &linkChain};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the links left by the previous case before the new ones are set; otherwise an old
    // link could make a starting link circular or turn up in the result.
    COrvexObjectIterator it(host.Doc());
    for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
      CMarloSmartObject handle(object);
      // The nil id makes the object a root. Objects that are not animated are passed over, as
      // ParentOf reports no link for them anyway.
      if (handle.IsAnimated()) handle.ObjectProperties()->SetParentUuid(GUID());
    }
    for (const auto& [child, parent] : c.before) Link(child, parent);
    host.Doc().UnselectAll();
    // A case may have switched this off with _KeepHierarchy=_No, and the command remembers it.
    // Without the reset, later cases would depend on the order of the table.
    selectParent.SetKeepHierarchy(true);
    selectChildren.SetKeepHierarchy(true);
    host.ClearPrinted();
    EXPECT_EQ(c.result, RunScripted(*commands[c.command], c.words));
    // Unused answers mean that the command ended earlier or asked less than the case assumes, even
    // if the links happen to be right.
    EXPECT_EQ(0u, orvex::QueuedUserAnswerCount()) << "answers left over";
    EXPECT_EQ(c.after, Links());
    EXPECT_EQ(c.refused, PrintedOwnAncestor());
  }
}

TEST_F(HierarchyCommands, SnapIntoPlaceTakesThePlaceUnderTheParentAndOffKeepsIt) {
  // The parent's animation lifts it 3 up; linked, a child follows that.
  KeyPosition(L"A", 0, 3, 0);
  // B and C get the same key, so the snap option is what separates the two runs.
  KeyPosition(L"B", 1, 0, 0);
  KeyPosition(L"C", 1, 0, 0);
  // Puts the boxes where their keys say before they are measured; otherwise the movement of the
  // keys themselves would count as an effect of linking.
  Marlo2SDK::CMarloDocument().RefreshScene();
  const XG_3dPoint bBefore = Centre(L"B");
  const XG_3dPoint cBefore = Centre(L"C");
  EXPECT_EQ(COrvexCommand::success,
            RunScripted(selectParent, {L"B", L"", L"_Snap=_No", L"A"}));
  // The option stays off after the run, which is why the next one has to ask for _Snap=_Yes.
  EXPECT_FALSE(selectParent.SnapIntoPlace());
  EXPECT_EQ(COrvexCommand::success, RunScripted(selectParent, {L"C", L"", L"_Snap=_Yes", L"A"}));
  EXPECT_EQ((std::vector<std::wstring>{L"B>A", L"C>A"}), Links());
  // Snap off: where it stood at the current tick; on: moved with the parent.
  EXPECT_LE(bBefore.DistanceTo(Centre(L"B")), kPlace);
  // A's lift of 3 should reach C, so 1.0 is a loose bound that still tells a move from rounding.
  // No refresh stands between the commands and this line: the command itself must have brought the
  // scene up to date.
  EXPECT_GT(cBefore.DistanceTo(Centre(L"C")), 1.0);
}

TEST_F(HierarchyCommands, AProxyPointBecomesTheParentOfTheChildrenPicked) {
  const int before = LiveCount();
  // The first answer places the point, the next two pick the children, and the empty one ends the
  // picking.
  EXPECT_EQ(COrvexCommand::success, RunScripted(proxyPoint, {L"3,4,5", L"A", L"B", L""}));
  ASSERT_EQ(before + 1, LiveCount());
  // The new point has no name to search for, so it is found through the link that A now stores.
  const GUID parentOfA = ParentOf(Id(L"A"));
  const COrvexObject* point = host.Doc().LookupObject(parentOfA);
  ASSERT_NE(nullptr, point);
  EXPECT_LE(XG_3dPoint(3, 4, 5).DistanceTo(point->Geometry()->BoundingBox().Center()), kPlace);
  EXPECT_EQ(parentOfA, ParentOf(Id(L"B")));
  // Without a point nothing is added; children cancelled still leave the point.
  EXPECT_EQ(COrvexCommand::cancel, RunScripted(proxyPoint, {}));
  EXPECT_EQ(before + 1, LiveCount());
  // The words stop after the point, so the prompt for children is cancelled. The command still
  // succeeds, which makes two points more than at the start.
  EXPECT_EQ(COrvexCommand::success, RunScripted(proxyPoint, {L"0,0,9"}));
  EXPECT_EQ(before + 2, LiveCount());
}

// ---- MarloAdvancedHierarchySettings

// The six settings in the dialog's order of fields: movement, rotation,
// scaling, acts around pivot, inherit, looping.
using Six = std::array<int, 6>;
// The order must be that of Six, because ShownIn fills both of its arrays by the index in this
// one. The values are int and not bool since a check box has a third state, 2, for settings that
// differ between objects.
constexpr std::array<int, 6> kChecks = {Dlg::kMovementCheck,        Dlg::kRotationCheck,
                                        Dlg::kScalingCheck,         Dlg::kActsAroundPivotCheck,
                                        Dlg::kInheritCheck,         Dlg::kLoopingCheck};

// Reads what the object itself stores, even where the document's setting overrides it in the
// dialog.
Six ObjectSettings(const GUID& id) {
  CMarloSmartObject handle(id);
  const IMarloObjectProperties& p = *handle.ObjectProperties();
  return {p.ControlsMotion(),    p.ControlsRotation(),    p.ControlsScaling(),
          p.ActsOnChildsPivot(), p.InheritedFromParent(), p.ControlsLooping()};
}

// Takes 0 or 1 for each setting. The varying state 2 belongs to the dialog alone and would be
// stored here as on.
void SetObjectSettings(const GUID& id, const Six& values) {
  CMarloSmartObject handle(id);
  handle.Animate();
  IMarloObjectProperties& p = *handle.ObjectProperties();
  p.SetControlsMotion(values[0] != 0);
  p.SetControlsRotation(values[1] != 0);
  p.SetControlsScaling(values[2] != 0);
  p.SetActsOnChildsPivot(values[3] != 0);
  p.SetInheritedFromParent(values[4] != 0);
  p.SetControlsLooping(values[5] != 0);
}

// Makes a new handle for each use, so a check after a command reads the document's settings anew
// instead of through a handle opened before the run.
void WithDocument(const std::function<void(IMarloDocumentProperties&)>& edit) {
  Marlo2SDK::CMarloDocument document;
  edit(*document.DocumentProperties());
}

// Keeps what the dialog showed, because its window is gone by the time the case compares.
struct Shown {
  Six states{};
  std::array<bool, 6> enabled{};
};

Shown ShownIn(HWND dialog) {
  Shown shown;
  for (std::size_t i = 0; i < kChecks.size(); ++i) {
    // Gives 0 for off, 1 for on and 2 for indeterminate, the numbers the cases expect.
    shown.states[i] = static_cast<int>(IsDlgButtonChecked(dialog, kChecks[i]));
    shown.enabled[i] = IsWindowEnabled(GetDlgItem(dialog, kChecks[i])) != FALSE;
  }
  return shown;
}

TEST_F(HierarchyCommands, TheDocumentWideDialogNeverOffersInheritFromParent) {
  // Rotation starts off so that the click below has something to turn on, and so that the dialog
  // is seen to read the document and not fixed defaults.
  WithDocument([](IMarloDocumentProperties& d) { d.SetControlsRotation(false); });
  Shown shown;
  orvex::ResetUserInput();
  orvex::QueueUserTextAnswer(L"_Global");
  // Only queued here; it runs inside settings.Run while the dialog is open. The variables it
  // captures by reference must therefore live until Run returns.
  orvex::QueueUserDialogActions([&](HWND dialog) -> std::wstring {
    // Taken before the clicks, so it holds the state in which the dialog opened.
    shown = ShownIn(dialog);
    // Rotation back on, scaling off.
    SendMessageW(GetDlgItem(dialog, Dlg::kRotationCheck), BM_CLICK, 0, 0);
    SendMessageW(GetDlgItem(dialog, Dlg::kScalingCheck), BM_CLICK, 0, 0);
    // The returned text names the button that closes the dialog, here the one that saves.
    return L"OK";
  });
  EXPECT_EQ(COrvexCommand::success,
            settings.Run(COrvexCommandContext(&host.Doc(), COrvexCommandContext::interactive)));
  EXPECT_EQ((Six{1, 0, 1, 0, 0, 1}), shown.states);
  // Only the fifth field, inherit, is disabled, and it also shows as off.
  EXPECT_EQ((std::array<bool, 6>{true, true, true, true, false, true}), shown.enabled);
  // Rotation went from off to on and scaling from on to off. Movement was not clicked and must
  // keep its value.
  WithDocument([](IMarloDocumentProperties& d) {
    EXPECT_TRUE(d.ControlsRotation());
    EXPECT_FALSE(d.ControlsScaling());
    EXPECT_TRUE(d.ControlsMotion());
  });
}

TEST_F(HierarchyCommands, ObjectDialogShowsForcedAndVaryingSettingsAndWritesOnlyWhatWasSet) {
  // Rotation is forced by the document (off); A and B differ in scaling.
  WithDocument([](IMarloDocumentProperties& d) { d.SetControlsRotation(false); });
  const GUID a = Id(L"A");
  const GUID b = Id(L"B");
  // A and B agree in the first two settings and differ in scaling and looping, so the dialog meets
  // both kinds.
  SetObjectSettings(a, {1, 1, 1, 0, 0, 1});
  SetObjectSettings(b, {1, 1, 0, 0, 0, 0});
  Shown shown;
  orvex::ResetUserInput();
  // The first word chooses settings per object, the next two pick A and B, and the empty one ends
  // the picking and brings up the dialog.
  for (const wchar_t* word : {L"_Object", L"A", L"B", L""}) orvex::QueueUserTextAnswer(word);
  orvex::QueueUserDialogActions([&](HWND dialog) -> std::wstring {
    shown = ShownIn(dialog);
    // Movement off; scaling and looping left varying.
    SendMessageW(GetDlgItem(dialog, Dlg::kMovementCheck), BM_CLICK, 0, 0);
    return L"OK";
  });
  EXPECT_EQ(COrvexCommand::success,
            settings.Run(COrvexCommandContext(&host.Doc(), COrvexCommandContext::interactive)));
  // Rotation shows the document's value, disabled; scaling and looping vary.
  EXPECT_EQ((Six{1, 0, 2, 0, 0, 2}), shown.states);
  // Only rotation is disabled. Settings that vary stay enabled, so a person can still give both
  // objects one value.
  EXPECT_EQ((std::array<bool, 6>{true, false, true, true, true, true}), shown.enabled);
  // Each keeps its own rotation, scaling and looping.
  EXPECT_EQ((Six{0, 1, 1, 0, 0, 1}), ObjectSettings(a));
  // Movement went off for both. Rotation is still 1 although the dialog showed 0, so a forced
  // value is not written back, and B keeps its own 0 for scaling and looping where A keeps 1.
  EXPECT_EQ((Six{0, 1, 0, 0, 0, 0}), ObjectSettings(b));
}

TEST_F(HierarchyCommands, ScriptedTogglesFlipAndAVaryingOneBecomesOn) {
  const GUID a = Id(L"A");
  const GUID b = Id(L"B");
  SetObjectSettings(a, {1, 1, 1, 0, 0, 1});
  // Differs from A only in scaling, so that is the one toggle that starts as varying.
  SetObjectSettings(b, {1, 1, 0, 0, 0, 1});
  // Scaling varies (2 -> 1); movement 1 -> 0; looping twice: as it was.
  EXPECT_EQ(COrvexCommand::success,
            RunScripted(settings, {L"_Object", L"A", L"B", L"", L"_Scaling", L"_Movement",
                                   L"_Looping", L"_Looping", L""}));
  EXPECT_EQ((Six{0, 1, 1, 0, 0, 1}), ObjectSettings(a));
  // B's scaling rose from 0 to 1, while A already had 1: a varying toggle goes on for all the
  // objects rather than flipping each one.
  EXPECT_EQ((Six{0, 1, 1, 0, 0, 1}), ObjectSettings(b));
  // The varying toggle showed its own value name.
  bool showedVaries = false;
  // The prompts are the only place where the varying state can be seen in a script, so the log of
  // questions is searched for it.
  for (const orvex::UserAnswerRecord& record : orvex::UserInputLog()) {
    if (record.question.text.find(L"Scaling=Varies") != std::wstring::npos) showedVaries = true;
  }
  EXPECT_TRUE(showedVaries);
  // The document-wide toggles; cancel writes nothing.
  EXPECT_EQ(COrvexCommand::success, RunScripted(settings, {L"_Global", L"_Looping", L""}));
  WithDocument([](IMarloDocumentProperties& d) { EXPECT_FALSE(d.ControlsLooping()); });
  // Without the final empty word the prompt is cancelled after the toggle. Had it been written,
  // looping would be on again, since the run before left it off.
  EXPECT_EQ(COrvexCommand::cancel, RunScripted(settings, {L"_Global", L"_Looping"}));
  WithDocument([](IMarloDocumentProperties& d) { EXPECT_FALSE(d.ControlsLooping()); });
}

// ---- MarloCopyChain

// Copies insert as the document does, except the one numbered failAt (from 1),
// which the document refuses (and so destroys).
class CountingCopyChainCmd : public CMarloCopyChainCmd {
 public:
  // The count is raised before it is compared, so the default 0 never matches and each copy is
  // inserted.
  int failAt = 0;
  // Counts the attempts, the refused one included, so a case can tell whether the command went on
  // after the refusal.
  int inserted = 0;

 protected:
  bool AddCopy(COrvexDoc& doc, COrvexObject* copy) override {
    if (++inserted == failAt) {
      // The copy is gone when the caller gets false, so a command that still used or deleted it
      // would touch freed memory.
      delete copy;
      return false;
    }
    return CMarloCopyChainCmd::AddCopy(doc, copy);
  }
};

TEST_F(HierarchyCommands, CopyChainCopiesTwoLevelsLinkedAlikeSelectedAndPosed) {
  // A > B > C, each moved by its animation.
  KeyPosition(L"A", 0, 2, 0);
  KeyPosition(L"B", 1, 0, 0);
  KeyPosition(L"C", 0, 0, 1);
  Link(L"B", L"A");
  Link(L"C", L"B");
  // The keys lie at tick 0, so at this tick each box stands exactly where its key and its parents
  // put it.
  WithDocument([](IMarloDocumentProperties& d) { d.SetCurrentTickAsDouble(0); });
  Marlo2SDK::CMarloDocument().RefreshScene();
  const int before = LiveCount();
  // Taken before the copying, while each name still belongs to a single object.
  std::map<std::wstring, XG_3dPoint> placed;
  for (const wchar_t* name : {L"A", L"B", L"C"}) placed[name] = Centre(name);

  EXPECT_EQ(COrvexCommand::success, RunScripted(copyChain, {L"A"}));
  ASSERT_EQ(before + 3, LiveCount());
  // The copies are the selected objects, named as their sources.
  std::map<GUID, std::wstring> copies;
  COrvexObjectIterator it(host.Doc());
  for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
    // The run began with nothing selected, so a source that stayed selected would make the count
    // differ from three.
    if (object->IsSelected()) copies[object->ModelObjectId()] = object->Attributes().Name().Array();
  }
  ASSERT_EQ(3u, copies.size());
  std::map<std::wstring, std::wstring> links;
  for (const auto& [id, name] : copies) {
    const GUID parent = ParentOf(id);
    // Tells three outcomes apart: no parent, a parent among the copies, and a parent that is still
    // an original. The count is checked before copies[parent] is read, because operator[] would
    // add a missing id to the map while the loop walks over it.
    links[name] = XG_UuidIsNil(parent) ? L"" : copies.count(parent) ? copies[parent] : L"source";
  }
  EXPECT_EQ((std::map<std::wstring, std::wstring>{{L"A", L""}, {L"B", L"A"}, {L"C", L"B"}}),
            links);
  // Posed, each copy stands where its source stands at the current tick.
  Marlo2SDK::CMarloDocument().RefreshScene();
  for (const auto& [id, name] : copies) {
    SCOPED_TRACE(testing::Message() << "copy of " << std::string(name.begin(), name.end()));
    // A copy that got its source's already moved geometry together with the same keys would be
    // moved twice and stand elsewhere.
    EXPECT_LE(placed[name].DistanceTo(host.Doc().LookupObject(id)->Geometry()->BoundingBox().Center()),
              kPlace);
  }
  // The sources stay as they were; the copies' links read the same.
  EXPECT_EQ((std::vector<std::wstring>{L"B>A", L"B>A", L"C>B", L"C>B"}), Links());
}

TEST_F(HierarchyCommands, CopyChainRemovesEveryCopyWhenAnInsertionFails) {
  // Link animates only the child, so the top of the chain needs this; for a box that is not
  // animated the command has nothing to copy, as the end of this case shows.
  CMarloSmartObject(Id(L"A")).Animate();
  Link(L"B", L"A");
  Link(L"C", L"B");
  // The chain holds three objects, so this refuses the first, the middle and the last insertion in
  // turn.
  for (int failAt = 1; failAt <= 3; ++failAt) {
    SCOPED_TRACE(failAt);
    CountingCopyChainCmd failing;
    failing.failAt = failAt;
    const int live = LiveCount();
    EXPECT_EQ(COrvexCommand::failure, RunScripted(failing, {L"A"}));
    // The command must stop at the refusal: with failAt = 2 there are two attempts and no third.
    EXPECT_EQ(failAt, failing.inserted);
    // With failAt = 3 two copies are already in the document when the third is refused, and both
    // have to be gone again.
    EXPECT_EQ(live, LiveCount());
  }
  // Not animated: nothing to copy, and that is a success.
  EXPECT_EQ(COrvexCommand::success, RunScripted(copyChain, {L"D"}));
}

TEST_F(HierarchyCommands, CopyChainVisitsEachSourceOnceWhenAModelStoresALoop) {
  // B and C name each other as parent, a loop only a stored model can hold:
  // B's link to C is read back from a file after C was linked to B.
  orvex::testing::ScopedTempFolder folder{"hierarchy-loop"};
  const XG_wString file((folder.Path() / "B.xml").wstring().c_str());
  Link(L"B", L"C");
  // Stores B with C as its parent. The link is then removed, so that C can be linked to B without
  // closing a loop at that moment.
  ASSERT_TRUE(CMarloSmartObject(Id(L"B")).WriteToFile(file));
  { CMarloSmartObject(Id(L"B")).ObjectProperties()->SetParentUuid(GUID()); }
  Link(L"C", L"B");
  ASSERT_TRUE(CMarloSmartObject(Id(L"B")).ReadFromFile(file));
  ASSERT_EQ(Id(L"C"), ParentOf(Id(L"B")));
  // Both directions are asserted first, since without the loop the rest would pass without testing
  // anything.
  ASSERT_EQ(Id(L"B"), ParentOf(Id(L"C")));
  Link(L"D", L"C");
  const int before = LiveCount();
  std::vector<const COrvexObject*> copies;
  XG_SimpleArray<GUID> animated;
  // A is not animated; it is in the list only as the object under which the copies are hung.
  for (const wchar_t* name : {L"A", L"B", L"C", L"D"}) animated.Append(Id(name));
  // From B: C, then below C D (B, the source, is not copied again).
  EXPECT_TRUE(copyChain.CopyChildren(host.Doc(), Id(L"B"), Id(L"A"),
                                     XG_Xform::IdentityTransformation, animated, copies));
  // Below B stands C, and below C stand B and D. B is where the walk began, so it is passed over
  // and two copies remain; a walk without that rule would go round forever.
  ASSERT_EQ(2u, copies.size());
  // C comes before D because a parent is copied before what hangs below it.
  EXPECT_EQ(L"C", NameOf(copies[0]->ModelObjectId()));
  EXPECT_EQ(L"D", NameOf(copies[1]->ModelObjectId()));
  EXPECT_EQ(before + 2, LiveCount());
}

}  // namespace
