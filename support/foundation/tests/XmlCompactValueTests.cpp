// Values set through the interface are kept as compact text (strings) or with
// their text form beside the variant (everything else). Whichever way a value
// was set, it reads back exactly as it was given, and it is written character
// for character as a variant of that value is written.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CZVK_XMLNode.h"
#include "ZVKAllocator.h"

namespace {

std::wstring W(const CZVKString& s) { return std::wstring(s.AsWide(), s.Length()); }

// A wide copy of the text in a buffer from the support library's allocator,
// as SetText takes it over.
wchar_t* Buffer(const std::wstring& text) {
  auto* buffer = static_cast<wchar_t*>(ZVKMalloc((text.size() + 1) * sizeof(wchar_t)));
  std::wmemcpy(buffer, text.c_str(), text.size() + 1);
  return buffer;
}

// A node whose "v" and element text hold the value, set one way.
using Setter = std::function<void(CZVK_XMLNode&, const CZVKVariant&)>;

struct Way {
  const char* name;
  Setter set;
};

const Way kWays[] = {
    {"added",
     [](CZVK_XMLNode& node, const CZVKVariant& value) {
       node.AddProperty(CZVK_XMLProperty(CZVKString(L"v"), value));
       node.AddProperty(CZVK_XMLProperty(value));
     }},
    {"set on a property read before",
     [](CZVK_XMLNode& node, const CZVKVariant& value) {
       node.ReadFromStream(L"<n v=\"old\">old</n>");
       node.GetNamedProperty(L"v")->SetValue(value);
       node.GetDefaultProperty()->SetValue(value);
     }},
    {"set on a property whose value was asked for",
     [](CZVK_XMLNode& node, const CZVKVariant& value) {
       node.ReadFromStream(L"<n v=\"old\">old</n>");
       (void)node.GetNamedProperty(L"v")->GetValue().AsInteger();
       (void)node.GetDefaultProperty()->GetValue().AsDouble();
       node.GetNamedProperty(L"v")->SetValue(value);
       node.GetDefaultProperty()->SetValue(value);
     }},
    {"set twice, another type first",
     [](CZVK_XMLNode& node, const CZVKVariant& value) {
       node.AddProperty(CZVK_XMLProperty(CZVKString(L"v"), CZVKVariant(12.5)));
       node.GetDefaultProperty()->SetValue(CZVKVariant(L"a text first"));
       node.GetNamedProperty(L"v")->SetValue(value);
       node.GetDefaultProperty()->SetValue(value);
     }},
    {"set anew over a value asked for, then copied",
     [](CZVK_XMLNode& node, const CZVKVariant& value) {
       CZVK_XMLNode source(CZVKString(L"n"));
       source.AddProperty(CZVK_XMLProperty(CZVKString(L"v"), value));
       source.AddProperty(CZVK_XMLProperty(value));
       (void)source.GetNamedProperty(L"v")->GetValue();
       (void)source.GetDefaultProperty()->GetValue();
       source.GetNamedProperty(L"v")->SetValue(value);
       source.GetDefaultProperty()->SetValue(value);
       node.CopyFrom(source);
     }},
    {"copied",
     [](CZVK_XMLNode& node, const CZVKVariant& value) {
       CZVK_XMLNode source(CZVKString(L"n"));
       source.AddProperty(CZVK_XMLProperty(CZVKString(L"v"), value));
       source.GetDefaultProperty()->SetValue(value);
       (void)source.GetNamedProperty(L"v")->GetValue();
       node.CopyFrom(source);
     }},
    {"set over a uuid and a short text, then copied twice",
     [](CZVK_XMLNode& node, const CZVKVariant& value) {
       CZVK_XMLNode source(CZVKString(L"n"));
       const UUID id = {0xFEDCBA98, 0x7654, 0x3210, {8, 7, 6, 5, 4, 3, 2, 1}};
       source.AddProperty(CZVK_XMLProperty(CZVKString(L"v"), CZVKVariant(id)));
       source.GetDefaultProperty()->SetValue(CZVKVariant(L"short"));
       source.GetNamedProperty(L"v")->SetValue(value);
       source.GetDefaultProperty()->SetValue(value);
       CZVK_XMLNode between(source);
       node.CopyFrom(between);
     }},
    {"set over a double asked for",
     [](CZVK_XMLNode& node, const CZVKVariant& value) {
       node.AddProperty(CZVK_XMLProperty(CZVKString(L"v"), CZVKVariant(0.1 + 0.2)));
       node.AddProperty(CZVK_XMLProperty(CZVKVariant(-0.0)));
       (void)node.GetNamedProperty(L"v")->GetValue();
       node.GetNamedProperty(L"v")->SetValue(value);
       node.GetDefaultProperty()->SetValue(value);
     }},
};

struct TextCase {
  const char* name;
  std::wstring text;
};

std::vector<TextCase> Texts() {
  return {
      {"empty", L""},
      {"one character", L"x"},
      {"eight bytes", L"Cardinal"},
      {"nine bytes", L"Cardinals"},
      {"eight bytes, two-byte characters", L"\u00e9t\u00e9s"},
      {"a number's text", L"-0"},
      {"Latin", L"Gr\u00fc\u00dfe \u00e0 la cr\u00e8me"},
      {"CJK", L"\u95dc\u9375\u5e40"},
      {"outside the BMP", L"\U0001F600 \U00010348\U0001D11E"},
      {"markup and entities", L"a & b < \"c\" > 'd' &amp; &#10; &lt;"},
      {"line feed", L"one\ntwo"},
      {"spaces inside", L"two  spaces\tand a tab"},
      {"long", std::wstring(300, L'x') + L"\u00e9"},
  };
}

// What the value reads back as: type, pending state and text.
::testing::AssertionResult SameValue(const CZVKVariant& got, const CZVKVariant& wanted) {
  if (got.Type() != wanted.Type() || got.IsPending() != wanted.IsPending()) {
    return ::testing::AssertionFailure()
           << "type " << static_cast<int>(got.Type()) << " pending " << got.IsPending()
           << ", wanted " << static_cast<int>(wanted.Type()) << " pending " << wanted.IsPending();
  }
  const CZVKVariant a(got), b(wanted);
  if (W(a.AsString()) != W(b.AsString())) {
    return ::testing::AssertionFailure() << "text differs";
  }
  return ::testing::AssertionSuccess();
}

class XmlCompactValueTest : public testing::Test {
 protected:
  void SetUp() override { m_typed = ZVKTypedXmlValues; }
  void TearDown() override { ZVKTypedXmlValues = m_typed; }

  // The node as the writer writes it, in UTF-8 and in wide text.
  static std::string Utf8(const CZVK_XMLNode& node) {
    std::string text;
    EXPECT_TRUE(node.WriteToUtf8(text));
    return text;
  }

 private:
  bool m_typed = false;
};

// A string set any way reads back as the very text, and is written as a
// variant holding that text is written (the text taken over by SetText stays
// a variant of its own); written and read again, it is the same text.
TEST_F(XmlCompactValueTest, StringsSetAnyWayReadAndWriteBackExactly) {
  for (const bool typed : {false, true}) {
    ZVKTypedXmlValues = typed;
    for (const TextCase& c : Texts()) {
      // The reference: both values held as wide variants.
      CZVK_XMLNode reference(CZVKString(L"n"));
      reference.AddProperty(CZVK_XMLProperty(CZVKString(L"v"), CZVKVariant(L"")));
      reference.GetNamedProperty(L"v")->SetText(Buffer(c.text));
      reference.GetDefaultProperty()->SetText(Buffer(c.text));
      const std::string wantedUtf8 = Utf8(reference);
      const std::wstring wantedWide = W(reference.WriteToString());
      for (const Way& way : kWays) {
        SCOPED_TRACE(std::string(c.name) + ", " + way.name + (typed ? ", typed" : ""));
        CZVK_XMLNode node(CZVKString(L"n"));
        way.set(node, CZVKVariant(c.text.c_str()));
        for (const wchar_t* name : {L"v", L""}) {
          const CZVKVariant& value = node.GetNamedProperty(name)->GetValue();
          EXPECT_EQ(ZVKVariantType::String, value.Type());
          EXPECT_EQ(c.text, W(value.AsString()));
        }
        EXPECT_EQ(wantedUtf8, Utf8(node));
        EXPECT_EQ(wantedWide, W(node.WriteToString()));

        CZVK_XMLNode read;
        ASSERT_GT(read.ReadFromUtf8(wantedUtf8.data(), wantedUtf8.size()), 0);
        EXPECT_EQ(c.text, W(read.GetNamedProperty(L"v")->GetValue().AsString()));
        // Element text is trimmed when read; none of these texts ends in a space.
        EXPECT_EQ(c.text, W(read.GetDefaultProperty()->GetValue().AsString()));
      }
    }
  }
}

// Wide text can hold what UTF-8 cannot (an unpaired surrogate, a value past
// U+10FFFF): such a string still reads back exactly, and it is written as a
// variant holding it is written (U+FFFD in UTF-8, the character itself in
// wide text).
TEST_F(XmlCompactValueTest, WideOnlyCharactersReadBackAndWriteAsBefore) {
  const std::wstring texts[] = {
      std::wstring(L"a") + static_cast<wchar_t>(0xD800) + L"b",
      std::wstring(1, static_cast<wchar_t>(0xDC00)),
      std::wstring(L"x") + static_cast<wchar_t>(0x110000) + static_cast<wchar_t>(0x7FFFFFFF),
      std::wstring(1, static_cast<wchar_t>(0xD83D)) + static_cast<wchar_t>(0xDE00),
  };
  for (const std::wstring& text : texts) {
    for (const Way& way : kWays) {
      SCOPED_TRACE(way.name);
      CZVK_XMLNode reference(CZVKString(L"n"));
      reference.AddProperty(CZVK_XMLProperty(CZVKString(L"v"), CZVKVariant(L"")));
      reference.GetNamedProperty(L"v")->SetText(Buffer(text));
      reference.GetDefaultProperty()->SetText(Buffer(text));
      CZVK_XMLNode node(CZVKString(L"n"));
      way.set(node, CZVKVariant(text.c_str()));
      EXPECT_EQ(text, W(node.GetNamedProperty(L"v")->GetValue().AsString()));
      EXPECT_EQ(text, W(node.GetDefaultProperty()->GetValue().AsString()));
      std::string wanted, got;
      const bool wantedWritten = reference.WriteToUtf8(wanted);
      EXPECT_EQ(wantedWritten, node.WriteToUtf8(got));
      EXPECT_EQ(wanted, got);
      EXPECT_EQ(W(reference.WriteToString()), W(node.WriteToString()));
      CZVK_XMLNode read;
      ASSERT_GT(read.ReadFromStream(node.WriteToString().AsWide()), 0);
      EXPECT_EQ(text, W(read.GetNamedProperty(L"v")->GetValue().AsString()));
    }
  }
}

// Values of every other type read back to the bit, and are written as their
// variant's text form; a value that the text form does not give back exactly
// keeps its exact value all the same.
TEST_F(XmlCompactValueTest, OtherValuesKeepTheirExactValueAndWriteTheirTextForm) {
  ZVKTypedXmlValues = true;
  const double point[3] = {0.1 + 0.2, -0.0, 1e300};
  CZVKVariant array;
  array.SetDoubleArray(point, 3);
  const double pair[2] = {1.5, -2e-7};
  CZVKVariant exactPair;
  exactPair.SetDoubleArray(pair, 2);
  const double oddPair[2] = {1.0 / 3.0, 5e-324};
  CZVKVariant inexactPair;
  inexactPair.SetDoubleArray(oddPair, 2);
  const double quad[4] = {0.1 + 0.2, std::nan(""), -HUGE_VAL, 2.0 / 3.0};
  CZVKVariant fourPoint;
  fourPoint.SetDoubleArray(quad, 4);
  double matrix[16];
  for (int i = 0; i < 16; ++i) matrix[i] = std::sqrt(i + 2.0);
  CZVKVariant transform;
  transform.SetDoubleArray(matrix, 16);
  CZVKVariant color;
  color.SetColor(CZVKColor4d(0.25, 1.0 / 3.0, 0.5, 1.0));
  CZVKVariant time;
  time.SetTime(1700000000);
  CZVKVariant buffer;
  const unsigned char bytes[] = {1, 2, 250};
  buffer.SetBuffer(bytes, 3);
  CZVKVariant null;
  null.SetNull();
  const UUID id = {0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}};
  const struct {
    const char* name;
    CZVKVariant value;
  } cases[] = {
      {"int", CZVKVariant(-2147483647 - 1)},
      {"double not given back by its text", CZVKVariant(0.1 + 0.2)},
      {"double", CZVKVariant(12.5)},
      {"double not a number", CZVKVariant(std::nan(""))},
      {"double, negative zero", CZVKVariant(-0.0)},
      {"double, infinite", CZVKVariant(-HUGE_VAL)},
      {"double written with an exponent", CZVKVariant(1e20)},
      {"double, the smallest", CZVKVariant(5e-324)},
      {"uuid, nil", CZVKVariant(GUID{})},
      {"2da given back by its text", exactPair},
      {"float", CZVKVariant(1.0f / 3.0f)},
      {"bool", CZVKVariant(false)},
      {"uuid", CZVKVariant(id)},
      {"3da", array},
      {"2da not given back by its text", inexactPair},
      {"4da", fourPoint},
      {"matrix", transform},
      {"color", color},
      {"time", time},
      {"buffer", buffer},
      {"null", null},
  };
  for (const auto& c : cases) {
    // The text form a variant of the value writes.
    const std::string wanted = [&] {
      CZVK_XMLNode reference(CZVKString(L"n"));
      reference.AddProperty(CZVK_XMLProperty(CZVKString(L"v"), CZVKVariant(L"")));
      reference.GetNamedProperty(L"v")->SetText(Buffer(L"placeholder"));
      reference.GetNamedProperty(L"v")->SetValue(c.value);
      return Utf8(reference);
    }();
    EXPECT_NE(std::string::npos, wanted.find(":"));
    for (const Way& way : kWays) {
      SCOPED_TRACE(std::string(c.name) + ", " + way.name);
      CZVK_XMLNode node(CZVKString(L"n"));
      way.set(node, c.value);
      const CZVKVariant& value = node.GetNamedProperty(L"v")->GetValue();
      EXPECT_TRUE(SameValue(value, c.value));
      double got[16] = {}, given[16] = {};
      if (c.value.GetMatrix(given)) {
        ASSERT_TRUE(value.GetMatrix(got));
        EXPECT_EQ(0, std::memcmp(got, given, sizeof got));
      } else if (c.value.Type() == ZVKVariantType::Double) {
        const double a = c.value.AsDouble(), b = value.AsDouble();
        EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
      } else if (c.value.Get4dPoint(given)) {
        ASSERT_TRUE(value.Get4dPoint(got));
        EXPECT_EQ(0, std::memcmp(got, given, 4 * sizeof(double)));
      } else if (c.value.Type() == ZVKVariantType::Float) {
        EXPECT_EQ(c.value.AsFloat(), value.AsFloat());
      }
      // The element text the same way, so that only the attribute differs
      // from the reference.
      node.GetDefaultProperty()->SetValue(CZVKVariant(L""));
      EXPECT_EQ(wanted, Utf8(node));
    }
  }
}

// Doubles, UUIDs and points of 2 to 4 doubles are held as their values, with
// no variant, when they are given, and when a tree holding them is copied,
// also after they were asked for or set anew: a keyed object holds one of
// each kind in every key.
TEST_F(XmlCompactValueTest, ExactValuesGivenOrCopiedHoldNoVariant) {
  const double values[4] = {0.1 + 0.2, -1.0 / 3.0, 1e-310, 2};
  const GUID id = {0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}};
  const struct {
    const char* name;
    CZVKVariant value;
  } cases[] = {
      {"double", CZVKVariant(values[0])}, {"uuid", CZVKVariant(id)},
      {"2da", CZVKVariant(values, 2)},    {"3da", CZVKVariant(values, 3)},
      {"4da", CZVKVariant(values, 4)},
  };
  const struct {
    const char* name;
    std::function<void(CZVK_XMLNode&)> before;
  } ways[] = {
      {"given", [](CZVK_XMLNode&) {}},
      {"asked for", [](CZVK_XMLNode& n) { (void)n.GetNamedProperty(L"v")->GetValue(); }},
      {"set anew over a value asked for",
       [](CZVK_XMLNode& n) {
         CZVK_XMLProperty* v = n.GetNamedProperty(L"v");
         const CZVKVariant value = v->GetValue();
         v->SetValue(CZVKVariant(L"other"));
         v->SetValue(value);
       }},
  };
  for (const auto& c : cases) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(c.name) + ", " + way.name);
      CZVK_XMLNode source(CZVKString(L"n"));
      source.AddProperty(CZVK_XMLProperty(CZVKString(L"v"), c.value));
      if (std::string(way.name) == "given") {
        EXPECT_EQ(c.value.Type(), source.GetNamedProperty(L"v")->KnownType());
      }
      way.before(source);
      const CZVK_XMLNode copy(source);
      CZVK_XMLNode added(CZVKString(L"n"));
      added.AddProperty(*source.GetNamedProperty(L"v"));
      // The copies hold their values on their own.
      source.Clear();
      const CZVK_XMLNode* copies[] = {&copy, &added};
      for (const CZVK_XMLNode* node : copies) {
        const CZVK_XMLProperty& v = *node->GetNamedProperty(L"v");
        EXPECT_EQ(c.value.Type(), v.KnownType());
        // Every bit of every number.
        double a[4] = {}, b[4] = {};
        EXPECT_EQ(c.value.Get4dPoint(a), v.GetValue().Get4dPoint(b));
        EXPECT_EQ(0, std::memcmp(a, b, sizeof a));
        const double x = c.value.AsDouble(), y = v.AsDouble();
        EXPECT_EQ(0, std::memcmp(&x, &y, sizeof x));
        EXPECT_EQ(c.value.AsUuid(), v.AsUuid());
        EXPECT_TRUE(SameValue(v.GetValue(), c.value));
      }
    }
  }
}

// A text read without a type is a string of pending type; set through the
// interface as such, it stays pending: the first getter of another type
// converts it, and from then on the value is written as that type.
TEST_F(XmlCompactValueTest, APendingStringIsWrittenAsWhatItBecomes) {
  ZVKTypedXmlValues = true;
  CZVKVariant pending(L"12");
  pending.SetPending(true);
  CZVK_XMLNode node(CZVKString(L"n"));
  node.AddProperty(CZVK_XMLProperty(CZVKString(L"v"), pending));
  EXPECT_TRUE(node.GetNamedProperty(L"v")->GetValue().IsPending());
  EXPECT_EQ(12.0, node.GetNamedProperty(L"v")->GetValue().AsDouble());
  EXPECT_EQ("<n v=\"double:12\"/>", [&] {
    std::string text;
    node.WriteToUtf8(text, false);
    return text;
  }());

  // Written first, it is settled as a string.
  CZVK_XMLNode other(CZVKString(L"n"));
  other.AddProperty(CZVK_XMLProperty(CZVKString(L"v"), pending));
  std::string text;
  other.WriteToUtf8(text, false);
  EXPECT_EQ("<n v=\"string:12\"/>", text);
  EXPECT_FALSE(other.GetNamedProperty(L"v")->GetValue().IsPending());
  EXPECT_EQ(ZVKVariantType::String, other.GetNamedProperty(L"v")->GetValue().Type());
}

// A value set anew after its text was taken over by SetText, or set to a
// time, never writes a text form kept from before.
TEST_F(XmlCompactValueTest, AKeptTextFormNeverOutlivesItsValue) {
  ZVKTypedXmlValues = true;
  CZVK_XMLNode node(CZVKString(L"n"));
  node.AddProperty(CZVK_XMLProperty(CZVKString(L"v"), CZVKVariant(7)));
  auto written = [&] {
    std::string text;
    node.WriteToUtf8(text, false);
    return text;
  };
  EXPECT_EQ("<n v=\"int:7\"/>", written());
  CZVK_XMLProperty* v = node.GetNamedProperty(L"v");
  v->SetText(Buffer(L"taken"));
  EXPECT_EQ("<n v=\"string:taken\"/>", written());
  v->SetValue(CZVKVariant(2.5));
  EXPECT_EQ("<n v=\"double:2.5\"/>", written());
  CZVKVariant time;
  time.SetTime(0);
  v->SetValue(time);
  const std::string timeText = written();
  EXPECT_EQ(0u, timeText.find("<n v=\"time:"));
  v->SetValue(CZVKVariant(L"back to text"));
  EXPECT_EQ("<n v=\"string:back to text\"/>", written());
  // A copy of each state writes as its original.
  CZVK_XMLNode copy(node);
  std::string copied;
  copy.WriteToUtf8(copied, false);
  EXPECT_EQ(written(), copied);
}

// Values read from text and then asked for, each way a caller asks: a copy of
// the property, of its node or of its tree (a copy may hold the text alone
// where the text gives the value back) reads back the same type, pending
// state and value, and writes the same text.
TEST_F(XmlCompactValueTest, ValuesAskedForAreCopiedAsTheyStand) {
  ZVKTypedXmlValues = true;
  const struct {
    const char* name;
    const wchar_t* text;  // the attribute as read
    std::function<void(const CZVKVariant&)> ask;
  } cases[] = {
      {"int", L"int:-42", [](const CZVKVariant& v) { (void)v.AsInteger(); }},
      {"int asked as a double", L"int:7", [](const CZVKVariant& v) { (void)v.AsDouble(); }},
      {"int not a number", L"int:abc", [](const CZVKVariant& v) { (void)v.AsInteger(); }},
      {"bool", L"bool:true", [](const CZVKVariant& v) { (void)v.AsBool(); }},
      {"uuid", L"uuid:01234567-89AB-CDEF-0102-030405060708",
       [](const CZVKVariant& v) { (void)v.AsUuid(); }},
      {"double", L"double:0.1", [](const CZVKVariant& v) { (void)v.AsDouble(); }},
      {"double not in its text form", L"double:1.50",
       [](const CZVKVariant& v) { (void)v.AsDouble(); }},
      {"double of 17 digits", L"double:0.30000000000000004",
       [](const CZVKVariant& v) { (void)v.AsDouble(); }},
      {"double asked as text", L"double:2.5", [](const CZVKVariant& v) { (void)v.AsString(); }},
      {"3da asked as a 4da", L"3da:1,2.5,-3", [](const CZVKVariant& v) { (void)v.As4dPoint(); }},
      {"2da", L"2da:0.5,8", [](const CZVKVariant& v) { (void)v.As2dPoint(); }},
      {"color", L"color:0.25,0.5,1,1", [](const CZVKVariant& v) { (void)v.AsColor(); }},
      {"float", L"float:0.3333", [](const CZVKVariant& v) { (void)v.AsFloat(); }},
      {"matrix", L"matrix:1,0,0,0,0,1,0,0,0,0,1,0,0.5,2,3,1",
       [](const CZVKVariant& v) { (void)v.AsMatrix(); }},
      {"buffer", L"buffer:base64:AQID", [](const CZVKVariant& v) { (void)v.AsString(); }},
      {"pending asked as an int", L"12", [](const CZVKVariant& v) { (void)v.AsInteger(); }},
      {"pending asked as a uuid", L"01234567-89AB-CDEF-0102-030405060708",
       [](const CZVKVariant& v) { (void)v.AsUuid(); }},
      {"pending left pending", L"12", [](const CZVKVariant& v) { (void)v.IsPending(); }},
      {"pending asked as text", L"12", [](const CZVKVariant& v) { (void)v.AsString(); }},
  };
  const struct {
    const char* name;
    std::function<std::unique_ptr<CZVK_XMLNode>(const CZVK_XMLNode&)> copy;
  } copies[] = {
      {"node copied", [](const CZVK_XMLNode& n) { return std::make_unique<CZVK_XMLNode>(n); }},
      {"tree copied",
       [](const CZVK_XMLNode& n) {
         CZVK_XMLNode top(CZVKString(L"top"));
         top.AttachChildNode(new CZVK_XMLNode(n));
         CZVK_XMLNode copy(top);
         return std::make_unique<CZVK_XMLNode>(*copy.GetFirstChild());
       }},
      {"property added",
       [](const CZVK_XMLNode& n) {
         auto node = std::make_unique<CZVK_XMLNode>(CZVKString(L"n"));
         node->AddProperty(*n.GetNamedProperty(L"v"));
         return node;
       }},
      {"property copied",
       [](const CZVK_XMLNode& n) {
         auto node = std::make_unique<CZVK_XMLNode>(CZVKString(L"n"));
         node->AddProperty(CZVK_XMLProperty(*n.GetNamedProperty(L"v")));
         return node;
       }},
  };
  auto written = [](const CZVK_XMLNode& node) {
    std::string text;
    node.WriteToUtf8(text, false);
    return text;
  };
  for (const auto& c : cases) {
    for (const auto& way : copies) {
      SCOPED_TRACE(std::string(c.name) + ", " + way.name);
      CZVK_XMLNode source;
      ASSERT_GT(source.ReadFromStream((std::wstring(L"<n v=\"") + c.text + L"\"/>").c_str()), 0);
      const CZVKVariant& asked = source.GetNamedProperty(L"v")->GetValue();
      c.ask(asked);
      const std::unique_ptr<CZVK_XMLNode> copy = way.copy(source);
      const CZVKVariant& got = copy->GetNamedProperty(L"v")->GetValue();
      EXPECT_TRUE(SameValue(got, asked));
      double a[16] = {}, b[16] = {};
      EXPECT_EQ(asked.Get4dPoint(a), got.Get4dPoint(b));
      EXPECT_EQ(0, std::memcmp(a, b, sizeof a));
      const double x = asked.AsDouble(), y = got.AsDouble();
      EXPECT_EQ(0, std::memcmp(&x, &y, sizeof x));
      EXPECT_EQ(asked.AsUuid(), got.AsUuid());
      EXPECT_EQ(asked.GetMatrix(a), got.GetMatrix(b));
      EXPECT_EQ(0, std::memcmp(a, b, sizeof a));
      EXPECT_EQ(written(source), written(*copy));
    }
  }
}

// The typed reads give what the variant's getters give, for every way a value
// comes into a property and every type, pending strings included; and they
// leave the property as the getter leaves it: the same type and pending state
// asked for afterwards, and the same text written.
TEST_F(XmlCompactValueTest, TypedReadsGiveWhatTheVariantGives) {
  const GUID id = {0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}};
  const double point[3] = {1, 2.5, -3};
  const double seventeen[4] = {0.1 + 0.2, -1.0 / 3.0, 1e-310, 12345.678901234567};
  double matrix[16] = {};
  for (int i = 0; i < 16; ++i) matrix[i] = i * 0.1;
  CZVKVariant time;
  time.SetTime(1234567);
  CZVKVariant buffer;
  buffer.SetBuffer("abc", 3);
  CZVKVariant pendingTwelve(L"12");
  pendingTwelve.SetPending(true);

  // Each source makes a node whose "v" holds the value, the same each time.
  using Source = std::function<void(CZVK_XMLNode&)>;
  auto given = [](const CZVKVariant& value) -> Source {
    return [value](CZVK_XMLNode& node) {
      node.AddProperty(CZVK_XMLProperty(CZVKString(L"v"), value));
    };
  };
  auto read = [](const std::wstring& text, bool typed) -> Source {
    return [text, typed](CZVK_XMLNode& node) {
      ZVKTypedXmlValues = typed;
      node.ReadFromStream((L"<n v=\"" + text + L"\"/>").c_str());
    };
  };
  std::vector<std::pair<std::string, Source>> sources = {
      {"int", given(CZVKVariant(-42))},
      {"int at its limit", given(CZVKVariant(INT_MIN))},
      {"double exact in 15 digits", given(CZVKVariant(0.5))},
      {"double needing 17 digits", given(CZVKVariant(0.1 + 0.2))},
      {"double past int", given(CZVKVariant(-3e300))},
      {"double, not a number", given(CZVKVariant(std::nan("")))},
      {"double, negative zero", given(CZVKVariant(-0.0))},
      {"double, infinite", given(CZVKVariant(HUGE_VAL))},
      {"double written with an exponent", given(CZVKVariant(-1e-20))},
      {"uuid, nil", given(CZVKVariant(GUID{}))},
      {"string of eight bytes", given(CZVKVariant(L"-2.5e+01"))},
      {"string of nine bytes", given(CZVKVariant(L"123456789"))},
      {"float", given(CZVKVariant(2.75f))},
      {"bool", given(CZVKVariant(true))},
      {"uuid", given(CZVKVariant(id))},
      {"3da", given(CZVKVariant(point, 3))},
      {"3da needing 17 digits", given(CZVKVariant(seventeen, 3))},
      {"2da needing 17 digits", given(CZVKVariant(seventeen, 2))},
      {"4da needing 17 digits", given(CZVKVariant(seventeen, 4))},
      {"matrix", given(CZVKVariant(matrix, 16))},
      {"time", given(time)},
      {"buffer", given(buffer)},
      {"null", given(NullVariant())},
      {"string of a number", given(CZVKVariant(L" 17.25abc"))},
      {"string true", given(CZVKVariant(L"TRUE"))},
      {"string t", given(CZVKVariant(L"t"))},
      {"string of a uuid in braces", given(CZVKVariant(L"{01234567-89ab-cdef-0102-030405060708}"))},
      {"string of a lower-case uuid", given(CZVKVariant(L"01234567-89ab-cdef-0102-030405060708"))},
      {"string not ASCII", given(CZVKVariant(L"\u0661\u0662 7"))},
      {"long string of a number", given(CZVKVariant((std::wstring(80, L'0') + L"3.5").c_str()))},
      {"empty string", given(CZVKVariant(L""))},
      {"pending string given", given(pendingTwelve)},
      {"read untyped: number", read(L"42.5", false)},
      {"read untyped: true", read(L"true", false)},
      {"read untyped: uuid", read(L"01234567-89AB-CDEF-0102-030405060708", false)},
      {"read untyped: empty", read(L"", false)},
      {"read typed: int", read(L"int:7", true)},
      {"read typed: int not a number", read(L"int:abc", true)},
      {"read typed: double", read(L"double:0.1", true)},
      {"read typed: double in eight bytes", read(L"double:-1234.56", true)},
      {"read untyped: short texts", read(L"1e3", false)},
      {"read untyped: a number after a space", read(L" 5", false)},
      {"read typed: double of 17 digits", read(L"double:0.30000000000000004", true)},
      {"read typed: float", read(L"float:0.3333", true)},
      {"read typed: bool", read(L"bool:T", true)},
      {"read typed: uuid", read(L"uuid:01234567-89ab-CDEF-0102-030405060708", true)},
      {"read typed: bad uuid", read(L"uuid:0123", true)},
      {"read typed: 3da", read(L"3da:1,2.5,-3", true)},
      {"read typed: string", read(L"string:12", true)},
      {"read typed: null", read(L"null:12", true)},
      {"read typed: time", read(L"time:2020-01-02", true)},
  };
  // Copies of every source, before and after its value was asked for.
  const std::size_t count = sources.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Source make = sources[i].second;
    sources.emplace_back(sources[i].first + ", copied", [make](CZVK_XMLNode& node) {
      CZVK_XMLNode source(CZVKString(L"n"));
      make(source);
      node.CopyFrom(source);
    });
    sources.emplace_back(sources[i].first + ", asked for and copied", [make](CZVK_XMLNode& node) {
      CZVK_XMLNode source(CZVKString(L"n"));
      make(source);
      (void)source.GetNamedProperty(L"v")->GetValue();
      node.CopyFrom(source);
    });
  }
  auto written = [](const CZVK_XMLNode& node) {
    std::string text;
    node.WriteToUtf8(text, false);
    return text;
  };
  // Each read on a fresh node, as the getter on another fresh node.
  const struct {
    const char* name;
    std::function<std::string(const CZVK_XMLProperty&)> typed;
    std::function<std::string(const CZVKVariant&)> variant;
  } reads[] = {
      {"integer", [](const CZVK_XMLProperty& p) { return std::to_string(p.AsInteger()); },
       [](const CZVKVariant& v) { return std::to_string(v.AsInteger()); }},
      {"double",
       [](const CZVK_XMLProperty& p) {
         const double d = p.AsDouble();
         return std::string(reinterpret_cast<const char*>(&d), sizeof d);
       },
       [](const CZVKVariant& v) {
         const double d = v.AsDouble();
         return std::string(reinterpret_cast<const char*>(&d), sizeof d);
       }},
      {"uuid",
       [](const CZVK_XMLProperty& p) {
         const UUID u = p.AsUuid();
         return std::string(reinterpret_cast<const char*>(&u), sizeof u);
       },
       [](const CZVKVariant& v) {
         const UUID u = v.AsUuid();
         return std::string(reinterpret_cast<const char*>(&u), sizeof u);
       }},
  };
  for (const bool typedWriting : {false, true}) {
    for (const auto& [name, make] : sources) {
      for (const auto& r : reads) {
        SCOPED_TRACE(name + ", " + r.name + (typedWriting ? ", written typed" : ""));
        CZVK_XMLNode mine(CZVKString(L"n")), theirs(CZVKString(L"n"));
        make(mine);
        make(theirs);
        ZVKTypedXmlValues = typedWriting;
        const CZVK_XMLProperty& property = *mine.GetNamedProperty(L"v");
        EXPECT_EQ(r.variant(theirs.GetNamedProperty(L"v")->GetValue()), r.typed(property));
        EXPECT_EQ(written(theirs), written(mine));
        EXPECT_TRUE(SameValue(property.GetValue(), theirs.GetNamedProperty(L"v")->GetValue()));
        EXPECT_EQ(written(theirs), written(mine));
      }
    }
  }
}

}  // namespace
