/*
 * Checks how a variant turns its held value into other types and into text, how it is copied, and
 * how it shares its buffer. Small helpers build variants of one kind each, and tables of cases
 * pair them with the results expected from the getters. Several tables hold factories instead of
 * finished variants, because a read can leave something behind: cached text or, for pending text,
 * a new type. Printed numbers are compared with literals and, over random values, with the
 * library's own formatting. Buffer lifetime is checked separately, by counting frees through the
 * allocator hook.
 */
#include "CZVKVariant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "CZVKException.h"
#include "CommaDecimalLocaleTest.h"
#include "ZVKAllocator.h"
#include "ZVKHelpers.h"
#include "ZVKTimeStamp.h"

namespace {

// Copies the text into a std::wstring, so that EXPECT_EQ compares characters; two wide pointers
// would be compared by address.
std::wstring W(const CZVKString& s) { return s.AsWide(); }

// {0123ABCD-4567-89EF-0123-456789ABCDEF}
const UUID kUuid = {0x0123ABCD, 0x4567, 0x89EF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
// Upper case, as AsString writes a UUID; the lower-case spelling used further down must parse to
// the same value.
const wchar_t kUuidText[] = L"0123ABCD-4567-89EF-0123-456789ABCDEF";
// Read as Unix seconds in UTC, this is the moment that the time text in the pending cases spells
// out.
const std::int64_t kTime = 1377871509;

// The number of values picks the type: 2, 3 and 4 give the point types and 16 gives a matrix. A
// count without a shape, such as 5, would leave the new variant an empty string.
CZVKVariant Array(const std::vector<double>& values) {
  CZVKVariant v;
  v.SetDoubleArray(values.data(), static_cast<int>(values.size()));
  return v;
}

// Takes numbers of mixed types, as in Array(1, 0.5, -2). The cast is needed because braces refuse
// to narrow an int parameter to double. A vector argument goes to the overload above, since a
// plain function beats a template on an equal match, so the call inside does not recurse.
template <typename... T>
CZVKVariant Array(T... values) {
  return Array(std::vector<double>{static_cast<double>(values)...});
}

CZVKVariant Float(float value) {
  CZVKVariant v;
  v.SetFloat(value);
  return v;
}

CZVKVariant Color(double r, double g, double b, double a) {
  CZVKVariant v;
  v.SetColor(CZVKColor4d(r, g, b, a));
  return v;
}

CZVKVariant Time(std::int64_t value) {
  CZVKVariant v;
  v.SetTime(value);
  return v;
}

CZVKVariant Null() {
  CZVKVariant v;
  v.SetNull();
  return v;
}

CZVKVariant Bytes(std::vector<BYTE> bytes) {
  auto* buffer = new CZVKVariantBuffer;
  buffer->SetSize(static_cast<std::int64_t>(bytes.size()));
  for (std::size_t i = 0; i < bytes.size(); ++i) buffer->Data()[i] = bytes[i];
  CZVKVariant v;
  v.SetBuffer(buffer);
  // A new buffer starts with one reference and SetBuffer adds the variant's own. Dropping the
  // first here leaves the variant as sole owner; without this the buffer would outlive it and
  // leak.
  buffer->Release();
  return v;
}

// Gives text whose type is still open: the first getter called on it decides what it becomes.
// CZVKVariant(text) alone gives settled text, which stays a string however it is read.
CZVKVariant Pending(const wchar_t* text) {
  CZVKVariant v(text);
  v.SetPending(true);
  return v;
}

// The numbers 1 to 16 are all different, so a swapped, shifted or missing element shows up in a
// comparison.
std::vector<double> Matrix16() {
  std::vector<double> m;
  for (int i = 1; i <= 16; ++i) m.push_back(i);
  return m;
}

// Numbers are written and read in the "C" locale whatever the process runs
// in; every variant test runs under a comma-decimal locale to show it.
class CZVKVariantTest : public orvex::testing::CommaDecimalLocaleTest {};

// One value and what each getter must make of it. It holds a factory, so that a getter can be
// tried on a variant that nothing has read before.
struct ScalarCase {
  const char* label;
  std::function<CZVKVariant()> make;
  int asInteger;
  float asFloat;
  double asDouble;
  bool asBool;
  const wchar_t* text;
};

// Text reads as a bool through its integer value in these cases: "12.5" gives 12 and so true,
// "0.5" gives 0 and so false. "T" and "TRUE" count as integer 1 but as 0 when read as a float or
// double. Conversion to int cuts towards zero, so -2.9 gives -2, and 1e300 stops at INT_MAX.
// Doubles print with 15 significant digits, which is why 0.1 + 0.2 comes out as "0.3".
TEST_F(CZVKVariantTest, ScalarGettersAndTextForms) {
  const ScalarCase cases[] = {
      {"int 7", [] { return CZVKVariant(7); }, 7, 7, 7, true, L"7"},
      {"int -3", [] { return CZVKVariant(-3); }, -3, -3, -3, true, L"-3"},
      {"int 0", [] { return CZVKVariant(0); }, 0, 0, 0, false, L"0"},
      {"float 0.5", [] { return Float(0.5f); }, 0, 0.5f, 0.5, false, L"0.5000"},
      {"float 0.1", [] { return Float(0.1f); }, 0, 0.1f, double(0.1f), false, L"0.1000"},
      {"float 2.9", [] { return Float(2.9f); }, 2, 2.9f, double(2.9f), false, L"2.9000"},
      // A double reads as false, whatever its value.
      {"double 1", [] { return CZVKVariant(1.0); }, 1, 1, 1, false, L"1"},
      {"double 2.9", [] { return CZVKVariant(2.9); }, 2, 2.9f, 2.9, false, L"2.9"},
      {"double -2.9", [] { return CZVKVariant(-2.9); }, -2, -2.9f, -2.9, false, L"-2.9"},
      {"double 0.1", [] { return CZVKVariant(0.1); }, 0, 0.1f, 0.1, false, L"0.1"},
      {"double 0.1+0.2", [] { return CZVKVariant(0.1 + 0.2); }, 0, 0.3f, 0.1 + 0.2, false, L"0.3"},
      {"double 1e300", [] { return CZVKVariant(1e300); }, INT_MAX, HUGE_VALF, 1e300, false,
       L"1e+300"},
      {"bool true", [] { return CZVKVariant(true); }, 1, 1, 1, true, L"true"},
      {"bool false", [] { return CZVKVariant(false); }, 0, 0, 0, false, L"false"},
      {"string T", [] { return CZVKVariant(L"T"); }, 1, 0, 0, true, L"T"},
      {"string t", [] { return CZVKVariant(L"t"); }, 1, 0, 0, true, L"t"},
      {"string TRUE", [] { return CZVKVariant(L"TRUE"); }, 1, 0, 0, true, L"TRUE"},
      {"string 2", [] { return CZVKVariant(L"2"); }, 2, 2, 2, true, L"2"},
      {"string 12.5", [] { return CZVKVariant(L"12.5"); }, 12, 12.5f, 12.5, true, L"12.5"},
      {"string 0.5", [] { return CZVKVariant(L"0.5"); }, 0, 0.5f, 0.5, false, L"0.5"},
      {"string 0,5", [] { return CZVKVariant(L"0,5"); }, 0, 0, 0, false, L"0,5"},
      {"string abc", [] { return CZVKVariant(L"abc"); }, 0, 0, 0, false, L"abc"},
      {"default", [] { return CZVKVariant(); }, 0, 0, 0, false, L""},
      {"null", [] { return Null(); }, 0, 0, 0, false, L""},
      {"2da", [] { return Array(1, 2); }, 0, 0, 0, false, L"1,2"},
      {"3da", [] { return Array(1, 0.5, -2); }, 0, 0, 0, false, L"1,0.5,-2"},
      {"4da", [] { return Array(1, 2, 3, 4.25); }, 0, 0, 0, false, L"1,2,3,4.25"},
      {"color", [] { return Color(0.1, 0.2, 0.3, 1); }, 0, 0, 0, false, L"0.1,0.2,0.3,1"},
      {"matrix", [] { return Array(Matrix16()); }, 0, 0, 0, false,
       L"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"},
      {"uuid", [] { return CZVKVariant(kUuid); }, 0, 0, 0, false, kUuidText},
      {"buffer",
       [] {
         return Bytes({1, 2, 3});
       },
       0, 0, 0, false, L"base64:AQID"},
      {"empty buffer", [] { return Bytes({}); }, 0, 0, 0, false, L"base64:"},
  };
  for (const ScalarCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Each getter gets its own variant, so no result can depend on what an earlier read stored.
    EXPECT_EQ(c.make().AsInteger(), c.asInteger);
    EXPECT_FLOAT_EQ(c.make().AsFloat(), c.asFloat);
    EXPECT_DOUBLE_EQ(c.make().AsDouble(), c.asDouble);
    EXPECT_EQ(c.make().AsBool(), c.asBool);
    const CZVKVariant v = c.make();
    EXPECT_EQ(W(v.AsString()), c.text);  // cached in the variant, also when const
  }
}

// The text forms equal the library's own printf forms (CZVKString::Set) and
// UUID text for every value: random bit patterns (with NaN, infinities,
// subnormal and huge values among them), and round values.
TEST_F(CZVKVariantTest, TextFormsEqualThePrintfForms) {
  // The fixed seed makes the sequence the same on each run, so a failing value can be met again.
  std::mt19937_64 random(1234);
  std::vector<double> values = {0.0,    -0.0,   0.1,      1.5,
                                100000, 1e15,   1e16,     123456789012345678.0,
                                1e-5,   0.0001, 5e-324,   1.7976931348623157e308,
                                NAN,    -NAN,   INFINITY, -INFINITY,
                                0.5,    2.5,    1e21,     3.4e38};
  for (int i = 0; i < 3000; ++i) {
    const std::uint64_t bits = random();
    double value;
    // Copying the bytes turns the random bits into a double without breaking the aliasing rules,
    // as a pointer cast would.
    std::memcpy(&value, &bits, sizeof value);
    values.push_back(value);
    // Random bits alone seldom give a short decimal, so this adds rounder values of many sizes. If
    // bits % 60 is 33, the number is shifted right by 33 and divided by 2^3, which gives a
    // multiple of 0.125 no larger than 2^27 in magnitude.
    values.push_back(static_cast<double>(static_cast<std::int64_t>(bits) >> (bits % 60)) /
                     static_cast<double>(1ull << (bits % 30)));
  }
  for (const double value : values) {
    CZVKString expected;
    // The argument's type selects the overload of Set, so the casts below decide whether the
    // double, float or int form is expected.
    expected.Set(value);
    ASSERT_EQ(W(CZVKVariant(value).AsString()), W(expected)) << value;
    expected.Set(static_cast<float>(value));
    ASSERT_EQ(W(CZVKVariant(static_cast<float>(value)).AsString()), W(expected)) << value;
    // Only a product that fits converts (NaN and the huge ones give 0): past
    // the range the conversion is undefined.
    const double scaled = value * 1000;
    // The bound 9.0e18 lies just under 2^63, about 9.22e18. A comparison with NaN is false, so NaN
    // takes the 0 branch as well.
    const std::int64_t whole = std::fabs(scaled) < 9.0e18 ? static_cast<std::int64_t>(scaled) : 0;
    // Keeps the low 32 bits, so negative numbers and large ones that wrap are covered too: -500
    // masks to 0xFFFFFE0C, which becomes -500 again as an int.
    const int integer = static_cast<int>(whole & 0xFFFFFFFF);
    expected.Set(integer);
    ASSERT_EQ(W(CZVKVariant(integer).AsString()), W(expected)) << integer;
  }
  for (int i = 0; i < 1000; ++i) {
    UUID uuid;
    // Elements in braces are evaluated from left to right, so the two draws land in the same
    // halves on each run.
    const std::uint64_t halves[2] = {random(), random()};
    std::memcpy(&uuid, halves, sizeof uuid);
    ASSERT_EQ(W(CZVKVariant(uuid).AsString()), W(ZVKUuidToString(uuid)));
  }
}

// A getter that cannot convert gives a neutral value instead of failing: the nil UUID, time 0, a
// color of zeros or an empty buffer. The date with dashes and no time of day is such a case and
// reads as time 0.
TEST_F(CZVKVariantTest, UuidTimeColorAndBufferGetters) {
  const CZVKString stamp = ZVKTimeToString(kTime);
  EXPECT_EQ(CZVKVariant(kUuid).AsUuid(), kUuid);
  EXPECT_EQ(CZVKVariant(L"0123abcd-4567-89ef-0123-456789abcdef").AsUuid(), kUuid);
  EXPECT_EQ(CZVKVariant(L"not a uuid").AsUuid(), ZVKUuidNil());
  EXPECT_EQ(CZVKVariant(7).AsUuid(), ZVKUuidNil());

  EXPECT_EQ(Time(kTime).AsTime(), kTime);
  EXPECT_EQ(W(Time(kTime).AsString()), W(stamp));
  EXPECT_EQ(CZVKVariant(stamp).AsTime(), kTime);
  EXPECT_EQ(CZVKVariant(L"2013-08-30").AsTime(), 0);
  EXPECT_EQ(CZVKVariant(2.5).AsTime(), 0);

  struct ColorCase {
    const char* label;
    CZVKVariant value;
    double rgba[4];
  };
  // Conversion runs one way only: four doubles do not read as a color, although a color does read
  // as a 4d point in the point table further down.
  const ColorCase colors[] = {
      {"color", Color(0.1, 0.2, 0.3, 0.4), {0.1, 0.2, 0.3, 0.4}},
      // Text is read without the number test: bad or missing fields are 0.
      {"text", CZVKVariant(L"0.5,x,0.25"), {0.5, 0, 0.25, 0}},
      {"4da", Array(1, 2, 3, 4), {0, 0, 0, 0}},
      {"int", CZVKVariant(3), {0, 0, 0, 0}},
  };
  for (const ColorCase& c : colors) {
    SCOPED_TRACE(c.label);
    const CZVKColor4d color = c.value.AsColor();
    EXPECT_DOUBLE_EQ(color.Red(), c.rgba[0]);
    EXPECT_DOUBLE_EQ(color.Green(), c.rgba[1]);
    EXPECT_DOUBLE_EQ(color.Blue(), c.rgba[2]);
    EXPECT_DOUBLE_EQ(color.Alpha(), c.rgba[3]);
  }

  struct BufferCase {
    const char* label;
    CZVKVariant value;
    std::vector<BYTE> bytes;
  };
  // The prefix is matched without regard to case, and text lacking it is not decoded at all. In
  // "AQ==" the letters stand for 0 and 16, whose first eight bits are 00000001, so one byte of
  // value 1 results.
  const BufferCase buffers[] = {
      {"buffer", Bytes({7, 8}), {7, 8}},
      {"base64 text", CZVKVariant(L"BASE64:AQID"), {1, 2, 3}},
      {"padded text", CZVKVariant(L"base64:AQ=="), {1}},
      {"prefix alone", CZVKVariant(L"base64:"), {}},
      {"other text", CZVKVariant(L"AQID"), {}},
      {"int", CZVKVariant(1), {}},
  };
  for (const BufferCase& c : buffers) {
    SCOPED_TRACE(c.label);
    // AsBuffer hands the caller a reference of its own, to be released after use. It gives a
    // buffer even where nothing converts, as for the int, so the size can be asked for directly.
    CZVKVariantBuffer* buffer = c.value.AsBuffer();
    // An ASSERT, because the loop below indexes by the expected length and would read past a
    // shorter buffer.
    ASSERT_EQ(buffer->Size(), static_cast<std::int64_t>(c.bytes.size()));
    for (std::size_t i = 0; i < c.bytes.size(); ++i) EXPECT_EQ(buffer->Data()[i], c.bytes[i]);
    buffer->Release();
  }
}

struct PointCase {
  const char* label;
  std::function<CZVKVariant()> make;
  // What each getter gives; an empty list stands for its zeros (false from Get*).
  std::vector<double> p2, p3, p4, matrix;
};

// Arrays and colors are cut or filled with zeros to the size asked for: 1,2 read as a 3d point is
// 1,2,0. Text is never filled up: "1,2" gives no 3d point, while "1,2,3" does give a 2d point from
// its first two numbers. A matrix does not read as a point, nor a point as a matrix.
TEST_F(CZVKVariantTest, PointAndMatrixGetters) {
  const PointCase cases[] = {
      {"2da", [] { return Array(1, 2); }, {1, 2}, {1, 2, 0}, {1, 2, 0, 0}, {}},
      {"3da", [] { return Array(1, 2, 3); }, {1, 2}, {1, 2, 3}, {1, 2, 3, 0}, {}},
      {"4da", [] { return Array(1, 2, 3, 4); }, {1, 2}, {1, 2, 3}, {1, 2, 3, 4}, {}},
      {"color", [] { return Color(1, 2, 3, 4); }, {1, 2}, {1, 2, 3}, {1, 2, 3, 4}, {}},
      {"matrix", [] { return Array(Matrix16()); }, {}, {}, {}, Matrix16()},
      {"text 1,2,3", [] { return CZVKVariant(L"1,2,3"); }, {1, 2}, {1, 2, 3}, {}, {}},
      {"text 1,2", [] { return CZVKVariant(L"1,2"); }, {1, 2}, {}, {}, {}},
      {"text 1.5, -2e1", [] { return CZVKVariant(L"1.5, -2e1"); }, {1.5, -20}, {}, {}, {}},
      {"text abc", [] { return CZVKVariant(L"abc"); }, {}, {}, {}, {}},
      {"int", [] { return CZVKVariant(5); }, {}, {}, {}, {}},
      {"double", [] { return CZVKVariant(5.0); }, {}, {}, {}, {}},
      {"null", [] { return Null(); }, {}, {}, {}, {}},
  };
  using Pointer = const double* (CZVKVariant::*)() const;
  using Getter = bool (CZVKVariant::*)(double*) const;
  // Ties one size to its pair of getters and to the column of PointCase that holds their results.
  // Through these member pointers a single loop covers all four shapes.
  struct Shape {
    const char* name;
    int size;
    Pointer as;
    Getter get;
    std::vector<double> PointCase::*expected;
  };
  const Shape shapes[] = {
      {"2d", 2, &CZVKVariant::As2dPoint, &CZVKVariant::Get2dPoint, &PointCase::p2},
      {"3d", 3, &CZVKVariant::As3dPoint, &CZVKVariant::Get3dPoint, &PointCase::p3},
      {"4d", 4, &CZVKVariant::As4dPoint, &CZVKVariant::Get4dPoint, &PointCase::p4},
      {"matrix", 16, &CZVKVariant::AsMatrix, &CZVKVariant::GetMatrix, &PointCase::matrix},
  };
  for (const PointCase& c : cases) {
    for (const Shape& shape : shapes) {
      SCOPED_TRACE(testing::Message() << c.label << " as " << shape.name);
      std::vector<double> expected = c.*shape.expected;
      // This must be taken before the resize, which turns the empty list that marks a failed
      // conversion into a list of zeros.
      const bool converts = !expected.empty();
      expected.resize(shape.size, 0.0);

      const CZVKVariant a = c.make();
      const ZVKVariantType type = a.Type();
      const double* values = (a.*shape.as)();
      EXPECT_EQ(std::vector<double>(values, values + shape.size), expected);
      EXPECT_EQ(a.Type(), type);  // text stays text

      double out[16];
      // The filler 99 shows that a Get call writes zeros into the output even when it returns
      // false.
      std::fill(out, out + 16, 99.0);
      // A second variant, so that the Get call cannot lean on anything the As call stored in the
      // first.
      const CZVKVariant b = c.make();
      EXPECT_EQ((b.*shape.get)(out), converts);
      EXPECT_EQ(std::vector<double>(out, out + shape.size), expected);
    }
  }
}

TEST_F(CZVKVariantTest, ZerosAreConstantAndShared) {
  // What callers hold cannot be written, so it cannot change under another caller.
  static_assert(std::is_same_v<decltype(CZVKVariant().As3dPoint()), const double*>);
  static_assert(std::is_same_v<decltype(CZVKVariant().AsMatrix()), const double*>);
  const CZVKVariant a(5);
  const CZVKVariant b(L"x");
  const double* held = a.AsMatrix();
  // A failed matrix read of an int and a failed 2d read of text give the same address. The shared
  // block must therefore hold 16 zeros, enough for the largest shape.
  EXPECT_EQ(b.As2dPoint(), held);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(held[i], 0.0);
}

// Names a getter, so that a table row can say which one reads the text first.
enum class Read { Int, Float, Double, Bool, P2, P3, P4, Matrix, Color, Uuid, Time, Buffer, Text };

// Calls one getter purely for its effect on pending text; the results are dropped. The variant can
// be const because the getters are, although they settle its type.
void ReadAs(const CZVKVariant& v, Read read) {
  switch (read) {
    case Read::Int:
      v.AsInteger();
      break;
    case Read::Float:
      v.AsFloat();
      break;
    case Read::Double:
      v.AsDouble();
      break;
    case Read::Bool:
      v.AsBool();
      break;
    case Read::P2:
      v.As2dPoint();
      break;
    case Read::P3:
      v.As3dPoint();
      break;
    case Read::P4:
      v.As4dPoint();
      break;
    case Read::Matrix:
      v.AsMatrix();
      break;
    case Read::Color:
      v.AsColor();
      break;
    case Read::Uuid:
      v.AsUuid();
      break;
    case Read::Time:
      v.AsTime();
      break;
    case Read::Buffer:
      // The returned reference belongs to the caller, so dropping the pointer without Release
      // would leak the buffer.
      v.AsBuffer()->Release();
      break;
    case Read::Text:
      v.AsString();
      break;
  }
}

// The getter fixes the type even when the text does not fit. "abc" read as a 3d point becomes an
// Array3d of zeros and its letters are gone, whereas settled text would stay a string.
TEST_F(CZVKVariantTest, PendingTextTakesTheTypeItIsFirstReadAs) {
  struct Case {
    const wchar_t* text;
    Read read;
    ZVKVariantType type;
    const wchar_t* after;  // text form once resolved
  };
  const Case cases[] = {
      {L"12", Read::Double, ZVKVariantType::Double, L"12"},
      {L"12", Read::Int, ZVKVariantType::Int, L"12"},
      {L"12.5", Read::Float, ZVKVariantType::Float, L"12.5000"},
      {L"T", Read::Bool, ZVKVariantType::Bool, L"true"},
      {L"abc", Read::P3, ZVKVariantType::Array3d, L"0,0,0"},
      {L"1,2,3", Read::P3, ZVKVariantType::Array3d, L"1,2,3"},
      {L"1,2", Read::P2, ZVKVariantType::Array2d, L"1,2"},
      {L"1,2", Read::P4, ZVKVariantType::Array4d, L"0,0,0,0"},
      {L"1,2,3,4", Read::P4, ZVKVariantType::Array4d, L"1,2,3,4"},
      {L"1,2", Read::Matrix, ZVKVariantType::Matrix, L"0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
      {L"0.5,x", Read::Color, ZVKVariantType::Color, L"0.5,0,0,0"},
      {L"0123abcd-4567-89ef-0123-456789abcdef", Read::Uuid, ZVKVariantType::Uuid, kUuidText},
      {L"2013.08.30_14:05:09", Read::Time, ZVKVariantType::Time, L"2013.08.30_14:05:09"},
      {L"base64:AQID", Read::Buffer, ZVKVariantType::Buffer, L"base64:AQID"},
      {L"12", Read::Text, ZVKVariantType::String, L"12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.read) << " of "
                                    << std::string(c.text, c.text + wcslen(c.text)));
    const CZVKVariant v = Pending(c.text);
    // This has to be the first read: AsString settles pending text as a string, after which the
    // wanted type could no longer come about.
    ReadAs(v, c.read);
    EXPECT_EQ(v.Type(), c.type);
    EXPECT_FALSE(v.IsPending());
    EXPECT_EQ(W(v.AsString()), c.after);
  }

  // The conversion is for good: a double then reads as false like any double.
  const CZVKVariant converted = Pending(L"12");
  EXPECT_DOUBLE_EQ(converted.AsDouble(), 12);
  EXPECT_FALSE(converted.AsBool());
  // Text that is read as text first stays text.
  const CZVKVariant text = Pending(L"12");
  text.AsString();
  EXPECT_DOUBLE_EQ(text.AsDouble(), 12);
  EXPECT_EQ(text.Type(), ZVKVariantType::String);
}

TEST_F(CZVKVariantTest, SettersAndTheirTypes) {
  CZVKVariant v;
  EXPECT_EQ(v.Type(), ZVKVariantType::String);
  EXPECT_FALSE(v.IsPending());
  const double three[] = {1, 2, 3};
  v.SetDoubleArray(three, 3);
  CZVKVariantBuffer* buffer = v.Buffer();
  // Buffer returns the variant's pointer without adding a reference. This extra one keeps the
  // object alive once the variant lets go, so that the count can be seen to fall from 2 to 1.
  buffer->AddRef();
  v.SetPending(true);

  // Five values are no shape: type and values stay, buffer and flag go.
  const double five[] = {9, 9, 9, 9, 9};
  v.SetDoubleArray(five, 5);
  EXPECT_EQ(v.Type(), ZVKVariantType::Array3d);
  EXPECT_EQ(W(v.AsString()), L"1,2,3");
  EXPECT_FALSE(v.IsPending());
  EXPECT_EQ(buffer->RefCount(), 1);
  buffer->Release();

  // SetNull changes the type alone; the text field still holds the last string.
  CZVKVariant s(L"kept");
  s.SetPending(true);
  s.SetNull();
  EXPECT_TRUE(s.IsNull());
  EXPECT_TRUE(s.IsPending());
  EXPECT_EQ(W(s.AsString()), L"");

  // A string set from the variant's own text survives.
  CZVKVariant self(L"hello world");
  // PointerAt(6) points at the "w" inside the variant's own storage. A setter that freed or
  // overwrote that storage before copying would read spoiled text.
  self.SetString(self.AsString().PointerAt(6));
  EXPECT_EQ(W(self.AsString()), L"world");
}

TEST_F(CZVKVariantTest, CopyKeepsTypeValueAndPendingState) {
  const std::function<CZVKVariant()> makers[] = {
      [] { return CZVKVariant(3); },     [] { return Float(0.25f); },
      [] { return CZVKVariant(2.5); },   [] { return CZVKVariant(true); },
      [] { return Array(1, 2); },        [] { return Array(1, 2, 3); },
      [] { return Array(1, 2, 3, 4); },  [] { return Color(0.5, 0.25, 0, 1); },
      [] { return Array(Matrix16()); },  [] { return CZVKVariant(L"text"); },
      [] { return CZVKVariant(kUuid); }, [] { return Time(kTime); },
      [] { return Bytes({4, 5, 6}); },   [] { return Null(); },
  };
  // Every kind copied over every kind (a matrix keeps its numbers out of line,
  // so a target that held one or never did is where a copy could go wrong).
  for (const auto& make : makers) {
    const CZVKVariant source = make();
    double wanted[16];
    // Of these kinds only the matrix converts, so the result tells whether the numbers need
    // comparing; for the others GetMatrix must return false on the copies too.
    const bool isMatrix = source.GetMatrix(wanted);
    for (const auto& before : makers) {
      CZVKVariant target = before();
      // The message is built before the assignment, so it names the kind the target held earlier.
      SCOPED_TRACE(testing::Message() << ZVKVariantTypeName(source.Type()) << " over "
                                      << ZVKVariantTypeName(target.Type()));
      target = source;
      const CZVKVariant constructed(source);
      // The cast gives both pointers one type; without it the element type of the braced list
      // could not be deduced.
      for (const CZVKVariant* copy : {static_cast<const CZVKVariant*>(&target), &constructed}) {
        EXPECT_EQ(copy->Type(), source.Type());
        EXPECT_EQ(W(copy->AsString()), W(source.AsString()));
        double got[16];
        EXPECT_EQ(copy->GetMatrix(got), isMatrix);
        if (isMatrix) {
          EXPECT_EQ(0, std::memcmp(got, wanted, sizeof got));
        }
      }
    }
  }

  // A matrix set from its own numbers, after another kind, and read from text.
  CZVKVariant matrix = Array(Matrix16());
  // Source and destination are the same 16 numbers here, so the setter must not discard its
  // storage before it has read them.
  matrix.SetDoubleArray(matrix.AsMatrix(), 16);
  EXPECT_EQ(std::vector<double>(matrix.AsMatrix(), matrix.AsMatrix() + 16), Matrix16());
  // The temporary vector lives until the end of the statement, long enough for the call. Going to
  // three values and back to 16 makes the variant leave the matrix form and take it up again.
  matrix.SetDoubleArray(std::vector<double>{7, 8, 9}.data(), 3);
  EXPECT_EQ(W(matrix.AsString()), L"7,8,9");
  matrix.SetDoubleArray(std::vector<double>(16, 0.5).data(), 16);
  EXPECT_EQ(W(matrix.AsString()), L"0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5");
  const CZVKVariant text(L"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16");
  EXPECT_EQ(std::vector<double>(text.AsMatrix(), text.AsMatrix() + 16), Matrix16());
  EXPECT_EQ(text.Type(), ZVKVariantType::String);
  const CZVKVariant textCopy(text);
  EXPECT_EQ(std::vector<double>(textCopy.AsMatrix(), textCopy.AsMatrix() + 16), Matrix16());

  const CZVKVariant pending = Pending(L"12");
  // Copying is not a read, so both sides stay pending. Reading the copy as an int then settles the
  // copy alone, and the source remains open text.
  CZVKVariant copy(pending);
  EXPECT_TRUE(pending.IsPending());
  EXPECT_TRUE(copy.IsPending());
  EXPECT_EQ(copy.Type(), ZVKVariantType::String);
  EXPECT_EQ(copy.AsInteger(), 12);
  EXPECT_EQ(copy.Type(), ZVKVariantType::Int);
  EXPECT_EQ(pending.Type(), ZVKVariantType::String);
}

// Sets a type code that no setter gives.
class CorruptVariant : public CZVKVariant {
 public:
  explicit CorruptVariant(int code) { m_type = static_cast<ZVKVariantType>(code); }
};

// The assignment must throw before it touches the target, which still has to be the int 5
// afterwards. The copy constructor refuses the same source.
TEST_F(CZVKVariantTest, CopyingAnUnknownTypeThrowsBadType) {
  const CorruptVariant source(7);
  CZVKVariant target(5);
  try {
    target = source;
    FAIL() << "no exception";
  } catch (const CZVK_XMLException& e) {
    EXPECT_EQ(e.ErrorType(), ZVKXmlBadType);
    EXPECT_EQ(W(e.Context()), L"Source has unknown type");
    EXPECT_EQ(W(e.Message()), L"Type: Bad Type, Context: Source has unknown type");
  }
  EXPECT_EQ(target.Type(), ZVKVariantType::Int);
  EXPECT_EQ(target.AsInteger(), 5);
  EXPECT_THROW(CZVKVariant copy(source), CZVK_XMLException);
}

TEST_F(CZVKVariantTest, NullVariantIsOneSharedNull) {
  const CZVKVariant& null = NullVariant();
  // Comparing addresses proves that the calls return one object and not equal copies.
  EXPECT_EQ(&null, &NullVariant());
  EXPECT_TRUE(null.IsNull());
  EXPECT_EQ(std::wstring(null.AsString().AsWide()), L"");
  EXPECT_EQ(null.AsDouble(), 0.0);
  CZVKVariant copy(null);
  EXPECT_TRUE(copy.IsNull());
}

// Names are matched without regard to case but otherwise exactly, so "int " with its trailing
// space is unknown. Unknown names and a null pointer give Null, the same result as the valid name
// "null", so a caller cannot tell these apart.
TEST(CZVKVariantTypeNameTest, NamesBothWays) {
  const struct {
    ZVKVariantType type;
    const wchar_t* name;
  } names[] = {
      {ZVKVariantType::Int, L"int"},       {ZVKVariantType::Float, L"float"},
      {ZVKVariantType::Double, L"double"}, {ZVKVariantType::Array3d, L"3da"},
      {ZVKVariantType::String, L"string"}, {ZVKVariantType::Bool, L"bool"},
      {ZVKVariantType::Matrix, L"matrix"}, {ZVKVariantType::Null, L"null"},
      {ZVKVariantType::Array2d, L"2da"},   {ZVKVariantType::Color, L"color"},
      {ZVKVariantType::Uuid, L"uuid"},     {ZVKVariantType::Time, L"time"},
      {ZVKVariantType::Buffer, L"buffer"}, {ZVKVariantType::Array4d, L"4da"},
  };
  for (const auto& n : names) {
    EXPECT_EQ(std::wstring(ZVKVariantTypeName(n.type)), n.name);
    EXPECT_EQ(ZVKVariantTypeFromName(n.name), n.type);
  }
  // Pins the numeric value, so that reordering the enum cannot change it unnoticed.
  EXPECT_EQ(static_cast<int>(ZVKVariantType::Matrix), 22);
  EXPECT_EQ(ZVKVariantTypeFromName(L"Matrix"), ZVKVariantType::Matrix);
  EXPECT_EQ(ZVKVariantTypeFromName(L"3DA"), ZVKVariantType::Array3d);
  for (const wchar_t* unknown : {L"vector", L"", L"int ", static_cast<const wchar_t*>(nullptr)}) {
    EXPECT_EQ(ZVKVariantTypeFromName(unknown), ZVKVariantType::Null);
  }
  EXPECT_EQ(std::wstring(ZVKVariantTypeName(static_cast<ZVKVariantType>(7))), L"null");
}

// Numbers are written with 15 significant digits, so 123456789012345678 is rounded to
// 1.23456789012346e+17. A count of 0 gives empty text.
TEST_F(CZVKVariantTest, NumberLists) {
  const double values[] = {1, -0.5, 1e-300, 123456789012345678.0};
  EXPECT_EQ(W(ZVKFormatNumberList(values, 4)), L"1,-0.5,1e-300,1.23456789012346e+17");
  EXPECT_EQ(W(ZVKFormatNumberList(values, 0)), L"");

  struct Case {
    const wchar_t* text;
    std::vector<double> values;
  };
  const Case cases[] = {
      {L"1,2,3", {1, 2, 3}},
      {L"1.5,-2e2", {1.5, -200, 0}},  // missing fields read as 0
      {L"x,2,,4", {0, 2, 0, 4}},      // so do fields that are not numbers
      {L" 7 , 8", {7, 8}},
      {L"1,2,3,4,5", {1, 2}},  // fields beyond the count are ignored
      {L"", {0, 0}},
  };
  for (const Case& c : cases) {
    // The filler 99 would remain visible if the parser skipped a missing or bad field instead of
    // writing 0.
    std::vector<double> parsed(c.values.size(), 99.0);
    ZVKParseNumberList(c.text, parsed.data(), static_cast<int>(parsed.size()));
    EXPECT_EQ(parsed, c.values) << std::string(c.text, c.text + wcslen(c.text));
  }
}

// Counts releases of one block through the library's allocator hook.
class BufferRelease : public testing::Test {
 protected:
  // Both are static so that the allocator lambdas can reach them without a capture. The address is
  // only compared, never read through.
  static inline const void* watched = nullptr;
  static inline int releases = 0;

  void SetUp() override {
    releases = 0;
    // A request for 0 bytes is raised to 1, because malloc(0) may return null, which could pass
    // for a failed allocation.
    ZVKSetAllocator({[](std::size_t n) { return std::malloc(n == 0 ? 1 : n); },
                     [](void* p, std::size_t n) { return std::realloc(p, n == 0 ? 1 : n); },
                     [](void* p) {
                       if (p == watched) ++releases;
                       std::free(p);
                     }});
  }
  void TearDown() override {
    // Ends the counting. Both sets of functions rest on malloc, realloc and free, so a block
    // obtained under one can be released under the other.
    ZVKSetAllocator({[](std::size_t n) { return std::malloc(n == 0 ? 1 : n); },
                     [](void* p, std::size_t n) { return std::realloc(p, n == 0 ? 1 : n); },
                     [](void* p) { std::free(p); }});
    watched = nullptr;
  }
};

// The count runs 1 when created, 2 after SetBuffer, 1 after Release, 2 with the copied variant, 3
// with AsBuffer, then 2 and 1 as the extra reference and the first variant go. The closing brace
// destroys the second variant and frees the block.
TEST_F(BufferRelease, SharedBufferIsFreedOnceWithItsLastReference) {
  auto* buffer = new CZVKVariantBuffer;
  EXPECT_EQ(buffer->RefCount(), 1);
  buffer->SetSize(16);
  // Taken after SetSize, since resizing may allocate or move the block and the address would then
  // match nothing.
  watched = buffer->Data();
  {
    auto first = std::make_unique<CZVKVariant>();
    first->SetBuffer(buffer);
    buffer->Release();  // the variant holds the only reference now
    EXPECT_EQ(buffer->RefCount(), 1);
    auto second = std::make_unique<CZVKVariant>(*first);
    EXPECT_EQ(second->Buffer(), buffer);
    EXPECT_EQ(buffer->RefCount(), 2);
    CZVKVariantBuffer* extra = second->AsBuffer();
    EXPECT_EQ(buffer->RefCount(), 3);
    extra->Release();
    first.reset();
    EXPECT_EQ(releases, 0);
    EXPECT_EQ(buffer->RefCount(), 1);
  }
  // The buffer object went with its last reference, so only the counter may be looked at here.
  EXPECT_EQ(releases, 1);
}

}  // namespace
