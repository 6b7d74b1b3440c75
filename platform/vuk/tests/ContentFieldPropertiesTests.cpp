// The fields of a registered content type as registered content properties:
// which fields are offered, the ids they get, which contents they apply to,
// reading and writing the contents' fields (with undo and notices), and their
// going with the plug-in.

#include <CQvVukContent.h>
#include <CQvVukContentFactories.h>
#include <CQvVukPersistentContentList.h>
#include <CQvVukPlugIn.h>
#include <CQvVukRegisteredContentFieldProperty.h>
#include <CQvVukRegisteredPropertiesManager.h>
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <gtest/gtest.h>

#include <memory>

#include "VukTestPlugIn.h"

namespace {

// The two type ids differ only in the last byte, 0x57 against 0x58, so a property id that left
// that byte of the type out would come out equal for both and fail the comparison of ids below.
constexpr GUID kFieldType = {
    0x7A31C2E4, 0x5B60, 0x4D19, {0x8E, 0x22, 0x41, 0x0F, 0x6B, 0xA3, 0x9C, 0x57}};
constexpr GUID kOtherType = {
    0x7A31C2E4, 0x5B60, 0x4D19, {0x8E, 0x22, 0x41, 0x0F, 0x6B, 0xA3, 0x9C, 0x58}};

// Contents with one field of each kind.
class FieldFactory : public CQvVukContentFactory {
 public:
  explicit FieldFactory(const GUID& type) : m_type(type) {}
  GUID ContentTypeId() const override { return m_type; }
  const wchar_t* Kind() const override { return L"material"; }
  // The caller owns the returned content. The values set here are also what the offered properties
  // must report as their defaults, so a change here needs the same change in the table of cases in
  // the first test.
  CQvVukContent* NewContent() const override {
    auto* content = new CQvVukContent(m_type, Kind());
    content->SetField(L"count", CQvVukVariant(3));
    content->SetField(L"gain", CQvVukVariant(0.5));
    content->SetField(L"tint", CQvVukVariant(CQvVukColor(XG_Color(10, 20, 30))));
    content->SetField(L"on", CQvVukVariant(false));
    // Text is the kind of field that is not offered; the test expects to find no property for it.
    content->SetField(L"label", CQvVukVariant(L"text"));
    return content;
  }

 private:
  GUID m_type;
};

// Registers one factory class under two types. Both types then have fields of the same names, and
// only the type tells their properties apart.
class FieldPlugIn : public vuktest::TestVukPlugIn {
 public:
  using TestVukPlugIn::TestVukPlugIn;
  void RegisterContent(CQvVukContentFactories& factories) override {
    factories.Add(new FieldFactory(kFieldType));
    factories.Add(new FieldFactory(kOtherType));
  }
};

// Gives null when no property has the id and also when the one found is not a content property, so
// the tests can use it to check that a property is absent.
CQvVukRegisteredContentProperty* PropertyOf(const GUID& type, const wchar_t* field) {
  return dynamic_cast<CQvVukRegisteredContentProperty*>(
      QvVukRegisteredPropertiesManager().FindProperty(
          CQvVukRegisteredContentFieldProperty::PropertyId(type, field)));
}

class ContentFieldPropertyTest : public ::testing::Test {
 protected:
  // Registration happens here, in the constructor's body, once the host and both plug-ins have
  // been constructed.
  ContentFieldPropertyTest() { EXPECT_TRUE(plugin.Initialize()); }

  // A content of the type in the document's material list.
  GUID AddContent(const GUID& type) {
    CQvVukContent* content = QvVukContentFactories().NewContentFromType(type);
    EXPECT_NE(content, nullptr);
    // The id is read before Add, because the content is handed over to the list there and is
    // afterwards reached by its id.
    const GUID id = content->InstanceId();
    EXPECT_TRUE(QvVukPersistentContentList(host.Doc(), L"material")->Add(content));
    return id;
  }
  // Reads the field from the content itself and not through a property, so a check of SetValue
  // does not lean on GetValue being right. The id must be that of a content in a list, since the
  // lookup's result is used directly.
  static CQvVukVariant Field(const GUID& content, const wchar_t* name) {
    CQvVukVariant value;
    EXPECT_TRUE(QvVukFindContentInstance(content)->GetField(name, value));
    return value;
  }

  // The order of these members matters: the plug-in is built on hostPlugIn, and destruction runs
  // backwards, so the plug-in goes first and the host last.
  orvex::testing::OrvexHostFixture host;
  vuktest::TestHostPlugIn hostPlugIn;
  FieldPlugIn plugin{hostPlugIn};
};

TEST_F(ContentFieldPropertyTest, IntegerRealColourAndFlagFieldsAreOfferedUnderIdsOfTypeAndName) {
  struct Case {
    const wchar_t* field;
    bool offered;
    CQvVukVariant::Types type;
    CQvVukVariant defaultValue;
  };
  const Case cases[] = {
      {L"count", true, CQvVukVariant::vtInteger, CQvVukVariant(3)},
      {L"gain", true, CQvVukVariant::vtDouble, CQvVukVariant(0.5)},
      {L"tint", true, CQvVukVariant::vtColor, CQvVukVariant(CQvVukColor(XG_Color(10, 20, 30)))},
      {L"on", true, CQvVukVariant::vtBool, CQvVukVariant(false)},
      {L"label", false, CQvVukVariant::vtString, CQvVukVariant()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.field);
    for (const GUID& type : {kFieldType, kOtherType}) {
      CQvVukRegisteredContentProperty* property = PropertyOf(type, c.field);
      // A field that is not offered must have no property under either type. The loop then skips
      // the checks that need one, but the checks of the ids below still run for it.
      ASSERT_EQ(property != nullptr, c.offered);
      if (property == nullptr) continue;
      EXPECT_EQ(property->Category(), CQvVukRegisteredProperty::catContent);
      EXPECT_EQ(property->ValueType(), c.type);
      EXPECT_TRUE(property->DefaultValue() == c.defaultValue);
      EXPECT_TRUE(property->IsAnimatable());
      EXPECT_EQ(property->Name(), CString(c.field));
    }
    // The id depends on both the type and the name, and on nothing else.
    const GUID id = CQvVukRegisteredContentFieldProperty::PropertyId(kFieldType, c.field);
    EXPECT_EQ(id, CQvVukRegisteredContentFieldProperty::PropertyId(kFieldType, c.field));
    EXPECT_NE(id, CQvVukRegisteredContentFieldProperty::PropertyId(kOtherType, c.field));
    EXPECT_NE(id, CQvVukRegisteredContentFieldProperty::PropertyId(kFieldType, L"other"));
    EXPECT_NE(id, GUID());
  }
}

TEST_F(ContentFieldPropertyTest, AValueIsTheFieldOfADocumentsContentOfTheType) {
  const GUID mine = AddContent(kFieldType);
  const GUID other = AddContent(kOtherType);
  // This content has the right type but is in no document's list, so AppliesTo must look at
  // membership as well as at the type.
  const std::unique_ptr<CQvVukContent> free_content(
      QvVukContentFactories().NewContentFromType(kFieldType));
  CQvVukRegisteredContentProperty* count = PropertyOf(kFieldType, L"count");
  ASSERT_NE(count, nullptr);
  EXPECT_TRUE(count->AppliesTo(host.Doc(), mine));
  EXPECT_FALSE(count->AppliesTo(host.Doc(), other));
  EXPECT_FALSE(count->AppliesTo(host.Doc(), free_content->InstanceId()));

  // Made only after both contents were added, so their notices are not among the recorded events.
  vuktest::RecordingSink sink;
  EXPECT_EQ(count->GetValue(host.Doc(), mine).AsInteger(), 3);
  // The write needs an open undo record for the Undo further down to have a step to take back.
  const unsigned int record = host.Doc().BeginUndoRecordEx(L"count");
  ASSERT_TRUE(count->SetValue(host.Doc(), mine, CQvVukVariant(29)));
  host.Doc().EndUndoRecord(record);
  EXPECT_EQ(Field(mine, L"count").AsInteger(), 29);
  EXPECT_EQ(count->GetValue(host.Doc(), mine).AsInteger(), 29);
  // One write gives one notice. The content was never given an instance name, so nothing follows
  // the space in the text.
  EXPECT_EQ(sink.events, (std::vector<std::wstring>{L"changed "}));
  // Refused: another type's content, a value of another type; nothing changes.
  EXPECT_FALSE(count->SetValue(host.Doc(), other, CQvVukVariant(7)));
  // 7.0 makes a double and the field holds an integer. No conversion is tried, even though the
  // number is whole.
  EXPECT_FALSE(count->SetValue(host.Doc(), mine, CQvVukVariant(7.0)));
  EXPECT_EQ(Field(other, L"count").AsInteger(), 3);
  EXPECT_EQ(Field(mine, L"count").AsInteger(), 29);
  // The field's own undo step takes the change back.
  ASSERT_TRUE(host.Doc().Undo());
  EXPECT_EQ(Field(mine, L"count").AsInteger(), 3);

  // A colour and a flag the same way.
  CQvVukRegisteredContentProperty* tint = PropertyOf(kFieldType, L"tint");
  CQvVukRegisteredContentProperty* on = PropertyOf(kFieldType, L"on");
  ASSERT_TRUE(tint->SetValue(host.Doc(), mine, CQvVukVariant(CQvVukColor(XG_Color(200, 10, 10)))));
  ASSERT_TRUE(on->SetValue(host.Doc(), mine, CQvVukVariant(true)));
  EXPECT_TRUE(Field(mine, L"tint") == CQvVukVariant(CQvVukColor(XG_Color(200, 10, 10))));
  EXPECT_TRUE(Field(mine, L"on").AsBool());
}

TEST_F(ContentFieldPropertyTest, ThePropertiesGoWithThePlugInAndComeBackWithIt) {
  ASSERT_NE(PropertyOf(kFieldType, L"gain"), nullptr);
  plugin.Uninitialize();
  EXPECT_EQ(PropertyOf(kFieldType, L"gain"), nullptr);
  EXPECT_EQ(PropertyOf(kOtherType, L"count"), nullptr);
  // The same plug-in object is initialised a second time, so its registration has to work again
  // after Uninitialize and not just once in its life.
  ASSERT_TRUE(plugin.Initialize());
  EXPECT_NE(PropertyOf(kFieldType, L"gain"), nullptr);
}

}  // namespace
