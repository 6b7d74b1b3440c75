// The IK model: chains built from the roles of small scenes made through the
// SDK, written out as text so that a table row shows the whole tree; the
// dependency registration on wide and cyclic references; which events mark
// the model dirty; and the event machine's steps that drop one chain's
// cached solutions and keep another's.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexEventWatcher.h>

#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "CMarloAnimations.h"
#include "CMarloDocument.h"
#include "CMarloEventSink.h"
#include "IMarloConstraints.h"
#include "IMarloDocumentProperties.h"
#include "IMarloIkChains.h"
#include "IMarloObjectConstraints.h"
#include "MotionFixture.h"
#include "StoredParentLink.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloEventMachine.h"
#include "motion/CIKCache.h"
#include "motion/CMarloIKGoal.h"
#include "motion/CMarloIKJoint.h"
#include "motion/CMarloIkChain.h"
#include "motion/CMarloIkChains.h"

namespace {

using namespace marlo_motion_testing;
using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloObjectConstraints;
using Marlo2SDK::IMarloObjectProperties;

// Ids that name no object: targets the registration records without
// following them.
GUID MadeUpId(int n) {
  GUID id = {0x7C1E0000u + static_cast<unsigned>(n), 0x51A2, 0x4B7D,
             {0x8E, 0x33, 0x0A, 0x6F, 0x12, 0xC4, 0x9B, 0x5D}};
  return id;
}

// Helpers public: the scene table's builders use them.
class IkChainsTest : public MotionTest {
 public:
  using MotionTest::Edit;
  using MotionTest::host;
  using MotionTest::KeyPosition;
  using MotionTest::KeyRotation;
  using MotionTest::Link;
  using MotionTest::Settings;

  void SetUp() override {
    MotionTest::SetUp();
    // The context outlives each test's document.
    CoreContext().MarkEntityCacheDirty();
    CoreContext().IkChains().SetDirty();
    ResetIkSolutionCache();
  }
  void TearDown() override {
    ResetIkSolutionCache();
    CoreContext().IkChains().SetDirty();
    MotionTest::TearDown();
  }

  CMarloIkChains& Chains() { return CoreContext().IkChains(); }

  // An animated box with a name for the written-out model, laid out along x.
  GUID Named(const std::string& name) {
    const GUID id = BoxAt(2.0 * static_cast<double>(m_names.size()), 0, 0);
    m_names[Key(id)] = name;
    return id;
  }
  // A box with the joint role, the goal role, or both.
  GUID Joint(const std::string& name) { return WithRoles(Named(name), true, false); }
  GUID Goal(const std::string& name) { return WithRoles(Named(name), false, true); }
  GUID JointGoal(const std::string& name) { return WithRoles(Named(name), true, true); }
  GUID WithRoles(const GUID& id, bool joint, bool goal) {
    const int type = (joint ? IMarloObjectProperties::TransformJoint : 0) |
                     (goal ? IMarloObjectProperties::TransformGlobalConstraint : 0);
    Settings(id, [&](IMarloObjectProperties& p) { p.SetTransformType(type); });
    Constraints(id, [&](IMarloObjectConstraints& c) {
      c.SetJointEnabled(joint);
      c.SetGlobalConstraintEnabled(goal);
    });
    return id;
  }
  void Constraints(const GUID& id, const std::function<void(IMarloObjectConstraints&)>& edit) {
    Edit(id, [&](CMarloSmartObject& h) { edit(*h.ObjectConstraints()); });
  }

  // The chains as text: each chain "[root(child,child)]", a joint with a
  // goal marked "*". Goals in pre-order follow after "|".
  std::string Model() {
    std::string text;
    for (int c = 0; c < Chains().ChainCount(); ++c) {
      CMarloIkChain& chain = *Chains().Chain(c);
      text += "[" + Tree(*chain.Root()) + " |";
      for (int g = 0; g < chain.GoalCount(); ++g) text += " " + NameOf(chain.Goal(g)->ObjectId());
      text += "]";
    }
    return text;
  }
  std::string Tree(CMarloIKJoint& joint) {
    std::string text = NameOf(joint.ObjectId()) + (joint.HasGoal() ? "*" : "");
    if (joint.ChildCount() == 0) return text;
    text += "(";
    for (int i = 0; i < joint.ChildCount(); ++i) {
      if (i > 0) text += ",";
      text += Tree(*joint.Child(i));
    }
    return text + ")";
  }
  std::string NameOf(const GUID& id) {
    const auto found = m_names.find(Key(id));
    return found != m_names.end() ? found->second : "?";
  }
  GUID IdOf(const std::string& name) {
    for (const auto& [key, n] : m_names) {
      if (n == name) return key.id;
    }
    ADD_FAILURE() << "no object " << name;
    return GUID();
  }

  // Whether the chain whose root is the object still has its cached
  // solutions.
  static bool HasStore(const GUID& rootId) {
    return CIKCache::Process().ChainCache(rootId) != nullptr;
  }
  static void Store(const GUID& rootId) {
    ASSERT_TRUE(CIKCache::Process().CreateChainCache(rootId, 0.0, 10.0, 2));
  }

 private:
  struct IdKey {
    GUID id;
    bool operator<(const IdKey& other) const { return memcmp(&id, &other.id, sizeof id) < 0; }
  };
  static IdKey Key(const GUID& id) { return IdKey{id}; }
  std::map<IdKey, std::string> m_names;
};

// One small scene per row, each in a document of its own.
struct SceneCase {
  const char* name;
  // Builds the scene with the fixture's helpers.
  void (*build)(IkChainsTest&);
  const char* model;
  // Names the model depends on, and names it must not.
  std::vector<std::string> inChain;
  std::vector<std::string> notInChain;
};

// A scene prints as what it expects, not as the bytes of its row; its name is
// the case's name.
void PrintTo(const SceneCase& c, std::ostream* os) {
  const auto names = [os](const std::vector<std::string>& list) {
    if (list.empty()) *os << " none";
    for (const std::string& name : list) *os << ' ' << name;
  };
  *os << "model \"" << c.model << "\"; in a chain:";
  names(c.inChain);
  *os << "; not in a chain:";
  names(c.notInChain);
}

class IkChainsSceneTest : public IkChainsTest, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(IkChainsSceneTest, ChainsFollowTheRolesOfTheScene) {
  const SceneCase& c = GetParam();
  c.build(*this);
  EXPECT_EQ(c.model, Model());
  for (const std::string& name : c.inChain) {
    EXPECT_TRUE(Chains().IsObjectInChain(IdOf(name))) << name;
  }
  for (const std::string& name : c.notInChain) {
    EXPECT_FALSE(Chains().IsObjectInChain(IdOf(name))) << name;
  }
}

const SceneCase kScenes[] = {
    {"JointsWithoutAGoalMakeNoChain",
     [](IkChainsTest& t) {
       const GUID j1 = t.Joint("J1");
       t.Link(t.Joint("J2"), j1);
     },
     "",
     {},
     {"J1", "J2"}},
    {"AGoalBelowAnUnanimatedParentIsAChainOfOne",
     [](IkChainsTest& t) {
       const COrvexObject* plain = t.host.AddBox(XG_3dPoint(-9, -9, -9), XG_3dPoint(-8, -8, -8));
       t.Link(t.Goal("G"), plain->ModelObjectId());
     },
     "[G* | G]",
     {"G"},
     {}},
    {"TwoGoalsBelowOneJointShareItsChainInTheOrderMet",
     [](IkChainsTest& t) {
       const GUID j = t.Joint("J");
       t.Link(t.JointGoal("G1"), j);
       t.Link(t.JointGoal("G2"), j);
     },
     "[J(G1*,G2*) | G1 G2]",
     {"J", "G1", "G2"},
     {}},
    {"AnObjectWithoutARoleBetweenTwoJointsIsPassedOver",
     [](IkChainsTest& t) {
       const GUID j = t.Joint("J");
       const GUID p = t.Named("P");
       t.Link(p, j);
       t.Link(t.Goal("G"), p);
     },
     "[J(G*) | G]",
     {"J", "P", "G"},
     {}},
    {"GoalsInPreOrderTheRootsFirst",
     [](IkChainsTest& t) {
       const GUID root = t.JointGoal("R");
       const GUID a = t.Joint("A");
       t.Link(a, root);
       t.Link(t.Goal("A1"), a);
       t.Link(t.Goal("B"), root);
     },
     "[R*(A(A1*),B*) | R A1 B]",
     {"R", "A", "A1", "B"},
     {}},
    {"AJointWithItsRoleSwitchedOffIsNoJoint",
     [](IkChainsTest& t) {
       const GUID j = t.Joint("J");
       t.Constraints(j, [](IMarloObjectConstraints& c) { c.SetJointEnabled(false); });
       t.Link(t.Goal("G"), j);
     },
     "[G* | G]",
     {"G", "J"},
     {}},
    {"TheGoalsTargetsAreInTheChain",
     [](IkChainsTest& t) {
       const GUID g = t.Goal("G");
       const GUID target = t.Named("T");
       const GUID recordTarget = t.Named("C");
       const GUID targetOfTarget = t.Named("TT");
       t.Constraints(g, [&](IMarloObjectConstraints& c) { c.SetGlobalConstraintTarget(target); });
       t.Constraints(target, [&](IMarloObjectConstraints& c) {
         c.SetGlobalConstraintTarget(targetOfTarget);
       });
       t.Constraints(g, [&](IMarloObjectConstraints& c) {
         ASSERT_NE(nullptr, c.AddConstraint(recordTarget, kMarloConstraintLookAt));
       });
       t.Named("Other");
     },
     "[G* | G]",
     {"G", "T", "C", "TT"},
     {"Other"}},
};

INSTANTIATE_TEST_SUITE_P(Scenes, IkChainsSceneTest, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IkChainsTest, JointsKnowTheirDepthParentAndObjectState) {
  const GUID j = Joint("J");
  KeyPosition(j, 0, 0, 3, 0);
  Constraints(j, [](IMarloObjectConstraints& c) {
    c.SetJointRotationAxis(false, false, true);
    c.SetJointTranslationAxis(false, false, false);
    c.SetJointScalingAxis(false, false, false);
    c.SetJointPriority(5);
  });
  const GUID g = JointGoal("G");
  Link(g, j);
  Constraints(g, [](IMarloObjectConstraints& c) {
    // y relaxed.
    c.SetGlobalConstraintTranslation(false, true, false);
    c.SetGoalErrorEnabled(true);
    c.SetGoalTransError(0.25);
    c.SetGoalRotError(0.0);  // unusable: the goal keeps its starting value
    c.SetGoalScaleError(0.5);
  });
  ASSERT_EQ("[J(G*) | G]", Model());

  CMarloIKJoint& root = *Chains().Chain(0)->Root();
  EXPECT_EQ(0, root.Depth());
  EXPECT_TRUE(root.IsJointRole());
  EXPECT_EQ(5, root.Priority());
  EXPECT_FALSE(root.RotationAxis(0));
  EXPECT_TRUE(root.RotationAxis(2));
  EXPECT_FALSE(root.TranslationAxis(1));
  // The reference is the pivot, (0, 0, 0) moved by the key at tick 0.
  EXPECT_NEAR(3.0, root.ReferenceTranslation().y, 1e-12);
  EXPECT_NEAR(0.0, root.ReferenceTranslation().x, 1e-12);

  CMarloIKJoint& child = *root.Child(0);
  EXPECT_EQ(1, child.Depth());
  EXPECT_EQ(&root, child.Parent());
  EXPECT_EQ(&root, child.ParentJoint());
  // The goal's pivot is its box's centre, (2, 0, 0), unkeyed.
  ASSERT_NE(nullptr, child.Goal());
  const CMarloIKGoal& goal = *child.Goal();
  EXPECT_NEAR(2.0, goal.ReferenceTranslation().x, 1e-12);
  EXPECT_FALSE(goal.TranslationRelaxed(0));
  EXPECT_TRUE(goal.TranslationRelaxed(1));
  EXPECT_EQ(0.25, goal.TranslationError());
  EXPECT_EQ(OrvexApp().ActiveDoc()->AbsoluteTolerance(), goal.RotationError());
  EXPECT_EQ(0.5, goal.ScalingError());

  // The exported enumeration walks the same tree.
  Marlo2SDK::IMarloIkChains& exported = Chains();
  Marlo2SDK::IMarloIkChain* first = exported.FirstChain();
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(nullptr, exported.NextChain());
  Marlo2SDK::IMarloIkJoint* top = first->RootJoint();
  EXPECT_EQ(j, top->EntityId());
  EXPECT_FALSE(top->HasGoal());
  Marlo2SDK::IMarloIkJoint* below = top->FirstChildJoint();
  ASSERT_NE(nullptr, below);
  EXPECT_EQ(g, below->EntityId());
  EXPECT_TRUE(below->HasGoal());
  EXPECT_EQ(nullptr, top->NextChildJoint());
}

TEST_F(IkChainsTest, RegistrationCoversMoreThanAHundredReferences) {
  // G hangs below 110 objects without a role; each names a target of its
  // own, so the registration follows 111 lists in all.
  constexpr int kAncestors = 110;
  const GUID g = Goal("G");
  GUID child = g;
  for (int i = 0; i < kAncestors; ++i) {
    const GUID ancestor = Named("A" + std::to_string(i));
    Link(child, ancestor);
    Constraints(ancestor, [&](IMarloObjectConstraints& c) {
      c.SetGlobalConstraintTarget(MadeUpId(i));
    });
    child = ancestor;
  }
  ASSERT_EQ("[G* | G]", Model());
  for (int i = 0; i < kAncestors; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Chains().IsObjectInChain(IdOf("A" + std::to_string(i))));
    EXPECT_TRUE(Chains().IsObjectInChain(MadeUpId(i)));
  }
  // The last target's edits drop the chain's solutions.
  Store(g);
  Chains().ResetCacheForObject(MadeUpId(kAncestors - 1));
  EXPECT_FALSE(HasStore(g));
}

TEST_F(IkChainsTest, ReferenceCyclesEnd) {
  const GUID g = Goal("G");
  const GUID a = Named("A");
  const GUID b = Named("B");
  Constraints(g, [&](IMarloObjectConstraints& c) { c.SetGlobalConstraintTarget(a); });
  Constraints(a, [&](IMarloObjectConstraints& c) { c.SetGlobalConstraintTarget(b); });
  Constraints(b, [&](IMarloObjectConstraints& c) { c.SetGlobalConstraintTarget(a); });
  // Parent links in a loop of objects without a role end the walk too.
  const GUID p = Named("P");
  const GUID q = Named("Q");
  Link(g, p);
  Link(p, q);
  marlo_testing::StoreParentLink(host.Doc(), q, p);
  EXPECT_EQ("[G* | G]", Model());
  for (const GUID& id : {g, a, b, p, q}) EXPECT_TRUE(Chains().IsObjectInChain(id));
}

TEST_F(IkChainsTest, JointParentLinksInALoopEndTheChainAtTheTop) {
  const GUID g = JointGoal("G");
  const GUID j = Joint("J");
  Link(g, j);
  marlo_testing::StoreParentLink(host.Doc(), j, g);
  EXPECT_EQ("[J(G*) | G]", Model());
}

TEST_F(IkChainsTest, QueriesAnswerForTheEditedSceneAfterADirtyMark) {
  const GUID j = Joint("J");
  const GUID g = JointGoal("G");
  ASSERT_EQ("[G* | G]", Model());
  EXPECT_FALSE(Chains().IsJointInChains(j));
  Link(g, j);
  // The parent change marked the model; the next query rebuilds.
  EXPECT_TRUE(Chains().IsJointInChains(j));
  EXPECT_EQ("[J(G*) | G]", Model());
}

// Rows of events and whether each leaves the model to be rebuilt. Each row
// starts from a built model of two chains: J(G) and a lone goal H.
TEST_F(IkChainsTest, EventsMarkTheModelDirtyOnlyWhereTheChainsMayChange) {
  const GUID j = Joint("J");
  const GUID g = JointGoal("G");
  Link(g, j);
  const GUID h = Goal("H");
  const GUID other = Named("Other");
  const GUID target = Named("T");
  Constraints(g, [&](IMarloObjectConstraints& c) { c.SetGlobalConstraintTarget(target); });

  const struct {
    const char* name;
    std::function<void(IkChainsTest&)> event;
    bool dirty;
  } kCases[] = {
      {"the parent of an object outside every chain",
       [&](IkChainsTest& t) { t.Link(other, h); }, true},
      {"the transform type of an object outside every chain",
       [&](IkChainsTest& t) {
         t.Settings(other, [](IMarloObjectProperties& p) {
           p.SetTransformType(IMarloObjectProperties::TransformConstrained);
         });
       },
       true},
      {"a key of a chain's object", [&](IkChainsTest& t) { t.KeyPosition(g, 5, 1, 1, 1); }, false},
      {"a constraint edit of a chain's target",
       [&](IkChainsTest& t) {
         t.Constraints(target, [](IMarloObjectConstraints& c) { c.SetJointPriority(3); });
       },
       true},
      {"a constraint edit of an object outside every chain",
       [&](IkChainsTest& t) {
         t.Constraints(other, [](IMarloObjectConstraints& c) { c.SetJointPriority(3); });
       },
       false},
      {"a constraint edit of a chain's object during a scene refresh",
       [&](IkChainsTest& t) {
         // The refresh moves the keyed goal; a host watcher that edits the
         // goal's constraints as it moves stands for the refresh's own writes.
         t.KeyPosition(g, 9, 1, 1, 1);
         struct EditDuringRefresh : COrvexEventWatcher {
           GUID goal;
           bool edited = false;
           void OnReplaceObject(COrvexDoc&, COrvexObject&, COrvexObject&) override {
             if (edited || !Marlo2SDK::CMarloDocument().IsRefreshingScene()) return;
             edited = true;
             CMarloSmartObject handle(goal);
             handle.ObjectConstraints()->SetJointPriority(7);
           }
         } sink;
         sink.goal = g;
         sink.Register();
         sink.Enable(true);
         Marlo2SDK::CMarloDocument document;
         document.DocumentProperties()->SetIkEnabled(false);
         document.DocumentProperties()->SetCurrentTick(9);
         document.RefreshScene();
         EXPECT_TRUE(sink.edited);
       },
       false},
      {"the document's IK error", [&](IkChainsTest&) {
         Marlo2SDK::CMarloDocument document;
         document.DocumentProperties()->SetIkRotError(0.5);
       },
       false},
      {"an extension call \"setdirty\"",
       [&](IkChainsTest& t) { EXPECT_NE(nullptr, t.Chains().EVF(L"setdirty", nullptr)); }, true},
      {"an extension call of another name",
       [&](IkChainsTest& t) { EXPECT_EQ(nullptr, t.Chains().EVF(L"SetDirt", nullptr)); }, false},
      {"a document change",
       [&](IkChainsTest&) { CoreContext().EventMachine().OnDocumentChanged(false, true); }, true},
      {"a chain's object deleted from the host",
       [&](IkChainsTest&) {
         CoreContext().EventMachine().OnDeleteOrvexEntity(
             *OrvexApp().ActiveDoc(), target, Marlo2SDK::CMarloEntity::Object);
       },
       true},
      {"an object outside every chain deleted from the host",
       [&](IkChainsTest&) {
         CoreContext().EventMachine().OnDeleteOrvexEntity(
             *OrvexApp().ActiveDoc(), other, Marlo2SDK::CMarloEntity::Object);
       },
       false},
      {"a chain's object no longer animated",
       [&](IkChainsTest&) {
         CoreContext().EventMachine().OnEntityUnAnimated(h, Marlo2SDK::CMarloEntity::Object);
       },
       true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ("[J(G*) | G][H* | H]", Model());
    ASSERT_FALSE(Chains().IsDirty());
    c.event(*this);
    EXPECT_EQ(c.dirty, Chains().IsDirty());
    // Undo what moved the model away from the two chains.
    Link(other, GUID());
    Settings(other, [](IMarloObjectProperties& p) { p.SetTransformType(0); });
  }
}

TEST_F(IkChainsTest, DocumentSettingsTheSolutionsDependOnEmptyTheCacheButKeepTheChains) {
  const GUID g = Goal("G");
  ASSERT_EQ("[G* | G]", Model());
  const struct {
    const char* name;
    std::function<void(Marlo2SDK::IMarloDocumentProperties&)> edit;
    bool emptied;
  } kCases[] = {
      {"rotation error", [](auto& p) { p.SetIkRotError(p.IkRotError() * 2); }, true},
      {"translation error", [](auto& p) { p.SetIkTransError(p.IkTransError() * 2); }, true},
      {"scaling error", [](auto& p) { p.SetIkScaleError(p.IkScaleError() * 2); }, true},
      {"sample count", [](auto& p) { p.SetIkPrecalcSamples(p.IkPrecalcSamples() + 1); }, true},
      {"render range start",
       [](auto& p) {
         p.AnimationProperties()->SetStartTick(p.AnimationProperties()->StartTick() + 1);
       },
       true},
      {"something else", [](auto& p) { p.SetShowIkTag(!p.ShowIkTag()); }, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Store(g);
    {
      Marlo2SDK::CMarloDocument document;
      c.edit(*document.DocumentProperties());
    }
    EXPECT_EQ(!c.emptied, HasStore(g));
    EXPECT_FALSE(Chains().IsDirty());
  }
}

// The event machine's own steps, before any sink hears of the event.
TEST_F(IkChainsTest, EditsDropTheSolutionsOfTheChainsTheyTouchAndKeepTheOthers) {
  const GUID j = Joint("J");
  const GUID g = JointGoal("G");
  Link(g, j);
  const GUID h = Goal("H");
  ASSERT_EQ("[J(G*) | G][H* | H]", Model());
  CMarloEventMachine& machine = CoreContext().EventMachine();

  const struct {
    const char* name;
    std::function<void(IkChainsTest&)> edit;
  } kCases[] = {
      {"a key", [&](IkChainsTest& t) { t.KeyRotation(g, 3, 0, 0, 45); }},
      {"a constraint record",
       [&](IkChainsTest& t) {
         t.Edit(g, [&](CMarloSmartObject& handle) {
           handle.ObjectConstraints()->AddConstraint(h, kMarloConstraintLookAt);
         });
       }},
      {"no longer animated, told to a disabled machine",
       [&](IkChainsTest&) {
         machine.Enable(false);
         machine.OnEntityUnAnimated(j, Marlo2SDK::CMarloEntity::Object);
         machine.Enable(true);
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Chains().ChainCount();
    Store(j);
    Store(h);
    c.edit(*this);
    EXPECT_FALSE(HasStore(j));
    EXPECT_TRUE(HasStore(h));
  }
}

TEST_F(IkChainsTest, ANewActiveAnimationSetEmptiesTheCacheAndMarksTheChains) {
  const GUID g = Goal("G");
  ASSERT_EQ("[G* | G]", Model());
  Store(g);
  GUID second;
  {
    Marlo2SDK::CMarloAnimations sets;
    second = sets.AddAnimation(L"Second", GUID());
  }
  // No chain means no solve during the refreshes of the switch.
  {
    Marlo2SDK::CMarloDocument document;
    document.DocumentProperties()->SetIkEnabled(false);
  }
  {
    Marlo2SDK::CMarloAnimations sets;
    sets.SetActiveAnimation(second);
  }
  EXPECT_FALSE(HasStore(g));
  // G is not animated in the new set.
  EXPECT_EQ("", Model());
}

// The machine's own step, which the set switch above repeats itself: any
// raiser of the event, heard or not, leaves no solution of the set before.
TEST_F(IkChainsTest, AnActiveSetEventEmptiesTheCacheAndMarksTheChainsEvenWhenDisabled) {
  const GUID g = Goal("G");
  const Marlo2SDK::CMarloAnimations sets;
  CMarloEventMachine& machine = CoreContext().EventMachine();
  for (const bool enabled : {true, false}) {
    SCOPED_TRACE(enabled ? "enabled" : "disabled");
    ASSERT_EQ("[G* | G]", Model());
    ASSERT_FALSE(Chains().IsDirty());
    Store(g);
    machine.Enable(enabled);
    machine.OnActiveAnimationSetChanged(sets, sets);
    machine.Enable(true);
    EXPECT_TRUE(Chains().IsDirty());
    EXPECT_FALSE(HasStore(g));
  }
}

}  // namespace
