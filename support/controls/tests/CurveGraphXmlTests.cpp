// The XML form of curve graph points: what a key writes, in which order, and
// that it reads back into a new key; a checked-in text in another writer's
// hand; and the keys that fail to read.

#include <afx.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CZVK_XMLNode.h"
#include "ZVKHelpers.h"
#include "ZVKQvCurveModel.h"

namespace {

using namespace ZVKQvCurveCtrl;
using Names = std::vector<std::wstring>;

constexpr double kPi = 3.141592653589793;
// Numbers go through text with 15 significant digits.
constexpr double kTextDigits = 1e-13;

// The property names in the order they were added (a node lists the last
// added first).
Names AddedNames(const CZVK_XMLNode& node) {
  // Inserting at the front turns the node's last-first listing back into the order of writing.
  // Default properties are left out.
  Names names;
  CZVK_XMLNode::PropertyIterator it = node.GetPropertyIterator(false);
  while (CZVK_XMLProperty* property = it.GetNextProperty()) {
    if (!property->IsDefault()) names.insert(names.begin(), property->GetName().AsWide());
  }
  return names;
}

class CurveGraphXml : public ::testing::Test {
 protected:
  // Must stay declared before the curve, whose initializer calls it. Each test gets its own graph
  // with this one empty curve as curve 0.
  CGraph graph;
  CCurve* curve = graph.AddCurve();
};

TEST_F(CurveGraphXml, AWrittenKeyReadsBackIntoANewKey) {
  // A key linked on both axes, custom and Kochanek-Bartels handles, eases.
  CCurvePoint* before = curve->AddPoint(0, 0, kTangentLinear);
  CCurvePoint* key = curve->AddPoint(1.5, -2.25, kTangentCustom);
  CCurvePoint* after = curve->AddPoint(3, 0, kTangentLinear);
  // The key sits in the middle of the chain, so on each axis it has a point before and after it,
  // and all four link properties have something to write.
  for (int axis : {kAxisX, kAxisY}) {
    XG_SimpleArray<CBasePoint*> chain;
    chain.Append(before);
    chain.Append(key);
    chain.Append(after);
    ASSERT_TRUE(LinkPointsOnAxis(chain, axis));
  }
  key->m_inHandle.SetX(-0.4);
  key->m_inHandle.SetY(0.1);
  key->m_outHandle.SetTangentType(kTangentKochanekBartels);
  key->m_outHandle.SetX(0.6);
  key->m_outHandle.SetY(-0.2);
  key->m_outHandle.SetTension(0.3);
  key->m_outHandle.SetBias(0.45);
  key->m_outHandle.SetContinuity(0.55);
  key->SetEaseIn(0.25);
  key->SetEaseOut(0.75);
  key->SetAutoEase(true);
  key->SetAutoEaseThreshold(0.05);
  key->MeasureHandles();
  key->SetLockMagnitude(false);

  CZVK_XMLNode written(CZVKString(L"key"));
  key->WriteXml(&written);
  // The order is part of the check, so a property that is added, dropped or moved in WriteXml
  // fails here. The handles are missing from the list because they are child nodes and not
  // properties.
  EXPECT_EQ(AddedNames(written),
            (Names{L"y", L"x", L"next-x", L"prev-x", L"next-y", L"prev-y", L"uuid", L"locked-angle",
                   L"length-ratio", L"lock-magnitude-on", L"lock-rotation-on", L"ease_in",
                   L"ease_out", L"auto_ease_on", L"auto_ease_threshold"}));
  const CZVK_XMLNode* out = written.GetNamedChild(L"tan-out");
  ASSERT_NE(written.GetNamedChild(L"tan-in"), nullptr);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(AddedNames(*out),
            (Names{L"y", L"x", L"uuid", L"continuity", L"bias", L"tension", L"type"}));
  EXPECT_EQ(out->GetNamedProperty(L"type")->GetValue().AsString().Compare(L"kb"), 0);

  // Through text, into a key of another curve.
  CZVK_XMLNode read;
  // Going through the text, and not handing over the node itself, also tests how numbers and UUIDs
  // are spelled and parsed.
  ASSERT_GE(read.ReadFromStreamSafe(written.WriteToString().AsWide()), 0);
  // Starts with another position and tangent type than the written key, so a value that ReadXml
  // skipped would not match by chance.
  CCurvePoint* copy = graph.AddCurve()->AddPoint(9, 9, kTangentLinear);
  ASSERT_TRUE(copy->ReadXml(&read));
  EXPECT_EQ(copy->m_uuid, key->m_uuid);
  EXPECT_EQ(copy->m_x, 1.5);
  EXPECT_EQ(copy->m_y, -2.25);
  EXPECT_EQ(copy->m_anchorX, 1.5);
  // Angle and ratio may need more digits than the text carries, hence the tolerance. Short
  // decimals such as 1.5 or 0.25 come back exactly and are compared with EXPECT_EQ.
  EXPECT_NEAR(copy->m_lockedAngle, key->m_lockedAngle, kTextDigits);
  EXPECT_NEAR(copy->m_lengthRatio, key->m_lengthRatio, kTextDigits);
  EXPECT_FALSE(copy->m_lockMagnitude);
  EXPECT_TRUE(copy->m_lockRotation);
  EXPECT_EQ(copy->m_easeIn, 0.25);
  EXPECT_EQ(copy->m_easeOut, 0.75);
  EXPECT_TRUE(copy->m_autoEase);
  EXPECT_EQ(copy->m_autoEaseThreshold, 0.05);
  for (const auto& [mine, theirs] : {std::pair{&copy->m_inHandle, &key->m_inHandle},
                                     std::pair{&copy->m_outHandle, &key->m_outHandle}}) {
    EXPECT_EQ(mine->m_uuid, theirs->m_uuid);
    EXPECT_NEAR(mine->m_x, theirs->m_x, kTextDigits);
    EXPECT_NEAR(mine->m_y, theirs->m_y, kTextDigits);
    EXPECT_EQ(mine->GetTangentType(), theirs->GetTangentType());
    EXPECT_NEAR(mine->GetTension(), theirs->GetTension(), kTextDigits);
    EXPECT_NEAR(mine->GetBias(), theirs->GetBias(), kTextDigits);
    EXPECT_NEAR(mine->GetContinuity(), theirs->GetContinuity(), kTextDigits);
  }
  // The links' UUIDs come back; the links themselves do not.
  const UUID* links = copy->LinkUuids();
  EXPECT_EQ(links[CBasePoint::kLinkPrevX], before->m_uuid);
  EXPECT_EQ(links[CBasePoint::kLinkPrevY], before->m_uuid);
  EXPECT_EQ(links[CBasePoint::kLinkNextX], after->m_uuid);
  EXPECT_EQ(links[CBasePoint::kLinkNextY], after->m_uuid);
  EXPECT_EQ(copy->m_prevX, nullptr);
  EXPECT_EQ(copy->m_nextY, nullptr);
}

TEST_F(CurveGraphXml, AKeyInAnotherHandReadsAsExpected) {
  // Read as binary so that the parser gets the file's bytes unchanged, without line end
  // conversion.
  std::ifstream file(CURVE_GRAPH_FIXTURE, std::ios::binary);
  ASSERT_TRUE(file) << CURVE_GRAPH_FIXTURE;
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  CZVK_XMLNode node;
  ASSERT_GE(node.ReadFromUtf8Safe(text.data(), text.size()), 0);
  // The position 7, 8 and the cardinal type differ from what the checks expect, so they must be
  // replaced by the file's values.
  CCurvePoint* key = curve->AddPoint(7, 8, kTangentCardinal);
  ASSERT_TRUE(key->ReadXml(&node));

  EXPECT_EQ(key->m_x, 2.5);
  EXPECT_EQ(key->m_y, -1.25);
  EXPECT_EQ(ZVKUuidToString(key->m_uuid).Compare(L"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"), 0);
  EXPECT_EQ(ZVKUuidToString(key->LinkUuids()[CBasePoint::kLinkPrevX])
                .Compare(L"11111111-2222-3333-4444-555555555555"),
            0);
  EXPECT_EQ(key->LinkUuids()[CBasePoint::kLinkNextX], ZVKUuidNil());
  EXPECT_EQ(key->m_easeIn, 0.25);
  EXPECT_TRUE(key->m_autoEase);
  EXPECT_EQ(key->m_lengthRatio, 2);
  EXPECT_FALSE(key->m_lockMagnitude);
  // "nan", "abc" and "1e999" are no numbers to take: the key keeps its own.
  EXPECT_EQ(key->m_easeOut, 0);
  // 0.1 and pi here, like the 0 above, are what a new key starts with, so changing those defaults
  // means changing these checks.
  EXPECT_EQ(key->m_autoEaseThreshold, 0.1);
  EXPECT_EQ(key->m_lockedAngle, kPi);

  const CTangentPoint& in = key->m_inHandle;
  EXPECT_EQ(in.m_x, -0.5);
  EXPECT_EQ(in.m_y, 0.125);
  EXPECT_EQ(in.GetTangentType(), kTangentKochanekBartels);
  EXPECT_EQ(in.GetTension(), 0.3);
  EXPECT_EQ(in.GetBias(), 0.4);
  EXPECT_EQ(in.GetContinuity(), 0.6);
  const CTangentPoint& out = key->m_outHandle;
  EXPECT_EQ(out.m_x, 0.75);
  EXPECT_EQ(out.m_y, 0) << "inf";
  // An unknown type is handled unlike a bad number: the handle does not keep the type it was made
  // with but gets kTangentNone. A number with trailing text, "0.9x", is refused whole and not read
  // as 0.9, so the tension stays at 0.2.
  EXPECT_EQ(out.GetTangentType(), kTangentNone) << "bogus";
  EXPECT_EQ(out.GetTension(), 0.2) << "0.9x";
}

TEST_F(CurveGraphXml, AKeyWithoutBothHandlesFailsAndKeepsItsValues) {
  const struct {
    const char* name;
    const wchar_t* text;
  } rows[] = {
      {"no tan-out", L"<key x=\"5\"><tan-in x=\"-1\"/></key>"},
      {"no tan-in", L"<key x=\"5\"><tan-out x=\"1\"/></key>"},
      {"handles as properties", L"<key x=\"5\" tan-in=\"1\" tan-out=\"1\"/>"},
  };
  // The rows cover each handle missing in turn, and both names present as properties, which do not
  // count as child nodes.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CZVK_XMLNode node;
    ASSERT_GE(node.ReadFromStreamSafe(row.text), 0);
    CCurvePoint* key = graph.AddCurve()->AddPoint(1, 2, kTangentCardinal);
    EXPECT_FALSE(key->ReadXml(&node));
    // The text's x of 5 must not arrive, nor in the first row the -1 of the handle that is there:
    // a failed read leaves no half-read key. -0.07 is where a lone cardinal key has its in handle.
    EXPECT_EQ(key->m_x, 1);
    EXPECT_EQ(key->m_inHandle.m_x, -0.07);
  }
  // A handle alone has nothing that must be there.
  CZVK_XMLNode empty(CZVKString(L"tan-in"));
  // Curve 1 is the one the first row added. An empty node is enough for a handle, so the demand
  // for both handles belongs to the key's ReadXml alone.
  EXPECT_TRUE(graph.GetCurve(1)->GetPoint(0)->m_inHandle.ReadXml(&empty));
}

}  // namespace
