// The object monitor section over boxes of the real core in the kit's
// holder: what its nine edits show for placements of the objects, absolute
// and relative (shear, differing values, the start placement, angle
// wrapping, a flattened start), an empty selection, the core's changes and
// the scrubbing position while the section is visible, the space shared by
// every monitor, and the row icons.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CQvVukVariant.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "ObjectSectionsTestSupport.h"
#include "panels/CMarloObjectPropertiesMonitorSection.h"
#include "shared/MarloXformUtilities.h"

namespace {

using namespace object_sections_testing;
using Monitor = CMarloObjectPropertiesMonitorSection;
namespace Ids = Marlo2SDK::MarloPropertyIds;

// The texts of the nine edits: position, rotation, scale, each x, y, z.
using Texts = std::array<std::wstring, 9>;
// Expected where a value does not exist, such as the rotation of a sheared object. It differs from
// kVaries, which marks an edit whose objects disagree.
const std::wstring kNa = L"n/a";
const std::wstring kVaries = L"";

XG_Xform Placed(XG_3dVector scale, XG_3dVector angles, XG_3dVector translation) {
  return ComposeXform(scale, angles, translation);
}
const XG_Xform kIdentity = XG_Xform::IdentityTransformation;

// The entry at [0][1] tilts the Y axis towards X, so the axes are no longer perpendicular and the
// matrix has no plain rotation and scale. The translation sits in the last column and is
// untouched, so the position can still be shown.
XG_Xform Sheared(double x, double y, double z) {
  XG_Xform shear = Placed({1, 1, 1}, {0, 0, 0}, {x, y, z});
  shear[0][1] = 0.5;
  return shear;
}

// One object of a case: its object transform, its animation transform and
// a rotation about Z keyed at tick 0 (none when `keyedZ` is absent).
struct Object {
  XG_Xform object = kIdentity;
  XG_Xform animation = kIdentity;
  // Decides whether a key is made at all; `keyedZ` is ignored without it. A key with the value 0
  // is therefore different from no key.
  bool keyed = false;
  double keyedZ = 0.0;
};

class ObjectSectionsMonitor : public ObjectSectionsTest {
 protected:
  // The space is static and outlives any one monitor, so it is reset before and after each test to
  // keep the tests independent of their order.
  ObjectSectionsMonitor() { Monitor::SetSpace(Monitor::kAbsolute); }
  ~ObjectSectionsMonitor() override { Monitor::SetSpace(Monitor::kAbsolute); }

  std::vector<GUID> Make(const std::vector<Object>& objects) {
    std::vector<GUID> ids;
    for (const Object& o : objects) {
      ids.push_back(AddAnimated([&](CMarloSmartObject& h) {
        h.ObjectProperties()->SetObjectXform(o.object);
        h.ObjectProperties()->SetAnimationXform(o.animation);
        if (!o.keyed) return;
        Marlo2SDK::IMarloKeyframe* key = h.Keyframes()->AddKeyframe(0);
        key->AddParameter(Ids::RotationZ)->SetValue(CQvVukVariant(o.keyedZ));
      }));
    }
    // A test may call this once per case, and the objects of earlier calls stay in the document;
    // selecting just the new ones keeps the old out of the edits.
    SelectOnly(ids);
    return ids;
  }

  Monitor& Open() {
    // The section is made once and then reused, so later cases also check that a refresh replaces
    // the texts of the case before. Shown() without an argument needs this call first, because
    // `monitor` is null until then.
    if (monitor == nullptr) monitor = &holder.Add(new Monitor);
    monitor->UpdateFromSelection();
    return *monitor;
  }

  static Texts Shown(Monitor& m) {
    Texts texts;
    for (int row = 0; row < Monitor::kRowCount; ++row) {
      for (int axis = 0; axis < Monitor::kAxisCount; ++axis) {
        CString text;
        const_cast<CMarloRealNumberEditExt&>(m.Edit(row, axis)).GetWindowText(text);
        texts[static_cast<std::size_t>(row * 3 + axis)] = text.GetString();
      }
    }
    return texts;
  }
  Texts Shown() { return Shown(*monitor); }

  void ChooseSpace(Monitor& m, int space) {
    CWnd& list = Control(m, Monitor::kSpaceListId);
    // Setting the selection by message does not notify the section, so CBN_SELCHANGE is sent by
    // hand once the new entry is in place.
    list.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(space));
    m.SendMessage(WM_COMMAND, MAKEWPARAM(Monitor::kSpaceListId, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
    Pump();
  }

  TestSectionHolder holder;
  Monitor* monitor = nullptr;
};

TEST_F(ObjectSectionsMonitor, ShowsWhereTheObjectsAreAbsoluteAndRelative) {
  const XG_Xform placed = Placed({2, 3, 4}, {10, 20, 30}, {1, 2, 3});
  struct Case {
    const char* what;
    int space;
    std::vector<Object> objects;
    Texts texts;
  };
  // Relative values are measured from the object's start: a difference for position and rotation,
  // a ratio for scale, so an unmoved object shows 0, 0 and 1. The animation transform belongs to
  // the start, so its 10 degrees and 4 units do not show. A key of 190 degrees is wrapped to 190 -
  // 360 = -170. Flattened, the position reads 0 - 1, 0 - 2 and 0 - 3, and the Y scale 0 / 1 = 0. A
  // value that one object has and the other lacks counts as differing, not as "n/a".
  const Case cases[] = {
      {"placed",
       Monitor::kAbsolute,
       {{placed}},
       {L"1.000", L"2.000", L"3.000", L"10.000", L"20.000", L"30.000", L"2.000", L"3.000",
        L"4.000"}},
      {"sheared: position only",
       Monitor::kAbsolute,
       {{Sheared(1, 2, 3)}},
       {L"1.000", L"2.000", L"3.000", kNa, kNa, kNa, kNa, kNa, kNa}},
      {"one of two sheared, at the same place",
       Monitor::kAbsolute,
       {{Sheared(1, 2, 3)}, {Placed({1, 1, 1}, {0, 0, 0}, {1, 2, 3})}},
       {L"1.000", L"2.000", L"3.000", kVaries, kVaries, kVaries, kVaries, kVaries, kVaries}},
      {"two places, one rotation",
       Monitor::kAbsolute,
       {{Placed({1, 1, 1}, {0, 0, 45}, {1, 2, 3})}, {Placed({1, 1, 1}, {0, 0, 45}, {1, 5, 3})}},
       {L"1.000", kVaries, L"3.000", L"0.000", L"0.000", L"45.000", L"1.000", L"1.000",
        L"1.000"}},
      {"relative, still at the start",
       Monitor::kRelative,
       {{placed, Placed({1, 1, 1}, {0, 0, 10}, {4, 0, 0})}},
       {L"0.000", L"0.000", L"0.000", L"0.000", L"0.000", L"0.000", L"1.000", L"1.000",
        L"1.000"}},
      {"relative, 190 degrees apart",
       Monitor::kRelative,
       {{kIdentity, Placed({1, 1, 1}, {0, 0, 20}, {0, 0, 0}), true, 190.0}},
       {L"0.000", L"0.000", L"0.000", L"0.000", L"0.000", L"-170.000", L"1.000", L"1.000",
        L"1.000"}},
      // The core gives a flattened object the zero transform at the tick:
      // it stands at the origin with no size, against a start with no
      // size along X, whose ratio there has no value.
      {"relative, flattened along X",
       Monitor::kRelative,
       {{Placed({0, 1, 1}, {0, 0, 0}, {1, 2, 3})}},
       {L"-1.000", L"-2.000", L"-3.000", L"0.000", L"0.000", L"0.000", kNa, L"0.000", L"0.000"}},
      {"relative, one of two flattened",
       Monitor::kRelative,
       {{Placed({0, 1, 1}, {0, 0, 0}, {1, 2, 3})}, {placed}},
       {kVaries, kVaries, kVaries, L"0.000", L"0.000", L"0.000", kVaries, kVaries, kVaries}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before Open, whose refresh has to bring both the texts and the list's selection into
    // line with the shared space.
    Monitor::SetSpace(c.space);
    Make(c.objects);
    Open();
    EXPECT_EQ(c.texts, Shown());
    EXPECT_EQ(c.space, static_cast<int>(Control(*monitor, Monitor::kSpaceListId).SendMessage(CB_GETCURSEL)));
    for (int row = 0; row < Monitor::kRowCount; ++row) {
      for (int axis = 0; axis < Monitor::kAxisCount; ++axis) {
        const CMarloRealNumberEditExt& edit = monitor->Edit(row, axis);
        EXPECT_FALSE(edit.SpinButtonsShown());
        const std::wstring& text = c.texts[static_cast<std::size_t>(row * 3 + axis)];
        // Undefined means that the objects differ. An edit showing "n/a" is not undefined, and its
        // numeric value reads 0.
        EXPECT_EQ(text == kVaries, edit.IsUndefined());
        if (text == kNa) {
          EXPECT_EQ(0.0, edit.GetValue());
        }
      }
    }
  }
}

TEST_F(ObjectSectionsMonitor, AnEmptySelectionKeepsWhatIsShown) {
  Make({{Placed({1, 1, 1}, {0, 0, 0}, {7, 8, 9})}});
  Open();
  const Texts shown = Shown();
  // Makes sure that there is real text to keep; two blank sets would be equal as well.
  ASSERT_EQ(L"7.000", shown[0]);
  SelectNone();
  monitor->UpdateFromSelection();
  EXPECT_EQ(shown, Shown());
}

TEST_F(ObjectSectionsMonitor, FollowsTheCoresChangesAndTheScrubbingWhileVisible) {
  const std::vector<GUID> ids = Make({{kIdentity, kIdentity, true, 0.0}});
  // A second key, 80 degrees at tick 10 after 0 at tick 0, makes the angle depend on the tick.
  Stored(ids[0], [](CMarloSmartObject& h) {
    h.Keyframes()->AddKeyframe(10)->AddParameter(Ids::RotationZ)->SetValue(CQvVukVariant(80.0));
    return 0;
  });
  Open();
  ASSERT_EQ(L"0.000", Shown()[5]);

  // A commit of the object's settings is heard at once.
  Stored(ids[0], [](CMarloSmartObject& h) {
    h.ObjectProperties()->SetObjectXform(Placed({1, 1, 1}, {0, 0, 0}, {5, 0, 0}));
    return 0;
  });
  // No refresh is called between the commit and this check, so the new position can only come from
  // the section hearing the core's change.
  EXPECT_EQ(L"5.000", Shown()[0]);

  // Scrubbing: each position shows the angle the core gives there.
  Marlo2SDK::CMarloDocument document;
  Marlo2SDK::IMarloDocumentProperties& settings = *document.DocumentProperties();
  settings.SetPreviewMode(true);
  // Goes forward, to the last key and back again, with a position between whole ticks at the end.
  for (double tick : {5.0, 10.0, 2.5}) {
    SCOPED_TRACE(tick);
    settings.SetCurrentTickAsDouble(tick);
    XG_3dVector scale, angles, translation;
    // The expected angle is taken from the core's own transform at that tick, so the test does not
    // assume how the core interpolates between the keys.
    DecomposeXform(Stored(ids[0], [&](CMarloSmartObject& h) { return h.TransformAtTick(tick); }),
                   scale, angles, translation);
    wchar_t expected[32];
    swprintf(expected, 32, L"%.3f", angles.z);
    EXPECT_EQ(expected, Shown()[5]);
  }
  // Collapsed, the section no longer follows.
  const Texts shown = Shown();
  // The section stays in the holder and keeps its selection; being collapsed is all that changes
  // before the next scrub.
  holder.Holder().ExpandSection(holder.Holder().SectionIndex(monitor), false);
  Pump();
  settings.SetCurrentTickAsDouble(7.0);
  EXPECT_EQ(shown, Shown());
  settings.SetPreviewMode(false);
}

TEST_F(ObjectSectionsMonitor, TheSpaceIsSharedByEveryMonitor) {
  Make({{Placed({1, 1, 1}, {0, 0, 0}, {1, 2, 3})}});
  Monitor& first = Open();
  Monitor& second = holder.Add(new Monitor);
  ChooseSpace(first, Monitor::kRelative);
  EXPECT_EQ(Monitor::kRelative, Monitor::Space());
  // The object stands at its start, so X reads 0 relative and 1 absolute, which makes the two
  // spaces easy to tell apart.
  EXPECT_EQ(L"0.000", Shown(first)[0]);
  // The second monitor takes over the space chosen in the first when it refreshes, in its list as
  // well as in its edits.
  second.UpdateFromSelection();
  EXPECT_EQ(Monitor::kRelative,
            static_cast<int>(Control(second, Monitor::kSpaceListId).SendMessage(CB_GETCURSEL)));
  EXPECT_EQ(L"0.000", Shown(second)[0]);
  ChooseSpace(second, Monitor::kAbsolute);
  EXPECT_EQ(L"1.000", Shown(second)[0]);
}

TEST_F(ObjectSectionsMonitor, IdentityHelpOnlyListAndRowIcons) {
  Make({{}});
  Open();
  UUID id{};
  monitor->Uuid(id);
  EXPECT_TRUE(IsEqualGUID(GUID({0x10A333A7, 0x0343, 0x4DAF, {0xA1, 0xC3, 0x06, 0x52, 0x93, 0x4B,
                                                             0x55, 0x2E}}),
                          id));
  EXPECT_EQ(UiText(Monitor::kCaptionText), std::wstring(monitor->Caption().GetString()));
  // The one header button is help; this section offers no defaults button.
  EXPECT_EQ(1, monitor->HeaderButtonCount());
  CWnd& list = Control(*monitor, Monitor::kSpaceListId);
  ASSERT_EQ(2, static_cast<int>(list.SendMessage(CB_GETCOUNT)));
  for (int i = 0; i < 2; ++i) {
    wchar_t text[64] = {};
    list.SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(UiText(i == 0 ? Monitor::kAbsoluteText : Monitor::kRelativeText), std::wstring(text));
  }
  for (int row = 0; row < Monitor::kRowCount; ++row) {
    SCOPED_TRACE(row);
    CWnd& icon = Control(*monitor, Monitor::kRowIconIds[row]);
    // The type of a static control is a number in the low style bits, not a flag, so it is masked
    // and compared for equality. SS_CENTERIMAGE and WS_VISIBLE are single bits and are tested as
    // such.
    EXPECT_EQ(static_cast<DWORD>(SS_ICON), icon.GetStyle() & SS_TYPEMASK);
    EXPECT_NE(0u, icon.GetStyle() & SS_CENTERIMAGE);
    EXPECT_NE(0u, icon.GetStyle() & WS_VISIBLE);
    const HICON shown = reinterpret_cast<HICON>(icon.SendMessage(STM_GETICON));
    ASSERT_NE(nullptr, shown);
    ICONINFO info{};
    // GetIconInfo makes new bitmaps for the caller, so both are deleted after the width is read;
    // the icon itself still belongs to the control.
    ASSERT_TRUE(::GetIconInfo(shown, &info));
    BITMAP picture{};
    ::GetObjectW(info.hbmColor, sizeof picture, &picture);
    EXPECT_EQ(24, picture.bmWidth);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
  }
}

}  // namespace
