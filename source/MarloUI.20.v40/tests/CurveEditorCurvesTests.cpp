// The curve editor's curves built from keyed entities through the real core:
// the curve sets of each property kind, names, colours, keys, links, tags and
// the tangent settings of the keys.

#include <afx.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <ctime>
#include <string>

#include "CurveEditorTestSupport.h"
#include "IMarloAppSettings.h"
#include "ZVKCrcBuilder.h"
#include "ZVKQvCurveGraphCtrl.h"
#include <win32/WindowCapture.h>
#include "ZVKTimeStamp.h"
#include "shared/MarloHostLookups.h"

namespace {

using namespace ZVKQvCurveCtrl;
namespace Ids = marloui_testing::Ids;
using marloui_testing::Ids::Translation;
using marloui_testing::Row;
using marloui_testing::UiText;
using Curves = CMarloCurveEditorCurves;

// Keys an entity, hands the tree rows that name its properties or constraints to the curve
// builder, and reads back what lands in the graph. Most tests use the fixture's graph and curves,
// filled by BuildProperty for one property or by Build for a list of rows. The colour and tangent
// mapping tests call static functions and need no graph, while the picture test creates its own
// control window and builder. Application settings are shared between tests, so the colour test
// puts back what it changes.
class CurveEditorCurves : public marloui_testing::CurveEditorTest {};

// Asks the property itself for its display name, so the expected curve names follow it instead of
// repeating literal text.
std::wstring Name(const GUID& property) {
  return Marlo2SDK::CMarloAnimatableProperty(property).Name().AsWide();
}

TEST_F(CurveEditorCurves, VectorKeyedAtThreeTicksGivesFourLinkedCurves) {
  const GUID ball = Ball();
  // Each component has its own slope, so swapped curves would show: tick 20 stores (20, 40, -20).
  for (int tick : {0, 10, 20})
    Key(ball, tick, Translation, CQvVukVariant(XG_3dVector(tick, 2.0 * tick, -tick)));
  BuildProperty(ball, Translation);

  ASSERT_EQ(4, graph.CurveCount());
  EXPECT_EQ(4, curves.CurveRecordCount());
  // String ids in curve order: x, y, z, then travel. A curve's name is the property's name, a
  // space and this text.
  const UINT suffixes[] = {8804, 8805, 8806, 8807};
  // Curve c must hold factors[c] times the tick. There is no fourth factor because the travel is
  // checked separately below.
  const double factors[] = {1.0, 2.0, -1.0};
  int keys = 0;
  for (int c = 0; c < 4; ++c) {
    CCurve* curve = graph.GetCurve(c);
    EXPECT_EQ(Name(Translation) + L" " + UiText(suffixes[c]), curve->GetName());
    // Stops the test here on a missing record, since the next line reads through the pointer.
    ASSERT_NE(nullptr, curves.CurveRecord(curve->GetId()));
    EXPECT_TRUE(IsEqualGUID(Translation, curves.CurveRecord(curve->GetId())->m_subId));
    // The travel is derived from the other three, so its keys are locked in y and the curve is not
    // editable; the value curves are the reverse.
    EXPECT_EQ(c == 3, curve->GetLockY());
    EXPECT_EQ(c != 3, curve->IsEditable());
    ASSERT_EQ(3, curve->PointCount());
    for (int k = 0; k < 3; ++k) {
      CCurvePoint* key = curve->GetPoint(k);
      // The tag carries the whole tick of the keyframe and m_x the position in the graph; after a
      // build the two agree.
      EXPECT_EQ(10 * k, key->m_tag);
      EXPECT_DOUBLE_EQ(10.0 * k, key->m_x);
      if (c < 3) {
        EXPECT_DOUBLE_EQ(factors[c] * 10 * k, key->m_y) << c << " " << k;
      }
      ++keys;
    }
  }
  EXPECT_EQ(12, keys);
  // The travel grows along the path.
  EXPECT_DOUBLE_EQ(0.0, graph.GetCurve(3)->GetPoint(0)->m_y);
  // The positions (0,0,0), (10,20,-10) and (20,40,-20) lie on one line, each step about 24.5 long.
  // Only growth is required, not an exact length.
  EXPECT_GT(graph.GetCurve(3)->GetPoint(2)->m_y, graph.GetCurve(3)->GetPoint(1)->m_y);
  // Each keyframe's keys form one chain on x, headed by the x curve.
  for (int k = 0; k < 3; ++k) {
    // Walks from the x key through the y, z and travel keys of the same keyframe. The head has no
    // predecessor, and after three steps the chain must end.
    CBasePoint* point = graph.GetCurve(0)->GetPoint(k);
    EXPECT_EQ(nullptr, point->GetPrevLinkedPoint(kAxisX));
    for (int c = 1; c < 4; ++c) {
      point = point->GetNextLinkedPoint(kAxisX);
      EXPECT_EQ(graph.GetCurve(c)->GetPoint(k), point) << c << " " << k;
    }
    EXPECT_EQ(nullptr, point->GetNextLinkedPoint(kAxisX));
  }
}

TEST_F(CurveEditorCurves, RowsOfOtherKindsMakeNoCurves) {
  const GUID ball = Ball();
  Key(ball, 10, Translation, CQvVukVariant(XG_3dVector(1, 2, 3)));
  const GUID unknown = {0xAB, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  Key(ball, 10, Ids::RotationX, CQvVukVariant(30.0));
  // Names an entity that exists, but its class is changed from a property row, so it must be
  // passed over.
  Row entityRow = MakeRow(ball, Row::kNoSub, GUID());
  entityRow.m_itemClass = Row::kEntity;
  // An id that no entity has, so this row's property is known but there is nothing to read keys
  // from.
  const GUID vanished = {0xDEAD, 0, 0, {0}};
  Build({entityRow, MakeRow(ball, Row::kPropertyRow, unknown),
         MakeRow(vanished, Row::kPropertyRow, Translation),
         MakeRow(GUID(), Row::kPropertyRow, Translation),
         MakeRow(ball, Row::kPropertyRow, Ids::RotationX)});
  // Five rows go in and one curve comes out. The name proves it is the rotation's, although ball
  // also has a translation key at the same tick.
  ASSERT_EQ(1, graph.CurveCount());
  EXPECT_EQ(Name(Ids::RotationX), graph.GetCurve(0)->GetName());
}

TEST_F(CurveEditorCurves, RealPropertyKeysCarryValuesAndTheTinyAutoEaseThreshold) {
  const GUID ball = Ball();
  Key(ball, 5, Ids::RotationX, CQvVukVariant(12.5));
  Key(ball, 25, Ids::RotationX, CQvVukVariant(-40.0));
  BuildProperty(ball, Ids::RotationX);
  ASSERT_EQ(1, graph.CurveCount());
  CCurve* curve = graph.GetCurve(0);
  ASSERT_EQ(2, curve->PointCount());
  EXPECT_DOUBLE_EQ(12.5, curve->GetPoint(0)->m_y);
  EXPECT_DOUBLE_EQ(-40.0, curve->GetPoint(1)->m_y);
  EXPECT_EQ(25, curve->GetPoint(1)->m_tag);
  EXPECT_DOUBLE_EQ(1e-10, curve->GetPoint(0)->GetAutoEaseThreshold());
  // A real number has a single curve, so its key has nothing to be linked to.
  EXPECT_EQ(nullptr, curve->GetPoint(0)->GetNextLinkedPoint(kAxisX));
  EXPECT_EQ(Marlo2SDK::MarloApp().AppSettings()->HostGridColor1().ColorRef(), curve->m_color);
}

TEST_F(CurveEditorCurves, DateKeysAreJulianDaysCaptionedAsLocalTime) {
  const GUID ball = Ball();
  const GUID date = {0xDA7E, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
  // Registering the id as a time property is what makes its curve hold dates.
  Register(date, CQvVukVariant::vtTime);
  std::tm local{};
  // Years count from 1900 and months from 0, so this is 21 June 2020, 14:30 local time. The -1
  // leaves it to mktime to work out daylight saving.
  local.tm_year = 2020 - 1900, local.tm_mon = 5, local.tm_mday = 21, local.tm_hour = 14;
  local.tm_min = 30, local.tm_isdst = -1;
  const std::int64_t time = std::mktime(&local);
  Key(ball, 10, date, CQvVukVariant::FromTime(time));
  BuildProperty(ball, date);
  ASSERT_EQ(1, graph.CurveCount());
  CCurve* curve = graph.GetCurve(0);
  ASSERT_EQ(1, curve->PointCount());
  const double julian = curve->GetPoint(0)->m_y;
  // Julian day 2459022.0 is noon UTC on that date, and 14:30 is only about 0.1 day later. A
  // tolerance of one day absorbs the offset of whatever time zone the test runs in.
  EXPECT_NEAR(2459022.0, julian, 1.0);
  ASSERT_NE(nullptr, curve->GetPointCaptionHandler());
  CZVKString caption;
  curve->GetPointCaptionHandler()->GetCaption(10, julian, caption);
  EXPECT_EQ(ZVKTimeToString(time).AsWide(), std::wstring(caption.AsWide()));
  // A day the conversion cannot take is captioned as a plain key.
  curve->GetPointCaptionHandler()->GetCaption(3, 0.0, caption);
  // The fallback shows the x and the value passed in, each with two decimals.
  EXPECT_EQ(std::wstring(L"(3.00, 0.00)"), caption.AsWide());
}

TEST_F(CurveEditorCurves, ConstraintCurveIsRedAndNamedByTypeAndTarget) {
  const GUID ball = Ball();
  const GUID target = Ball(L"Post");
  GUID constraint{};
  {
    Marlo2SDK::CMarloObject object(ball);
    Marlo2SDK::IMarloConstraint* added = object.Constraints()->AddConstraint(
        target, marloui_testing::kToPivotConstraint);
    ASSERT_NE(nullptr, added);
    constraint = added->Id();
    for (int tick : {0, 30}) {
      Marlo2SDK::IMarloKeyframeConstraintParameter* parameter =
          object.Keyframes()->AddKeyframe(tick)->AddConstraintParameter(constraint);
      ASSERT_NE(nullptr, parameter);
      // Stores 0.0 at tick 0 and 0.3 at tick 30; the second is the value checked below.
      parameter->SetParam(tick / 100.0);
    }
  }
  const Row row = MakeRow(ball, Row::kConstraintRow, constraint);
  Build({row});
  ASSERT_EQ(1, graph.CurveCount());
  CCurve* curve = graph.GetCurve(0);
  // Copied, because it is compared again after the second Build has replaced the curves.
  const std::wstring name = curve->GetName();
  // A COLORREF keeps red in its lowest byte, so 0x0000FF is pure red.
  EXPECT_EQ(0x0000FFu, curve->m_color);
  ASSERT_EQ(2, curve->PointCount());
  EXPECT_DOUBLE_EQ(0.3, curve->GetPoint(1)->m_y);
  // Ensures that some type text precedes the five characters of " Post", and keeps the substr
  // below within range.
  ASSERT_GT(name.size(), 5u);
  EXPECT_EQ(L" Post", name.substr(name.size() - 5));

  // The constraint outlives its target: the same row must still give a curve. Its name loses only
  // the four letters of "Post" and keeps the space after the type.
  ASSERT_TRUE(host.Doc().DeleteObject(LookupObjectById(target)));
  Build({row});
  ASSERT_EQ(1, graph.CurveCount());
  EXPECT_EQ(name.substr(0, name.size() - 4), std::wstring(graph.GetCurve(0)->GetName()));
}

// ---- Colours

struct ColorCase {
  const char* what;
  GUID id;
  // Makes the grid's y colour the button face first.
  bool faceOnGrid2;
  // Empties the named colours for the one call, leaving nothing to pick from.
  bool emptyNamedList;
  // Expected colours: 'g' grid 1..3 by digit, 'n' named i, 'k' black.
  const char* expected;
};

TEST_F(CurveEditorCurves, ColoursByGroupNamedListAndButtonFace) {
  const GUID registeredColor = {0xC010, 1, 1, {1}};
  const GUID registeredInt = {0xC011, 1, 1, {2}};
  const GUID registeredText = {0xC012, 1, 1, {3}};
  Register(registeredColor, CQvVukVariant::vtColor);
  Register(registeredInt, CQvVukVariant::vtInteger);
  Register(registeredText, CQvVukVariant::vtString);
  const ColorCase cases[] = {
      {"group 1 vector", Translation, false, false, "g1g2g3"},
      {"group 1 keeps a face colour", Translation, true, false, "g1g2g3"},
      {"group 2 turns a face colour black", Ids::Scale, true, false, "g1kg3"},
      {"group 2 single", Ids::ScaleY, false, false, "g2"},
      {"group 3", Ids::LensLength, false, false, "n0"},
      {"travel", Curves::kTravelColorId, false, false, "n0"},
      {"registered colour", registeredColor, false, false, "n0n1n2"},
      {"registered int", registeredInt, false, false, "n0"},
      {"registered text", registeredText, false, false, "n0"},
      {"unknown", {0xAB, 1, 2, {3}}, false, false, ""},
      {"no named colours", Ids::LensLength, false, true, ""},
  };
  COrvexAppSettings& settings = OrvexApp().AppSettings();
  // A copy, not a reference: it must survive the case that empties the list, and it is also what
  // the expected colours are picked from.
  const auto named = settings.NamedColorList();
  const COLORREF grid2 = settings.GridSettings().m_y_axis_color;
  for (const ColorCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Set afresh for each case, so a face colour from one case does not reach the next.
    settings.GridSettings().m_y_axis_color = c.faceOnGrid2 ? ::GetSysColor(COLOR_BTNFACE) : grid2;
    if (c.emptyNamedList) settings.NamedColorList().Empty();
    XG_SimpleArray<CQvVukColor> colors;
    Curves::CurveColors(c.id, colors);
    settings.NamedColorList() = named;
    std::vector<COLORREF> expected;
    // 'k' takes one character and the others two, so "g1kg3" reads as g1, k, g3. An empty string
    // expects no colours at all.
    for (const char* p = c.expected; *p != 0; p += (*p == 'k' ? 1 : 2)) {
      if (*p == 'k') {
        expected.push_back(RGB(0, 0, 0));
      } else if (*p == 'g') {
        // Read while the case's override still stands, so in "group 1 keeps a face colour" g2 is
        // the button face colour itself.
        const COrvexGridSettings& g = settings.GridSettings();
        const COLORREF grid[] = {g.m_x_axis_color, g.m_y_axis_color, g.m_z_axis_color};
        expected.push_back(grid[p[1] - '1']);
      } else {
        // The pick is repeatable: a CRC over the id's bytes and then the 32-bit colour index,
        // modulo the list's size. For "n0n1n2" the same id is hashed with 0, 1 and 2. Changing the
        // start value, the order or the index width would change which colours come out.
        ZVKCrcBuilder crc(100);
        const std::int32_t i = p[1] - '0';
        crc.AddBytes(&c.id, sizeof c.id);
        crc.AddBytes(&i, sizeof i);
        expected.push_back(named[static_cast<int>(crc.Crc() % named.Count())].m_color);
      }
    }
    // Has to stop on a mismatch, as the loop below indexes both lists by the same i.
    ASSERT_EQ(static_cast<int>(expected.size()), colors.Count());
    for (int i = 0; i < colors.Count(); ++i) EXPECT_EQ(expected[i], colors[i].ColorRef()) << i;
  }
  settings.GridSettings().m_y_axis_color = grid2;
}

// ---- Tangents

TEST_F(CurveEditorCurves, TangentTypesMapToHandleRulesAndBack) {
  // Types 1 to 5 survive the round trip. Others, such as 0 and 9, become kTangentNone, which goes
  // back as 4, the custom type, so the trip does not preserve them.
  const struct {
    int type, rule, back;
  } cases[] = {{1, kTangentLinear, 1},          {2, kTangentCardinal, 2},
               {3, kTangentKochanekBartels, 3}, {4, kTangentCustom, 4},
               {5, kTangentStep, 5},            {0, kTangentNone, 4},
               {9, kTangentNone, 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.rule, Curves::HandleRuleFromTangentType(c.type)) << c.type;
    EXPECT_EQ(c.back, Curves::TangentTypeFromHandleRule(c.rule)) << c.type;
  }
}

TEST_F(CurveEditorCurves, KeysTakeTweeningSettingsAndMatchLocksBothWays) {
  const GUID ball = Ball();
  for (bool match : {true, false}) {
    SCOPED_TRACE(match);
    Key(ball, 10, Ids::RotationY, CQvVukVariant(1.0));
    {
      Marlo2SDK::CMarloObject object(ball);
      // Tweening() gives a general interface; the cast yields null if the parameter is not tweened
      // as a real number.
      auto* tweening = dynamic_cast<Marlo2SDK::IMarloKeyframeParameterRealNumberTweening*>(
          object.Keyframes()->Keyframe(10)->Parameter(Ids::RotationY)->Tweening());
      ASSERT_NE(nullptr, tweening);
      tweening->SetMatchInputOutput(match);
      tweening->SetIncomingTangentType(4);
      tweening->SetIncomingTangent(XG_3dVector(2, 3, 0));
      // Written in both passes, but it only counts when input and output are not matched;
      // otherwise the key's out handle follows the incoming side.
      tweening->SetOutgoingTangentType(3);
      tweening->SetOutputTension(0.25);
      tweening->SetEaseIn(0.4);
      tweening->SetEaseOut(0.7);
      tweening->SetMatchEaseInOut(match);
    }
    BuildProperty(ball, Ids::RotationY);
    ASSERT_EQ(1, graph.CurveCount());
    CCurvePoint* key = graph.GetCurve(0)->GetPoint(0);
    // The single match setting drives both locks of the key.
    EXPECT_EQ(match, key->GetLockMagnitude());
    EXPECT_EQ(match, key->GetLockRotation());
    EXPECT_EQ(kTangentCustom, key->m_inHandle.GetTangentType());
    EXPECT_DOUBLE_EQ(2.0, key->m_inHandle.m_x);
    EXPECT_DOUBLE_EQ(3.0, key->m_inHandle.m_y);
    EXPECT_DOUBLE_EQ(0.4, key->GetEaseIn());
    // When matched, the ease-in of 0.4 wins over the stored ease-out of 0.7.
    EXPECT_DOUBLE_EQ(match ? 0.4 : 0.7, key->GetEaseOut());
    if (match) {
      EXPECT_EQ(kTangentCustom, key->m_outHandle.GetTangentType());
      // The matched out handle is the in handle mirrored through the key, (2, 3) becoming (-2,
      // -3), so the tangent runs straight through it.
      EXPECT_DOUBLE_EQ(-2.0, key->m_outHandle.m_x);
      EXPECT_DOUBLE_EQ(-3.0, key->m_outHandle.m_y);
    } else {
      EXPECT_EQ(kTangentKochanekBartels, key->m_outHandle.GetTangentType());
      EXPECT_DOUBLE_EQ(0.25, key->m_outHandle.GetTension());
    }
  }
}

// ---- Picture

// Ball's translation keyed at 0, 33, 66 and 99 in a graph set up as the
// editor's: its X, Y and Z curves in the grid colours, the travel faded beneath.
TEST_F(CurveEditorCurves, PictureOfBallsTranslation) {
  const GUID ball = Ball();
  const double values[4][3] = {{0, 0, 0}, {4, 2, -1}, {6, -3, 1}, {2, 1, 3}};
  const int ticks[4] = {0, 33, 66, 99};
  for (int k = 0; k < 4; ++k)
    Key(ball, ticks[k], Translation,
        CQvVukVariant(XG_3dVector(values[k][0], values[k][1], values[k][2])));

  // A real window rather than the fixture's graph, since the picture is captured from a window
  // handle.
  ZVKQvCurveCtrl::CGraphCtrl control;
  CWnd* parent = CWnd::FromHandle(OrvexApp().MainWnd());
  ASSERT_TRUE(control.Create(parent, WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE, CRect(0, 0, 900, 300), 1));
  control.SetMargins(5, 5, 5, 15);
  control.SetXFitMode(2);
  control.SetXLimits(0, kNoLimit);
  control.SetYLimits(kNoLimit, kNoLimit);
  // The range runs from the first keyed tick to the last.
  control.SetRangeStart(0);
  control.SetRangeEnd(99);
  control.SetSnapX(1);
  control.SetFixedGrid(true);
  control.ShowAxisLabels(true);
  control.ShowPositionCursor(true);
  control.SetCurrentPosition(0);
  {
    // The builder works on the control's address, so this scope ends its life before the window is
    // destroyed.
    CMarloCurveEditorCurves onControl(&control);
    Row row = MakeRow(ball, Row::kPropertyRow, Translation);
    // Holds pointers only; row must stay alive until BuildCurves returns.
    XG_SimpleArray<Row*> rows;
    rows.Append(&row);
    onControl.BuildCurves(rows);
    ASSERT_EQ(4, control.CurveCount());

    // A non-empty value names the output folder; unset or empty falls back to a folder under the
    // test temp directory.
    const char* named = std::getenv("ORVEX_TEST_PICTURES");
    std::filesystem::path folder = named != nullptr && *named != '\0'
                                       ? std::filesystem::path(named)
                                       : std::filesystem::path(::testing::TempDir()) / "curve-editor";
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "curve-editor-curves.png";
    // Handles the messages already queued for this thread's windows, then paints at once, so the
    // capture sees a finished graph.
    for (MSG msg; ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);) ::DispatchMessageW(&msg);
    control.UpdateWindow();
    ASSERT_TRUE(orvex::CaptureWindowToPng(control.GetSafeHwnd(), path.wstring()));
    std::cout << "curve-editor-curves.png: " << path.string() << std::endl;
    // Every key lies inside the plot.
    const RECT inner = control.GetInnerRect();
    // Includes the travel curve, so the vertical fit must take in its keys as well as the x, y and
    // z values, which span -3 to 6.
    for (int c = 0; c < 4; ++c) {
      for (int k = 0; k < 4; ++k) {
        const CCurvePoint* key = control.GetCurve(c)->GetPoint(k);
        const POINT p = control.WorldToPixel(key->m_x, key->m_y);
        EXPECT_TRUE(p.x >= inner.left && p.x <= inner.right && p.y >= inner.top && p.y <= inner.bottom)
            << c << " " << k;
      }
    }
    // Empties the control while both the builder and the window still exist.
    control.RemoveAllCurves();
  }
  control.DestroyWindow();
}

}  // namespace
