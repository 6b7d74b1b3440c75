// The joint-limit sections over the real core and host, in the kit's holder:
// what they show of the selection (common, undefined, fallbacks, the rows a
// joint moves along), typed limits checked against their partner and
// written to every selected object in one undo record, and the defaults.

#include <win32/InputEvents.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ObjectSectionsTestSupport.h"
#include "panels/CMarloObjPropJointLimitsSection.h"
#include "panels/CMarloObjPropUniversalJointLimitsSection.h"

namespace {

using namespace object_sections_testing;
namespace input = orvex::input;
using Limits = CMarloObjPropJointLimitsSection;
using Universal = CMarloObjPropUniversalJointLimitsSection;

// Stands for an edit that shows no common value. NaN never compares equal, so ExpectShows tests
// for it separately.
constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

// The limits of one kind as minimum and maximum pairs for x, y and z, so an even index is a
// minimum and the next one its maximum. The struct lets a reader return the six values, which a
// bare array cannot do.
struct Bounds {
  double v[6];
};

// A joint: its type, the axis masks by kind (translation, rotation,
// scaling), and limits of one kind when `limitsKind` is set.
struct JointSetup {
  int type;
  // Bit 1 is x, 2 is y and 4 is z: {0, 4, 0} is free to rotate about z and does not translate or
  // scale.
  int axes[3];
  // Zero means that no limits are written, which leaves the joint its default limits of -100 and
  // 100.
  int limitsKind = 0;
  Bounds limits{};
};

std::function<void(CMarloSmartObject&)> MakeJoint(const JointSetup& joint) {
  // The setup is captured by copy, because callers pass temporaries and the returned function
  // outlives the reference parameter.
  return [joint](CMarloSmartObject& h) {
    IMarloObjectConstraints* c = h.ObjectConstraints();
    c->SetJointType(joint.type);
    // Maps the index order of JointSetup::axes to the section's kind constants, so the masks do
    // not depend on the constants' values.
    const int kinds[3] = {Limits::kTranslation, Limits::kRotation, Limits::kScaling};
    for (int k = 0; k < 3; ++k) {
      const bool axes[3] = {(joint.axes[k] & 1) != 0, (joint.axes[k] & 2) != 0,
                            (joint.axes[k] & 4) != 0};
      // Written for each kind even when its mask is 0, so the joint's axes come from the setup and
      // not from whatever the object had before.
      Limits::WriteAxes(*c, kinds[k], axes);
    }
    if (joint.limitsKind != 0) Limits::WriteLimits(*c, joint.limitsKind, joint.limits.v);
  };
}

constexpr JointSetup kRotationAboutZ{1, {0, 4, 0}};

// Types the text into the edit and ends it with Enter, as a person does.
void Type(CZVKNumberEdit& edit, const wchar_t* text) {
  // The keys go to the window with the focus, so the focus change is pumped through before typing.
  // The last Pump lets the edit's change reach the objects before the caller checks them.
  edit.SetFocus();
  Pump();
  input::TypeText(text);
  input::TypeKey(VK_RETURN);
  Pump();
}

// A defined edit must match the number and also not be marked undefined, so a leftover value under
// an undefined display fails.
void ExpectShows(CMarloRealNumberEdit& edit, double value) {
  if (std::isnan(value)) {
    EXPECT_TRUE(edit.IsUndefined());
  } else {
    EXPECT_FALSE(edit.IsUndefined());
    EXPECT_DOUBLE_EQ(value, edit.GetValue());
  }
}

class ObjectSectionsJointLimits : public ObjectSectionsTest {
 protected:
  ObjectSectionsJointLimits() { input::ResetInput(); }
  ~ObjectSectionsJointLimits() override { input::ResetInput(); }

  static Bounds StoredBounds(const GUID& id, int kind) {
    return Stored(id, [kind](CMarloSmartObject& h) {
      Bounds b{};
      Limits::ReadLimits(*h.ObjectConstraints(), kind, b.v);
      return b;
    });
  }
  // Packs the axes with the bits JointSetup uses, so a stored mask can be compared directly with
  // the one a test wrote.
  static int StoredAxisMask(const GUID& id, int kind) {
    return Stored(id, [kind](CMarloSmartObject& h) {
      bool axes[3] = {};
      Limits::ReadAxes(*h.ObjectConstraints(), kind, axes);
      return (axes[0] ? 1 : 0) | (axes[1] ? 2 : 0) | (axes[2] ? 4 : 0);
    });
  }
};

TEST_F(ObjectSectionsJointLimits, IdsCaptionsAndHeadingsFollowTheKind) {
  struct Case {
    int kind;
    GUID id;
    UINT caption;
    UINT heading;
    bool rotationSuffix;
  };
  const Case cases[] = {
      {Limits::kRotation,
       {0x0D8EAEBA, 0x1844, 0x42FF, {0xAE, 0xA1, 0x14, 0x70, 0x77, 0x04, 0x28, 0x2C}},
       6114, 6118, true},
      {Limits::kTranslation,
       {0xCD37A759, 0x1A70, 0x4651, {0xA1, 0xDB, 0x99, 0xA1, 0xDB, 0xEB, 0x52, 0xB3}},
       6113, 6117, false},
      {Limits::kScaling,
       {0xE411CCA5, 0xB8B8, 0x4385, {0xA6, 0x80, 0xA9, 0x21, 0x7E, 0x39, 0x08, 0x22}},
       6115, 6119, false},
  };
  AddAnimated(MakeJoint(kRotationAboutZ));
  TestSectionHolder holder;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    Limits& section = holder.Add(new Limits(c.kind));
    UUID id{};
    section.Uuid(id);
    EXPECT_TRUE(IsEqualGUID(c.id, id));
    EXPECT_EQ(UiText(c.caption), section.Caption().GetString());
    CString heading;
    Control(section, Limits::kHeadingId).GetWindowText(heading);
    EXPECT_EQ(UiText(c.heading), heading.GetString());
    // Only the one-kind rotation section has a suffix text; the other two kinds show a single
    // space, which is not the same as the empty suffix of the universal section.
    const std::wstring suffix = c.rotationSuffix ? UiText(Limits::kRotationSuffixText) : L" ";
    for (int l = 0; l < Limits::kLimitCount; ++l)
      EXPECT_EQ(suffix, section.Edit(l).GetSuffix().AsWide());
  }
  Universal& universal = holder.Add(new Universal);
  UUID id{};
  universal.Uuid(id);
  EXPECT_TRUE(IsEqualGUID(
      GUID({0x95A2222A, 0xDC53, 0x42AE, {0xB0, 0x89, 0xDC, 0x93, 0xFB, 0x18, 0x42, 0x04}}), id));
  EXPECT_EQ(UiText(6116), universal.Caption().GetString());
  // Edit 7 lies in the rotation block, 7 / 6 = 1, so it shows that even the rotation edits have no
  // suffix in the universal section.
  EXPECT_EQ(std::wstring(), universal.Edit(7).GetSuffix().AsWide()) << "no suffix";
}

TEST_F(ObjectSectionsJointLimits, ShowTheSelectionsCommonLimitsAndTheRowsEveryJointMovesAlong) {
  struct Case {
    const char* name;
    std::vector<JointSetup> animated;
    int unanimated;
    int kind;             // 0: the universal section
    double shown[18];     // NaN: undefined; the one-kind section reads 0..5
    // Bits not listed expect disabled rows. A one-kind section uses only the first entry; the
    // universal one uses the three in the order translation, rotation, scaling.
    int enabledMasks[3];  // rows (bit per axis) enabled, per kind in edit order
    bool headingEnabled;
  };
  // The two sets agree except for the z maximum, so together they leave one edit undefined while
  // the common z minimum of -5 still shows.
  const Bounds zMax50{{-100, 100, -100, 100, -5, 50}};
  const Bounds zMax80{{-100, 100, -100, 100, -5, 80}};
  // A row is enabled only if each joint moves along it: translation masks 3 and 1 share bit 1, so
  // x alone is enabled. The limits are shown in disabled rows too.
  const Case cases[] = {
      {"rotation about z, default limits", {kRotationAboutZ}, 0, Limits::kRotation,
       {-100, 100, -100, 100, -100, 100}, {4}, true},
      {"z maxima 50 and 80",
       {{1, {0, 4, 0}, Limits::kRotation, zMax50}, {1, {0, 4, 0}, Limits::kRotation, zMax80}}, 0,
       Limits::kRotation, {-100, 100, -100, 100, -5, kUndefined}, {4}, true},
      {"the translation rows of a rotation joint", {kRotationAboutZ}, 0, Limits::kTranslation,
       {-100, 100, -100, 100, -100, 100}, {0}, true},
      {"empty selection: the fallbacks, nothing enabled", {}, 0, Limits::kRotation,
       {-100, 100, -100, 100, -100, 100}, {0}, false},
      {"un-animated only: the fallback joint's row", {}, 1, Limits::kRotation,
       {-100, 100, -100, 100, -100, 100}, {4}, true},
      {"universal: translation x and y beside x only",
       {{4, {3, 0, 0}}, {4, {1, 0, 0}}}, 0, 0,
       {-100, 100, -100, 100, -100, 100, -100, 100, -100, 100, -100, 100, -100, 100, -100, 100,
        -100, 100},
       {1, 0, 0}, true},
      {"universal: one joint, every axis", {{4, {7, 7, 7}}}, 0, 0,
       {-100, 100, -100, 100, -100, 100, -100, 100, -100, 100, -100, 100, -100, 100, -100, 100,
        -100, 100},
       {7, 7, 7}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GUID> ids;
    for (const JointSetup& joint : c.animated) ids.push_back(AddAnimated(MakeJoint(joint)));
    for (int i = 0; i < c.unanimated; ++i) ids.push_back(AddUnanimated());
    SelectOnly(ids);
    TestSectionHolder holder;
    CMarloIkExpandingSection* section = nullptr;
    std::vector<CMarloRealNumberEdit*> edits;
    // The edits of either section are gathered in one list, so the loop below can check 6 or 18 of
    // them in the same way.
    if (c.kind != 0) {
      Limits& limits = holder.Add(new Limits(c.kind));
      for (int l = 0; l < 6; ++l) edits.push_back(&limits.Edit(l));
      section = &limits;
    } else {
      Universal& universal = holder.Add(new Universal);
      for (int l = 0; l < Universal::kEditCount; ++l) edits.push_back(&universal.Edit(l));
      section = &universal;
    }
    for (std::size_t i = 0; i < edits.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "edit " << i);
      ExpectShows(*edits[i], c.shown[i]);
      const int kindIndex = static_cast<int>(i) / 6;
      // Edits come in pairs per axis and in sixes per kind. Edit 8 has kind index 8 / 6 = 1 and
      // axis (8 % 6) / 2 = 1, so its row depends on the y bit of the second mask.
      const bool enabled = (c.enabledMasks[kindIndex] & (1 << ((i % 6) / 2))) != 0;
      EXPECT_EQ(enabled, edits[i]->IsWindowEnabled() != 0);
    }
    const int heading = c.kind != 0 ? Limits::kHeadingId : Universal::kHeadingIds[1];
    EXPECT_EQ(c.headingEnabled, IsEnabled(*section, heading));
  }
}

TEST_F(ObjectSectionsJointLimits, TypedLimitsAreCheckedAgainstTheirPartnerThenWrittenToAll) {
  struct Case {
    const char* name;
    std::vector<JointSetup> animated;
    bool unanimated;
    int edit;  // of the rotation section, 0..5
    const wchar_t* typed;
    bool written;
    // A refused edit goes back to what it showed before, which is undefined when the selected
    // objects differ. Cases that are written leave this at 0, where it is not read.
    double shownAfter;  // what the edit shows when refused
  };
  const Bounds zMax50{{-100, 100, -100, 100, -10, 50}};
  const Bounds zMax80{{-100, 100, -100, 100, -20, 80}};
  // Each object's own partner limit counts. A minimum of 60 fits under a maximum of 80 but not
  // under 50, so nothing is written to either object; 40 fits under both. Equality is refused as
  // well.
  const Case cases[] = {
      {"a minimum equal to its maximum is refused", {kRotationAboutZ, kRotationAboutZ}, false,
       Limits::kZMin, L"100", false, -100},
      {"a maximum below its minimum is refused", {kRotationAboutZ}, false, Limits::kZMax, L"-150",
       false, 100},
      {"99 as minimum goes to every object", {kRotationAboutZ, kRotationAboutZ}, false,
       Limits::kZMin, L"99", true, 0},
      {"60 over maxima 50 and 80 keeps each minimum",
       {{1, {0, 4, 0}, Limits::kRotation, zMax50}, {1, {0, 4, 0}, Limits::kRotation, zMax80}},
       false, Limits::kZMax, L"60", true, 0},
      {"an un-animated object becomes a joint first", {kRotationAboutZ}, true, Limits::kZMin,
       L"-45", true, 0},
      {"over differing maxima a minimum must stay below each",
       {{1, {0, 4, 0}, Limits::kRotation, zMax50}, {1, {0, 4, 0}, Limits::kRotation, zMax80}},
       false, Limits::kZMin, L"60", false, kUndefined},
      {"a minimum below every maximum goes to all",
       {{1, {0, 4, 0}, Limits::kRotation, zMax50}, {1, {0, 4, 0}, Limits::kRotation, zMax80}},
       false, Limits::kZMin, L"40", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GUID> ids;
    for (const JointSetup& joint : c.animated) ids.push_back(AddAnimated(MakeJoint(joint)));
    // The un-animated object is added last, so ids.back() finds it below and the first entries of
    // ids match c.animated.
    if (c.unanimated) ids.push_back(AddUnanimated());
    SelectOnly(ids);
    std::vector<Bounds> before;
    // Taken before the edit, so the checks can tell the one typed limit from the five that must
    // stay. For an un-animated object these readings must equal the limits it starts with as a
    // joint.
    for (const GUID& id : ids) before.push_back(StoredBounds(id, Limits::kRotation));
    TestSectionHolder holder;
    Limits& section = holder.Add(new Limits(Limits::kRotation));
    UndoCounter undo(Doc());
    Type(section.Edit(c.edit), c.typed);
    const double typed = std::wcstod(c.typed, nullptr);
    if (!c.written) {
      EXPECT_EQ(0, undo.Added());
      ExpectShows(section.Edit(c.edit), c.shownAfter);
      // A refusal has to leave each object untouched, so all six limits are compared and not just
      // the typed one.
      for (std::size_t i = 0; i < ids.size(); ++i) {
        const Bounds now = StoredBounds(ids[i], Limits::kRotation);
        for (int l = 0; l < 6; ++l) EXPECT_EQ(before[i].v[l], now.v[l]);
      }
      continue;
    }
    EXPECT_EQ(1, undo.Added());
    EXPECT_EQ(UiText(Limits::kUndoRecordText), undo.Newest());
    for (std::size_t i = 0; i < ids.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "object " << i);
      const Bounds now = StoredBounds(ids[i], Limits::kRotation);
      // Typing 60 as the z maximum sets index 5 to 60 in both objects, while their z minima stay
      // at -10 and -20. The edit does not level out the other limits.
      for (int l = 0; l < 6; ++l)
        EXPECT_EQ(l == c.edit ? typed : before[i].v[l], now.v[l]) << "limit " << l;
      EXPECT_TRUE(IsAnimated(ids[i]));
    }
    if (c.unanimated) {
      EXPECT_EQ(12, TransformType(ids.back()));
    }
    // Undo gives every object its limits back.
    ASSERT_TRUE(Doc().Undo());
    // Goes over the objects that were joints from the start; the un-animated one, last in ids, is
    // left out.
    for (std::size_t i = 0; i < c.animated.size(); ++i)
      EXPECT_EQ(before[i].v[c.edit], StoredBounds(ids[i], Limits::kRotation).v[c.edit]);
  }
}

TEST_F(ObjectSectionsJointLimits, TheUniversalSectionWritesTheEditsKindAndPlace) {
  // Every axis of every kind is free, so all 18 edits are enabled and can take typed text.
  const GUID a = AddAnimated(MakeJoint({4, {7, 7, 7}}));
  const GUID b = AddAnimated(MakeJoint({4, {7, 7, 7}}));
  TestSectionHolder holder;
  Universal& section = holder.Add(new Universal);
  struct Case {
    int edit;
    const wchar_t* typed;
    int kind;
    int limit;
  };
  // An edit number is six times the kind's place plus the limit: 8 = 6 + 2 is the y minimum of
  // rotation, and 17 = 12 + 5 is the z maximum of scaling.
  const Case cases[] = {
      {1, L"5", Limits::kTranslation, Limits::kXMax},
      {8, L"-30", Limits::kRotation, Limits::kYMin},
      {17, L"2.5", Limits::kScaling, Limits::kZMax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "edit " << c.edit);
    UndoCounter undo(Doc());
    Type(section.Edit(c.edit), c.typed);
    EXPECT_EQ(1, undo.Added());
    for (const GUID& id : {a, b})
      EXPECT_DOUBLE_EQ(std::wcstod(c.typed, nullptr), StoredBounds(id, c.kind).v[c.limit]);
  }
}

TEST_F(ObjectSectionsJointLimits, DefaultsResetEveryKindOfTheAnimatedObjectsOnly) {
  // None of these limits is -100 or 100, so a limit that was not reset stands out.
  const Bounds odd{{-1, 1, -2, 2, -3, 3}};
  for (bool universal : {false, true}) {
    SCOPED_TRACE(universal ? "universal section" : "scaling section");
    std::vector<GUID> joints;
    // Each joint carries the odd limits in a different kind. The section that shows scaling alone
    // must therefore also reset limits it does not display.
    for (int kind : {Limits::kRotation, Limits::kTranslation, Limits::kScaling})
      joints.push_back(AddAnimated(MakeJoint({4, {7, 3, 1}, kind, odd})));
    const GUID plain = AddUnanimated();
    std::vector<GUID> selection = joints;
    selection.push_back(plain);
    SelectOnly(selection);
    TestSectionHolder holder;
    // The two sections are different types, so the cast to their common base gives the conditional
    // expression a single type.
    CMarloExpandingSection& section =
        universal ? static_cast<CMarloExpandingSection&>(holder.Add(new Universal))
                  : holder.Add(new Limits(Limits::kScaling));
    UndoCounter undo(Doc());
    section.OnDefaultsButton();
    EXPECT_EQ(1, undo.Added());
    EXPECT_EQ(UiText(Limits::kUndoRecordText), undo.Newest());
    for (const GUID& id : joints) {
      // The default joint turns about z alone, which is mask 4 for rotation and 0 for the other
      // kinds; the joints started with masks 7, 3 and 1.
      EXPECT_EQ(0, StoredAxisMask(id, Limits::kTranslation));
      EXPECT_EQ(4, StoredAxisMask(id, Limits::kRotation));
      EXPECT_EQ(0, StoredAxisMask(id, Limits::kScaling));
      for (int kind : {Limits::kRotation, Limits::kTranslation, Limits::kScaling}) {
        const Bounds now = StoredBounds(id, kind);
        // Even indices are minima and odd ones maxima, so this expects -100 to 100 on each axis.
        for (int l = 0; l < 6; ++l) EXPECT_EQ(l % 2 == 0 ? -100.0 : 100.0, now.v[l]);
      }
    }
    EXPECT_FALSE(IsAnimated(plain)) << "un-animated objects are skipped";
  }
}

}  // namespace
