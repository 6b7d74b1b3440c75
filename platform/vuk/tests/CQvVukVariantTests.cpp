/*
 * Checks what a CQvVukVariant gives back: its conversions, its typed getters, its text form, its
 * setters and its equality. Two tables carry most of the weight, one of values with the expected
 * result of each conversion, one of values placed at the index of their own type number. The later
 * tests feed the output of AsString into a new text variant to see that nothing is lost, follow
 * the varies flag through copies and setters, and compare pairs in both directions. Each test
 * builds its own variants, so the order of the tests does not matter.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "CQvVukVariant.h"
#include "CommaDecimalLocaleTest.h"

namespace {

// The conversion table and the getter test spell this id out as text, so a change here has to be
// made in both strings too. The first two bytes of the last group form the fourth part of the
// text, A489, and the other six form the fifth.
constexpr GUID kId = {0x8A53ABA4, 0x3419, 0x4E22, {0xA4, 0x89, 0x36, 0x39, 0xD3, 0xF2, 0x3F, 0x48}};

// Writes just the fourth column and leaves the rest as the default constructor made it. The matrix
// row of the conversion table relies on that being the identity: Translation(5, 6, 0.5) must read,
// row by row, 1,0,0,5 then 0,1,0,6 then 0,0,1,0.5 then 0,0,0,1.
XG_Xform Translation(double x, double y, double z) {
  XG_Xform m;
  m[0][3] = x;
  m[1][3] = y;
  m[2][3] = z;
  return m;
}

// The vector dies when this returns, so the result is usable just because the variant copies the
// bytes. An empty list passes a size of 0 and must still give a buffer, one whose text is empty.
CQvVukVariant Buffer(std::vector<unsigned char> bytes) {
  return CQvVukVariant(bytes.data(), bytes.size());
}

// Numbers are written and read in the "C" locale whatever the process runs in;
// the conversion tests run under a comma-decimal locale to show it.
class CQvVukVariantTest : public orvex::testing::CommaDecimalLocaleTest {};

// One value of each type (and the texts and numbers that matter) against every
// conversion: nullopt means the conversion makes no sense and gives the zero
// value with ok false.
struct ConversionCase {
  const char* label;
  CQvVukVariant value;
  const wchar_t* text;
  // The five results are kept apart because a value may convert to some and not to others: the
  // pointer 0x1234 has a bool and an integer but no float, double or time.
  std::optional<bool> asBool;
  std::optional<int> asInteger;
  std::optional<float> asFloat;
  // A float is widened as it is, not reread from its text. The row for 0.1f therefore expects
  // double{0.1f}, about 0.100000001490116, although the text of the same value is 0.1.
  std::optional<double> asDouble;
  // Sixty-four bits wide, so 2.5e10 succeeds here as 25000000000 while the integer conversion of
  // the same value fails.
  std::optional<std::int64_t> asTime;
};

// The rows fix these rules: fractions are cut towards zero (-2.75 gives -2), and a number outside
// the target's range fails instead of being clamped. NaN passes to float and double but not to
// bool, integer or time. Text may have spaces around the number but nothing else, so "2,5" fails
// even where the comma is the decimal sign. The word TRUE converts to bool alone. A pointer gives
// an integer while it fits an int, which 0x7F0000001000 does not.
TEST_F(CQvVukVariantTest, ConversionTable) {
  const std::optional<bool> no;
  const std::optional<int> noInt;
  const std::optional<float> noFloat;
  const std::optional<double> noDouble;
  const std::optional<std::int64_t> noTime;
  const ConversionCase cases[] = {
      {"null", CQvVukVariant(), L"", no, noInt, noFloat, noDouble, noTime},
      {"bool", CQvVukVariant(true), L"true", true, 1, 1.0f, 1.0, 1},
      {"bool false", CQvVukVariant(false), L"false", false, 0, 0.0f, 0.0, 0},
      {"int", CQvVukVariant(-7), L"-7", true, -7, -7.0f, -7.0, -7},
      {"float", CQvVukVariant(0.1f), L"0.1", true, 0, 0.1f, double{0.1f}, 0},
      {"double truncates", CQvVukVariant(-2.75), L"-2.75", true, -2, -2.75f, -2.75, -2},
      {"double beyond int", CQvVukVariant(2.5e10), L"2.5e+10", true, noInt, 2.5e10f, 2.5e10,
       25000000000},
      {"double beyond float", CQvVukVariant(1e300), L"1e+300", true, noInt, noFloat, 1e300, noTime},
      {"double NaN", CQvVukVariant(std::nan("")), L"nan", no, noInt, std::nanf(""), std::nan(""),
       noTime},
      {"colour", CQvVukVariant(CQvVukColor(0.5f, 0.25f, 1.0f, 1.0f)), L"0.5,0.25,1,1", no, noInt,
       noFloat, noDouble, noTime},
      {"2-D vector", CQvVukVariant(XG_2dVector(1.5, -2)), L"1.5,-2", no, noInt, noFloat, noDouble,
       noTime},
      {"3-D vector", CQvVukVariant(XG_3dVector(1, 2, 3)), L"1,2,3", no, noInt, noFloat, noDouble,
       noTime},
      {"text number", CQvVukVariant(L" +42 "), L" +42 ", true, 42, 42.0f, 42.0, 42},
      {"text real", CQvVukVariant(L"3.75"), L"3.75", true, 3, 3.75f, 3.75, 3},
      {"text zero", CQvVukVariant(L"0"), L"0", false, 0, 0.0f, 0.0, 0},
      {"text word", CQvVukVariant(L"TRUE"), L"TRUE", true, noInt, noFloat, noDouble, noTime},
      {"text list is no number", CQvVukVariant(L"1,2,3"), L"1,2,3", no, noInt, noFloat, noDouble,
       noTime},
      {"text comma decimal", CQvVukVariant(L"2,5"), L"2,5", no, noInt, noFloat, noDouble, noTime},
      {"text beyond double", CQvVukVariant(L"1e400"), L"1e400", no, noInt, noFloat, noDouble,
       noTime},
      {"text beyond int", CQvVukVariant(L"-3000000000"), L"-3000000000", true, noInt, -3e9f, -3e9,
       -3000000000},
      {"text empty", CQvVukVariant(L""), L"", no, noInt, noFloat, noDouble, noTime},
      {"text not ASCII", CQvVukVariant(L"4\u00B2"), L"4\u00B2", no, noInt, noFloat, noDouble,
       noTime},
      {"pointer", CQvVukVariant::FromPointer(reinterpret_cast<void*>(0x1234)), L"0x1234", true,
       0x1234, noFloat, noDouble, noTime},
      {"null pointer", CQvVukVariant::FromPointer(nullptr), L"0x0", false, 0, noFloat, noDouble,
       noTime},
      {"wide pointer", CQvVukVariant::FromPointer(reinterpret_cast<void*>(0x7F0000001000)),
       L"0x7f0000001000", true, noInt, noFloat, noDouble, noTime},
      {"uuid", CQvVukVariant(kId), L"8A53ABA4-3419-4E22-A489-3639D3F23F48", no, noInt, noFloat,
       noDouble, noTime},
      {"matrix", CQvVukVariant(Translation(5, 6, 0.5)), L"1,0,0,5,0,1,0,6,0,0,1,0.5,0,0,0,1", no,
       noInt, noFloat, noDouble, noTime},
      {"time", CQvVukVariant::FromTime(1700000000), L"1700000000", true, 1700000000, 1.7e9f, 1.7e9,
       1700000000},
      {"time beyond int", CQvVukVariant::FromTime(-5000000000), L"-5000000000", true, noInt, -5e9f,
       -5e9, -5000000000},
      {"buffer", Buffer({0x00, 0xAB, 0x10}), L"00ab10", no, noInt, noFloat, noDouble, noTime},
      {"empty buffer", Buffer({}), L"", no, noInt, noFloat, noDouble, noTime},
      {"4-D point", CQvVukVariant(XG_4dPoint(1, 2, 3, 0.5)), L"1,2,3,0.5", no, noInt, noFloat,
       noDouble, noTime},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.label);
    const CQvVukVariant& v = c.value;
    EXPECT_STREQ(v.AsString().GetString(), c.text);

    // The flag starts as the opposite of what is expected, here and before each conversion below.
    // A conversion that forgot to write it would otherwise pass on a value left by the call
    // before.
    bool ok = !c.asBool.has_value();
    EXPECT_EQ(v.AsBool(&ok), c.asBool.value_or(false));
    EXPECT_EQ(ok, c.asBool.has_value());

    ok = !c.asInteger.has_value();
    EXPECT_EQ(v.AsInteger(&ok), c.asInteger.value_or(0));
    EXPECT_EQ(ok, c.asInteger.has_value());

    ok = !c.asFloat.has_value();
    const float f = v.AsFloat(&ok);
    // NaN is unequal to itself, so EXPECT_EQ would fail even on a correct result; the NaN row has
    // to be tested with isnan.
    if (c.asFloat && std::isnan(*c.asFloat)) {
      EXPECT_TRUE(std::isnan(f));
    } else {
      EXPECT_EQ(f, c.asFloat.value_or(0.0f));
    }
    EXPECT_EQ(ok, c.asFloat.has_value());

    ok = !c.asDouble.has_value();
    const double d = v.AsDouble(&ok);
    if (c.asDouble && std::isnan(*c.asDouble)) {
      EXPECT_TRUE(std::isnan(d));
    } else {
      EXPECT_EQ(d, c.asDouble.value_or(0.0));
    }
    EXPECT_EQ(ok, c.asDouble.has_value());

    ok = !c.asTime.has_value();
    EXPECT_EQ(v.AsTime(&ok), c.asTime.value_or(0));
    EXPECT_EQ(ok, c.asTime.has_value());
  }
}

// The typed getters: what each type gives, and the zero value with ok false
// for every type it does not convert from.
TEST_F(CQvVukVariantTest, TypedGettersTakeTheirOwnTypeAndWidenVectors) {
  const CQvVukColor color(0.5f, 0.25f, 1.0f, 1.0f);
  const XG_Xform matrix = Translation(1, 2, 3);
  const unsigned char bytes[] = {1, 2, 3};
  int dummy = 0;
  // The position in this array is the type number: the loop uses one index for both. A new type
  // needs its entry at the matching place, or the entries after it are checked against the wrong
  // type.
  const CQvVukVariant all[] = {CQvVukVariant(),
                               CQvVukVariant(true),
                               CQvVukVariant(3),
                               CQvVukVariant(1.5f),
                               CQvVukVariant(2.5),
                               CQvVukVariant(color),
                               CQvVukVariant(XG_2dVector(1, 2)),
                               CQvVukVariant(XG_3dVector(1, 2, 3)),
                               CQvVukVariant(L"8A53ABA4-3419-4E22-A489-3639D3F23F48"),
                               CQvVukVariant::FromPointer(&dummy),
                               CQvVukVariant(kId),
                               CQvVukVariant(matrix),
                               CQvVukVariant::FromTime(12),
                               CQvVukVariant(bytes, sizeof bytes),
                               CQvVukVariant(XG_4dPoint(1, 2, 3, 4))};
  // vtPoint4d, the type of the last entry, is the bound. A type numbered after it would go
  // untested until the bound and the array both grow.
  for (int type = 0; type <= CQvVukVariant::vtPoint4d; ++type) {
    SCOPED_TRACE(type);
    const CQvVukVariant& v = all[type];
    // Stops the test when array and enumeration disagree, since the expectations below would then
    // be chosen for the wrong type.
    ASSERT_EQ(v.Type(), type);
    bool ok = false;

    // The fallback colour is not all zero bits: for the other types the packed value must be
    // 0xFF000000.
    EXPECT_EQ(v.AsVukColor(&ok).ColorRefAlpha(),
              type == CQvVukVariant::vtColor ? color.ColorRefAlpha() : 0xFF000000u);
    EXPECT_EQ(ok, type == CQvVukVariant::vtColor);

    const XG_2dVector v2 = v.AsVector2d(&ok);
    EXPECT_EQ(ok, type == CQvVukVariant::vtVector2d);
    // The expected vector follows ok, which the line above has just checked, so a wrong flag is
    // reported there first. The 3-D vector is among the failures: a vector is not narrowed by
    // dropping z.
    EXPECT_EQ(v2, ok ? XG_2dVector(1, 2) : XG_2dVector());

    const XG_3dVector v3 = v.AsVector3d(&ok);
    EXPECT_EQ(ok, type == CQvVukVariant::vtVector2d || type == CQvVukVariant::vtVector3d);
    // A 2-D vector gains z = 0, so (1, 2) becomes (1, 2, 0), while the 3-D entry keeps its 3.
    EXPECT_EQ(v3,
              !ok ? XG_3dVector() : XG_3dVector(1, 2, type == CQvVukVariant::vtVector3d ? 3 : 0));

    const XG_4dPoint p4 = v.AsPoint4d(&ok);
    // Vectors are widened as points with weight 1: (1, 2) gives (1, 2, 0, 1) and (1, 2, 3) gives
    // (1, 2, 3, 1). The 4-D point keeps its own weight of 4. The fallback has weight 1 as well, so
    // it differs from four zeros.
    const XG_4dPoint expected4[] = {{1, 2, 0, 1}, {1, 2, 3, 1}, {1, 2, 3, 4}};
    EXPECT_EQ(ok, type == CQvVukVariant::vtVector2d || type == CQvVukVariant::vtVector3d ||
                      type == CQvVukVariant::vtPoint4d);
    EXPECT_EQ(p4, type == CQvVukVariant::vtVector2d   ? expected4[0]
                  : type == CQvVukVariant::vtVector3d ? expected4[1]
                  : type == CQvVukVariant::vtPoint4d  ? expected4[2]
                                                      : XG_4dPoint(0, 0, 0, 1));

    // Text in the UUID form reads as a UUID.
    const GUID id = v.AsUuid(&ok);
    EXPECT_EQ(id, ok ? kId : GUID());
    EXPECT_EQ(ok, type == CQvVukVariant::vtUuid || type == CQvVukVariant::vtString);

    EXPECT_EQ(v.AsMatrix(&ok), type == CQvVukVariant::vtMatrix ? matrix : XG_Xform());
    EXPECT_EQ(ok, type == CQvVukVariant::vtMatrix);

    EXPECT_EQ(v.AsPointer(&ok), type == CQvVukVariant::vtPointer ? &dummy : nullptr);
    EXPECT_EQ(ok, type == CQvVukVariant::vtPointer);

    // Starts at a count no entry has, so a getter that leaves it unwritten on failure is caught by
    // the check for 0.
    std::size_t count = 99;
    const void* buffer = v.AsBuffer(&count);
    if (type == CQvVukVariant::vtBuffer) {
      // Has to come before memcmp, which would read past the end of a shorter copy.
      ASSERT_EQ(count, sizeof bytes);
      EXPECT_EQ(std::memcmp(buffer, bytes, sizeof bytes), 0);
      EXPECT_NE(buffer, static_cast<const void*>(bytes)) << "the variant keeps a copy";
    } else {
      EXPECT_EQ(buffer, nullptr);
      EXPECT_EQ(count, 0u);
    }
    EXPECT_EQ(v.BufferSize(), type == CQvVukVariant::vtBuffer ? sizeof bytes : 0u);
  }
}

// The text must hold enough digits to give back the same bits, so the comparisons are exact. The
// doubles include the smallest subnormal, the largest finite value and one third, which has no
// finite decimal form.
TEST_F(CQvVukVariantTest, TextFormOfNumbersReadsBackExactly) {
  for (const double value : {0.1, 1.0 / 3.0, -1e-300, 4.9406564584124654e-324,
                             std::numeric_limits<double>::max(), 123456789.123456789, -0.0}) {
    SCOPED_TRACE(value);
    const CQvVukVariant text(CQvVukVariant(value).AsString());
    bool ok = false;
    EXPECT_EQ(text.AsDouble(&ok), value);
    EXPECT_TRUE(ok);
    // -0.0 == 0.0 is true, so the equality above cannot see a lost minus sign; signbit can.
    EXPECT_EQ(std::signbit(text.AsDouble()), std::signbit(value));
  }
  // The literal 16777217 is 2^24 + 1, which a float cannot hold. It is rounded to 16777216 before
  // the variant sees it, and that is the value which must come back.
  for (const float value : {0.1f, 1.0f / 3.0f, std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(), 16777217.0f}) {
    SCOPED_TRACE(value);
    const CQvVukVariant text(CQvVukVariant(value).AsString());
    EXPECT_EQ(text.AsFloat(), value);
  }
  for (const int value : {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0}) {
    EXPECT_EQ(CQvVukVariant(CQvVukVariant(value).AsString()).AsInteger(), value);
  }
  // This minimum has no positive counterpart in 64 bits, so a reader that parsed the digits first
  // and negated afterwards would overflow.
  const std::int64_t time = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(CQvVukVariant(CQvVukVariant::FromTime(time).AsString()).AsTime(), time);
}

TEST_F(CQvVukVariantTest, SettersReplaceTypeAndClearVaries) {
  CQvVukVariant v(XG_3dVector(1, 2, 3));
  v.SetVaries();
  EXPECT_TRUE(v.Varies());
  EXPECT_EQ(v.Type(), CQvVukVariant::vtVector3d) << "a varying value keeps its type";
  EXPECT_EQ(v.AsVector3d(), XG_3dVector(1, 2, 3));
  // Copied while the flag is set, to show that a copy carries the flag along with the value.
  const CQvVukVariant copy = v;
  EXPECT_TRUE(copy.Varies());

  v.SetValue(L"text");
  EXPECT_EQ(v.Type(), CQvVukVariant::vtString);
  EXPECT_FALSE(v.Varies());
  // The cast selects the text overload. A null text must give an empty string value, not a null
  // variant.
  v.SetValue(static_cast<const wchar_t*>(nullptr));
  EXPECT_EQ(v.Type(), CQvVukVariant::vtString);
  EXPECT_STREQ(v.AsString().GetString(), L"");
  v.SetTime(5);
  EXPECT_EQ(v.Type(), CQvVukVariant::vtTime);
  // SetValue has cleared the flag by now, so it is set again; otherwise the check after SetNull
  // would prove nothing.
  v.SetVaries();
  v.SetNull();
  EXPECT_TRUE(v.IsNull());
  EXPECT_FALSE(v.Varies());
  // A null address with size 0 is a valid empty buffer, which is a different state from the null
  // variant just before it.
  v.SetValue(nullptr, 0);
  EXPECT_EQ(v.Type(), CQvVukVariant::vtBuffer);
  EXPECT_EQ(v.BufferSize(), 0u);
}

// Types must match before values count: the integer 3 is not equal to the double 3.0, nor the time
// 4 to the integer 4.
TEST_F(CQvVukVariantTest, EqualityIsExact) {
  const unsigned char a[] = {1, 2, 3};
  const unsigned char b[] = {1, 2, 4};
  struct Pair {
    const char* label;
    CQvVukVariant left;
    CQvVukVariant right;
    bool equal;
  };
  // These two hold different vectors, (1, 2, 3) and (4, 5, 6), yet must be equal because both
  // vary. A varying value is unequal to a fixed one even when the vectors agree.
  CQvVukVariant varies3d(XG_3dVector(1, 2, 3));
  varies3d.SetVaries();
  CQvVukVariant variesOther(XG_3dVector(4, 5, 6));
  variesOther.SetVaries();
  // The near misses show that no tolerance applies: 1.0 against the next double, 1 + 2^-52, and
  // two translations that are 1e-12 apart in z.
  const Pair pairs[] = {
      {"null", CQvVukVariant(), CQvVukVariant(), true},
      {"same int", CQvVukVariant(3), CQvVukVariant(3), true},
      {"int and double of one value", CQvVukVariant(3), CQvVukVariant(3.0), false},
      {"int and bool", CQvVukVariant(1), CQvVukVariant(true), false},
      {"doubles one step apart", CQvVukVariant(1.0), CQvVukVariant(std::nextafter(1.0, 2.0)),
       false},
      // Colours compare with a tolerance of their own; values are exact.
      {"colours within the colour tolerance", CQvVukVariant(CQvVukColor(0.5f, 0.5f, 0.5f)),
       CQvVukVariant(CQvVukColor(0.5f + 1e-4f, 0.5f, 0.5f)), false},
      {"same colour", CQvVukVariant(CQvVukColor(0.5f, 0.5f, 0.5f)),
       CQvVukVariant(CQvVukColor(0.5f, 0.5f, 0.5f)), true},
      {"texts differ in case", CQvVukVariant(L"a"), CQvVukVariant(L"A"), false},
      {"same bytes", CQvVukVariant(a, 3), CQvVukVariant(a, 3), true},
      {"other bytes", CQvVukVariant(a, 3), CQvVukVariant(b, 3), false},
      {"shorter bytes", CQvVukVariant(a, 3), CQvVukVariant(a, 2), false},
      {"matrices", CQvVukVariant(Translation(1, 0, 0)), CQvVukVariant(Translation(1, 0, 1e-12)),
       false},
      {"times", CQvVukVariant::FromTime(4), CQvVukVariant::FromTime(4), true},
      {"time and int", CQvVukVariant::FromTime(4), CQvVukVariant(4), false},
      {"varies and not", varies3d, CQvVukVariant(XG_3dVector(1, 2, 3)), false},
      {"both vary", varies3d, variesOther, true},
      {"uuid", CQvVukVariant(kId), CQvVukVariant(GUID()), false},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.label);
    EXPECT_EQ(p.left == p.right, p.equal);
    // Both operators and both operand orders are checked, so they cannot drift apart for any
    // listed pair.
    EXPECT_EQ(p.left != p.right, !p.equal);
    EXPECT_EQ(p.right == p.left, p.equal);
  }
}

}  // namespace
