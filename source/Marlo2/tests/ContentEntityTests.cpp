// The render content entity: its data attached to the content as the kit's
// custom user data (through the model file as well), the temporary material
// of an unknown id, reading stored text, posing registered content
// properties, selection by editor, and commits that cannot be written.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexFileOptions.h>
#include <COrvexPlugIn.h>
#include <CQvVukContent.h>
#include <CQvVukContentFactories.h>
#include <CQvVukEventSink.h>
#include <CQvVukPersistentContentList.h>
#include <CQvVukPlugIn.h>
#include <CQvVukRegisteredPropertiesManager.h>
#include <CQvVukSdkContentSelector.h>
#include <OrvexHostFixture.h>
#include <ScopedTempFolder.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CMarloContent.h"
#include "CorePlugInsForTests.h"
#include "IMarloKeyframes.h"
#include "IMarloProperties.h"
#include "base/CMarloCoreContext.h"
#include "base/MarloXmlElements.h"
#include "model/CMarloContentUserData.h"
#include "model/CMarloContentWrapper.h"
#include "model/MarloDocumentState.h"

namespace {

using Marlo2SDK::CMarloContent;
using marlo_testing::CoreHostPlugIn;
using marlo_testing::CoreVukPlugIn;

// Parameter id that the tests key. No test registers it with the kit, so it exists only in the
// animation data.
constexpr GUID kAnimated = {
    0x3C5A7E21, 0x1B4D, 0x4E6F, {0x90, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE}};
constexpr GUID kContentProperty = {
    0x8D1E2F30, 0x4152, 0x4637, {0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x01}};

// The change notices the kit sends for contents.
class ChangeSink : public CQvVukEventSink {
 public:
  // Keeps the context and drops the content, so a sink should watch one edit at a time. The vector
  // holds the notices in the order they came.
  void OnContentChanged(const CQvVukContent*, CQvVukContent::eChangeContext context) override {
    contexts.push_back(context);
  }
  std::vector<CQvVukContent::eChangeContext> contexts;
};

class ContentEntityTest : public ::testing::Test {
 protected:
  // The kit plug-in takes the host plug-in as an argument, so hostPlugIn has to be declared before
  // kit. Fatal assertions cannot be used in a constructor, hence the EXPECT.
  ContentEntityTest() : kit(std::make_unique<CoreVukPlugIn>(hostPlugIn)) {
    EXPECT_TRUE(kit->Initialize());
  }
  ~ContentEntityTest() override {
    // The kit goes down before the application does. The members themselves are destroyed only
    // after this body, so host and hostPlugIn still exist during both calls.
    kit->Uninitialize();
    OrvexApp().Shutdown();
  }

  // A new content of the document's list of that kind; its instance id.
  GUID AddContent(const wchar_t* kind = L"material", const wchar_t* name = L"red") {
    auto content = std::make_unique<CQvVukContent>(uuidBasicMaterialType, kind);
    content->SetInstanceName(name);
    // The id is read while the unique_ptr still owns the content. After release() below the
    // pointer is null and the list has the object.
    const GUID id = content->InstanceId();
    EXPECT_TRUE(QvVukPersistentContentList(host.Doc(), kind)->Add(content.release()));
    return id;
  }
  // Gives null both when the content is not in the document and when it has no data of this class.
  // The pointer belongs to the content, so ask again after anything that may attach or detach
  // data.
  static CMarloContentUserData* Attached(const GUID& id) {
    const CQvVukContent* content = QvVukFindContentInstance(id);
    if (content == nullptr) return nullptr;
    return dynamic_cast<CMarloContentUserData*>(
        content->FindCustomUserData(CMarloContentUserData::kDataId));
  }
  // Adds up the lists of the three kinds used here. Tests compare it with a known number to show
  // that temporary contents stay out of the document.
  int DocumentContentCount() {
    int count = 0;
    for (const wchar_t* kind : {L"material", L"environment", L"texture"})
      count += QvVukPersistentContentList(host.Doc(), kind)->Count();
    return count;
  }
  // Returns -1 when the handle has no value at that tick. The tests key only values of zero or
  // more, so the marker cannot be mistaken for a key.
  static double KeyAt(Marlo2SDK::CMarloEntity& handle, int tick) {
    CQvVukVariant value;
    return handle.Parameter(kAnimated, tick, value) ? value.AsDouble() : -1.0;
  }

  orvex::testing::OrvexHostFixture host;
  orvex::testing::ScopedTempFolder temp{"content"};
  CoreHostPlugIn hostPlugIn;
  std::unique_ptr<CoreVukPlugIn> kit;
};

TEST_F(ContentEntityTest, AnimationTravelsAsUserDataThroughTheModelFileAndLeavesWithIt) {
  const GUID id = AddContent();
  // Made after the content was added, so the notices of that step are not in its list.
  ChangeSink sink;
  {
    CMarloContent handle(id);
    CMarloContent second(id);
    // Two handles on one id share a wrapper. That is why the second sees the uncommitted key
    // below, and why the commit waits until both are gone.
    EXPECT_EQ(handle.Wrapper(), second.Wrapper());
    EXPECT_EQ(IWrapperBase::kContentKind, handle.Wrapper()->Kind());
    handle.Animate();
    handle.SetParameter(kAnimated, 10, CQvVukVariant(4.0), false);
    // Nothing reaches the content while a handle still holds the edit.
    EXPECT_EQ(nullptr, Attached(id));
    EXPECT_EQ(4.0, KeyAt(second, 10));
  }
  // Leaving the scope released the last handle, and with it the edit was committed to the content.
  CMarloContentUserData* data = Attached(id);
  ASSERT_NE(nullptr, data);
  EXPECT_NE(nullptr, data->FindAnimation(MarloActiveAnimationId()));
  // One commit, one change notice from the program.
  EXPECT_EQ(std::vector<CQvVukContent::eChangeContext>{CQvVukContent::ccProgram}, sink.contexts);

  const std::wstring path = temp.Wide("content.kmf");
  CString error;
  ASSERT_TRUE(host.Doc().WriteFile(path.c_str(), COrvexFileWriteOptions(), &error))
      << error.GetString();
  // Closing the document removes the content from memory. What is found after reopening can then
  // only have come from the file.
  ASSERT_TRUE(OrvexApp().CloseDocument(OrvexApp().ActiveDoc()));
  EXPECT_EQ(nullptr, QvVukFindContentInstance(id));
  ASSERT_NE(nullptr, OrvexApp().OpenDocument(path.c_str(), &error)) << error.GetString();
  ASSERT_NE(nullptr, Attached(id));
  {
    CMarloContent handle(id);
    EXPECT_TRUE(handle.IsAnimated());
    EXPECT_EQ(4.0, KeyAt(handle, 10));
    // Removal is an edit like any other: the handle reports no animation at once, while the
    // attached data stays until the commit.
    EXPECT_TRUE(handle.DestroyAnimation(true));
    EXPECT_FALSE(handle.IsAnimated());
    // Still attached until the last handle goes.
    EXPECT_NE(nullptr, Attached(id));
  }
  EXPECT_EQ(nullptr, Attached(id));
}

TEST_F(ContentEntityTest, DataRemovedAndAnimatedAgainInOneEditStaysAttached) {
  const GUID id = AddContent();
  {
    CMarloContent handle(id);
    handle.Animate();
  }
  {
    CMarloContent handle(id);
    // Removing and animating again fall into one edit, with no commit between them. The commit
    // must go by the final state and attach data, not carry out the earlier removal.
    ASSERT_TRUE(handle.DestroyAnimation(true));
    EXPECT_FALSE(handle.Wrapper()->HasUserData());
    handle.Animate();
    EXPECT_TRUE(handle.IsAnimated());
  }
  CMarloContentUserData* data = Attached(id);
  ASSERT_NE(nullptr, data);
  EXPECT_NE(nullptr, data->FindAnimation(MarloActiveAnimationId()));
}

TEST_F(ContentEntityTest, DefaultsHoldTheActiveSetAndSetsAreKeptById) {
  const GUID active = MarloActiveAnimationId();
  const GUID fresh = {0x5E7A1C02, 0x1111, 0x4222, {1, 2, 3, 4, 5, 6, 7, 8}};
  const GUID copied = {0x5E7A1C03, 0x1111, 0x4222, {1, 2, 3, 4, 5, 6, 7, 8}};
  CMarloContentUserData data;
  // A new object has no tree until this call, as the object named empty at the end of the test
  // shows.
  data.InitDefaults();
  EXPECT_STREQ(L"xml", data.Root().GetTagName().AsWide());
  const CZVKVariant* version = ElementText(data.Root().NodeAtPath(L"marlo_data/version", false));
  ASSERT_NE(nullptr, version);
  EXPECT_EQ(ZVKVariantType::Int, version->Type());
  EXPECT_EQ(2, version->AsInteger());
  const CZVK_XMLNode* animations = data.Root().NodeAtPath(L"marlo_data/animations", false);
  ASSERT_NE(nullptr, animations);
  EXPECT_EQ(1, animations->ChildCount());
  CZVK_XMLNode* set = data.FindAnimation(active);
  ASSERT_NE(nullptr, set);

  // A known id gives its node back, source or not; a new one gets the
  // default set, or a copy of the source under the new id.
  EXPECT_EQ(set, data.AddAnimation(active));
  EXPECT_EQ(set, data.AddAnimation(active, set));
  // The marker is put into the active set before the copy is made. It tells a copy of the source,
  // which has it, from a default set, which does not.
  AppendChildElement(*set, L"marker");
  CZVK_XMLNode* made = data.AddAnimation(fresh);
  CZVK_XMLNode* copy = data.AddAnimation(copied, set);
  ASSERT_NE(nullptr, made);
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(made, data.FindAnimation(fresh));
  EXPECT_EQ(copy, data.FindAnimation(copied));
  // Adding two more sets must leave the earlier node where it was, since the test goes on using
  // the pointer it got at the start.
  EXPECT_EQ(set, data.FindAnimation(active));
  EXPECT_EQ(nullptr, made->GetNamedChild(L"marker"));
  EXPECT_NE(nullptr, copy->GetNamedChild(L"marker"));
  for (const wchar_t* child : {L"properties", L"keyframes", L"expressions", L"constraints"}) {
    EXPECT_NE(nullptr, set->GetNamedChild(child)) << CString(child).GetString();
    EXPECT_NE(nullptr, made->GetNamedChild(child)) << CString(child).GetString();
  }
  // The active set, the fresh one and the copy make three. Adding the known id twice further up
  // contributed none.
  EXPECT_EQ(3, animations->ChildCount());

  data.RemoveAnimation(fresh);
  // Removing an id that is no longer there does nothing, so the count falls from three to two and
  // not further.
  data.RemoveAnimation(fresh);
  EXPECT_EQ(nullptr, data.FindAnimation(fresh));
  EXPECT_EQ(copy, data.FindAnimation(copied));
  EXPECT_EQ(2, animations->ChildCount());

  // Data without a tree has no set to find and nowhere to add one.
  CMarloContentUserData empty;
  EXPECT_EQ(nullptr, empty.FindAnimation(active));
  EXPECT_EQ(nullptr, empty.AddAnimation(active));
}

TEST_F(ContentEntityTest, PreModificationCopyShowsTheCommittedDataOfTheSameSet) {
  const GUID id = AddContent();
  const GUID shown = {0x5E7A1C04, 0x1111, 0x4222, {1, 2, 3, 4, 5, 6, 7, 8}};
  // Committed: the active set keys 4, the other set 7.
  const struct {
    GUID set;
    double value;
  } kCommitted[] = {{MarloActiveAnimationId(), 4.0}, {shown, 7.0}};
  // Each round makes its own handle and commits when that handle goes, so the second set is added
  // to data that is already attached.
  for (const auto& c : kCommitted) {
    CMarloContent handle(id);
    // The set has to be chosen before Animate and SetParameter, because both work on the set the
    // wrapper currently points to.
    dynamic_cast<CMarloContentWrapper&>(*handle.Wrapper()).SetAnimationId(c.set);
    handle.Animate();
    handle.SetParameter(kAnimated, 10, CQvVukVariant(c.value), false);
  }

  CMarloContent handle(id);
  dynamic_cast<CMarloContentWrapper&>(*handle.Wrapper()).SetAnimationId(shown);
  // This edit stays uncommitted while the handle lives, so the set now reads 9 through the handle
  // and 7 in the content's attached data.
  handle.SetParameter(kAnimated, 10, CQvVukVariant(9.0), false);
  ASSERT_TRUE(handle.Wrapper()->IsModified());
  {
    std::unique_ptr<Marlo2SDK::CMarloEntity> before(handle.NewPreModEntity());
    ASSERT_NE(nullptr, before);
    EXPECT_TRUE(before->IsValid());
    EXPECT_EQ(shown, before->AnimationId());
    // Each wrong source would give its own number: 4 would mean the active set was read, and 9
    // that the pending edit had leaked into the copy.
    EXPECT_EQ(7.0, KeyAt(*before, 10));
    // A copy of the content of its own, outside the document.
    EXPECT_NE(id, before->EntityId());
    EXPECT_EQ(nullptr, QvVukFindContentInstance(before->EntityId()));
    EXPECT_EQ(1, DocumentContentCount());
  }
  // Making and destroying the copy must neither commit nor discard the pending edit.
  EXPECT_EQ(9.0, KeyAt(handle, 10));
  EXPECT_TRUE(handle.Wrapper()->IsModified());
}

TEST_F(ContentEntityTest, AnUnknownIdWorksOnATemporaryMaterialOutsideTheDocument) {
  const GUID unknown = {0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4}};
  // The nil id is treated in the same way as an id that no content has.
  for (const GUID& id : {unknown, GUID()}) {
    CMarloContent first(id);
    CMarloContent second(id);
    EXPECT_TRUE(first.IsValid());
    EXPECT_STREQ(L"material", first.Kind().AsWide());
    // Each handle has a material of its own, so they share nothing.
    EXPECT_NE(first.EntityId(), second.EntityId());
    EXPECT_NE(first.Wrapper(), second.Wrapper());
    first.Animate();
    first.SetParameter(kAnimated, 5, CQvVukVariant(1.0), false);
    // Only the first handle was animated. If both worked on one temporary material, the second
    // would report the animation too.
    EXPECT_TRUE(first.IsAnimated());
    EXPECT_FALSE(second.IsAnimated());
  }
  EXPECT_EQ(0, DocumentContentCount());
}

// Goes through reading calls only. None of them may create a working copy, or a commit would
// attach data to a content that nobody animated.
TEST_F(ContentEntityTest, ContentDataNeverChangedKeepsNoWorkingCopy) {
  const GUID id = AddContent();
  {
    CMarloContent handle(id);
    auto* wrapper = dynamic_cast<CMarloContentWrapper*>(handle.Wrapper());
    ASSERT_NE(nullptr, wrapper);
    EXPECT_FALSE(handle.IsAnimated());
    EXPECT_EQ(0, handle.Keyframes()->KeyframeCount(GUID()));
    EXPECT_TRUE(handle.Properties()->Enabled());
    // With true the wrapper answers only for data of the content's own. With false it falls back
    // to the default object, and comparing the pointers shows that it is the shared one and not a
    // copy.
    EXPECT_EQ(nullptr, wrapper->UserData(true));
    EXPECT_EQ(CMarloContentWrapper::DefaultUserData(), wrapper->UserData(false));
    EXPECT_FALSE(wrapper->IsModified());
  }
  EXPECT_EQ(nullptr, Attached(id));
}

TEST_F(ContentEntityTest, IsSelectedAsksTheEditorOfTheContentsKind) {
  const struct {
    const wchar_t* kind;
    GUID editor;
  } kCases[] = {
      {L"material", uuidMaterialEditor},
      {L"environment", uuidEnvironmentEditor},
      {L"texture", uuidTexturePalette},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << CString(c.kind).GetString());
    const GUID selected = AddContent(c.kind, L"selected");
    // Never selected, so it shows that the answer depends on the content itself and not merely on
    // its editor having a selection.
    const GUID other = AddContent(c.kind, L"other");
    ASSERT_TRUE(CQvVukSdkContentSelector(c.editor, host.Doc()).SetSelection({selected}));
    EXPECT_TRUE(CMarloContent(selected).IsSelected());
    EXPECT_FALSE(CMarloContent(other).IsSelected());
  }
  // A content of no editor's kind is never selected.
  CQvVukContent decal(uuidBasicMaterialType, L"decal");
  EXPECT_FALSE(CMarloContent(decal).IsSelected());
}

TEST_F(ContentEntityTest, SetCurrentTickWritesTheTweenedContentProperty) {
  CQvVukRegisteredPropertyInfo info;
  info.id = kContentProperty;
  info.category = CQvVukRegisteredProperty::catContent;
  info.valueType = CQvVukVariant::vtDouble;
  // The default lies outside the keyed range of 0 to 10, so a value the animation never wrote can
  // be recognised.
  info.defaultValue = CQvVukVariant(-1.0);
  info.name = L"Test property";
  auto* property = dynamic_cast<CQvVukRegisteredContentProperty*>(
      QvVukRegisteredPropertiesManager().Register(info));
  ASSERT_NE(nullptr, property);
  const GUID keyed = AddContent(L"material", L"keyed");
  const GUID bare = AddContent(L"material", L"bare");
  {
    CMarloContent handle(keyed);
    handle.Animate();
    handle.SetParameter(kContentProperty, 0, CQvVukVariant(0.0), false);
    handle.SetParameter(kContentProperty, 10, CQvVukVariant(10.0), false);
    // The test asks the handle for the tweened value and demands only that it lie strictly between
    // the keys. It does not depend on the shape of the curve.
    const double expected = handle.CalculateValueAtTick(5, kContentProperty).AsDouble();
    EXPECT_GT(expected, 0.0);
    EXPECT_LT(expected, 10.0);
    handle.SetCurrentTick(5);
    EXPECT_DOUBLE_EQ(expected, property->GetValue(host.Doc(), keyed).AsDouble());

    // Animated but without keys, or disabled: the kit's value stays.
    CMarloContent unkeyed(bare);
    unkeyed.Animate();
    unkeyed.SetCurrentTick(5);
    EXPECT_EQ(-1.0, property->GetValue(host.Doc(), bare).AsDouble());
    handle.Properties()->SetEnabled(false);
    // At tick 8 posing would normally write a new value. With the properties disabled, the one
    // written at tick 5 has to remain.
    handle.SetCurrentTick(8);
    EXPECT_DOUBLE_EQ(expected, property->GetValue(host.Doc(), keyed).AsDouble());
  }
  // Comes after the inner scope, so the handles have committed and gone before the registration is
  // dropped.
  QvVukRegisteredPropertiesManager().ResetForTesting();
}

TEST_F(ContentEntityTest, StoredTextThatDoesNotReadLeavesTheDefaultTree) {
  CMarloContentUserData defaults;
  defaults.InitDefaults();
  CQvVukVariant defaultText;
  // The text of a default tree serves as the yardstick for each corrupt value below.
  ASSERT_TRUE(defaults.WriteToVariant(defaultText));

  const struct {
    const char* what;
    CQvVukVariant value;
  } kCorrupt[] = {
      {"empty text", CQvVukVariant(L"")},
      {"no markup", CQvVukVariant(L"not xml at all")},
      {"cut off", CQvVukVariant(L"<xml><marlo_data><version>int:2</ver")},
      {"bad tag", CQvVukVariant(L"<<<>>>")},
      {"a number", CQvVukVariant(12)},
  };
  for (const auto& c : kCorrupt) {
    SCOPED_TRACE(c.what);
    CMarloContentUserData data;
    // Starts as true, so the false checked below must have come from the call.
    bool read = true;
    EXPECT_NO_THROW(read = data.ReadFromVariant(c.value));
    // False keeps the kit's stored bytes as they were.
    EXPECT_FALSE(read);
    CQvVukVariant written;
    ASSERT_TRUE(data.WriteToVariant(written));
    EXPECT_EQ(defaultText, written);
  }

  // A text that reads replaces the tree; a null value leaves no tree.
  CMarloContentUserData data;
  ASSERT_TRUE(data.ReadFromVariant(CQvVukVariant(L"<xml><marlo_data/></xml>")));
  // The text has no animations node and none is filled in: a tree that reads is taken as it
  // stands, without being merged with the defaults.
  EXPECT_EQ(nullptr, data.FindAnimation(MarloActiveAnimationId()));
  ASSERT_TRUE(data.ReadFromVariant(CQvVukVariant()));
  EXPECT_FALSE(data.HasTree());
  // Starts with a number, so a null afterwards shows that the call wrote null and did not merely
  // leave the variant alone.
  CQvVukVariant written(1);
  ASSERT_TRUE(data.WriteToVariant(written));
  EXPECT_TRUE(written.IsNull());
}

// Content data under the nil id, which the kit never takes.
class RefusedData : public CMarloContentUserData {
 public:
  GUID DataId() const override { return GUID(); }
};

class RefusedDataWrapper : public CZVKQvVukContentWrapper<RefusedData> {
 public:
  using CZVKQvVukContentWrapper::CZVKQvVukContentWrapper;
  int Kind() const override { return kContentKind; }
  void OnBeforeModification() override {}
};

// A content wrapper whose commit answers as a refused attach does: the copy
// is gone and nothing was written.
class RefusingContentWrapper : public CMarloContentWrapper {
 public:
  using CMarloContentWrapper::CMarloContentWrapper;
  // Undoes first and then reports failure, so whoever called finds no modification left that could
  // be committed a second time.
  bool Commit() override {
    UndoModification();
    return false;
  }
};

TEST_F(ContentEntityTest, AnAttachTheContentRefusesLosesTheEditAndSaysSo) {
  {
    SCOPED_TRACE("the wrapper");
    CQvVukContent content(uuidBasicMaterialType, L"material");
    RefusedDataWrapper wrapper(content);
    // Asking for modifiable data makes the working copy, without which there would be nothing to
    // commit.
    ASSERT_NE(nullptr, wrapper.ModifiableUserData());
    EXPECT_FALSE(wrapper.Commit());
    // A refused attach drops the working copy instead of keeping it for another try, so the
    // wrapper is back to having no data of its own.
    EXPECT_FALSE(wrapper.IsModified());
    EXPECT_EQ(nullptr, wrapper.UserData(true));
    EXPECT_EQ(nullptr, content.FindCustomUserData(GUID()));
  }
  {
    SCOPED_TRACE("the handle");
    const GUID id = AddContent();
    // Entered in the map before any handle on this id exists, so that the handle below picks up
    // this wrapper instead of making a normal one.
    CoreContext().ContentWrapperMap().Add(
        new RefusingContentWrapper(*QvVukFindContentInstance(id), MarloActiveAnimationId()));
    // Clears earlier output so that the message searched for below must come from this commit,
    // which runs when the inner scope ends. The name "red" in it is the default name of
    // AddContent.
    OrvexApp().ClearPrintedText();
    {
      CMarloContent handle(id);
      handle.Animate();
      handle.SetParameter(kAnimated, 3, CQvVukVariant(2.0), false);
    }
    EXPECT_NE(std::wstring::npos,
              OrvexApp().PrintedText().find(L"refused the animation changes of Content \"red\""));
    EXPECT_EQ(nullptr, Attached(id));
    // The failed commit must not keep the wrapper alive: once the last handle is gone, its entry
    // leaves the map as well.
    EXPECT_EQ(nullptr, CoreContext().ContentWrapperMap().Find(id));
  }
}

TEST_F(ContentEntityTest, DataReplacedOrFreedUnderAReaderIsReadAfresh) {
  const struct {
    const char* what;
    bool deleteContent;
    double expected;
  } kCases[] = {{"replaced by other data", false, 8.0}, {"freed with its content", true, -1.0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const GUID id = AddContent();
    const GUID other = AddContent(L"material", L"other");
    // Both contents are keyed at the same tick, id with 5 and other with 8, and committed at the
    // end of each round. The value read later therefore tells whose data it came from.
    for (const auto& [content, value] : {std::pair{id, 5.0}, std::pair{other, 8.0}}) {
      CMarloContent handle(content);
      handle.Animate();
      handle.SetParameter(kAnimated, 3, CQvVukVariant(value), false);
    }
    CMarloContent reader(id);
    // This first read makes the reader look into the attached data, so there is something stale to
    // hold on to when that data is freed.
    EXPECT_EQ(5.0, KeyAt(reader, 3));
    // The data the reader's nodes lie in is freed.
    if (c.deleteContent) {
      ASSERT_TRUE(QvVukPersistentContentList(host.Doc(), L"material")->Delete(id));
    } else {
      // Attaches a copy of the other content's data, so the two contents do not end up owning one
      // object. The reader must now see 8 instead of 5.
      ASSERT_TRUE(QvVukFindContentInstance(id)->AttachCustomUserData(
          CMarloContentWrapper::CopyAttachedData(*QvVukFindContentInstance(other))));
    }
    // In the deleting case the expected -1 is KeyAt's sign for no value, so the read has to fail
    // quietly instead of returning the old 5.
    EXPECT_EQ(c.expected, KeyAt(reader, 3));
  }
}

TEST_F(ContentEntityTest, AHandleOutlivingItsContentSeesNoContent) {
  const GUID id = AddContent();
  CMarloContent handle(id);
  handle.Animate();
  // Leaves an uncommitted key on the handle, so the content is deleted while an edit is pending.
  handle.SetParameter(kAnimated, 3, CQvVukVariant(2.0), false);
  ASSERT_TRUE(QvVukPersistentContentList(host.Doc(), L"material")->Delete(id));
  EXPECT_FALSE(handle.IsValid());
  EXPECT_FALSE(handle.IsSelected());
  EXPECT_STREQ(L"", handle.Name().AsWide());
  EXPECT_STREQ(L"", handle.Kind().AsWide());
  // With the content gone there is nothing to copy and nothing to commit to, so both this call and
  // the request for modifiable data give null.
  EXPECT_EQ(nullptr, handle.NewPreModEntity());
  EXPECT_EQ(nullptr, dynamic_cast<CMarloContentWrapper&>(*handle.Wrapper()).ModifiableUserData());
  // Posing finds nothing to write to.
  handle.SetCurrentTick(3);
}

}  // namespace
