// The object settings commands: the loop of the picked objects through the
// script's options and through the limits dialog (varying values, bounds,
// what is written), the rotation order through its options and its dialog,
// and the animation matched from a source object.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexGet.h>
#include <COrvexObject.h>
#include <mfc/AfxModuleState.h>
#include <win32/UserInput.h>

#include <functional>
#include <string>
#include <vector>

#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "CQvVukVariant.h"
#include "CZVKNumberEdit.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectProperties.h"
#include "UiCommandFixture.h"
#include "commands/CMarloObjectList.h"
#include "commands/CMarloObjectSettingsCmds.h"
#include "dialogs/CMarloAnimationLimitsDlg.h"

namespace {

using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloObjectProperties;
using marloui_testing::CommandIdentity;
using Limits = CMarloAnimationLimitsDlg;

// The position property, keyed to give an object animation of its own.
// {EB1D522A-0F52-42B9-A627-2861E4F3D810}
constexpr GUID kPosition = {
    0xEB1D522A, 0x0F52, 0x42B9, {0xA6, 0x27, 0x28, 0x61, 0xE4, 0xF3, 0xD8, 0x10}};
constexpr GUID kAllKeyframes = {};

// The text in the current language, so expected prompts and captions follow the string table and
// not one language.
std::wstring Text(int id) { return MarloUI().LocalizedString(static_cast<UINT>(id)).AsWide(); }

// One object's loop: on, start, stop, repeats; or not animated.
struct Loop {
  // The defaults describe a loop that is switched off over ticks 0 to 99.
  bool enabled = false;
  int start = 0;
  int stop = 99;
  int loops = 0;
  bool animated = true;
  // Lets EXPECT_EQ compare whole vectors of loops, with the animated flag included.
  bool operator==(const Loop&) const = default;
};

// Lets googletest print a failed comparison in the order of the fields and not as raw bytes.
std::ostream& operator<<(std::ostream& out, const Loop& loop) {
  return out << "{" << loop.enabled << ", " << loop.start << ", " << loop.stop << ", " << loop.loops
             << (loop.animated ? "" : ", not animated") << "}";
}

// What Loops reads from an object without animation. Looped leaves such an object as it was made,
// so one constant serves as both input and expected result.
constexpr Loop kNotAnimated = {false, 0, 99, 0, false};

// FromHandlePermanent finds the control object that the dialog itself attached and makes no
// temporary wrapper, so the cast can reach the edit's own methods. The id must be that of a number
// edit in an open dialog.
CZVKNumberEdit& NumberEdit(HWND dialog, int id) {
  auto* edit = dynamic_cast<CZVKNumberEdit*>(CWnd::FromHandlePermanent(GetDlgItem(dialog, id)));
  EXPECT_NE(nullptr, edit) << id;
  return *edit;
}

// The setup helpers come in pairs: Looped writes what Loops reads, and Ordered writes what Orders
// reads. Each makes new boxes and leaves them selected, and the commands take that selection as
// their objects. Results are read back by id.
class TransformCommandsSettings : public marloui_testing::UiCommandTest,
                                  protected marloui_testing::CommandRuns {
 protected:
  // New boxes, selected alone; their ids (a refresh of the scene may
  // replace the host's objects).
  std::vector<GUID> Boxes(int count) {
    // Boxes of earlier cases stay in the document, so they have to leave the selection or the
    // command would change them as well.
    host.Doc().UnselectAll();
    std::vector<GUID> boxes;
    for (int i = 0; i < count; ++i) {
      // The count runs on over all calls in one test: boxes two units wide stand at x = 0, 4, 8
      // and never overlap.
      const double x = 4.0 * static_cast<double>(m_made++);
      // The count has been raised by now, so the box at x = 0 is Box1 and the next one Box2; the
      // scripts below use these names.
      const COrvexObject* box = host.AddBox(XG_3dPoint(x, 0, 0), XG_3dPoint(x + 2, 2, 2),
                                            (L"Box" + std::to_wstring(m_made)).c_str());
      box->Select(true);
      boxes.push_back(box->ModelObjectId());
    }
    return boxes;
  }

  std::vector<GUID> Looped(const std::vector<Loop>& loops) {
    std::vector<GUID> boxes = Boxes(static_cast<int>(loops.size()));
    for (std::size_t i = 0; i < loops.size(); ++i) {
      // Stays selected but not animated, so a command meets it among the picked objects.
      if (!loops[i].animated) continue;
      CMarloSmartObject handle(boxes[i]);
      // Comes before the settings, so that they are written to an object that already has
      // animation.
      EXPECT_TRUE(handle.Animate());
      IMarloObjectProperties* settings = handle.ObjectProperties();
      settings->SetLoopEnabled(loops[i].enabled);
      settings->SetLoopStartTick(loops[i].start);
      settings->SetLoopStopTick(loops[i].stop);
      settings->SetLoops(loops[i].loops);
    }
    return boxes;
  }

  // Reads the objects in the order of the ids, so the result lines up with the vector given to
  // Looped. An object without animation is read as well; the last field marks it.
  static std::vector<Loop> Loops(const std::vector<GUID>& boxes) {
    std::vector<Loop> loops;
    for (const GUID& box : boxes) {
      CMarloSmartObject handle(box);
      const IMarloObjectProperties* settings = handle.ObjectProperties();
      loops.push_back({settings->LoopEnabled(), settings->LoopStartTick(), settings->LoopStopTick(),
                       settings->Loops(), handle.IsAnimated()});
    }
    return loops;
  }

  // Rotation orders; -1 leaves an object without animation.
  std::vector<GUID> Ordered(const std::vector<int>& orders) {
    std::vector<GUID> boxes = Boxes(static_cast<int>(orders.size()));
    for (std::size_t i = 0; i < orders.size(); ++i) {
      // Passed over before Animate, so that a later read by Orders gives -1 for it again.
      if (orders[i] < 0) continue;
      CMarloSmartObject handle(boxes[i]);
      EXPECT_TRUE(handle.Animate());
      handle.ObjectProperties()->SetRotationOrder(orders[i]);
    }
    return boxes;
  }

  static std::vector<int> Orders(const std::vector<GUID>& boxes) {
    std::vector<int> orders;
    for (const GUID& box : boxes) {
      CMarloSmartObject handle(box);
      // The order is asked for only when the object is animated; -1 stands for the rest, as in
      // Ordered.
      orders.push_back(handle.IsAnimated() ? handle.ObjectProperties()->RotationOrder() : -1);
    }
    return orders;
  }

  static std::vector<std::wstring> OptionQuestions() {
    std::vector<std::wstring> asked;
    // The log also holds questions of other kinds, such as object picks. Filtering by kind leaves
    // the option prompts in the order they were asked.
    for (const orvex::UserAnswerRecord& record : orvex::UserInputLog()) {
      if (record.question.kind == orvex::UserQuestionKind::Option)
        asked.push_back(record.question.text);
    }
    return asked;
  }

  // A refresh of the scene ends in a deferred redraw of the document (a
  // selection made again redraws at once).
  bool Selected(const GUID& id) const {
    // Looked up by id each time, because a refresh may have replaced the object; an object that is
    // gone counts as not selected.
    const COrvexObject* object = host.Doc().LookupObject(id);
    return object != nullptr && object->IsSelected() != 0;
  }

  // Tests compare this count before and after a run; its absolute value says nothing, since
  // setting up a case can raise it too.
  int Refreshes() const { return host.Doc().DeferredRedrawCount(); }

  CMarloObjectAnimationLimitsCmd looping;
  CMarloObjectCopyDataCmd match;
  CMarloObjectRotationOrderCmd rotationOrder;

 private:
  // Never reset within a test, since it gives each new box its place and its name.
  int m_made = 0;
};

TEST_F(TransformCommandsSettings, AreTheTablesCommandsWithTheirIdsTextsAndTopics) {
  const CommandIdentity identities[] = {
      {&looping,
       L"MarloLooping",
       1900,
       L"object_properties.htm#MarloLooping_command",
       {0xA1E3376A, 0x113F, 0x4C9E, {0x9B, 0xD5, 0xBB, 0xAF, 0x8A, 0x68, 0xC6, 0x1E}}},
      {&match,
       L"MarloMatchAnimationProperties",
       7202,
       L"object_properties.htm#MarloMatchAnimationProperties_command",
       {0x4C3D8709, 0xEC70, 0x4821, {0x85, 0x58, 0xBD, 0x32, 0x0F, 0xA6, 0x41, 0xEA}}},
      {&rotationOrder,
       L"MarloChangeRotationOrder",
       6009,
       L"object_properties.htm#MarloChangeRotationOrder_command",
       {0xD9952ECF, 0x41A0, 0x462B, {0xAB, 0x42, 0xD8, 0x05, 0x5D, 0x22, 0xEC, 0xBB}}},
  };
  // The helper checks name, string id, help topic and GUID of each command together.
  for (const CommandIdentity& identity : identities)
    marloui_testing::ExpectCommandIdentity(identity);
}

TEST_F(TransformCommandsSettings, ScriptsGiveTheEnglishOptionNames) {
  struct Case {
    int id;
    const wchar_t* english;
  };
  const Case cases[] = {
      {1904, L"Looping"}, {1905, L"Off"},   {1906, L"On"},     {1907, L"Start"}, {1908, L"Stop"},
      {1903, L"Repeats"}, {6002, L"Order"}, {6001, L"Varies"}, {6003, L"XYZ"},   {6004, L"XZY"},
      {6005, L"YXZ"},     {6006, L"YZX"},   {6007, L"ZXY"},    {6008, L"ZYX"},
  };
  // The second argument asks for the English text; scripts depend on these words whatever the
  // language of the interface.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_STREQ(c.english, MarloUI().LocalizedString(static_cast<UINT>(c.id), true).AsWide());
  }
  // Prompts and captions are translated, so they just have to exist.
  for (int id : {1901, 1902, 1909, 6000, 7200, 7201})
    EXPECT_NE(0, MarloUI().LocalizedString(static_cast<UINT>(id)).Length()) << id;
}

// ---- MarloLooping

TEST_F(TransformCommandsSettings, LoopValuesGatherToTheCommonValueOrVaryWithTheNarrowestRange) {
  struct Case {
    const char* name;
    std::vector<Loop> loops;
    // Expected: value and varies, for enabled, start, stop, repeats.
    bool enabled;
    bool enabledVaries;
    int start;
    bool startVaries;
    int stop;
    bool stopVaries;
    int repeats;
    bool repeatsVaries;
  };
  // In the first case the starts 10 and 20 give 20, the largest, and the stops 50 and 40 give 40,
  // the smallest: a range that lies inside both loops. Both count as varying, while the common 3
  // does not. Where the switch or the repeats differ there is no such middle value, so the
  // caller's false and 7 stay and are marked as varying.
  const Case cases[] = {
      {"starts 10, 20 and stops 50, 40",
       {{true, 10, 50, 3}, {true, 20, 40, 3}},
       true,
       false,
       20,
       true,
       40,
       true,
       3,
       false},
      {"switch and repeats differ: the caller's values stay",
       {{true, 0, 60, 1}, {false, 0, 60, 2}},
       false,
       true,
       0,
       false,
       60,
       false,
       7,
       true},
      {"objects without animation have no say",
       {{true, 5, 60, 2}, kNotAnimated},
       true,
       false,
       5,
       false,
       60,
       false,
       2,
       false},
      {"none animated: the caller's values",
       {kNotAnimated, kNotAnimated},
       false,
       false,
       0,
       false,
       77,
       false,
       7,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The ids are not needed: the boxes are left selected, and the getter below picks them up from
    // there.
    Looped(c.loops);
    COrvexGetObject get;
    // Lets GetObjects take the selection made by Looped, without a prompt.
    get.EnablePreSelect(true, true);
    // Nothing below means anything without the picked objects, so the test stops here if this
    // fails.
    ASSERT_EQ(COrvexGet::object, get.GetObjects(1, 0));
    // The four variants go in with the caller's values and come out with the gathered ones. 77 and
    // 7 occur in none of the loops, so seeing them afterwards proves that they were left alone.
    CQvVukVariant enabled(false);
    CQvVukVariant start(0);
    CQvVukVariant stop(77);
    CQvVukVariant repeats(7);
    CMarloObjectAnimationLimitsCmd::GatherLoopValues(get, enabled, start, stop, repeats);
    EXPECT_EQ(c.enabled, enabled.AsBool());
    EXPECT_EQ(c.enabledVaries, enabled.Varies());
    EXPECT_EQ(c.start, start.AsInteger());
    EXPECT_EQ(c.startVaries, start.Varies());
    EXPECT_EQ(c.stop, stop.AsInteger());
    EXPECT_EQ(c.stopVaries, stop.Varies());
    EXPECT_EQ(c.repeats, repeats.AsInteger());
    EXPECT_EQ(c.repeatsVaries, repeats.Varies());
  }
}

TEST_F(TransformCommandsSettings, ScriptedLoopingWritesWhatDidNotVaryAndWhatThePersonSet) {
  // Two looped objects that differ in start and stop, and one without
  // animation; the document's stop tick is 99.
  const std::vector<Loop> before = {{true, 10, 50, 3}, {true, 20, 40, 3}, kNotAnimated};
  struct Case {
    const char* name;
    std::vector<std::wstring> words;
    COrvexCommand::result result;
    std::vector<Loop> after;
  };
  // Success animates the third object as well; it takes the values that are written and otherwise
  // keeps 0 to 99. In the fourth case 39 is the highest start allowed, and the stop is then raised
  // to 45. L"_Looping" without a value flips the common On to Off. A refused value writes nothing,
  // and the run ends as cancelled.
  const Case cases[] = {
      {"Enter writes the common switch and repeats, not start and stop",
       {L"_Enter"},
       COrvexCommand::success,
       {{true, 10, 50, 3}, {true, 20, 40, 3}, {true, 0, 99, 3}}},
      {"only the repeats edited: only loops changes",
       {L"_Repeats=7", L"_Enter"},
       COrvexCommand::success,
       {{true, 10, 50, 7}, {true, 20, 40, 7}, {true, 0, 99, 7}}},
      {"a varying start set by the person is written",
       {L"_Start=5", L"_Enter"},
       COrvexCommand::success,
       {{true, 5, 50, 3}, {true, 5, 40, 3}, {true, 5, 99, 3}}},
      {"the start goes up to the smallest stop - 1",
       {L"_Start=39", L"_Stop=45", L"_Enter"},
       COrvexCommand::success,
       {{true, 39, 45, 3}, {true, 39, 45, 3}, {true, 39, 45, 3}}},
      {"the switch toggled off",
       {L"_Looping", L"_Enter"},
       COrvexCommand::success,
       {{false, 10, 50, 3}, {false, 20, 40, 3}, {false, 0, 99, 3}}},
      {"a start at the smallest stop is refused", {L"_Start=40"}, COrvexCommand::cancel, before},
      {"a stop at the largest start is refused", {L"_Stop=20"}, COrvexCommand::cancel, before},
      {"501 repeats are refused", {L"_Repeats=501"}, COrvexCommand::cancel, before},
      {"a negative start is refused", {L"_Start=-1"}, COrvexCommand::cancel, before},
      {"cancel after an option writes nothing",
       {L"_Repeats=9", L"!"},
       COrvexCommand::cancel,
       before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New boxes for each case, so every one starts from the same loops although the boxes of
    // earlier cases have been changed.
    const std::vector<GUID> boxes = Looped(before);
    // Taken after the setup, so that redraws caused by making the boxes do not count.
    const int refreshes = Refreshes();
    EXPECT_EQ(c.result, RunScripted(looping, c.words)) << host.Printed();
    EXPECT_EQ(c.after, Loops(boxes));
    // Comparing the two conditions checks both directions: a success must refresh the scene, and a
    // cancelled run must not.
    EXPECT_EQ(c.result == COrvexCommand::success, Refreshes() > refreshes);
  }
  // The prompt, and the options with the switch's value.
  EXPECT_EQ(Text(1902) + L" Looping=On Start Stop Repeats", OptionQuestions().back());
}

TEST_F(TransformCommandsSettings, ScriptedLoopingTakesItsObjectsByName) {
  const std::vector<GUID> boxes = Looped({{false, 0, 99, 0}, {false, 0, 99, 0}});
  // Without a selection the command has to ask for its objects, and the name in the script
  // answers.
  host.Doc().UnselectAll();
  // The first Enter ends the picking of objects, the second accepts the options.
  EXPECT_EQ(COrvexApp::script_success,
            OrvexApp().RunScriptEx(L"-_MarloLooping Box2 _Enter _Looping=_On _Stop=1000 _Enter", 0))
      << host.Printed();
  // Box1 was not named and keeps its loop. The stop of 1000 is taken although it lies far beyond
  // the default of 99.
  EXPECT_EQ((std::vector<Loop>{{false, 0, 99, 0}, {true, 0, 1000, 0}}), Loops(boxes));
}

TEST_F(TransformCommandsSettings,
       TheLoopingDialogShowsTheGatheredValuesAndWritesWhatWasNotLeftVarying) {
  // The repeats differ here too, 3 and 2, so all three number fields start out varying and only
  // the switch is common.
  const std::vector<Loop> before = {{true, 10, 50, 3}, {true, 20, 40, 2}};
  // The stop goes up to the document's stop tick.
  {
    Marlo2SDK::CMarloDocument document;
    // 250 is unlike any tick in the loops, so the maximum read from the stop field can have come
    // from the document alone.
    document.DocumentProperties()->SetAnimationStopTick(250);
  }
  struct Case {
    const char* name;
    // What the person does in the open dialog before pressing the button.
    std::function<void(HWND)> act;
    const wchar_t* button;
    COrvexCommand::result result;
    std::vector<Loop> after;
  };
  // A field left varying is not written, so pressing OK at once keeps both loops as they were.
  // Once 6 is typed for the repeats both objects get it, while their different starts and stops
  // stay. A typed start of 30 likewise replaces 10 and 20 but leaves the repeats at 3 and 2.
  const Case cases[] = {
      {"OK untouched writes neither start nor stop", [](HWND) {}, L"OK", COrvexCommand::success,
       before},
      {"only the repeats typed: only loops changes",
       [](HWND dialog) { NumberEdit(dialog, Limits::kRepeatsEdit).SetValue(6); },
       L"OK",
       COrvexCommand::success,
       {{true, 10, 50, 6}, {true, 20, 40, 6}}},
      {"a start typed is written to both",
       [](HWND dialog) { NumberEdit(dialog, Limits::kStartEdit).SetValue(30); },
       L"OK",
       COrvexCommand::success,
       {{true, 30, 50, 3}, {true, 30, 40, 2}}},
      {"cancel writes nothing",
       [](HWND dialog) { NumberEdit(dialog, Limits::kRepeatsEdit).SetValue(6); }, L"Cancel",
       COrvexCommand::cancel, before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<GUID> boxes = Looped(before);
    std::wstring caption;
    // Declared outside the callback, because the controls exist only while it runs; the checks
    // come after the dialog has closed.
    bool startVaries = false, stopVaries = false, repeatsVaries = false;
    int start = 0, stop = 0;
    double startMax = 0, stopMin = 0, stopMax = 0, repeatsMax = 0;
    int enableCheck = -1;
    EXPECT_EQ(c.result, RunInteractive(looping, [&](HWND dialog) -> std::wstring {
                wchar_t text[128] = {};
                GetWindowTextW(dialog, text, 128);
                caption = text;
                const CZVKNumberEdit& startEdit = NumberEdit(dialog, Limits::kStartEdit);
                const CZVKNumberEdit& stopEdit = NumberEdit(dialog, Limits::kStopEdit);
                const CZVKNumberEdit& repeatsEdit = NumberEdit(dialog, Limits::kRepeatsEdit);
                // An undefined field is one whose value varies. It still carries a number, which
                // is read below.
                startVaries = startEdit.IsUndefined();
                stopVaries = stopEdit.IsUndefined();
                repeatsVaries = repeatsEdit.IsUndefined();
                start = startEdit.GetIntegerValue();
                stop = stopEdit.GetIntegerValue();
                startMax = startEdit.GetMaximum();
                stopMin = stopEdit.GetMinimum();
                stopMax = stopEdit.GetMaximum();
                repeatsMax = repeatsEdit.GetMaximum();
                enableCheck = static_cast<int>(IsDlgButtonChecked(dialog, Limits::kEnableCheck));
                // Comes after all the readings, since a value set here ends the varying state and
                // would spoil what they are to show.
                c.act(dialog);
                return c.button;
              }));
    EXPECT_EQ(Text(1909), caption);
    // Varying start and stop show the narrowest range: the largest start and
    // the smallest stop, each bounding the other.
    EXPECT_TRUE(startVaries);
    EXPECT_TRUE(stopVaries);
    EXPECT_TRUE(repeatsVaries);
    // 20 is the larger of the starts 10 and 20, and 40 the smaller of the stops 50 and 40.
    EXPECT_EQ(20, start);
    EXPECT_EQ(40, stop);
    // The start must stay below the smallest stop: 40 - 1 = 39.
    EXPECT_EQ(39.0, startMax);
    // The stop must stay above the largest start: 20 + 1 = 21.
    EXPECT_EQ(21.0, stopMin);
    EXPECT_EQ(250.0, stopMax);
    // The same limit makes the scripted command refuse 501.
    EXPECT_EQ(500.0, repeatsMax);
    EXPECT_EQ(BST_CHECKED, enableCheck);
    EXPECT_EQ(c.after, Loops(boxes));
  }
}

// ---- MarloChangeRotationOrder

TEST_F(TransformCommandsSettings, TheCommonRotationOrderIsThatOfTheAnimatedObjects) {
  struct Case {
    std::vector<int> orders;
    int common;
  };
  // Without any animated object the answer is 0, the XYZ order. In {3, -1, 3} the object without
  // animation is ignored and the others agree on 3. {0, 5} differ, which gives -1.
  const Case cases[] = {
      {{-1, -1}, 0}, {{3, 3}, 3}, {{3, -1, 3}, 3}, {{0, 5}, -1}, {{5}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.orders));
    Ordered(c.orders);
    // The list finds the boxes through the selection that Ordered has just made; boxes of earlier
    // cases are no longer selected.
    CMarloObjectList list;
    EXPECT_EQ(c.common, CMarloObjectRotationOrderCmd::CommonRotationOrder(list));
  }
}

TEST_F(TransformCommandsSettings, ScriptedRotationOrderShowsTheOrderAndWritesAChosenOne) {
  struct Case {
    const char* name;
    std::vector<int> before;
    std::vector<std::wstring> words;
    COrvexCommand::result result;
    // The whole sequence of option prompts, so a refused word shows up as the same prompt asked
    // again.
    std::vector<std::wstring> prompts;
    std::vector<int> after;
  };
  // Taken from the string table, so that the expected prompts hold in any language of the
  // interface.
  const std::wstring prompt = Text(6000);
  // Orders are numbered XYZ 0, XZY 1, YXZ 2, YZX 3, ZXY 4, ZYX 5, so choosing YXZ leaves {2, 2}.
  // Varies can be shown but not chosen once there is a definite order: the word is refused, the
  // prompt comes again with the order unchanged, and Enter then writes that order. With {3, -1, 3}
  // Enter writes 3 to the middle object too and thereby animates it.
  const Case cases[] = {
      {"XYZ and ZYX vary: Enter writes nothing",
       {0, 5},
       {L"_Enter"},
       COrvexCommand::success,
       {prompt + L" <Varies> Order=Varies"},
       {0, 5}},
      {"XYZ and ZYX vary: YXZ and Enter",
       {0, 5},
       {L"_Order=_YXZ", L"_Enter"},
       COrvexCommand::success,
       {prompt + L" <Varies> Order=Varies", prompt + L" <YXZ> Order=YXZ"},
       {2, 2}},
      {"the list's value asked next",
       {0, 5},
       {L"_Order", L"_ZXY", L"_Enter"},
       COrvexCommand::success,
       {prompt + L" <Varies> Order=Varies", L"Order", prompt + L" <ZXY> Order=ZXY"},
       {4, 4}},
      {"once an order is chosen Varies is no value",
       {0, 5},
       {L"_Order=_XZY", L"_Order=_Varies", L"_Enter"},
       COrvexCommand::success,
       {prompt + L" <Varies> Order=Varies", prompt + L" <XZY> Order=XZY", prompt + L" <XZY> Order=XZY"},
       {1, 1}},
      {"agreeing objects: Enter writes their order to all, the un-animated one too",
       {3, -1, 3},
       {L"_Enter"},
       COrvexCommand::success,
       {prompt + L" <YZX> Order=YZX"},
       {3, 3, 3}},
      {"Varies is no value while the order is common",
       {3, 3},
       {L"_Order=_Varies", L"!"},
       COrvexCommand::cancel,
       {prompt + L" <YZX> Order=YZX", prompt + L" <YZX> Order=YZX"},
       {3, 3}},
      {"none animated: XYZ",
       {-1},
       {L"_Enter"},
       COrvexCommand::success,
       {prompt + L" <XYZ> Order=XYZ"},
       {0}},
      {"cancel",
       {0, 5},
       {L"_Order=_YXZ", L"!"},
       COrvexCommand::cancel,
       {prompt + L" <Varies> Order=Varies", prompt + L" <YXZ> Order=YXZ"},
       {0, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<GUID> boxes = Ordered(c.before);
    const int refreshes = Refreshes();
    EXPECT_EQ(c.result, RunScripted(rotationOrder, c.words)) << host.Printed();
    EXPECT_EQ(c.prompts, OptionQuestions());
    EXPECT_EQ(c.after, Orders(boxes));
    // Unlike looping and matching, this command asks for no deferred redraw, not even when it has
    // written an order.
    EXPECT_EQ(refreshes, Refreshes());
  }
}

TEST_F(TransformCommandsSettings, TheRotationOrderDialogShowsTheCommonOrderAndWritesTheCheckedOne) {
  struct Case {
    const char* name;
    std::vector<int> before;
    // The radios 1051 to 1056 stand for the orders 0 to 5, so 1053 is order 2 and 1055 is order 4.
    int click;  // radio to click, 0 for none
    const wchar_t* button;
    COrvexCommand::result result;
    int checkedAtStart;  // 0 for none
    std::vector<int> after;
  };
  // With differing orders no radio is checked, and OK then has nothing to write. In the last case
  // the click on 1056 chooses order 5, but Cancel leaves both objects at 1.
  const Case cases[] = {
      {"varying, OK at once writes nothing", {0, 5}, 0, L"OK", COrvexCommand::success, 0, {0, 5}},
      {"varying, Y X Z checked", {0, 5}, 1053, L"OK", COrvexCommand::success, 0, {2, 2}},
      {"common ZXY, OK", {4, 4}, 0, L"OK", COrvexCommand::success, 1055, {4, 4}},
      {"cancel", {1, 1}, 1056, L"Cancel", COrvexCommand::cancel, 1052, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<GUID> boxes = Ordered(c.before);
    std::vector<int> checked;
    EXPECT_EQ(c.result, RunInteractive(rotationOrder, [&](HWND dialog) -> std::wstring {
                // Runs before the click, so it sees the starting state. Collecting all the checked
                // radios also catches a dialog that checks more than one.
                for (int id = 1051; id <= 1056; ++id)
                  if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) checked.push_back(id);
                if (c.click != 0) SendMessageW(GetDlgItem(dialog, c.click), BM_CLICK, 0, 0);
                return c.button;
              }));
    // An expected 0 means an empty list: no radio checked at all.
    EXPECT_EQ(c.checkedAtStart == 0 ? std::vector<int>{} : std::vector<int>{c.checkedAtStart},
              checked);
    EXPECT_EQ(c.after, Orders(boxes));
  }
}

// ---- MarloMatchAnimationProperties

TEST_F(TransformCommandsSettings, MatchingCopiesAnAnimatedSourceAndSelectsTheTargetsAgain) {
  // Gives the ticks of all keys of an object, or an empty list when it is not animated, in which
  // case its keyframes are not asked for.
  const auto keyTicks = [](const GUID& object) {
    CMarloSmartObject handle(object);
    std::vector<int> ticks;
    if (!handle.IsAnimated()) return ticks;
    XG_SimpleArray<int> found;
    handle.Keyframes()->KeyframeTicks(kAllKeyframes, found, true);
    for (int i = 0; i < found.Count(); ++i) ticks.push_back(found[i]);
    return ticks;
  };
  struct Case {
    const char* name;
    bool sourceAnimated;
    // The word L"Source" is a placeholder that the loop replaces with the name of the case's own
    // box.
    std::vector<std::wstring> words;  // after the targets, which are selected
    COrvexCommand::result result;
    std::vector<int> targetTicks;
    bool refreshed;
  };
  // The source is keyed at 10 and 30, and the targets are expected to have tick 0 as well. A
  // source without animation is no error: the command succeeds, leaves the targets without keys
  // and does not refresh. Enter in place of a source counts as a cancel.
  const Case cases[] = {
      {"an animated source", true, {L"Source"}, COrvexCommand::success, {0, 10, 30}, true},
      {"a source without animation copies nothing",
       false,
       {L"Source"},
       COrvexCommand::success,
       {},
       false},
      {"the source's pick cancelled", true, {L"!"}, COrvexCommand::cancel, {}, false},
      {"no source given", true, {L"_Enter"}, COrvexCommand::cancel, {}, false},
  };
  // Numbers the sources, because those of earlier cases stay in the document and a shared name
  // would not identify one box.
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.Doc().UnselectAll();
    const std::wstring sourceName = L"Source" + std::to_wstring(++made);
    const COrvexObject* source =
        host.AddBox(XG_3dPoint(-10, 0, 0), XG_3dPoint(-8, 2, 2), sourceName.c_str());
    // Kept as an id, since the object may be replaced when the command refreshes the scene.
    const GUID sourceId = source->ModelObjectId();
    if (c.sourceAnimated) {
      CMarloSmartObject handle(source);
      for (int tick : {10, 30})
        handle.SetParameter(kPosition, tick, CQvVukVariant(XG_3dVector(tick, 0, 0)), true);
      ASSERT_TRUE(handle.IsAnimated());
    }
    // Boxes clears the selection before it selects the new ones, so the command starts with the
    // two targets and without the source.
    const std::vector<GUID> targets = Boxes(2);
    std::vector<std::wstring> words = c.words;
    for (std::wstring& word : words)
      if (word == L"Source") word = sourceName;
    // Read last before the run, so that the keys and boxes made above cannot pass for a refresh by
    // the command.
    const int refreshes = Refreshes();
    EXPECT_EQ(c.result, RunScripted(match, words)) << host.Printed();
    for (const GUID& target : targets) {
      EXPECT_EQ(c.targetTicks, keyTicks(target));
      // Holds for the cancelled cases as well: the targets must not drop out of the selection
      // because a source was asked for.
      EXPECT_TRUE(Selected(target));
    }
    // Picking the source selects it (a pick without pre-selection replaces the
    // selection); the command selects the targets again beside it. A pick that
    // ended without an object selected nothing.
    EXPECT_EQ(c.result == COrvexCommand::success, Selected(sourceId));
    // Both directions are checked: copying must refresh the scene, and a run that copied nothing
    // must not.
    EXPECT_EQ(c.refreshed, Refreshes() > refreshes);
  }
}

TEST_F(TransformCommandsSettings, MatchingTakesTargetsAndSourceByName) {
  const COrvexObject* source = host.AddBox(XG_3dPoint(-10, 0, 0), XG_3dPoint(-8, 2, 2), L"Ball");
  {
    CMarloSmartObject handle(source);
    // A single key at tick 20 is enough to make the source animated.
    handle.SetParameter(kPosition, 20, CQvVukVariant(XG_3dVector(1, 2, 3)), true);
  }
  const std::vector<GUID> targets = Boxes(2);
  // Boxes has selected both, and with a selection the command would not ask for the targets by
  // name.
  host.Doc().UnselectAll();
  EXPECT_EQ(COrvexApp::script_success,
            OrvexApp().RunScriptEx(L"-_MarloMatchAnimationProperties Box2 _Enter Ball", 0))
      << host.Printed();
  // Box1 was not named in the script, so it gets no animation and ends unselected.
  EXPECT_FALSE(CMarloSmartObject(targets[0]).IsAnimated());
  EXPECT_TRUE(CMarloSmartObject(targets[1]).IsAnimated());
  EXPECT_TRUE(Selected(targets[1]));
  EXPECT_FALSE(Selected(targets[0]));
}

}  // namespace
