// Pictures of the object property sections as the object properties page
// stacks them, in its order, in the kit's holder: one animated object (a
// chain's joint and constraint), and two objects whose values differ. The
// pictures go into the folder ORVEX_TEST_PICTURES names (else the test's
// temporary folder) and the test prints their paths; the mixed one is
// probed for its grey boxes, empty edits and "n/a".

#include <gtest/gtest.h>
#include <win32/WindowCapture.h>

#include "PngPixels.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "ObjectSectionsTestSupport.h"
#include "panels/CMarloObjPropJointLimitsSection.h"
#include "panels/CMarloObjPropUniversalJointLimitsSection.h"
#include "panels/CMarloObjectPropertiesGlobalConstraintSection.h"
#include "panels/CMarloObjectPropertiesJointSection.h"
#include "panels/CMarloObjectPropertiesMonitorSection.h"
#include "panels/CMarloObjectPropertiesPivotSection2.h"
#include "panels/CMarloObjectPropertiesSettingsSection.h"
#include "shared/MarloXformUtilities.h"

namespace {

using namespace object_sections_testing;
using Global = CMarloObjectPropertiesGlobalConstraintSection;
using Joint = CMarloObjectPropertiesJointSection;
using Limits = CMarloObjPropJointLimitsSection;
using Monitor = CMarloObjectPropertiesMonitorSection;
using UniversalLimits = CMarloObjPropUniversalJointLimitsSection;
using Pivot = CMarloObjectPropertiesPivotSection2;
using Settings = CMarloObjectPropertiesSettingsSection;

// A picture of a window and its pixels.
struct Picture {
  std::filesystem::path file;
  std::vector<std::uint32_t> pixels;
  int width = 0;
  int height = 0;
  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

std::uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
bool Dark(std::uint32_t p) {
  return ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
}

class ObjectSectionsPicture : public ObjectSectionsTest {
 protected:
  ObjectSectionsPicture() { Monitor::SetSpace(Monitor::kAbsolute); }

  // The sections in the page's order; the constraint section is a stand-in.
  void Stack() {
    settings = &holder.Add(new Settings);
    pivot = &holder.Add(new Pivot);
    joint = &holder.Add(new Joint);
    for (int kind : {Limits::kRotation, Limits::kScaling, Limits::kTranslation})
      limits.push_back(&holder.Add(new Limits(kind)));
    universal = &holder.Add(new UniversalLimits);
    global = &holder.Add(new Global);
    holder.Add(new ConstraintStandIn);
    monitor = &holder.Add(new Monitor);
    Refresh();
  }

  // As the page refreshes: every section re-reads the selection, the pivot
  // before the sections it shows and hides, the joint before its limits.
  void Refresh() {
    monitor->UpdateFromSelection();
    pivot->UpdateFromSelection();
    joint->UpdateFromSelection();
    global->UpdateFromSelection();
    for (CMarloExpandingSection* section : limits) section->UpdateFromSelection();
    universal->UpdateFromSelection();
    settings->UpdateFromSelection();
    Pump();
  }

  // The sections the holder shows, by caption, top to bottom.
  std::vector<std::wstring> ShownCaptions() {
    std::vector<std::wstring> captions;
    CQvVukExpandingSectionHolder& h = holder.Holder();
    for (int i = 0; i < h.SectionCount(); ++i)
      if (h.IsSectionShown(i)) captions.push_back(h.SectionAt(i)->Caption().GetString());
    return captions;
  }

  // Fits the holder to the stack (no scrolling, nothing below), then writes
  // the picture and reads it back.
  Picture Take(const char* name) {
    holder.Resize(TestSectionHolder::kWidth, holder.Holder().StackHeight());
    // No control of a section has the focus, as on a page just shown.
    holder.Parent().SetFocus();
    Pump();
    Picture picture;
    picture.file = PictureFolder() / name;
    std::filesystem::remove(picture.file);
    EXPECT_TRUE(orvex::CaptureWindowToPng(holder.Parent().GetSafeHwnd(), picture.file.wstring()));
    std::printf("picture: %s\n", picture.file.string().c_str());
    picture.pixels = orvex::testing::PngRgbPixels(picture.file, &picture.width, &picture.height);
    EXPECT_FALSE(picture.pixels.empty());
    EXPECT_FALSE(holder.Holder().HasScrollBar());
    return picture;
  }

  // The control's rectangle in the picture.
  CRect InPicture(CWnd& section, int id) {
    CRect rect;
    Control(section, id).GetWindowRect(&rect);
    holder.Parent().ScreenToClient(&rect);
    return rect;
  }

  // Pixels of the colour inside the rectangle.
  static int Count(const Picture& p, const CRect& r, bool (*match)(std::uint32_t)) {
    int count = 0;
    for (int y = std::max(0, static_cast<int>(r.top)); y < std::min(p.height, static_cast<int>(r.bottom)); ++y)
      for (int x = std::max(0, static_cast<int>(r.left)); x < std::min(p.width, static_cast<int>(r.right)); ++x)
        if (match(p.At(x, y))) ++count;
    return count;
  }

  TestSectionHolder holder;
  Settings* settings = nullptr;
  Pivot* pivot = nullptr;
  Joint* joint = nullptr;
  std::vector<CMarloExpandingSection*> limits;
  UniversalLimits* universal = nullptr;
  Global* global = nullptr;
  Monitor* monitor = nullptr;
};

TEST_F(ObjectSectionsPicture, OneAnimatedObject) {
  AddAnimated([](CMarloSmartObject& h) {
    h.ObjectProperties()->SetTransformType(12);
    h.ObjectProperties()->SetObjectXform(
        ComposeXform(XG_3dVector(1, 1, 2), XG_3dVector(0, 0, 30), XG_3dVector(12.5, -3, 4)));
    h.ObjectConstraints()->SetJointType(4);
    h.ObjectConstraints()->SetJointEnabled(true);
    h.ObjectConstraints()->SetJointBoundsEnabled(true);
    h.ObjectConstraints()->SetGlobalConstraintEnabled(true);
    h.ObjectConstraints()->SetGlobalConstraintTargetType(1);
  });
  Stack();
  const Picture picture = Take("object-sections.png");
  EXPECT_EQ((std::vector<std::wstring>{settings->Caption().GetString(),
                                       pivot->Caption().GetString(), joint->Caption().GetString(),
                                       universal->Caption().GetString(),
                                       global->Caption().GetString(),
                                       monitor->Caption().GetString()}),
            ShownCaptions());
  EXPECT_EQ(BST_CHECKED, CheckState(*pivot, Pivot::kJointAndConstraintButton));
  // The joint and constraint role: its heading and button carry a dot.
  EXPECT_GT(Count(picture, InPicture(*pivot, Pivot::kJointAndConstraintButton), Dark), 0);
  EXPECT_EQ(L"12.500", std::wstring([&] {
              CString text;
              const_cast<CMarloRealNumberEditExt&>(monitor->Edit(0, 0)).GetWindowText(text);
              return text;
            }().GetString()));
}

TEST_F(ObjectSectionsPicture, TwoObjectsWhoseValuesDiffer) {
  XG_Xform shearA = ComposeXform(XG_3dVector(1, 1, 1), XG_3dVector(0, 0, 0), XG_3dVector(1, 2, 3));
  shearA[0][1] = 0.5;
  XG_Xform shearB = shearA;
  shearB[0][3] = 5;
  const XG_Xform sheared[] = {shearA, shearB};
  for (int i = 0; i < 2; ++i) {
    AddAnimated([&](CMarloSmartObject& h) {
      h.ObjectProperties()->SetTransformType(12);
      h.ObjectProperties()->SetLoopEnabled(i == 0);
      h.ObjectProperties()->SetShowPivotPath(i == 0);
      h.ObjectProperties()->SetRotationOrder(i);
      h.ObjectProperties()->SetObjectXform(sheared[i]);
      IMarloObjectConstraints& ik = *h.ObjectConstraints();
      ik.SetJointEnabled(true);
      ik.SetJointType(4);
      ik.SetJointBoundsEnabled(true);
      ik.SetJointRotationBounds(i == 0 ? -90 : -45, 90, -100, 100, -100, 100);
      ik.SetGlobalConstraintEnabled(true);
      ik.SetGlobalConstraintTargetType(1);
      ik.SetGlobalConstraintTranslation(i == 0, false, false);
    });
  }
  Stack();
  const Picture picture = Take("object-sections-mixed.png");
  EXPECT_EQ(12, pivot->CheckedTransformType()) << "both are joints and constraints";

  // Grey boxes: the mixed ones are filled with the face colour and carry a
  // grey mark; an agreeing box is white.
  const auto grey = [](std::uint32_t p) { return p == Rgb(::GetSysColor(COLOR_3DSHADOW)); };
  const auto white = [](std::uint32_t p) { return p == Rgb(::GetSysColor(COLOR_WINDOW)); };
  struct Box {
    CWnd* section;
    int id;
    bool mixed;
  };
  for (const Box& box : {Box{settings, Settings::kLoopBox, true},
                         Box{settings, Settings::kShowPathBox, true},
                         Box{settings, Settings::kEnabledBox, false},
                         Box{global, Global::kRelaxBoxIds[0][0], true}}) {
    SCOPED_TRACE(box.id);
    EXPECT_EQ(box.mixed ? BST_INDETERMINATE : BST_CHECKED, CheckState(*box.section, box.id));
    // Inside the 13-pixel square at the left, vertically centred, within
    // its sunken edge.
    const CRect button = InPicture(*box.section, box.id);
    const int top = button.top + (button.Height() - 13) / 2;
    const CRect square(button.left + 2, top + 2, button.left + 11, top + 11);
    EXPECT_EQ(box.mixed, Count(picture, square, grey) > 0);
    EXPECT_EQ(!box.mixed, Count(picture, square, white) > 0);
  }
  EXPECT_EQ(-1, static_cast<int>(
                    Control(*settings, Settings::kRotationOrderList).SendMessage(CB_GETCURSEL)));

  // The rotation's lowest X differs: an empty edit in the universal limits.
  const int minimumX = 6;
  EXPECT_TRUE(universal->Edit(minimumX).IsUndefined());
  CRect limit = InPicture(*universal, UniversalLimits::kEditIds[minimumX]);
  limit.DeflateRect(3, 3);
  limit.right -= 16;  // the spin buttons
  EXPECT_EQ(0, Count(picture, limit, Dark));

  // The monitor: positions differ (empty edits, no text drawn), both are
  // sheared (rotation and scale "n/a", text drawn).
  for (int row = 0; row < Monitor::kRowCount; ++row) {
    for (int axis = 0; axis < Monitor::kAxisCount; ++axis) {
      SCOPED_TRACE(testing::Message() << "row " << row << ", axis " << axis);
      const CMarloRealNumberEditExt& edit = monitor->Edit(row, axis);
      CRect inside = InPicture(*monitor, Monitor::kEditIds[row][axis]);
      inside.DeflateRect(3, 3);
      const bool position = row == Monitor::kPositionRow;
      // Y and Z agree: only X differs.
      const bool empty = position && axis == 0;
      EXPECT_EQ(empty, edit.IsUndefined());
      EXPECT_EQ(empty, Count(picture, inside, Dark) == 0);
      if (!position) {
        EXPECT_EQ(std::wstring(Monitor::kNoValueText), edit.FixedText());
      }
    }
  }
}

}  // namespace
