/*
 * Checks both directions of the conversion between the stored CZVKVariant and the render kit's
 * CQvVukVariant. The two large tests are tables: each case fills a source, the loop converts it
 * into a target that already holds something else, and the result is compared with an expected
 * value built without the conversion. The smaller tests cover an unknown type code, the exact
 * widening of colour channels, and a trip there and back. Sources with the varies mark have a
 * neutral value as their expected result, except times and buffers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "CQvVukColor.h"
#include "CQvVukVariant.h"
#include "CZVKVariant.h"
#include "XG_2dVector.h"
#include "XG_3dVector.h"
#include "XG_4dPoint.h"
#include "XG_Color.h"
#include "XG_Xform.h"
#include "base/MarloValueConversions.h"

namespace {

// All sixteen bytes differ, so a lost or reordered byte changes the value.
const GUID kId = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
// The zero sits before the last byte: a copy that treated the bytes as text would stop after two
// of the four.
const unsigned char kBytes[] = {1, 2, 0, 255};
// Sixteen different entries, so a transposed or shifted matrix does not compare equal.
const double kMatrix[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// A stored value whose type code the conversions do not know, as a newer
// version might write one.
class UnknownTypeVariant : public CZVKVariant {
 public:
  // Only the type code is set. There is no value behind it, so a conversion has nothing but the
  // code to go by.
  UnknownTypeVariant() { m_type = static_cast<ZVKVariantType>(99); }
};

// What a target holds before a conversion: the integer 42, marked as varying. No case in the first
// table expects 42, so a conversion that wrote nothing would be noticed.
CQvVukVariant Preset() {
  CQvVukVariant preset(42);
  preset.SetVaries();
  return preset;
}

TEST(ValueConversion, SupportToRenderKitByType) {
  const struct {
    const char* name;
    // A plain function pointer is enough, because the lambdas in the table capture nothing;
    // kMatrix, kId and kBytes are constants of the namespace.
    void (*make)(CZVKVariant&);
    CQvVukVariant expected;
  } cases[] = {
      {"int", [](CZVKVariant& v) { v.SetInt(-7); }, CQvVukVariant(-7)},
      {"float", [](CZVKVariant& v) { v.SetFloat(1.5f); }, CQvVukVariant(1.5f)},
      {"double", [](CZVKVariant& v) { v.SetDouble(2.25); }, CQvVukVariant(2.25)},
      {"3da",
       [](CZVKVariant& v) {
         const double p[3] = {1, 2, 3};
         // The count decides the expected type: 2 and 3 doubles become vectors, 4 a point and 16 a
         // matrix.
         v.SetDoubleArray(p, 3);
       },
       CQvVukVariant(XG_3dVector(1, 2, 3))},
      {"string", [](CZVKVariant& v) { v.SetString(L"abc"); }, CQvVukVariant(L"abc")},
      // Text read without a type prefix stays text, even when it reads as a vector.
      {"untyped text",
       [](CZVKVariant& v) {
         v.SetString(L"1,2,3");
         // The pending mark is all that sets this case apart from the plain string. The text must
         // not turn into the vector (1, 2, 3).
         v.SetPending(true);
       },
       CQvVukVariant(L"1,2,3")},
      {"bool", [](CZVKVariant& v) { v.SetBool(true); }, CQvVukVariant(true)},
      {"matrix", [](CZVKVariant& v) { v.SetDoubleArray(kMatrix, 16); },
       CQvVukVariant(XG_Xform(kMatrix))},
      {"null", [](CZVKVariant& v) { v.SetNull(); }, CQvVukVariant()},
      {"2da",
       [](CZVKVariant& v) {
         const double p[2] = {4, 5};
         v.SetDoubleArray(p, 2);
       },
       CQvVukVariant(XG_2dVector(4, 5))},
      {"color", [](CZVKVariant& v) { v.SetColor(CZVKColor4d(0.5, 0.25, 1, 0.75)); },
       CQvVukVariant(CQvVukColor(0.5f, 0.25f, 1.0f, 0.75f))},
      {"uuid", [](CZVKVariant& v) { v.SetUuid(kId); }, CQvVukVariant(kId)},
      {"time", [](CZVKVariant& v) { v.SetTime(1234567890123); },
       CQvVukVariant::FromTime(1234567890123)},
      {"buffer", [](CZVKVariant& v) { v.SetBuffer(kBytes, sizeof kBytes); },
       CQvVukVariant(kBytes, sizeof kBytes)},
      {"empty buffer", [](CZVKVariant& v) { v.SetBuffer(nullptr, 0); }, CQvVukVariant(nullptr, 0)},
      {"4da",
       [](CZVKVariant& v) {
         const double p[4] = {1, 2, 3, 4};
         v.SetDoubleArray(p, 4);
       },
       CQvVukVariant(XG_4dPoint(1, 2, 3, 4))},
  };
  for (const auto& c : cases) {
    CZVKVariant source;
    c.make(source);
    // A new target for each case, so no result can be left over from the one before.
    CQvVukVariant target = Preset();
    ConvertZvkVariantToVukVariant(source, target);
    // EXPECT rather than ASSERT, so one failing type does not hide the cases after it.
    EXPECT_EQ(c.expected.Type(), target.Type()) << c.name;
    EXPECT_TRUE(c.expected == target) << c.name << ": " << target.AsString().GetString();
  }
}

TEST(ValueConversion, UnknownSupportTypeLeavesTheTarget) {
  const UnknownTypeVariant source;
  CQvVukVariant target = Preset();
  ConvertZvkVariantToVukVariant(source, target);
  EXPECT_TRUE(Preset() == target);
  // The mark is checked on its own as well, so this test does not depend on whether the comparison
  // above takes it into account.
  EXPECT_TRUE(target.Varies());
}

TEST(ValueConversion, RenderKitToSupportByTypeAndVaries) {
  // The grey that a varying colour turns into. 128 of 255 is about 0.502 in each colour channel,
  // and the alpha of 255 is 1.
  const CQvVukColor grey(XG_Color(128, 128, 128, 255));
  const struct {
    const char* name;
    CQvVukVariant source;
    bool varies;
    // Fills the expected value through the setters of CZVKVariant, so it owes nothing to the
    // conversion under test.
    void (*expect)(CZVKVariant&);
  } cases[] = {
      {"null", CQvVukVariant(), false, [](CZVKVariant& v) { v.SetNull(); }},
      {"bool", CQvVukVariant(true), false, [](CZVKVariant& v) { v.SetBool(true); }},
      {"bool varies", CQvVukVariant(true), true, [](CZVKVariant& v) { v.SetBool(false); }},
      {"int", CQvVukVariant(-5), false, [](CZVKVariant& v) { v.SetInt(-5); }},
      {"int varies", CQvVukVariant(-5), true, [](CZVKVariant& v) { v.SetInt(0); }},
      {"type 9", CQvVukVariant::FromPointer(reinterpret_cast<void*>(0x40)), false,
       [](CZVKVariant& v) { v.SetInt(0x40); }},
      {"type 9 varies", CQvVukVariant::FromPointer(reinterpret_cast<void*>(0x40)), true,
       [](CZVKVariant& v) { v.SetInt(0); }},
      {"float", CQvVukVariant(1.5f), false, [](CZVKVariant& v) { v.SetFloat(1.5f); }},
      {"float varies", CQvVukVariant(1.5f), true, [](CZVKVariant& v) { v.SetFloat(0); }},
      {"double", CQvVukVariant(2.5), false, [](CZVKVariant& v) { v.SetDouble(2.5); }},
      {"double varies", CQvVukVariant(2.5), true, [](CZVKVariant& v) { v.SetDouble(0); }},
      {"2-D", CQvVukVariant(XG_2dVector(1, 2)), false,
       [](CZVKVariant& v) {
         const double p[2] = {1, 2};
         v.SetDoubleArray(p, 2);
       }},
      {"2-D varies", CQvVukVariant(XG_2dVector(1, 2)), true,
       [](CZVKVariant& v) {
         const double p[2] = {0, 0};
         v.SetDoubleArray(p, 2);
       }},
      {"3-D", CQvVukVariant(XG_3dVector(1, 2, 3)), false,
       [](CZVKVariant& v) {
         const double p[3] = {1, 2, 3};
         v.SetDoubleArray(p, 3);
       }},
      {"3-D varies", CQvVukVariant(XG_3dVector(1, 2, 3)), true,
       [](CZVKVariant& v) {
         const double p[3] = {0, 0, 0};
         v.SetDoubleArray(p, 3);
       }},
      {"string", CQvVukVariant(L"abc"), false, [](CZVKVariant& v) { v.SetString(L"abc"); }},
      {"string varies", CQvVukVariant(L"abc"), true,
       [](CZVKVariant& v) { v.SetString(L"(varies)"); }},
      {"uuid", CQvVukVariant(kId), false, [](CZVKVariant& v) { v.SetUuid(kId); }},
      {"uuid varies", CQvVukVariant(kId), true, [](CZVKVariant& v) { v.SetUuid(GUID()); }},
      {"matrix", CQvVukVariant(XG_Xform(kMatrix)), false,
       [](CZVKVariant& v) { v.SetDoubleArray(kMatrix, 16); }},
      {"matrix varies", CQvVukVariant(XG_Xform(kMatrix)), true,
       [](CZVKVariant& v) {
         // A varying matrix becomes what a default-made XG_Xform holds. Its 16 doubles lie one
         // after another, so the address of the first entry stands for them all.
         const XG_Xform identity;
         v.SetDoubleArray(&identity.m_xform[0][0], 16);
       }},
      // Times and buffers keep their value whatever the mark says.
      {"time varies", CQvVukVariant::FromTime(99), true, [](CZVKVariant& v) { v.SetTime(99); }},
      {"buffer varies", CQvVukVariant(kBytes, sizeof kBytes), true,
       [](CZVKVariant& v) { v.SetBuffer(kBytes, sizeof kBytes); }},
      {"4-D", CQvVukVariant(XG_4dPoint(1, 2, 3, 4)), false,
       [](CZVKVariant& v) {
         const double p[4] = {1, 2, 3, 4};
         v.SetDoubleArray(p, 4);
       }},
      {"4-D varies", CQvVukVariant(XG_4dPoint(1, 2, 3, 4)), true,
       [](CZVKVariant& v) {
         const double p[4] = {0, 0, 0, 0};
         v.SetDoubleArray(p, 4);
       }},
  };
  for (const auto& c : cases) {
    CQvVukVariant source = c.source;
    // The table holds the value without the mark, and the mark goes on a copy here. Both cases of
    // a pair thus start from the same value.
    source.SetVaries(c.varies);
    CZVKVariant expected;
    c.expect(expected);
    // No case expects the text "before", so a target left unwritten fails.
    CZVKVariant target(L"before");
    ConvertVukVariantToZvkVariant(source, target);
    EXPECT_EQ(expected.Type(), target.Type()) << c.name;
    // The text form gives one comparison that fits every type in the table. Exact doubles are
    // compared in the tests further down.
    EXPECT_STREQ(expected.AsString().AsWide(), target.AsString().AsWide()) << c.name;
  }

  // Colours stand outside the table because they are compared channel by channel. None of these
  // three channels is near 0.5, so the grey cannot come from the source.
  CQvVukVariant mixed(CQvVukColor(0.1f, 0.2f, 0.3f));
  mixed.SetVaries();
  CZVKVariant target;
  ConvertVukVariantToZvkVariant(mixed, target);
  ASSERT_EQ(ZVKVariantType::Color, target.Type());
  // Exact, because both sides are the same float widened to double. The next check needs its
  // tolerance, since 128/255 as a float is off by up to about 3e-8.
  EXPECT_EQ(static_cast<double>(grey.FRed()), target.AsColor().Red());
  EXPECT_NEAR(128.0 / 255.0, target.AsColor().Green(), 1e-6);
  EXPECT_EQ(1.0, target.AsColor().Alpha());
}

// 0.1f widened is about 0.1000000015 and not the double 0.1. The expected values are therefore
// cast from floats; comparing with plain 0.1 would fail. 0.25 is the same in both.
TEST(ValueConversion, ColourChannelsAreTheFloatsWidened) {
  const CQvVukVariant source(CQvVukColor(0.1f, 0.25f, 0.7f, 0.3f));
  CZVKVariant target;
  ConvertVukVariantToZvkVariant(source, target);
  ASSERT_EQ(ZVKVariantType::Color, target.Type());
  const CZVKColor4d color = target.AsColor();
  EXPECT_EQ(static_cast<double>(0.1f), color.Red());
  EXPECT_EQ(static_cast<double>(0.25f), color.Green());
  EXPECT_EQ(static_cast<double>(0.7f), color.Blue());
  EXPECT_EQ(static_cast<double>(0.3f), color.Alpha());
}

TEST(ValueConversion, StoredValuesComeBackUnchanged) {
  // 3e10 needs 25 significant bits and a float has 24, so a step through float on the way would
  // change it.
  const double point[3] = {1, -2.5, 3e10};
  const CZVKVariant stored(point, 3);
  CQvVukVariant value;
  ConvertZvkVariantToVukVariant(stored, value);
  ASSERT_EQ(CQvVukVariant::vtVector3d, value.Type());
  CZVKVariant back;
  ConvertVukVariantToZvkVariant(value, back);
  ASSERT_EQ(ZVKVariantType::Array3d, back.Type());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(point[i], back.As3dPoint()[i]) << i;

  // The second half reuses value and back, which still hold the point. The conversions must
  // replace a value of another type.
  CZVKVariant bytes;
  bytes.SetBuffer(kBytes, sizeof kBytes);
  ConvertZvkVariantToVukVariant(bytes, value);
  ConvertVukVariantToZvkVariant(value, back);
  ASSERT_EQ(ZVKVariantType::Buffer, back.Type());
  CZVKVariantBuffer* buffer = back.AsBuffer();
  // The size comes first, so that the memcmp below cannot read past a shorter buffer.
  ASSERT_EQ(static_cast<std::int64_t>(sizeof kBytes), buffer->Size());
  EXPECT_EQ(0, std::memcmp(kBytes, buffer->Data(), sizeof kBytes));
  // The stored value has a copy of its own, not the render kit's bytes.
  EXPECT_NE(value.AsBuffer(), static_cast<const void*>(buffer->Data()));
  // Released last: Size and Data are read through this pointer up to here.
  buffer->Release();
}

}  // namespace
