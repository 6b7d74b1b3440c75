// The keyframe editor's parameter sections and their rows' requirements
// object, over keyframes of the real core, against a recording parameter
// block: the answers by units and names in any case, the enable box's
// aggregate and its writes (keys made where missing, removed without keying,
// the named-view exclusion), the values shown (common, varies, tweened,
// un-animated), degrees and percent in values and ranges, edits written to
// every keyframe in one undo record (radians, vector components, named views
// by index, geometry, refused values), category headings, the defaults
// button in one undo step, and the rows in the kit's own section.

#include <afx.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <CQvVukExpandingSection.h>
#include <CQvVukExpandingSectionHolder.h>
#include <CQvVukParamBlock.h>
#include <CQvVukRegisteredPropertiesManager.h>
#include <CQvVukRegisteredProperty.h>
#include <IQvVukAutomaticUI.h>
#include <XG_3dPoint.h>
#include <XG_kmfView.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/InputEvents.h>
#include <win32/WindowCapture.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloEntityHolder.h"
#include "CMarloEventSink.h"
#include "CMarloObject.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "KeyframeEditorSectionsTestSupport.h"
#include "UiCommandFixture.h"
#include "keyframeeditor/CMarloEntityAutoUIExtraRequirements.h"
#include "keyframeeditor/CMarloEntityParamSection.h"
#include "keyframeeditor/CMarloKeyframeEditorData.h"
#include "keyframeeditor/CMarloKeyframeEditorDlg.h"
#include "keyframeeditor/CMarloKfpDoubleTweeningSection.h"
#include "keyframeeditor/CMarloKfpWeightSection.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUiSettings.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;
namespace input = orvex::input;
using Marlo2SDK::CMarloEntity;
using Param = CMarloEntityParamSection;
using Requirements = CMarloEntityAutoUIExtraRequirements;

std::wstring UiText(UINT id) { return MarloUI().LocalizedString(id).AsWide(); }

// Takes the variant by copy, so the mark lands on the returned value and the caller's own variant
// stays unmarked. The value is kept beside the mark: Varying(scale(1)) is a 1 that is marked
// varies, which is how the cases state a default shown for differing keyframes.
CQvVukVariant Varying(CQvVukVariant value) {
  value.SetVaries();
  return value;
}

// Rows, edits and requirement calls name a property by the text form of its GUID, so lookups in a
// parameter block go through this conversion.
CString Name(const GUID& id) { return CQvVukVariant(id).AsString(); }
// The reverse of Name. It runs during static initialisation, since the property constants below
// are made with it.
GUID Id(const wchar_t* text) { return CQvVukVariant(text).AsUuid(); }

// Reads at most 63 characters, as the buffer also holds the terminator. The buffer starts zeroed,
// so a window without text gives an empty string.
std::wstring TextOf(HWND hwnd) {
  wchar_t text[64] = {};
  ::GetWindowTextW(hwnd, text, 64);
  return text;
}

using sections_testing::Pump;

// Object properties registered with the kit for the cases.
const GUID kAngle = Id(L"5B6E2A10-3C41-4D8E-9A77-1F2E3D4C5B01");       // radians, double, 0..pi
const GUID kFloatAngle = Id(L"5B6E2A10-3C41-4D8E-9A77-1F2E3D4C5B02");  // radians, float, 0..pi
const GUID kMix = Id(L"5B6E2A10-3C41-4D8E-9A77-1F2E3D4C5B03");         // percent, 0..1
const GUID kLevel = Id(L"5B6E2A10-3C41-4D8E-9A77-1F2E3D4C5B04");       // integer 0..10, no default
const GUID kTint = Id(L"5B6E2A10-3C41-4D8E-9A77-1F2E3D4C5B05");        // colour

// One row of the registration table. The id is a pointer to one of the constants above, which
// outlive the table. The unit kind is 6 for the radian properties, 10 for the percent one and 0
// for the rest.
struct Registered {
  const GUID* id;
  CQvVukVariant::Types type;
  CQvVukVariant defaultValue;
  CQvVukVariant minimum;
  CQvVukVariant maximum;
  int unitKind;
  const wchar_t* name;
  const wchar_t* category;
};

// Called by the fixture's constructor, so that the properties are known before a test body keys or
// shows them. The destructor resets the manager again, and each test therefore registers them
// afresh.
void RegisterProperties() {
  const double pi = 3.141592653589793;
  // Null variants stand for what a property lacks: kLevel has no default and kTint has no limits,
  // which the cases on varying values and on range labels rely on. The category is spelled
  // Surface, SURFACE and surface, so that the heading test can expect a single heading for all
  // three.
  const Registered properties[] = {
      {&kAngle, CQvVukVariant::vtDouble, CQvVukVariant(0.0), CQvVukVariant(0.0), CQvVukVariant(pi), 6,
       L"Angle", L"Surface"},
      {&kFloatAngle, CQvVukVariant::vtFloat, CQvVukVariant(0.0f), CQvVukVariant(0.0f),
       CQvVukVariant(static_cast<float>(pi)), 6, L"Twist", L"Light"},
      {&kMix, CQvVukVariant::vtDouble, CQvVukVariant(0.5), CQvVukVariant(0.0), CQvVukVariant(1.0), 10,
       L"Mix", L"SURFACE"},
      {&kLevel, CQvVukVariant::vtInteger, CQvVukVariant(), CQvVukVariant(0), CQvVukVariant(10), 0,
       L"Level", L"surface"},
      {&kTint, CQvVukVariant::vtColor, CQvVukVariant(CQvVukColor(1.0f, 1.0f, 1.0f)), CQvVukVariant(),
       CQvVukVariant(), 0, L"Tint", L"Light"},
  };
  for (const Registered& p : properties) {
    CQvVukRegisteredPropertyInfo info;
    info.id = *p.id;
    info.category = CQvVukRegisteredProperty::catObject;
    info.valueType = p.type;
    info.defaultValue = p.defaultValue;
    info.minValue = p.minimum;
    info.maxValue = p.maximum;
    info.name = p.name;
    info.categoryName = p.category;
    info.unitKind = p.unitKind;
    // A failed registration is reported under the property's name and the loop goes on, so one run
    // shows all that were refused.
    EXPECT_NE(nullptr, QvVukRegisteredPropertiesManager().Register(info)) << p.name;
  }
}

using sections_testing::SourceRecorder;

// One key of a case: a property's value at a tick (an invalid value keys
// the parameter without a value), enabled or not.
struct Key {
  int tick;
  GUID property;
  // Null means that Keyed adds the parameter but never calls SetValue on it. The geometry test
  // uses this to get a key without a shape.
  CQvVukVariant value;
  bool enabled = true;
};

// The helpers build on one another in a fixed order: Select makes m_record, Section makes
// m_section from it, Build fills m_block from the section, and Row reads that block. Apply needs
// the section but no block. Stored, Enabled and HasKeyframe take the kind of entity from m_record,
// so the record must be of the same kind as the id that is asked about.
class KeyframeEditorSectionsParam : public marloui_testing::UiCommandTest {
 protected:
  KeyframeEditorSectionsParam() { RegisterProperties(); }
  ~KeyframeEditorSectionsParam() override {
    // The sections read the record: they go first.
    if (m_ui != nullptr) m_ui->Release();
    // The host window goes after the automatic UI, whose window was created inside it. Tests that
    // never called ShowInKit have no window here, hence the check.
    if (m_parent.GetSafeHwnd() != nullptr) m_parent.DestroyWindow();
    // Reset by hand and not left to the member's own destruction, which would come after this
    // body: the section has to be gone before the next line drops the registered properties.
    m_section.reset();
    QvVukRegisteredPropertiesManager().ResetForTesting();
  }

  COrvexDoc& Doc() { return *OrvexApp().ActiveDoc(); }

  // An animated thing of the kind with the keys.
  GUID Keyed(const GUID& id, CMarloEntity::eEntityType kind, const std::vector<Key>& keys) {
    const Marlo2SDK::CMarloEntityHolder entity(id, kind);
    EXPECT_TRUE(!!entity);
    // Without an entity the failure is already reported. Returning here avoids the dereference
    // below, and the test goes on with an id that has no keys.
    if (!entity) return id;
    EXPECT_TRUE(entity->Animate());
    for (const Key& key : keys) {
      // Runs once per key, also when the tick already has a keyframe. The cases count on all keys
      // of a tick ending up together, for example ScaleX and kMix both at tick 10 of one box.
      Marlo2SDK::IMarloKeyframe* keyframe = entity->Keyframes()->AddKeyframe(key.tick);
      Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe->AddParameter(key.property);
      EXPECT_NE(nullptr, parameter);
      if (parameter == nullptr) continue;
      if (!key.value.IsNull()) parameter->SetValue(key.value);
      parameter->SetEnabled(key.enabled);
    }
    return id;
  }
  // Makes a new object on each call, so two calls with the same keys give two independent boxes.
  GUID Box(const std::vector<Key>& keys) {
    const GUID id = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1))->ModelObjectId();
    return Keyed(id, CMarloEntity::Object, keys);
  }
  // Keys the main viewport of the active view. Unlike Box it makes nothing new, so a second call
  // in the same test would add keys to the same viewport.
  GUID View(const std::vector<Key>& keys) {
    const GUID id = OrvexApp().ActiveView()->MainViewport().ViewportId();
    return Keyed(id, CMarloEntity::View, keys);
  }

  // Null when there is no keyframe at the tick, and also when the keyframe lacks the property. The
  // callers keep the holder in scope for as long as they use the returned pointer.
  static Marlo2SDK::IMarloKeyframeParameter* Parameter(Marlo2SDK::CMarloEntityHolder& entity,
                                                       int tick, const GUID& property) {
    Marlo2SDK::IMarloKeyframe* keyframe = entity->Keyframes()->Keyframe(tick);
    return keyframe != nullptr ? keyframe->Parameter(property) : nullptr;
  }
  // The stored value; empty without the parameter.
  std::optional<CQvVukVariant> Stored(const GUID& id, int tick, const GUID& property) const {
    // Opens the entity anew on every call, so the answer reflects what an edit or an undo has just
    // done and not a remembered state.
    Marlo2SDK::CMarloEntityHolder entity(id, static_cast<CMarloEntity::eEntityType>(m_record->EntityType()));
    const Marlo2SDK::IMarloKeyframeParameter* parameter = Parameter(entity, tick, property);
    if (parameter == nullptr) return std::nullopt;
    // A null variant inside the optional differs from an empty optional: the first is a parameter
    // without a value, the second no parameter at all.
    return parameter->Value();
  }
  // The enabled flag; empty without the parameter.
  std::optional<bool> Enabled(const GUID& id, int tick, const GUID& property) const {
    Marlo2SDK::CMarloEntityHolder entity(id, static_cast<CMarloEntity::eEntityType>(m_record->EntityType()));
    const Marlo2SDK::IMarloKeyframeParameter* parameter = Parameter(entity, tick, property);
    // Keeps apart the two ways of being off: false is a parameter that is there but disabled, and
    // an empty answer is a parameter that was removed or never made.
    if (parameter == nullptr) return std::nullopt;
    return parameter->Enabled();
  }
  // True for any keyframe at the tick, whatever parameters it carries. This is how the tests show
  // that a call made no keyframe, or that an undo took one away.
  bool HasKeyframe(const GUID& id, int tick) const {
    Marlo2SDK::CMarloEntityHolder entity(id, static_cast<CMarloEntity::eEntityType>(m_record->EntityType()));
    return entity->Keyframes()->Keyframe(tick) != nullptr;
  }

  // A new record of the kind with the entities and ticks.
  void Select(std::vector<GUID> entities, std::vector<int> ticks,
              CMarloEntity::eEntityType kind = CMarloEntity::Object) {
    // The old section reads the old record, so it has to go before the next line replaces that
    // record.
    m_section.reset();
    m_record = std::make_unique<CMarloKeyframeEditorData>(kind);
    for (const GUID& id : entities) m_record->AddEntityId(id, true);
    for (int tick : ticks) m_record->AddTick(tick, false);
  }

  // The record's section of the properties (registered ones in a registered
  // section), on the automatic UI given, if any.
  Param& Section(std::vector<GUID> properties, bool registered = false,
                 IQvVukAutomaticUI* ui = nullptr) {
    // The ids are stored in the record, in the list that matches the flag. One call therefore
    // makes either a registered section or a built-in one, never a mix. The tests call Select
    // before each use, so that the lists start out empty.
    for (const GUID& id : properties) {
      if (registered) m_record->AddRegisteredParameterId(id, true);
      else m_record->AddParameterId(id, true);
    }
    // Must follow the loop above, as the section is given the record's id lists. The UI may be
    // null, in which case the section is driven directly through Build, Apply and Command without
    // a window.
    m_section = std::make_unique<Param>(
        ui, m_record->EntityIds(), m_record->EntityType(),
        registered ? m_record->RegisteredParameterIds() : m_record->ParameterIds(), m_record->Ticks(),
        CZVKString(L"Parameters"), registered);
    return *m_section;
  }

  // The section's parameters, in a new block.
  const CQvVukParamBlock& Build() {
    // The previous block is destroyed here, so references obtained from Row before a rebuild must
    // not be used after it.
    m_block = std::make_unique<CQvVukParamBlock>();
    m_section->BuildParameterControls(*m_block);
    return *m_block;
  }
  const CQvVukParamBlock::Parameter& Row(const GUID& property) {
    // Needs a preceding Build, since m_block is null until then.
    const int index = m_block->FindParameter(Name(property));
    EXPECT_GE(index, 0);
    // A missing row has been reported by the line above. Falling back to row 0 keeps the index
    // from being -1 and lets the test run on to its other checks.
    return m_block->ParameterAt(index < 0 ? 0 : index);
  }

  // One edit of the section, as the kit hands it over.
  void Apply(const GUID& property, const CQvVukVariant& value) {
    // The block carries the one edited value and no rows. The value is in the units of the row, so
    // an angle is handed over in degrees.
    CQvVukParamBlock edited;
    edited.AddEditedValue(Name(property), value);
    m_section->ApplyParameterValues(edited);
  }

  // The record's section of the properties in the kit's automatic UI, on a
  // visible window of its own; the controls of its generated section, in
  // the order its rows made them.
  std::vector<HWND> ShowInKit(std::vector<GUID> properties, bool registered) {
    // Stays empty when the host window can't be made, so callers check the size or emptiness of
    // the result before they index it.
    std::vector<HWND> controls;
    if (!m_parent.CreateEx(0, AfxRegisterWndClass(0), L"ParamHost", WS_POPUP | WS_VISIBLE,
                           CRect(0, 0, 420, 260), nullptr, 0))
      return controls;
    m_parent.SetActiveWindow();
    m_ui = QvVukNewAutomaticUI(&m_parent, 2);
    m_ui->GetWnd()->SetWindowPos(nullptr, 0, 0, 420, 260, SWP_NOZORDER | SWP_SHOWWINDOW);
    Section(properties, registered, m_ui);
    // Ownership passes to the UI with release, which leaves m_section null. After ShowInKit a test
    // must therefore work through the windows and the keyframes, not through Build or Apply.
    EXPECT_TRUE(m_ui->AddSection(1, m_section.release(), true));
    Pump();
    // The same number the section was added under above, passed by address because EVF takes an
    // untyped argument.
    int key = 1;
    // The cast is unchecked, so the function name and the key have to fit the section just added.
    // A null answer is handled by the loop, which then collects nothing.
    auto* section = static_cast<CQvVukExpandingSection*>(m_ui->EVF(L"GetSection", &key));
    for (HWND child = section != nullptr ? ::GetWindow(section->GetSafeHwnd(), GW_CHILD) : nullptr;
         child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
      controls.push_back(child);
    // Holds the section's direct children from the top of the Z order down. Tests pick controls
    // out by position, so a change in the order in which rows make their controls shifts their
    // indices.
    return controls;
  }

  // The requirements object of the record.
  Requirements Object() {
    // A new object per call, with no UI attached. The test of the timing sections makes its own,
    // because there the object needs the UI in order to reach them.
    return Requirements(nullptr, m_record->EntityIds(), m_record->EntityType(), m_record->Ticks());
  }

  // Declared first, so the virtual clock is in force before the other members are made and is
  // taken down after they are gone.
  orvex::VirtualClockScope clock{1000};
  // Declared before m_section, so that it also outlives the section in plain member destruction.
  // The initial record has no entities and no ticks, which is enough for questions that depend on
  // the property alone.
  std::unique_ptr<CMarloKeyframeEditorData> m_record =
      std::make_unique<CMarloKeyframeEditorData>(CMarloEntity::Object);
  std::unique_ptr<Param> m_section;
  std::unique_ptr<CQvVukParamBlock> m_block;
  CWnd m_parent;
  // A plain pointer that is let go through Release in the destructor, not through delete.
  IQvVukAutomaticUI* m_ui = nullptr;
};

// ---- The requirements object

TEST_F(KeyframeEditorSectionsParam, RequirementsAnswerByUnitsWithNamesInAnyCase) {
  // The order matters: the combo contents are expected as "Top;Front;", in the order of adding and
  // with a semicolon after the last name too.
  host.AddNamedView(L"Top", XG_3dPoint(0, 0, 10), XG_3dPoint(0, 0, 0));
  host.AddNamedView(L"Front", XG_3dPoint(0, -10, 0), XG_3dPoint(0, 0, 0));
  // Read from the settings, so the expected number of decimals follows the configured one and
  // isn't fixed in the test.
  const int digits = MarloUI().Settings()->EditBoxDigits();
  const CQvVukVariant degree(UiText(6102).c_str());
  // The given variant is both input and output of the call. A suffix of "mm" comes back unchanged
  // for a scale, while "x" is replaced by the degree text for an angle. For an unknown name the
  // call answers false and the 7 passed in has to survive.
  struct Case {
    const char* what;
    GUID property;
    const wchar_t* requirement;
    CQvVukVariant given;
    bool answered;
    CQvVukVariant value;
  };
  const Case cases[] = {
      {"percent: no decimals", kMix, L"fixed-decimal-places-amount", {}, true, CQvVukVariant(0)},
      {"others: the UI's digits", Ids::ScaleX, L"FIXED-DECIMAL-PLACES-AMOUNT", {}, true,
       CQvVukVariant(digits)},
      {"percent: percentile", kMix, L"Percentile", {}, true, CQvVukVariant(true)},
      {"others: no percentile", Ids::ScaleX, L"percentile", {}, true, CQvVukVariant(false)},
      {"radians: the degree suffix", kAngle, L"suffix-string", CQvVukVariant(L"x"), true, degree},
      {"degrees: the degree suffix", Ids::RotationX, L"Suffix-String", CQvVukVariant(L"x"), true, degree},
      {"others keep the suffix given", Ids::ScaleX, L"suffix-string", CQvVukVariant(L"mm"), true,
       CQvVukVariant(L"mm")},
      {"spinner step", Ids::ScaleX, L"fixed-spinner-delta", {}, true, CQvVukVariant(1.0)},
      {"wheel step", Ids::ScaleX, L"LINEAR-ROLLING-DELTA", {}, true, CQvVukVariant(0.1)},
      {"Ctrl factor", Ids::ScaleX, L"control-key-scaling", {}, true, CQvVukVariant(0.1)},
      {"arithmetic", Ids::ScaleX, L"Simple-Arithmetic", {}, true, CQvVukVariant(true)},
      {"the named views", Ids::NamedView, L"Combo-Box-Contents", {}, true,
       CQvVukVariant(L"Top;Front;")},
      {"an unknown name", Ids::ScaleX, L"enable-disable", CQvVukVariant(7), false, CQvVukVariant(7)},
  };
  Requirements object = Object();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CQvVukVariant value = c.given;
    EXPECT_EQ(c.answered, object.GetExtraRequirementParameter(Name(c.property), c.requirement, value));
    EXPECT_EQ(c.value, value) << std::wstring(value.AsString());
  }
  EXPECT_TRUE(object.ExtraRequirementsActive());
  EXPECT_EQ(nullptr, object.EVF(L"anything", nullptr));
}

// Asks the same question in two ways, of a free-standing requirements object and of the one a
// built row carries, and expects the same answer from both.
TEST_F(KeyframeEditorSectionsParam, EnableOnAggregatesTheSelectedKeyframes) {
  const CQvVukVariant two(2.0);
  struct Case {
    const char* what;
    // The outer list has one entry per box, the inner one that box's keys.
    std::vector<std::vector<Key>> boxes;
    CQvVukVariant answer;
  };
  // With ticks 10 and 20 selected, a key at 30 doesn't count, so the answer is a plain 0. In the
  // last case tick 10 is enabled and the keyframe at 20 holds just kMix. That lack counts as off,
  // so on and off meet and the 0 is marked varies.
  const Case cases[] = {
      {"no keyframe at the ticks", {{{30, Ids::ScaleX, two}}}, CQvVukVariant(0)},
      {"all enabled", {{{10, Ids::ScaleX, two}, {20, Ids::ScaleX, two}}}, CQvVukVariant(1)},
      {"all disabled", {{{10, Ids::ScaleX, two, false}}}, CQvVukVariant(0)},
      {"two boxes, one enabled and one not",
       {{{10, Ids::ScaleX, two}}, {{10, Ids::ScaleX, two, false}}},
       Varying(CQvVukVariant(0))},
      {"a keyframe without the parameter", {{{10, Ids::ScaleX, two}, {20, kMix, CQvVukVariant(0.5)}}},
       Varying(CQvVukVariant(0))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<GUID> boxes;
    for (const auto& keys : c.boxes) boxes.push_back(Box(keys));
    Select(boxes, {10, 20});
    CQvVukVariant value;
    ASSERT_TRUE(Object().GetExtraRequirementParameter(Name(Ids::ScaleX), L"ENABLE-ON", value));
    EXPECT_EQ(c.answer, value);
    // A row's object first answers what its section gathered with the values.
    Section({Ids::ScaleX});
    Build();
    // Cleared so that the answer of the first question can't pass for the answer of the second.
    value = CQvVukVariant();
    ASSERT_TRUE(Row(Ids::ScaleX).requirementsObject->GetExtraRequirementParameter(
        Name(Ids::ScaleX), L"enable-on", value));
    EXPECT_EQ(c.answer, value);
  }

  // The gathered answer serves the one question after the build; later ones
  // read the keyframes again.
  const GUID box = Box({{10, Ids::ScaleX, two}});
  Select({box}, {10});
  Section({Ids::ScaleX});
  Build();
  IAutoUIExtraRequirements& rowObject = *Row(Ids::ScaleX).requirementsObject;
  {
    // Disables the parameter behind the row's back, after the build has gathered it as enabled.
    // The braces close the holder before the questions are asked.
    Marlo2SDK::CMarloEntityHolder entity(box, CMarloEntity::Object);
    Parameter(entity, 10, Ids::ScaleX)->SetEnabled(false);
  }
  // The first question still gets the gathered 1, although the parameter is off by now. The second
  // reads the keyframes and gets 0.
  for (int expected : {1, 0}) {
    CQvVukVariant value;
    ASSERT_TRUE(rowObject.GetExtraRequirementParameter(Name(Ids::ScaleX), L"enable-on", value));
    EXPECT_EQ(CQvVukVariant(expected), value);
  }
}

// The two boxes cover the different starting points of a tick: at 10 one box has the parameter
// disabled and the other lacks it, and at 30 neither has a keyframe. The key at 20 is not selected
// and must come through both calls untouched.
TEST_F(KeyframeEditorSectionsParam, TickingKeysEveryTickAndClearingRemovesWithoutKeying) {
  const GUID box = Box({{10, Ids::ScaleX, CQvVukVariant(2.0), false}, {20, kMix, CQvVukVariant(0.5)}});
  const GUID other = Box({{10, kMix, CQvVukVariant(0.5)}});
  Select({box, other}, {10, 30});
  Requirements object = Object();

  // Null and varying values, and other requirements, do nothing.
  const int before = Doc().UndoRecordCount();
  for (const CQvVukVariant& value : {CQvVukVariant(), Varying(CQvVukVariant(1))})
    EXPECT_FALSE(object.SetExtraRequirementParameter(Name(Ids::ScaleX), L"enable-on", value, 0));
  EXPECT_FALSE(object.SetExtraRequirementParameter(Name(Ids::ScaleX), L"percentile", CQvVukVariant(1), 0));
  EXPECT_EQ(before, Doc().UndoRecordCount());

  // Made after the refused calls, so its list starts with the ticking.
  SourceRecorder recorder;
  EXPECT_TRUE(object.SetExtraRequirementParameter(Name(Ids::ScaleX), L"Enable-On", CQvVukVariant(1), 0));
  EXPECT_EQ(before + 1, Doc().UndoRecordCount());
  EXPECT_EQ(UiText(Requirements::kEnableUndoRecordText), Doc().NewestUndoRecordName());
  // Two entries of 16, in line with the two boxes and not with the four keyframes written. The
  // parentheses matter: braces would make a list of the two numbers 2 and 16.
  EXPECT_EQ(std::vector<DWORD>(2, 16), recorder.sources);
  for (const GUID& id : {box, other}) {
    for (int tick : {10, 30}) {
      SCOPED_TRACE(testing::Message() << "tick " << tick);
      EXPECT_EQ(std::optional<bool>(true), Enabled(id, tick, Ids::ScaleX)) << "made where missing";
    }
  }
  EXPECT_EQ(std::optional<CQvVukVariant>(CQvVukVariant(2.0)), Stored(box, 10, Ids::ScaleX))
      << "an existing parameter keeps its value";

  EXPECT_TRUE(object.SetExtraRequirementParameter(Name(Ids::ScaleX), L"enable-on", CQvVukVariant(0), 0));
  for (const GUID& id : {box, other}) {
    // An empty answer and not false: clearing the box takes the parameter out of the keyframe, it
    // doesn't merely disable it.
    for (int tick : {10, 30}) EXPECT_FALSE(Enabled(id, tick, Ids::ScaleX).has_value());
  }
  EXPECT_EQ(std::optional<bool>(true), Enabled(box, 20, kMix)) << "a tick not selected";

  // One undo each: the clearing, then the ticking.
  ASSERT_TRUE(Doc().Undo());
  // The first undo brings back the state after the ticking, in which the other box had its
  // parameter at tick 30.
  EXPECT_EQ(std::optional<bool>(true), Enabled(other, 30, Ids::ScaleX));
  ASSERT_TRUE(Doc().Undo());
  // The second undo returns to the starting state: the parameter is there but disabled, and the
  // keyframe that the ticking made at 30 is gone again.
  EXPECT_EQ(std::optional<bool>(false), Enabled(box, 10, Ids::ScaleX));
  EXPECT_FALSE(HasKeyframe(box, 30));

  // Clearing where nothing is keyed makes no keyframe.
  Select({box}, {40});
  // The call reports success even though there was nothing to remove.
  EXPECT_TRUE(Object().SetExtraRequirementParameter(Name(Ids::ScaleX), L"enable-on", CQvVukVariant(0), 0));
  EXPECT_FALSE(HasKeyframe(box, 40));
}

// Enabling goes one of two ways on a view: the named view switches the other values off, and any
// of the others switches the named view off. The editor is asked to show its values again when a
// box other than the clicked one has changed.
TEST_F(KeyframeEditorSectionsParam, AViewKeyframeFollowsANamedViewOrCarriesTheOtherValues) {
  const CQvVukVariant lens(50.0);
  // All three keys sit on the keyframe at tick 10, with the named view disabled at first.
  const GUID view = View({{10, Ids::LensLength, lens}, {10, Ids::Target, CQvVukVariant(XG_3dVector(1, 2, 3))},
                          {10, Ids::NamedView, CQvVukVariant(L"Top"), false}});
  Select({view}, {10}, CMarloEntity::View);
  // The editor has to exist before the calls, since its dirty bits are what tells whether the
  // other rows are to be shown again.
  ASSERT_TRUE(MarloUI().CreateKeyframeEditor());
  CMarloKeyframeEditorDlg& editor = *MarloUI().KeyframeEditorDlg();
  struct Case {
    const char* what;
    GUID enabled;
    bool namedView, lensLength, target;
    bool valuesShownAgain;  // other rows' boxes changed
  };
  // The cases build on one another and can't be reordered. The first leaves just the named view
  // on. The second turns the lens length on and the named view off. The third adds the target
  // beside the lens length, so no other box changes and no refresh is due.
  const Case cases[] = {
      {"the named view excludes the others", Ids::NamedView, true, false, false, true},
      {"another value excludes the named view", Ids::LensLength, false, true, false, true},
      {"a value beside another leaves it", Ids::Target, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops what the previous case left behind, so the bits read below come from this case's call.
    editor.SetDirty(false, 0);
    EXPECT_TRUE(Object().SetExtraRequirementParameter(Name(c.enabled), L"enable-on", CQvVukVariant(1), 0));
    EXPECT_EQ(std::optional<bool>(c.namedView), Enabled(view, 10, Ids::NamedView));
    EXPECT_EQ(std::optional<bool>(c.lensLength), Enabled(view, 10, Ids::LensLength));
    EXPECT_EQ(std::optional<bool>(c.target), Enabled(view, 10, Ids::Target));
    EXPECT_EQ(c.valuesShownAgain, (editor.DirtyBits() & CMarloKeyframeEditorDlg::DirtyValues) != 0);
    EXPECT_EQ(c.valuesShownAgain, editor.IsRefreshPending());
  }
}

TEST_F(KeyframeEditorSectionsParam, TheBoxEnablesTheTimingSectionsWithIt) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"WeightHost", WS_POPUP | WS_VISIBLE,
                              CRect(0, 0, 400, 200), nullptr, 0));
  Select({Box({{10, Ids::ScaleX, CQvVukVariant(2.0)}})}, {10});
  // Done before the timing sections are made, because they take their parameter from the record.
  m_record->AddParameterId(Ids::ScaleX, true);
  // The array gets a bare pointer. The fixture goes on owning the record, which has to live until
  // the UI and its sections are released below.
  CMarloKeyframeEditorDataArray records;
  records.Append(m_record.get());
  IQvVukAutomaticUI* ui = QvVukNewAutomaticUI(&parent, 2);
  ASSERT_NE(nullptr, ui);
  ASSERT_TRUE(ui->AddSection(new CMarloKfpWeightSection(records), true));
  UUID id{};
  CMarloKfpWeightSection::SectionUuid(id);
  // The section is looked up by the id its class gives, through the holder behind the UI's window.
  // The same id variable is then reused for the tweening section.
  auto* weight = dynamic_cast<CMarloKfpWeightSection*>(
      dynamic_cast<CQvVukExpandingSectionHolder&>(*ui->GetWnd()).FindSection(id));
  ASSERT_NE(nullptr, weight);
  ASSERT_TRUE(ui->AddSection(new CMarloKfpDoubleTweeningSection(records), true));
  CMarloKfpDoubleTweeningSection::SectionUuid(id);
  auto* tweening = dynamic_cast<CMarloKfpDoubleTweeningSection*>(
      dynamic_cast<CQvVukExpandingSectionHolder&>(*ui->GetWnd()).FindSection(id));
  ASSERT_NE(nullptr, tweening);
  CComboBox& incoming = tweening->Combo(CMarloKfpDoubleTweeningSection::kIncomingTypeId);
  // Unlike Object, this one is given the UI, through which a change of the box reaches the weight
  // and tweening controls.
  Requirements object(ui, m_record->EntityIds(), m_record->EntityType(), m_record->Ticks());
  // Starts with 0 because the parameter is enabled at first: the removal has to disable both
  // controls, and making the parameter again has to enable them.
  for (int value : {0, 1}) {
    SCOPED_TRACE(value);
    EXPECT_TRUE(object.SetExtraRequirementParameter(Name(Ids::ScaleX), L"enable-on", CQvVukVariant(value), 0));
    EXPECT_EQ(value != 0, weight->WeightEdit().IsWindowEnabled() != FALSE);
    EXPECT_EQ(value != 0, incoming.IsWindowEnabled() != FALSE);
  }
  // Released before the window that hosts it is destroyed, the same order as in the fixture's
  // destructor.
  ui->Release();
  parent.DestroyWindow();
}

// ---- What the rows show

TEST_F(KeyframeEditorSectionsParam, RowsShowTheCommonValueTheShownValueOrTheDefaultMarkedVaries) {
  struct Case {
    const char* what;
    GUID property;
    std::vector<std::vector<Key>> boxes;
    std::vector<int> ticks;
    CQvVukVariant shown;
  };
  const auto scale = [](double value) { return CQvVukVariant(value); };
  // Scales of 10 and 20 show neither number but the default 1, marked varies. Where the keyframe
  // at 20 lacks the scale, the keys of 3 at 0 and 40 give a tweened 3. The kMix keys are there to
  // make that keyframe exist. Levels of 7 and 3 have no default to fall back on, so the smaller
  // keyed value 3 is shown, not the range's minimum 0.
  const Case cases[] = {
      {"10 and 20: the default marked varies", Ids::ScaleX,
       {{{10, Ids::ScaleX, scale(10)}, {20, Ids::ScaleX, scale(20)}}}, {10, 20}, Varying(scale(1))},
      {"equal over boxes and ticks", Ids::ScaleX,
       {{{10, Ids::ScaleX, scale(5)}, {20, Ids::ScaleX, scale(5)}}, {{10, Ids::ScaleX, scale(5)}}},
       {10, 20}, scale(5)},
      {"absent at the ticks: the tweened value", Ids::ScaleX,
       {{{0, Ids::ScaleX, scale(3)}, {20, kMix, scale(0.5)}, {40, Ids::ScaleX, scale(3)}}}, {20},
       scale(3)},
      {"absent and never keyed: the un-animated value", Ids::TranslationX,
       {{{10, Ids::ScaleX, scale(2)}}}, {10}, CQvVukVariant(0.0)},
      {"absent, tweened apart: the default marked varies", Ids::ScaleX,
       {{{0, Ids::ScaleX, scale(3)}, {20, kMix, scale(0.5)}},
        {{0, Ids::ScaleX, scale(4)}, {20, kMix, scale(0.5)}}},
       {20}, Varying(scale(1))},
      {"no default: the least value marked varies", kLevel,
       {{{10, kLevel, CQvVukVariant(7)}}, {{10, kLevel, CQvVukVariant(3)}}}, {10},
       Varying(CQvVukVariant(3))},
      {"a colour gets full alpha", kTint,
       {{{10, kTint, CQvVukVariant(CQvVukColor(0.2f, 0.4f, 0.6f, 0.5f))}}}, {10},
       CQvVukVariant(CQvVukColor(0.2f, 0.4f, 0.6f, 1.0f))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<GUID> boxes;
    for (const auto& keys : c.boxes) boxes.push_back(Box(keys));
    Select(boxes, c.ticks);
    // Just kLevel and kTint are shown from a registered section. The other properties under test
    // are built in.
    Section({c.property}, c.property == kLevel || c.property == kTint);
    Build();
    const CQvVukParamBlock::Parameter& row = Row(c.property);
    EXPECT_EQ(c.shown, row.value) << std::wstring(row.value.AsString());
    EXPECT_EQ(CString(Param::kPropertyRequirements), row.requirements);
    EXPECT_NE(nullptr, row.requirementsObject);
    EXPECT_EQ(CString(), row.secondText);
  }
}

// Angles are converted for the row, both value and limits: a stored pi/2 shows as 90 in a range of
// 0 to 180. A percentage keeps its stored value and limits in the row, and just the label's range
// is multiplied by 100. The kit does the scaling of the shown number, as the test with real
// controls confirms with its "25".
TEST_F(KeyframeEditorSectionsParam, AnglesShowInDegreesAndPercentRangesTimes100) {
  const double pi = 3.141592653589793;
  const std::wstring degree = UiText(Param::kDegreeRangeText);
  const std::wstring percent = UiText(Param::kPercentRangeText);
  struct Case {
    const char* what;
    GUID property;
    std::vector<Key> keys;
    CQvVukVariant value, minimum, maximum;
    std::wstring label;
  };
  // The float case multiplies in float as well, so that it can be compared for equality without
  // rounding apart from the section's result.
  const Case cases[] = {
      {"radians, double: maximum pi shows 180", kAngle, {{10, kAngle, CQvVukVariant(pi / 2)}},
       CQvVukVariant(90.0), CQvVukVariant(0.0), CQvVukVariant(180.0), L"Angle (0..180" + degree + L")"},
      {"radians, float", kFloatAngle, {{10, kFloatAngle, CQvVukVariant(1.0f)}},
       CQvVukVariant(1.0f * Param::kFloatToDegrees), CQvVukVariant(0.0f), CQvVukVariant(180.0f),
       L"Twist (0..180" + degree + L")"},
      {"percent: the kit keeps 0 and 1", kMix, {{10, kMix, CQvVukVariant(0.25)}}, CQvVukVariant(0.25),
       CQvVukVariant(0.0), CQvVukVariant(1.0), L"Mix (0..100" + percent + L")"},
      {"no units: no unit text", kLevel, {{10, kLevel, CQvVukVariant(4)}}, CQvVukVariant(4),
       CQvVukVariant(0), CQvVukVariant(10), L"Level (0..10)"},
      {"no limits: no range", kTint, {{10, kTint, CQvVukVariant(CQvVukColor(1.0f, 0.0f, 0.0f))}},
       CQvVukVariant(CQvVukColor(1.0f, 0.0f, 0.0f)), CQvVukVariant(), CQvVukVariant(), L"Tint"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select({Box(c.keys)}, {10});
    Section({c.property}, true);
    Build();
    const CQvVukParamBlock::Parameter& row = Row(c.property);
    EXPECT_EQ(c.value, row.value) << std::wstring(row.value.AsString());
    EXPECT_EQ(c.minimum, row.minimum);
    EXPECT_EQ(c.maximum, row.maximum);
    EXPECT_EQ(c.label, std::wstring(row.displayName));
  }
  // Differing angles: the default, in degrees, still marked varies.
  Select({Box({{10, kAngle, CQvVukVariant(1.0)}}), Box({{10, kAngle, CQvVukVariant(2.0)}})}, {10});
  Section({kAngle}, true);
  Build();
  // The angles 1 and 2 differ, so the default of 0 radians is shown, which is 0 degrees as well,
  // and the mark has to survive the conversion.
  EXPECT_EQ(Varying(CQvVukVariant(0.0)), Row(kAngle).value);
}

TEST_F(KeyframeEditorSectionsParam, RegisteredSectionsHeadEachCategoryBuiltInOnesDoNot) {
  struct Case {
    const char* what;
    std::vector<GUID> properties;
    bool registered;
    std::vector<CString> rows;  // headings by their text, parameters by name
    bool ended;
  };
  // The categories arrive as SURFACE, Light, surface, Light. Grouping gathers Mix and Level under
  // the first spelling met, "SURFACE", and then Twist and Tint under "Light", so the rows leave
  // the order in which the properties were given.
  const Case cases[] = {
      {"registered: one heading per category, in first appearance, any case",
       {kMix, kFloatAngle, kLevel, kTint},
       true,
       {L"SURFACE", Name(kMix), Name(kLevel), L"Light", Name(kFloatAngle), Name(kTint)},
       false},
      {"built-in: no headings, then the call after the adds",
       {Ids::ScaleX, Ids::RotationX},
       false,
       {Name(Ids::ScaleX), Name(Ids::RotationX)},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every property has a value: a row without one would read as a heading.
    std::vector<Key> keys;
    for (const GUID& id : c.properties) keys.push_back({10, id, Marlo2SDK::CMarloAnimatableProperty(id).MaxValue()});
    // kTint is registered without a maximum, so the loop above has no value for it. This key at
    // the same tick supplies a colour.
    keys.push_back({10, kTint, CQvVukVariant(CQvVukColor(1.0f, 0.0f, 0.0f))});
    keys.push_back({10, Ids::ScaleX, CQvVukVariant(2.0)});
    Select({Box(keys)}, {10});
    Section(c.properties, c.registered);
    const CQvVukParamBlock& block = Build();
    std::vector<CString> rows;
    for (int i = 0; i < block.ParameterCount(); ++i) {
      const CQvVukParamBlock::Parameter& row = block.ParameterAt(i);
      rows.push_back(row.name);
      // A value marks a parameter row. What remains is a heading, which shows its own name and
      // carries neither requirements nor an object.
      if (!row.value.IsNull()) continue;
      EXPECT_EQ(row.name, row.displayName);
      EXPECT_TRUE(row.requirements.IsEmpty());
      EXPECT_EQ(nullptr, row.requirementsObject);
    }
    EXPECT_EQ(c.rows, rows);
    EXPECT_EQ(c.ended, block.ParametersEnded());
    if (c.ended) {
      EXPECT_EQ(1, block.EndFlag());
    }
  }
  // A view's built-in section ends without the call.
  Select({View({{10, Ids::LensLength, CQvVukVariant(50.0)}})}, {10}, CMarloEntity::View);
  Section({Ids::LensLength});
  EXPECT_FALSE(Build().ParametersEnded());
  // Rebuilding hands the rows the same requirements objects.
  Build();
  // Two builds of a section with one property leave one object, so a rebuild reuses it and doesn't
  // add another.
  EXPECT_EQ(1, m_section->RequirementsObjectCount());
}

// ---- Edits

TEST_F(KeyframeEditorSectionsParam, AnEditWritesEveryKeyframeAtTheTicksInOneUndoRecord) {
  // Marks a vector component that the edit leaves alone, so that each keyframe keeps its own
  // number there.
  constexpr double kU = CQvVukParamBlock::UnchangedComponent;
  struct Case {
    const char* what;
    GUID property;
    std::vector<Key> keys;  // on each of two boxes
    CQvVukVariant edited;
    // One value per entry of keys, in the same order, and expected on both boxes.
    std::vector<CQvVukVariant> stored;  // per key, afterwards
    bool writes = true;
  };
  // An edit of 90 degrees is stored as 90 * 0.01745..., about 1.5708 radians. The vector edit sets
  // Y to 9: (1, 2, 3) becomes (1, 9, 3) and (4, 5, 6) becomes (4, 9, 6), so X and Z are not
  // levelled between keyframes. A mix of 2 lies outside 0..1 and leaves 0.25 in place.
  const Case cases[] = {
      {"degrees back to radians", kAngle, {{10, kAngle, CQvVukVariant(0.1)}, {20, kAngle, CQvVukVariant(0.2)}},
       CQvVukVariant(90.0), {CQvVukVariant(90.0 * 0.017453292519943295), CQvVukVariant(90.0 * 0.017453292519943295)}},
      {"a float angle", kFloatAngle, {{10, kFloatAngle, CQvVukVariant(0.1f)}}, CQvVukVariant(90.0f),
       {CQvVukVariant(90.0f * 0.017453292f)}},
      {"Y of a vector keeps X and Z", Ids::Translation,
       {{10, Ids::Translation, CQvVukVariant(XG_3dVector(1, 2, 3))},
        {20, Ids::Translation, CQvVukVariant(XG_3dVector(4, 5, 6))}},
       CQvVukVariant(XG_3dVector(kU, 9, kU)),
       {CQvVukVariant(XG_3dVector(1, 9, 3)), CQvVukVariant(XG_3dVector(4, 9, 6))}},
      {"a value the core refuses is not stored", kMix, {{10, kMix, CQvVukVariant(0.25)}}, CQvVukVariant(2.0),
       {CQvVukVariant(0.25)}, false},
      {"a varying value writes nothing", Ids::ScaleX, {{10, Ids::ScaleX, CQvVukVariant(2.0)}},
       Varying(CQvVukVariant(3.0)), {CQvVukVariant(2.0)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GUID a = Box(c.keys);
    const GUID b = Box(c.keys);
    std::vector<int> ticks;
    for (const Key& key : c.keys) ticks.push_back(key.tick);
    ticks.push_back(30);  // no keyframe there: none is made
    Select({a, b}, ticks);
    // Translation and scale are built in. The remaining properties of the table are the registered
    // ones.
    Section({c.property}, c.property != Ids::Translation && c.property != Ids::ScaleX);
    const int before = Doc().UndoRecordCount();
    SourceRecorder recorder;
    Apply(c.property, c.edited);
    for (std::size_t k = 0; k < c.keys.size(); ++k) {
      for (const GUID& id : {a, b}) {
        const std::optional<CQvVukVariant> stored = Stored(id, c.keys[k].tick, c.property);
        // Stops the test here, as the next line dereferences the optional.
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(c.stored[k], *stored) << std::wstring(stored->AsString());
      }
    }
    EXPECT_FALSE(HasKeyframe(a, 30));
    // The undo record and the notifications are checked for the cases that store something.
    if (!c.writes) continue;
    EXPECT_EQ(before + 1, Doc().UndoRecordCount());
    EXPECT_EQ(UiText(Param::kUndoRecordText), Doc().NewestUndoRecordName());
    // Two entries for two boxes, also in the cases that write four keyframes.
    EXPECT_EQ(std::vector<DWORD>(2, 16), recorder.sources);
  }
}

// The row holds the index of a view in the document's list, while the keyframe holds the view's
// name. Building turns the name into an index, and applying turns the index back into a name.
TEST_F(KeyframeEditorSectionsParam, NamedViewsShowByIndexAndStoreTheirName) {
  host.AddNamedView(L"Top", XG_3dPoint(0, 0, 10), XG_3dPoint(0, 0, 0));
  host.AddNamedView(L"Front", XG_3dPoint(0, -10, 0), XG_3dPoint(0, 0, 0));
  const GUID view = View({{10, Ids::NamedView, CQvVukVariant(L"Front")}, {20, Ids::NamedView, CQvVukVariant(L"Front")}});
  Select({view}, {10, 20}, CMarloEntity::View);
  Section({Ids::NamedView});
  Build();
  // Front was added second, so its index is 1.
  EXPECT_EQ(CQvVukVariant(1), Row(Ids::NamedView).value);
  EXPECT_EQ(CString(Param::kNamedViewRequirements), Row(Ids::NamedView).requirements);

  struct Case {
    const char* what;
    CQvVukVariant edited;
    const wchar_t* stored;
    CQvVukVariant shown;
  };
  // Run in order on the same keyframes: the first case stores "Top", and the other two show that
  // it stays. Index 5 has no view behind it, since the document has just the indices 0 and 1.
  const Case cases[] = {
      {"choosing a view stores its name", CQvVukVariant(0), L"Top", CQvVukVariant(0)},
      {"an index without a view is skipped", CQvVukVariant(5), L"Top", CQvVukVariant(0)},
      {"a varying index is skipped", Varying(CQvVukVariant(1)), L"Top", CQvVukVariant(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Apply(Ids::NamedView, c.edited);
    for (int tick : {10, 20}) EXPECT_EQ(std::optional<CQvVukVariant>(CQvVukVariant(c.stored)), Stored(view, tick, Ids::NamedView));
    // Rebuilt so that the row is read back from the keyframes after the edit.
    Build();
    EXPECT_EQ(c.shown, Row(Ids::NamedView).value);
  }

  // A rename leaves a name without a view: the row reads varies.
  XG_kmfView renamed = *Doc().Properties().NamedView(L"Top");
  renamed.SetName(L"Plan");
  ASSERT_TRUE(Doc().Properties().DeleteNamedView(Doc().Properties().NamedViewIndex(L"Top")));
  Doc().Properties().AddNamedView(renamed);
  Build();
  EXPECT_EQ(Varying(CQvVukVariant(0)), Row(Ids::NamedView).value);
}

// The bytes handed over with the edit act as a mere trigger: what gets stored is derived from the
// entity itself.
TEST_F(KeyframeEditorSectionsParam, GeometryKeysTakeTheEntitysShapeNeverTheEditedOne) {
  // A geometry key without a shape yet: nothing is tweened, so the box's
  // own shape without animation is what an edit stores.
  const GUID box = Box({{10, Ids::Geometry, CQvVukVariant()}});
  Select({box}, {10});
  Section({Ids::Geometry});
  // The parameter is there and its value is null, which is the starting point the case needs.
  // Select has to come first, because Stored takes the kind of entity from the record.
  ASSERT_EQ(std::optional<CQvVukVariant>(CQvVukVariant()), Stored(box, 10, Ids::Geometry));
  const unsigned char junk[] = {1, 2, 3};
  Apply(Ids::Geometry, CQvVukVariant(junk, sizeof junk));
  const std::optional<CQvVukVariant> after = Stored(box, 10, Ids::Geometry);
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(CQvVukVariant::vtBuffer, after->Type());
  // Checked apart from the equality below, so a failure tells whether the edited bytes themselves
  // were stored.
  EXPECT_NE(CQvVukVariant(junk, sizeof junk), *after);
  const Marlo2SDK::CMarloAnimatableProperty geometry(Ids::Geometry);
  EXPECT_EQ(geometry.CurrentUnAnimatedValue(box, CMarloEntity::Object), *after);
}

// ---- Header buttons and the kit's section

TEST_F(KeyframeEditorSectionsParam, DefaultsRestoreEveryParameterInOneUndoStep) {
  const GUID a = Box({{10, Ids::ScaleX, CQvVukVariant(5.0)}, {10, kMix, CQvVukVariant(0.9)}});
  const GUID b = Box({{10, Ids::ScaleX, CQvVukVariant(7.0)}});
  Select({a, b}, {10});
  // The section holds just the scale, although one box has a key for the mix as well. The reset
  // must stop at the section's own parameters.
  Param& section = Section({Ids::ScaleX});
  EXPECT_EQ(CString(L"Parameters"), section.Caption());
  const int before = Doc().UndoRecordCount();
  SourceRecorder recorder;
  // Command returns null for the defaults button and for an unknown name alike, so its effect has
  // to be read from the keyframes.
  EXPECT_EQ(nullptr, section.Command(L"marlodefaultsbutton", nullptr));
  EXPECT_EQ(std::optional<CQvVukVariant>(CQvVukVariant(1.0)), Stored(a, 10, Ids::ScaleX));
  EXPECT_EQ(std::optional<CQvVukVariant>(CQvVukVariant(1.0)), Stored(b, 10, Ids::ScaleX));
  EXPECT_EQ(std::optional<CQvVukVariant>(CQvVukVariant(0.9)), Stored(a, 10, kMix)) << "not in the section";
  EXPECT_EQ(before + 1, Doc().UndoRecordCount()) << "one click, one undo step";
  EXPECT_EQ(UiText(Param::kUndoRecordText), Doc().NewestUndoRecordName());
  EXPECT_EQ(std::vector<DWORD>(2, 16), recorder.sources);
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(std::optional<CQvVukVariant>(CQvVukVariant(5.0)), Stored(a, 10, Ids::ScaleX));
  EXPECT_EQ(std::optional<CQvVukVariant>(CQvVukVariant(7.0)), Stored(b, 10, Ids::ScaleX));

  // An unknown command leaves the 5 that the undo has just restored.
  EXPECT_EQ(nullptr, section.Command(L"SomethingElse", nullptr));
  EXPECT_EQ(std::optional<CQvVukVariant>(CQvVukVariant(5.0)), Stored(a, 10, Ids::ScaleX));
}

TEST_F(KeyframeEditorSectionsParam, InTheKitsSectionTheRowsShowAndEditTheKeyframes) {
  const GUID a = Box({{10, kMix, CQvVukVariant(0.25)}});
  const GUID b = Box({{10, kMix, CQvVukVariant(0.25)}, {10, Ids::ScaleX, CQvVukVariant(2.0)}});
  Select({a, b}, {10});
  // The rows: the heading, then the box, the label and the edit of "Mix".
  const std::vector<HWND> controls = ShowInKit({kMix}, true);
  // Guards the fixed positions used next: 0 is the category heading, 1 the box, 2 the label and 3
  // the edit.
  ASSERT_EQ(4u, controls.size());
  const HWND box = controls[1];
  const HWND edit = controls[3];
  EXPECT_EQ(BST_CHECKED, ::SendMessageW(box, BM_GETCHECK, 0, 0));
  EXPECT_EQ(std::wstring(L"25"), TextOf(edit)) << "percent, no decimals";

  // Arithmetic on the shown percent writes both keyframes.
  ::SetFocus(edit);
  ::SetWindowTextW(edit, L"+=10");
  ::SetFocus(nullptr);
  // No Enter key is sent: taking the focus away is what ends the edit. The "+=10" is added to the
  // shown 25, so the row reads 35 and both keyframes store 0.35.
  Pump();
  EXPECT_EQ(std::optional<CQvVukVariant>(CQvVukVariant(0.35)), Stored(a, 10, kMix));
  EXPECT_EQ(std::optional<CQvVukVariant>(CQvVukVariant(0.35)), Stored(b, 10, kMix));

  EXPECT_EQ(std::wstring(L"35"), TextOf(edit));

  // Clearing the box removes the parameters and disables the edit.
  input::Click(input::CentreOf(box));
  Pump();
  EXPECT_FALSE(Stored(a, 10, kMix).has_value());
  EXPECT_EQ(BST_UNCHECKED, ::SendMessageW(box, BM_GETCHECK, 0, 0));
  EXPECT_FALSE(::IsWindowEnabled(edit));
}

TEST_F(KeyframeEditorSectionsParam, ARefusedEditGivesWayToTheStoredValue) {
  const GUID box = Box({{10, Ids::ScaleX, CQvVukVariant(2.0)}});
  Select({box}, {10});
  const std::vector<HWND> controls = ShowInKit({Ids::ScaleX}, false);
  // A built-in section has no category heading, so the positions are one lower than in the
  // registered section above.
  ASSERT_EQ(3u, controls.size());  // box, label, edit
  const HWND edit = controls[2];
  // Remembered as shown, so the test doesn't depend on how many decimals the settings ask for.
  const std::wstring shown = TextOf(edit);
  // A scale of 0 is refused by the core.
  ::SetFocus(edit);
  ::SetWindowTextW(edit, L"0");
  ::SetFocus(nullptr);
  Pump();
  EXPECT_EQ(std::optional<CQvVukVariant>(CQvVukVariant(2.0)), Stored(box, 10, Ids::ScaleX));
  // The edit must not go on showing the refused 0 while the keyframe still holds 2.
  EXPECT_EQ(shown, TextOf(edit));
}

// Two boxes that differ in places, so the picture shows several states at once: the angles 0.5 and
// 0.7 vary, the level is enabled on one box and not on the other, and the mix and the tint agree.
// The image is written for a person to look at. The test checks that the capture succeeds and
// doesn't compare pixels.
TEST_F(KeyframeEditorSectionsParam, APictureOfARegisteredSectionsRows) {
  const GUID a = Box({{10, kAngle, CQvVukVariant(0.5)}, {10, kMix, CQvVukVariant(0.25)},
                      {10, kLevel, CQvVukVariant(4), false}, {10, kTint, CQvVukVariant(CQvVukColor(0.9f, 0.4f, 0.1f))}});
  const GUID b = Box({{10, kAngle, CQvVukVariant(0.7)}, {10, kMix, CQvVukVariant(0.25)},
                      {10, kLevel, CQvVukVariant(4)}, {10, kTint, CQvVukVariant(CQvVukColor(0.9f, 0.4f, 0.1f))}});
  Select({a, b}, {10});
  ASSERT_FALSE(ShowInKit({kAngle, kMix, kLevel, kTint}, true).empty());
  // The variable names the folder for the picture. Unset or empty, it gives way to a folder under
  // the test's temporary directory. A relative path is resolved against the current directory.
  const char* named = std::getenv("ORVEX_TEST_PICTURES");
  const std::filesystem::path folder = named != nullptr && *named != '\0'
                                           ? std::filesystem::absolute(named)
                                           : std::filesystem::path(::testing::TempDir()) / "sections";
  // Makes missing parent folders too and accepts a folder that is already there, so repeated runs
  // write to the same place.
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "keyframe-parameter-section.png";
  ASSERT_TRUE(orvex::CaptureWindowToPng(m_parent.GetSafeHwnd(), file.wstring()));
  std::printf("picture: %s\n", file.string().c_str());
}

}  // namespace
