// The hierarchy and constraint commands that run another command, run from a
// script as a person writes it: the command they run (by name, or in a host
// script) reads its answers from the rest of that script, and what is left
// after it answers the outer command; a word the nested command refuses as
// an option ends both, and the script fails.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexObjectIterator.h>
#include <XG_3dVector.h>
#include <XG_UUID.h>
#include <win32/UserInput.h>

#include <string>
#include <vector>

#include "CMarloSmartObject.h"
#include "IMarloConstraint.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "UiManagerFixture.h"
#include "commands/CMarloHierarchyCmds.h"
#include "commands/CMarloObjectConstraintCmds.h"
#include "commands/CMarloPivotCmds.h"

namespace {

using Marlo2SDK::CMarloSmartObject;

// Points and headings come out of typed numbers and unit vectors.
constexpr double kExact = 1e-9;

class CommandsRunningCommands : public marloui_testing::UiManagerTest {
 protected:
  CommandsRunningCommands() {
    for (const wchar_t* name : {L"A", L"B", L"C", L"D"}) Box(name);
    host.AddCurve(XG_3dPoint(0, 10, 0), XG_3dPoint(10, 10, 0), L"Path");
    host.Doc().UnselectAll();
  }
  ~CommandsRunningCommands() override { orvex::ResetUserInput(); }

  // A box of 1 x 1 x 1, each next one 4 further along x.
  void Box(const wchar_t* name) {
    const double x = 4.0 * static_cast<double>(m_made++);
    host.AddBox(XG_3dPoint(x, 0, 0), XG_3dPoint(x + 1, 1, 1), name);
  }
  const COrvexObject* Object(const std::wstring& name) const {
    COrvexObjectIterator it(host.Doc());
    for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
      if (object->Attributes().Name() == name.c_str()) return object;
    }
    return nullptr;
  }
  GUID Id(const std::wstring& name) const {
    const COrvexObject* object = Object(name);
    EXPECT_NE(nullptr, object) << "no object is named that";
    return object != nullptr ? object->ModelObjectId() : GUID();
  }
  GUID ParentOf(const std::wstring& name) const {
    CMarloSmartObject handle(Id(name));
    return handle.IsAnimated() ? handle.ObjectProperties()->ParentUuid() : GUID();
  }
  std::vector<std::wstring> Selected() const {
    std::vector<std::wstring> names;
    COrvexObjectIterator it(host.Doc());
    for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
      if (object->IsSelected()) names.push_back(object->Attributes().Name().Array());
    }
    return names;
  }
  // The constraint records of the object: target name and type, in order.
  std::vector<std::pair<std::wstring, GUID>> Constraints(const std::wstring& name) const {
    std::vector<std::pair<std::wstring, GUID>> found;
    CMarloSmartObject handle(Id(name));
    if (!handle.IsAnimated()) return found;
    Marlo2SDK::IMarloObjectConstraints* constraints = handle.ObjectConstraints();
    constraints->ResetConstraintEnumerator();
    while (Marlo2SDK::IMarloConstraint* c = constraints->NextConstraint()) {
      const COrvexObject* target = host.Doc().LookupObject(c->Target());
      found.emplace_back(target != nullptr ? target->Attributes().Name().Array() : L"?", c->Type());
    }
    return found;
  }
  static void ExpectNear(const XG_3dPoint& expected, const XG_3dPoint& got) {
    EXPECT_LE(expected.DistanceTo(got), kExact)
        << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << "), got ("
        << got.x << ", " << got.y << ", " << got.z << ")";
  }

  COrvexApp::script_result Run(const wchar_t* script) {
    host.ClearPrinted();
    return OrvexApp().RunScriptEx(script, 0);
  }

  CMarloObjectSetChildrenCmd selectChildren;
  CMarloLinkChainCmd linkChain;
  CMarloAddProxyPointCmd proxyPoint;
  CMarloCopyChainCmd copyChain;
  CMarloObjectMovePivotCmd movePivot;
  CMarloObjectConstraintHeadingCmd heading;
  CMarloObjectConstraintLookAlongCmd lookAlong;
  CMarloObjectConstraintLookAtCmd lookAt;
  CMarloObjectConstraintManagerCmd manager;

 private:
  int m_made = 0;
};

TEST_F(CommandsRunningCommands, AProxyPointsChildrenComeFromTheScript) {
  EXPECT_EQ(COrvexApp::script_success, Run(L"-_MarloPlaceProxyPoint 3,4,5 A B _Enter"));
  const COrvexObject* point = host.Doc().LookupObject(ParentOf(L"A"));
  ASSERT_NE(nullptr, point);
  ExpectNear(XG_3dPoint(3, 4, 5), point->Geometry()->BoundingBox().Center());
  EXPECT_EQ(point->ModelObjectId(), ParentOf(L"B"));

  // A command's name where a child is asked is refused as an option: the
  // children command and the proxy point's both end, and nothing of the
  // script runs as a command.
  EXPECT_EQ(COrvexApp::script_failed, Run(L"-_MarloPlaceProxyPoint 6,6,6 _ListPlugIns C _Enter"));
  EXPECT_NE(std::wstring::npos, host.Printed().find(L"Unknown option: ListPlugIns"))
      << host.Printed();
  EXPECT_EQ(std::wstring::npos, host.Printed().find(L"version")) << host.Printed();
  EXPECT_TRUE(XG_UuidIsNil(ParentOf(L"C")));
}

TEST_F(CommandsRunningCommands, AChainsPivotsComeFromTheScript) {
  // C is linked; its pivot step leaves the pivot (Enter). D is linked under
  // it and its pivot goes to the point; '!' ends the chain, as the person
  // does, and the script goes on.
  EXPECT_EQ(COrvexApp::script_success,
            Run(L"-_MarloLinkChain C _Enter D 12,0,0 ! _SelectNone"));
  EXPECT_EQ(Id(L"C"), ParentOf(L"D"));
  ExpectNear(XG_3dPoint(12, 0, 0), CMarloSmartObject(Id(L"D")).Pivot());
  EXPECT_TRUE(Selected().empty()) << "the script went on after the chain";
  EXPECT_EQ(std::wstring::npos, host.Printed().find(L"No object is named")) << host.Printed();
}

TEST_F(CommandsRunningCommands, TheLookCommandsAskTheHeadingFromTheScript) {
  struct Case {
    const char* name;
    const wchar_t* object;
    const wchar_t* script;
    const wchar_t* target;
    GUID type;
  };
  const Case cases[] = {
      // The selection answers both commands' objects prompts.
      {"look at, the object's Y axis", L"A", L"-_MarloConstrainObjectLookAt _ObjectAxis _Y B",
       L"B", kMarloConstraintLookAt},
      // Nothing selected: both ask for the objects.
      {"look along of the second type, the object's Z axis", nullptr,
       L"-_MarloConstrainObjectLookAlong _Type=_PathUp C _Enter C _Enter _ObjectAxis _Z Path",
       L"Path", kMarloConstraintLookAlongNormal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring name = c.object != nullptr ? c.object : L"C";
    orvex::ResetUserInput();
    host.Doc().UnselectAll();
    if (c.object != nullptr) Object(c.object)->Select(true);
    EXPECT_EQ(COrvexApp::script_success, Run(c.script)) << host.Printed();
    const auto constraints = Constraints(name);
    ASSERT_EQ(1u, constraints.size());
    EXPECT_EQ(c.target, constraints[0].first);
    EXPECT_TRUE(IsEqualGUID(c.type, constraints[0].second));
    // The heading step took its answers from the script: nobody was asked.
    EXPECT_TRUE(orvex::UserInputLog().empty());
  }
}

TEST_F(CommandsRunningCommands, ACopiedChainIsMovedByTheScriptsPoints) {
  {
    CMarloSmartObject a(Id(L"A"));
    ASSERT_TRUE(a.Animate());
    CMarloSmartObject b(Id(L"B"));
    ASSERT_TRUE(b.Animate());
    b.ObjectProperties()->SetParentUuid(Id(L"A"));
  }
  const XG_3dPoint a = Object(L"A")->Geometry()->BoundingBox().Center();
  const XG_3dPoint b = Object(L"B")->Geometry()->BoundingBox().Center();
  EXPECT_EQ(COrvexApp::script_success, Run(L"-_MarloCopyChain A 0,0,0 0,20,0")) << host.Printed();
  // The copies, selected, stand 20 further along y than their sources.
  std::vector<XG_3dPoint> copies;
  COrvexObjectIterator it(host.Doc());
  for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
    if (object->IsSelected()) copies.push_back(object->Geometry()->BoundingBox().Center());
  }
  ASSERT_EQ(2u, copies.size());
  ExpectNear(a + XG_3dVector(0, 20, 0), copies[0]);
  ExpectNear(b + XG_3dVector(0, 20, 0), copies[1]);
}

TEST_F(CommandsRunningCommands, TheConstraintManagersPageScriptLeavesTheScriptToGoOn) {
  EXPECT_EQ(COrvexApp::script_success,
            Run(L"-_MarloObjectConstraintsManager A _Enter -_MarloPlaceProxyPoint 0,0,9 B _Enter"));
  EXPECT_EQ(2, CMarloSmartObject(Id(L"A")).ObjectProperties()->TransformType());
  EXPECT_FALSE(XG_UuidIsNil(ParentOf(L"B")));
}

}  // namespace
