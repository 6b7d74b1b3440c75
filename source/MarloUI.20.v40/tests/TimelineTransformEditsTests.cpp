// The timeline window's transform edits: which controls are usable, what
// the X/Y/Z edits show for the selection at the current tick, and what an
// entered value or operation keys, refuses or leaves alone; a drag of a
// value is one undo record in preview mode.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <XG_3dVector.h>
#include <gdiplus.h>
#include <gtest/gtest.h>
#include <win32/UserInput.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloEntityHolder.h"
#include "CMarloEventSink.h"
#include "CMarloSmartObject.h"
#include "CQvVukVariant.h"
#include "CZVKNumberEdit.h"
#include "CZVKRedToggleButton.h"
#include "IMarloDocumentProperties.h"
#include "TimelineTestSupport.h"
#include "UiManagerFixture.h"
#include "shell/CMarloUI.h"
#include "timeline/CMarloTimelineDlg.h"

namespace {

using Marlo2SDK::CMarloDocument;
using Marlo2SDK::CMarloSmartObject;
namespace Ids = Marlo2SDK::MarloPropertyIds;

// The three mode buttons exclude one another. The one that is pressed decides whether the edits
// show and key position, rotation or scale.
constexpr UINT kPositionButton = 1045;
constexpr UINT kRotationButton = 1046;
constexpr UINT kScaleButton = 1047;
// Indexed by axis, 0 to 2 for X, Y and Z. The label ids interleave with the edit ids, so both
// arrays must keep the same axis order.
constexpr UINT kEdits[3] = {1029, 1031, 1033};
constexpr UINT kLabels[3] = {1030, 1032, 1034};
// The fixture makes this the current tick, so a value keyed here by a helper is the one the window
// shows, and a value entered in the window can be read back here.
constexpr int kTick = 10;
// Values are entered and keyed exactly; this only absorbs tweening.
constexpr double kTolerance = 1e-9;

std::wstring Text(UINT id) { return MarloUI().LocalizedString(id).AsWide(); }

// The source of change of every keyframe commit, as the sinks see it.
class SourceRecorder : public Marlo2SDK::CMarloEventSink {
 public:
  // Records only between construction and destruction. A case that keys its boxes first and
  // creates the recorder afterwards sees just the commits of the entry it tests.
  SourceRecorder() { RegisterSink(true); }
  ~SourceRecorder() override { RegisterSink(false); }
  void OnEntityKeyframesChanged(const UUID& entityId, const Marlo2SDK::IMarloKeyframes&,
                                const Marlo2SDK::IMarloKeyframes&,
                                const Marlo2SDK::CMarloEntity::eEntityType& type) override {
    const Marlo2SDK::CMarloEntityHolder entity(entityId, type);
    // An entity that cannot be found adds 0 instead of being skipped, so the vector still holds
    // one element per notification and its size can be compared.
    sources.push_back(!entity ? 0 : entity->SourceOfChange());
  }
  std::vector<DWORD> sources;
};

struct Vector3 {
  double x, y, z;
};

// GDI+ is the first base, so it starts before the UI manager's fixture is built and shuts down
// after that fixture is gone.
class TimelineTransformEdits : private marloui_testing::GdiplusSession,
                               public marloui_testing::UiManagerTest {
 protected:
  TimelineTransformEdits() {
    window = MarloUI().TimelineDlg();
    CMarloDocument document;
    document.DocumentProperties()->SetCurrentTick(kTick);
  }

  // A selected box; keyed at the tick with the position when given.
  GUID Box(const wchar_t* name, const Vector3* keyed = nullptr) {
    const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), name);
    EXPECT_NE(nullptr, box);
    // Selecting a further box adds to the selection: cases that call this twice work on both boxes
    // at once.
    box->Select(true);
    if (keyed != nullptr) {
      CMarloSmartObject handle(box->ModelObjectId());
      handle.SetParameter(Ids::Translation, kTick,
                          CQvVukVariant(XG_3dVector(keyed->x, keyed->y, keyed->z)), false);
    }
    return box->ModelObjectId();
  }

  // Keys a property that holds a single number, such as one rotation or scale axis. Position is
  // different: it is one vector property, so Box keys all three components together.
  static void Key(const GUID& object, const GUID& property, double value) {
    CMarloSmartObject handle(object);
    handle.SetParameter(property, kTick, CQvVukVariant(value), false);
  }

  // The value keyed at the tick; null when none.
  static CQvVukVariant Keyed(const GUID& object, const GUID& property) {
    CMarloSmartObject handle(object);
    CQvVukVariant value;
    // A failed lookup is turned into an explicit null, so callers can test IsNull() or the type
    // whatever the call left in the variant.
    if (!handle.Parameter(property, kTick, value)) value.SetNull();
    return value;
  }

  static void ExpectPosition(const GUID& object, double x, double y, double z) {
    const CQvVukVariant value = Keyed(object, Ids::Translation);
    // The type is checked before the conversion, so an unkeyed position fails here. The assertion
    // leaves only this helper; the calling case runs on.
    ASSERT_EQ(CQvVukVariant::vtVector3d, value.Type());
    const XG_3dVector v = value.AsVector3d();
    EXPECT_NEAR(x, v.x, kTolerance);
    EXPECT_NEAR(y, v.y, kTolerance);
    EXPECT_NEAR(z, v.z, kTolerance);
  }

  void SetAnimateMode(bool on) {
    {
      // The inner block ends the life of the document object before the window is refreshed from
      // the changed mode.
      CMarloDocument document;
      document.DocumentProperties()->SetAnimateMode(on);
    }
    Refresh(CMarloTimelineDlg::kDirtyFromDocument);
  }

  void Refresh(unsigned bits = CMarloTimelineDlg::kDirtyAll) {
    // Marks the parts dirty and runs the refresh directly, so a case sees the result at once
    // without waiting for the window to get round to it.
    window->SetDirty(true, bits);
    window->DeferredRefresh();
  }

  // The id must belong to a control attached to a CButtonST object, because the result of the cast
  // is dereferenced directly. The same holds for Edit() and its class.
  CButtonST& Button(UINT id) { return *dynamic_cast<CButtonST*>(window->GetDlgItem(id)); }
  CZVKNumberEdit& Edit(int axis) {
    return *dynamic_cast<CZVKNumberEdit*>(window->GetDlgItem(kEdits[axis]));
  }

  // A click on a mode button, as the person's: it toggles, then tells the
  // window.
  void Click(UINT id) { Button(id).SendMessage(BM_CLICK, 0, 0); }

  // The edit announces a committed change, as after Enter; answers the
  // window's reply.
  LRESULT Enter(int axis, int code, double operand, double value = 0) {
    CZVKNumberEdit& edit = Edit(axis);
    // A plain value travels in the edit itself, so it is set there first. For an operation the
    // edit stays as it is and only the code and operand are sent.
    if (code == CZVKNumberEdit::kNoOperation) edit.SetValue(value);
    ZVKNumberEditOperation change{code, operand};
    // SendMessage returns only after the window has handled the message, so passing the address of
    // a local is enough. The cases expect 1 when values were keyed and 0 when an entry was
    // refused.
    return window->SendMessage(CZVKNumberEdit::ChangedMessage(),
                               reinterpret_cast<WPARAM>(&change),
                               reinterpret_cast<LPARAM>(edit.GetSafeHwnd()));
  }

  // The edits' shown values; NaN for no value.
  std::vector<double> Shown() {
    std::vector<double> shown;
    for (int axis = 0; axis < 3; ++axis) {
      shown.push_back(Edit(axis).IsUndefined() ? std::nan("") : Edit(axis).GetValue());
    }
    return shown;
  }

  static void ExpectShown(const std::vector<double>& shown, const std::vector<double>& expected) {
    ASSERT_EQ(expected.size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      SCOPED_TRACE(i);
      // NaN compares unequal even to itself, so an expected "no value" needs its own test. The
      // other way round, a NaN shown where a number is expected fails the comparison below.
      if (std::isnan(expected[i])) {
        EXPECT_TRUE(std::isnan(shown[i])) << shown[i];
      } else {
        EXPECT_NEAR(expected[i], shown[i], kTolerance);
      }
    }
  }

  // Each case asserts that this is not null before it uses the window; the constructor only stores
  // it.
  CMarloTimelineDlg* window = nullptr;
};

const double kNoValue = std::nan("");

TEST_F(TimelineTransformEdits, ControlsAreUsableWithASelectionInAnimateModeWithAMode) {
  ASSERT_NE(nullptr, window);
  const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"B");
  struct Case {
    const char* what;
    bool selected;
    bool animate;
    bool mode;
    bool buttons;
    bool edits;
  };
  // Each of the first three rows takes away one condition. Selection and animate mode govern
  // buttons and edits alike; a missing mode disables only the edits, since the buttons are needed
  // to choose one.
  const Case cases[] = {
      {"nothing selected", false, true, true, false, false},
      {"animate mode off", true, false, true, false, false},
      {"no mode pressed", true, true, false, true, false},
      {"everything", true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box->Select(c.selected);
    SetAnimateMode(c.animate);
    // Setting the check state is not a click, and the refresh in SetAnimateMode has already run by
    // now, so the controls must be updated explicitly afterwards.
    Button(kPositionButton).SetCheck(c.mode ? 1 : 0, FALSE);
    window->UpdateTransformControls();
    for (UINT id : {kPositionButton, kRotationButton, kScaleButton}) {
      EXPECT_EQ(c.buttons, window->GetDlgItem(id)->IsWindowEnabled() != FALSE) << id;
    }
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_EQ(c.edits, window->GetDlgItem(kEdits[axis])->IsWindowEnabled() != FALSE) << axis;
      EXPECT_EQ(c.edits, window->GetDlgItem(kLabels[axis])->IsWindowEnabled() != FALSE) << axis;
    }
  }
}

TEST_F(TimelineTransformEdits, EditsShowTheModesValuesAndNoValueWhereObjectsDiffer) {
  ASSERT_NE(nullptr, window);
  const Vector3 a{1, 2, 3};
  const Vector3 b{4, 2, 3};
  const GUID first = Box(L"A", &a);
  const GUID second = Box(L"B", &b);
  Key(first, Ids::RotationZ, 30);
  Key(second, Ids::RotationZ, 30);
  Key(first, Ids::ScaleY, 2);
  SetAnimateMode(true);

  ExpectShown(Shown(), {kNoValue, kNoValue, kNoValue});  // no mode yet
  struct Case {
    const char* what;
    UINT button;
    std::vector<double> shown;
  };
  const Case cases[] = {
      {"position: X differs", kPositionButton, {kNoValue, 2, 3}},
      // Rotation X and Y are keyed nowhere: 0 for both objects.
      {"rotation", kRotationButton, {0, 0, 30}},
      // Scale Y is 2 on one object and unkeyed (1) on the other.
      {"scale", kScaleButton, {1, kNoValue, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows build on each other: a click releases the mode of the row before, so nothing is
    // reset in between.
    Click(c.button);
    window->DeferredRefresh();
    ExpectShown(Shown(), c.shown);
  }
}

TEST_F(TimelineTransformEdits, AnObjectWithoutAnimationShowsTheDefaultsAndKeysTheOthersAsZero) {
  ASSERT_NE(nullptr, window);
  const GUID box = Box(L"B");
  SetAnimateMode(true);
  Click(kScaleButton);
  window->DeferredRefresh();
  ExpectShown(Shown(), {1, 1, 1});
  Click(kPositionButton);
  window->DeferredRefresh();
  ExpectShown(Shown(), {0, 0, 0});

  // Counted after the set-up, so the difference below belongs to the entry alone.
  const int records = host.Doc().UndoRecordCount();
  EXPECT_EQ(1, Enter(0, CZVKNumberEdit::kNoOperation, 0, 3));
  // Only X was entered, but position is keyed as a whole vector, so Y and Z get the 0 they were
  // shown with.
  ExpectPosition(box, 3, 0, 0);
  EXPECT_EQ(records + 1, host.Doc().UndoRecordCount());
  EXPECT_EQ(Text(4113), host.Doc().NewestUndoRecordName());
}

TEST_F(TimelineTransformEdits, AnAddMovesEveryObjectKeepingItsOtherComponents) {
  ASSERT_NE(nullptr, window);
  const Vector3 a{1, 2, 3};
  const Vector3 b{4, 5, 6};
  const GUID first = Box(L"A", &a);
  const GUID second = Box(L"B", &b);
  SetAnimateMode(true);
  Click(kPositionButton);
  window->DeferredRefresh();
  ExpectShown(Shown(), {kNoValue, kNoValue, kNoValue});

  SourceRecorder sources;
  // The edit shows no value because the boxes differ, yet the operation works on each box's own X:
  // 1 + 5 = 6 and 4 + 5 = 9.
  EXPECT_EQ(1, Enter(0, CZVKNumberEdit::kAdd, 5));
  ExpectPosition(first, 6, 2, 3);
  ExpectPosition(second, 9, 5, 6);
  EXPECT_EQ(Text(4113), host.Doc().NewestUndoRecordName());
  // Both commits are tagged as the window's own.
  EXPECT_EQ((std::vector<DWORD>{128, 128}), sources.sources);
}

TEST_F(TimelineTransformEdits, OperationsApplyToEachObjectsComponent) {
  ASSERT_NE(nullptr, window);
  const GUID box = Box(L"B");
  Key(box, Ids::RotationY, 8);
  SetAnimateMode(true);
  Click(kRotationButton);
  struct Case {
    int code;
    double operand;
    double rotationY;
  };
  // The rows form a chain on the keyed value and depend on their order: 8 - 2 = 6, 6 * 3 = 18, 18
  // / 4 = 4.5, and then a plain 0 replaces it. Zero is a valid rotation, unlike a zero scale.
  const Case cases[] = {{CZVKNumberEdit::kSubtract, 2, 6},
                        {CZVKNumberEdit::kMultiply, 3, 18},
                        {CZVKNumberEdit::kDivide, 4, 4.5},
                        {CZVKNumberEdit::kNoOperation, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(1, Enter(1, c.code, c.operand, 0));
    EXPECT_NEAR(c.rotationY, Keyed(box, Ids::RotationY).AsDouble(), kTolerance);
  }
}

TEST_F(TimelineTransformEdits, ADivisionByZeroOrAnyResultThatIsNoNumberKeysNothing) {
  ASSERT_NE(nullptr, window);
  const Vector3 a{4, 0, 0};
  const Vector3 b{0, 0, 0};
  const GUID first = Box(L"A", &a);
  const GUID second = Box(L"B", &b);
  SetAnimateMode(true);
  Click(kPositionButton);
  struct Case {
    const char* what;
    int code;
    double operand;
  };
  // 4 / 0 is infinite and 0 / 0 is NaN; 4 times the largest double overflows to infinity. In the
  // second row the other box would get 0, a proper number, but the entry as a whole is still
  // answered with 0.
  const Case cases[] = {
      {"divided by 0 (4 / 0 and 0 / 0)", CZVKNumberEdit::kDivide, 0},
      {"multiplied past the largest number", CZVKNumberEdit::kMultiply,
       std::numeric_limits<double>::max()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(0, Enter(0, c.code, c.operand));
    ExpectPosition(first, 4, 0, 0);
    ExpectPosition(second, 0, 0, 0);
  }
}

TEST_F(TimelineTransformEdits, ZeroInAScaleEditIsRefusedAndTheStoredValueComesBack) {
  ASSERT_NE(nullptr, window);
  const GUID box = Box(L"B");
  Key(box, Ids::ScaleX, 2);
  SetAnimateMode(true);
  Click(kScaleButton);
  window->DeferredRefresh();
  ExpectShown(Shown(), {2, 1, 1});

  // Enter writes 0 into the edit before the window refuses it, so the edit and the stored scale of
  // 2 disagree until the refresh below puts the 2 back.
  Enter(0, CZVKNumberEdit::kNoOperation, 0, 0);
  EXPECT_NEAR(2, Keyed(box, Ids::ScaleX).AsDouble(), kTolerance);
  EXPECT_TRUE(window->IsRefreshPending());
  // Only this bit is tested, as other parts may be waiting for a refresh too.
  EXPECT_NE(0u, window->DirtyBits() & CMarloTimelineDlg::kDirtyTransformEdits);
  window->DeferredRefresh();
  ExpectShown(Shown(), {2, 1, 1});
}

TEST_F(TimelineTransformEdits, AModeButtonReleasesTheOthersAndASecondClickLeavesNoMode) {
  ASSERT_NE(nullptr, window);
  Box(L"B");
  SetAnimateMode(true);
  Click(kRotationButton);
  // Clears what the first click left dirty, so the exact comparison of the bits below sees the
  // second click alone.
  window->SetDirty(false, 0);
  Click(kPositionButton);
  EXPECT_EQ(1, Button(kPositionButton).GetCheck());
  EXPECT_EQ(0, Button(kRotationButton).GetCheck());
  EXPECT_EQ(0, Button(kScaleButton).GetCheck());
  EXPECT_TRUE(window->IsRefreshPending());
  EXPECT_EQ(CMarloTimelineDlg::kDirtyTransformEdits, window->DirtyBits());
  Click(kPositionButton);
  EXPECT_EQ(0, Button(kPositionButton).GetCheck());
  window->DeferredRefresh();
  ExpectShown(Shown(), {kNoValue, kNoValue, kNoValue});
}

TEST_F(TimelineTransformEdits, ADragIsOneUndoRecordInPreviewMode) {
  ASSERT_NE(nullptr, window);
  const GUID box = Box(L"B");
  SetAnimateMode(true);
  Click(kPositionButton);
  const int records = host.Doc().UndoRecordCount();
  // The edit's own notifications stand for the mouse: the begin opens the transaction and turns
  // preview mode on, the end closes both.
  Edit(0).OnBeginContinuousChange();
  {
    CMarloDocument document;
    EXPECT_TRUE(document.DocumentProperties()->PreviewMode());
  }
  // Each step keys its value at once, but inside the open transaction, so three entries add one
  // record, named for the drag and not for a single entry (4122 instead of 4113).
  for (double value : {1.0, 2.0, 3.0}) EXPECT_EQ(1, Enter(0, CZVKNumberEdit::kNoOperation, 0, value));
  Edit(0).OnEndContinuousChange();
  {
    CMarloDocument document;
    EXPECT_FALSE(document.DocumentProperties()->PreviewMode());
  }
  ExpectPosition(box, 3, 0, 0);
  EXPECT_EQ(records + 1, host.Doc().UndoRecordCount());
  EXPECT_EQ(Text(4122), host.Doc().NewestUndoRecordName());
  EXPECT_EQ(nullptr, window->TransactionDocument());
}

TEST_F(TimelineTransformEdits, AWheelTurnIsOneUndoRecordEndingHalfASecondAfterItsLastStep) {
  ASSERT_NE(nullptr, window);
  const GUID box = Box(L"B");
  SetAnimateMode(true);
  Click(kRotationButton);
  window->DeferredRefresh();
  const int records = host.Doc().UndoRecordCount();
  // 120 is one notch of a wheel. The second turn follows without a wait, so it falls into the
  // record the first one opened.
  Edit(2).OnInnerWheel(120);
  Edit(2).OnInnerWheel(120);
  {
    CMarloDocument document;
    EXPECT_TRUE(document.DocumentProperties()->PreviewMode());
  }
  // Longer than the half second after which the turn counts as finished, so preview mode must be
  // off again below.
  OrvexApp().Wait(700);
  {
    CMarloDocument document;
    EXPECT_FALSE(document.DocumentProperties()->PreviewMode());
  }
  // The size of a wheel step is not assumed: the value only has to have moved, and the keyed
  // rotation has to equal the one shown.
  EXPECT_NE(0.0, Edit(2).GetValue());
  EXPECT_NEAR(Edit(2).GetValue(), Keyed(box, Ids::RotationZ).AsDouble(), kTolerance);
  EXPECT_EQ(records + 1, host.Doc().UndoRecordCount());
  EXPECT_EQ(Text(4122), host.Doc().NewestUndoRecordName());
}

TEST_F(TimelineTransformEdits, AValueWithNothingSelectedIsRefused) {
  ASSERT_NE(nullptr, window);
  const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"B");
  SetAnimateMode(true);
  // Without a selection the button is disabled, so its state is set directly instead of by a
  // click.
  Button(kPositionButton).SetCheck(1, FALSE);
  // The message goes straight to the window and passes by the disabled edit, so this tests that
  // the handler itself refuses the value.
  EXPECT_EQ(0, Enter(0, CZVKNumberEdit::kNoOperation, 0, 3));
  EXPECT_TRUE(Keyed(box->ModelObjectId(), Ids::Translation).IsNull());
}

}  // namespace
