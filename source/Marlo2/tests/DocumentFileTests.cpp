// The core's document data and the entities' animation through the host's
// model file: a document with an animated object, light, layer and render
// content and changed document and render settings, saved and opened again;
// and document data of a newer format, which an open must not lose.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexFileOptions.h>
#include <COrvexLayerTable.h>
#include <COrvexLightTable.h>
#include <COrvexObject.h>
#include <COrvexPlugIn.h>
#include <CQvVukContent.h>
#include <CQvVukContentFactories.h>
#include <CQvVukPersistentContentList.h>
#include <CQvVukPlugIn.h>
#include <OrvexHostFixture.h>
#include <ScopedTempFolder.h>
#include <XG_BinaryMemoryArchive.h>
#include <XG_SimpleArray.h>
#include <gtest/gtest.h>
#include <win32/UserInput.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloContent.h"
#include "CMarloLayer.h"
#include "CMarloLight.h"
#include "CMarloObject.h"
#include "CMarloSolidEntity.h"
#include "CoreChunkOfModelFile.h"
#include "CorePlugInsForTests.h"
#include "IMarloAnimationProperties.h"
#include "IMarloConstraints.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "IMarloProperties.h"
#include "base/CMarloCoreContext.h"
#include "base/LocalizedStrings.h"
#include "model/CMarloContentUserData.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloDocumentWrapper.h"
#include "model/MarloPreviewState.h"

namespace {

using Marlo2SDK::CMarloEntity;
using marlo_testing::CoreVukPlugIn;
namespace Ids = Marlo2SDK::MarloPropertyIds;

// Properties of the layer and the content that no kit registers: keys of
// them are stored like any other.
constexpr GUID kLayerShine = {
    0x47D0B2E9, 0x6A15, 0x4C83, {0x9F, 0x2E, 0x0B, 0x8D, 0x5C, 0x3A, 0x1E, 0x76}};
constexpr GUID kContentGloss = {
    0x3C5A7E21, 0x1B4D, 0x4E6F, {0x90, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE}};
// Id of a set that is added but not made active, to see that it is stored beside the active one
// and kept apart from it.
constexpr GUID kSecondSet = {
    0x6F2D8A41, 0x3B7C, 0x4E19, {0x8A, 0x55, 0x1D, 0x90, 0xC3, 0x7E, 0x24, 0xB8}};

// Written as a double in front of the document data. The data that follow carry a version of their
// own, stored as an int.
constexpr double kChunkVersion = 204.0;

CMarloDocumentUserData& LiveData() { return *CoreContext().DocumentDataLocation().Data(); }

// Fresh data are assigned into the live object, and previews are ended separately because they are
// not part of it.
void ResetLiveData() {
  LiveData() = CMarloDocumentUserData();
  EndAllPreviews();
}

std::wstring Text(const GUID& id) {
  wchar_t text[40];
  // The text takes 36 characters and the terminator, which fits the buffer of 40. Data1 is cast
  // because its type need not be the unsigned int that %X expects.
  std::swprintf(text, 40, L"%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                static_cast<unsigned>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1],
                id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
  return text;
}

// Stands in for the core's plug-in object: its id, and the core's chunk (the
// chunk version, then the document data). Until a test asks for something
// else, the chunk holds the live data.
class CoreDocumentPlugIn : public COrvexPlugIn {
 public:
  GUID PlugInID() const override { return PlugInId(); }
  const wchar_t* PlugInName() const override { return L"Marlo core (file tests)"; }
  const wchar_t* PlugInVersion() const override { return L"2.0"; }

  // Both modes have to be off for the chunk to be written. An ordinary save with default options
  // passes.
  bool ShouldWriteDocumentData(const COrvexDoc&, const COrvexFileWriteOptions& options) override {
    // Undo keeps the document data through the core's own undo records.
    return !options.Mode(COrvexFileWriteOptions::undo_snapshot_mode) &&
           !options.Mode(COrvexFileWriteOptions::template_mode);
  }
  // The chunk version goes first in either case, so a replacement supplies only the part behind
  // it. The reader depends on this order.
  bool WriteDocumentData(const COrvexDoc&, XG_BinaryArchive& archive,
                         const COrvexFileWriteOptions&) override {
    if (!archive.WriteDouble(kChunkVersion)) return false;
    if (replacement) return replacement(archive);
    return LiveData().Write(archive);
  }
  bool ReadDocumentData(COrvexDoc&, XG_BinaryArchive& archive,
                        const COrvexFileReadOptions&) override {
    double version = 0.0;
    // Fails on a chunk too short to hold a version, before the live data are touched.
    if (!archive.ReadDouble(version)) return false;
    // A truncated version above 204 is refused; compared as a double, so that
    // no stored value needs converting to int.
    if (!(version < kChunkVersion + 1.0)) return false;
    // Reading starts from fresh data, so nothing of a document opened earlier can remain beside
    // what the archive gives.
    LiveData() = CMarloDocumentUserData();
    return LiveData().Read(archive);
  }

  // Writes the document data in place of the live data while set.
  std::function<bool(XG_BinaryArchive&)> replacement;
};

// Everything an entity's handle tells of its animation, one fact a line, in an
// order that does not depend on how the data were stored.
std::wstring Describe(CMarloEntity& entity) {
  std::wostringstream out;
  out << L"animated " << entity.IsAnimated() << L"\n";
  Marlo2SDK::IMarloProperties* properties = entity.Properties();
  if (properties != nullptr) {
    out << L"enabled " << properties->Enabled() << L" loop " << properties->LoopEnabled() << L" "
        << properties->LoopStartTick() << L".." << properties->LoopStopTick() << L" x"
        << properties->Loops() << L"\n";
  }
  if (Marlo2SDK::IMarloKeyframes* keyframes = entity.Keyframes()) {
    XG_SimpleArray<Marlo2SDK::IMarloKeyframe*> list;
    // The list comes sorted by tick, so keyframes need no sorting here, unlike the facts within
    // each of them.
    keyframes->KeyframeList(GUID(), list, true);
    for (int i = 0; i < list.Count(); ++i) {
      Marlo2SDK::IMarloKeyframe& keyframe = *list[i];
      std::vector<std::wstring> facts;
      // The keyframe itself holds the position of its enumerator, so it is set back to the start
      // before each walk.
      keyframe.ResetParameterEnumerator();
      while (Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe.NextParameter()) {
        std::wostringstream fact;
        fact << Text(parameter->PropertyId()) << L" = " << parameter->Value().AsString().GetString()
             << L" weighting " << parameter->Weighting() << L" enabled " << parameter->Enabled();
        facts.push_back(fact.str());
      }
      keyframe.ResetConstraintParameterEnumerator();
      while (Marlo2SDK::IMarloKeyframeConstraintParameter* parameter =
                 keyframe.NextConstraintParameter()) {
        std::wostringstream fact;
        fact << L"constraint " << Text(parameter->ConstraintId()) << L" weight "
             << parameter->Weight() << L" param " << parameter->Param();
        facts.push_back(fact.str());
      }
      // Parameters may be enumerated in another order after a reopen. Sorted lines make two
      // descriptions equal whenever their content is.
      std::sort(facts.begin(), facts.end());
      for (const std::wstring& fact : facts)
        out << L"key " << keyframe.Tick() << L" " << fact << L"\n";
    }
  }
  if (Marlo2SDK::IMarloConstraints* constraints = entity.Constraints()) {
    std::vector<std::wstring> records;
    constraints->ResetConstraintEnumerator();
    while (Marlo2SDK::IMarloConstraint* record = constraints->NextConstraint()) {
      records.push_back(L"constraint " + Text(record->Id()) + L" to " + Text(record->Target()) +
                        L" type " + Text(record->Type()));
    }
    // Sorted for the same reason as the facts of a key: the order of the constraint records is not
    // what is compared.
    std::sort(records.begin(), records.end());
    for (const std::wstring& record : records) out << record << L"\n";
  }
  // Joint and rotation settings exist for solid entities only; for the other kinds the cast gives
  // null and these lines are left out.
  if (auto* solid = dynamic_cast<Marlo2SDK::CMarloSolidEntity*>(&entity)) {
    if (Marlo2SDK::IMarloObjectConstraints* ik = solid->ObjectConstraints()) {
      out << L"joint enabled " << ik->JointEnabled() << L" priority " << ik->JointPriority()
          << L"\n";
    }
    if (Marlo2SDK::IMarloObjectProperties* object = solid->ObjectProperties()) {
      out << L"rotation order " << object->RotationOrder() << L" show pivot " << object->ShowPivot()
          << L"\n";
    }
  }
  return out.str();
}

// The document and render settings the test changes, and a few it leaves.
std::wstring Describe(Marlo2SDK::IMarloDocumentProperties& document) {
  std::wostringstream out;
  out << L"range " << document.AnimationStartTick() << L".." << document.AnimationStopTick()
      << L" length " << document.AnimationLength() << L" mode " << document.AnimationMode()
      << L" loop " << document.LoopEnabled() << L" continuous " << document.AnimationContinuous()
      << L"\npivot size " << document.PivotSize() << L" ik trans " << document.IkTransError()
      << L" rot " << document.IkRotError() << L" samples " << document.IkPrecalcSamples()
      << L"\ntick " << document.CurrentTickAsDouble() << L"\n";
  if (Marlo2SDK::IMarloAnimationProperties* render = document.AnimationProperties()) {
    // Filled by FrameRange through its reference parameters; the starting zeros only keep the
    // values defined.
    int from = 0;
    int to = 0;
    render->FrameRange(from, to);
    out << L"render " << render->StartTick() << L".." << render->StopTick() << L" fps "
        << render->FramesPerSecond() << L" seconds " << render->LengthInSeconds() << L" file "
        << render->Filename().Array() << L" video " << render->VideoType() << L" choice "
        << render->FrameChoice() << L" frames " << render->FrameSelection().Array() << L" range "
        << from << L".." << to << L" image " << render->ImageTypeString().Array() << L"\n";
  }
  return out.str();
}

// The tree as XML text without the values that only a save writes into it.
std::wstring StoredTree(const CMarloDocumentUserData& data) {
  // The nodes are deleted from a copy, so that comparing trees does not change the live data.
  CMarloDocumentUserData copy(data);
  CZVK_XMLNode& root = copy.Root();
  // The two name counters are left out of the comparison; the test checks them through the next
  // numbers they give.
  for (const wchar_t* path :
       {L"marlo_document_data/object_name_count", L"marlo_document_data/proxy_name_count"}) {
    if (CZVK_XMLNode* node = root.NodeAtPath(path, false)) node->GetParent()->DeleteChild(node);
  }
  if (CZVK_XMLNode* animations = root.NodeAtPath(L"marlo_document_data/animations", false)) {
    auto sets = animations->GetChildIterator();
    while (CZVK_XMLNode* set = sets.GetNextChild()) {
      // Removed from each set that has one. The node lies below the set's properties, so deleting
      // it does not disturb the iterator, which walks the sets themselves.
      if (CZVK_XMLNode* tick = set->NodeAtPath(L"properties/current_tick", false)) {
        tick->GetParent()->DeleteChild(tick);
      }
    }
  }
  // Attributes come back from the archive in another order, which XML does
  // not give a meaning.
  return root.WriteToString(false, false, true).AsWide();
}

struct EntityDeleter {
  void operator()(CMarloEntity* entity) const { delete entity; }
};
using EntityPtr = std::unique_ptr<CMarloEntity, EntityDeleter>;

class DocumentFileTest : public ::testing::Test {
 protected:
  DocumentFileTest() : kit(std::make_unique<CoreVukPlugIn>(plugIn)) {
    EXPECT_TRUE(kit->Initialize());
    orvex::ResetUserInput();
    ResetLiveData();
  }
  // The kit is closed and the application shut down while the plug-in object and the temporary
  // folder still exist, as members are destroyed only after this body.
  ~DocumentFileTest() override {
    ResetLiveData();
    kit->Uninitialize();
    OrvexApp().Shutdown();
  }

  // The id is read before ownership is released to the list, because the local pointer is empty
  // after that.
  GUID AddContent(const wchar_t* name) {
    auto content = std::make_unique<CQvVukContent>(uuidBasicMaterialType, L"material");
    content->SetInstanceName(name);
    const GUID id = content->InstanceId();
    EXPECT_TRUE(QvVukPersistentContentList(host.Doc(), L"material")->Add(content.release()));
    return id;
  }

  // Saves the active document, closes it, starts the live data afresh and
  // opens the file again.
  void SaveAndReopen(const std::wstring& path) {
    // The assertions return from this helper only, not from the test that calls it, so a caller
    // has to check HasFatalFailure() before going on.
    CString error;
    ASSERT_TRUE(OrvexApp().ActiveDoc()->WriteFile(path.c_str(), COrvexFileWriteOptions(), &error))
        << error.GetString();
    ASSERT_TRUE(OrvexApp().CloseDocument(OrvexApp().ActiveDoc()));
    // Clears the data between closing and opening. Whatever is found afterwards must therefore
    // have come from the file.
    ResetLiveData();
    ASSERT_NE(nullptr, OrvexApp().OpenDocument(path.c_str(), &error)) << error.GetString();
  }

  orvex::testing::OrvexHostFixture host;
  orvex::testing::ScopedTempFolder temp{"document-file"};
  CoreDocumentPlugIn plugIn;
  std::unique_ptr<CoreVukPlugIn> kit;
};

// Edits one entity of each kind and the document settings, describes them as text, and saves and
// reopens the file. Then it describes them again through new handles: equal text means that
// nothing was lost on the way.
TEST_F(DocumentFileTest, AnimatedDocumentComesBackFromItsModelFile) {
  // The object that the constraints below point at. It is not animated itself.
  const GUID target = host.AddPoint(XG_3dPoint(5, 0, 0), L"target")->ModelObjectId();
  const GUID object = host.AddPoint(XG_3dPoint(1, 2, 3), L"mover")->ModelObjectId();
  const int lightIndex = host.AddLight(XG_3dPoint(0, 0, 10), L"lamp");
  ASSERT_GE(lightIndex, 0);
  const GUID light = host.Doc().LightTable()[lightIndex].ModelObjectId();
  const int layerIndex = host.AddLayer(L"Glass");
  ASSERT_GE(layerIndex, 0);
  const GUID layer = host.Doc().LayerTable()[layerIndex].Id();
  const GUID content = AddContent(L"red");

  struct Case {
    const char* name;
    // Makes a new handle on each call, so that one can be closed to commit its changes and another
    // opened to read them.
    std::function<EntityPtr()> open;
    GUID property;
    GUID constraintType;  // used where the kind takes constraints
    // Different for each kind, 3 to 6, so data that came back on the wrong entity would not match.
    int loops;
  };
  const Case cases[] = {
      {"object", [&] { return EntityPtr(new Marlo2SDK::CMarloObject(object)); }, Ids::TranslationX,
       kMarloConstraintLookAt, 3},
      {"light", [&] { return EntityPtr(new Marlo2SDK::CMarloLight(light)); }, Ids::RotationZ,
       kMarloConstraintToPivot, 4},
      {"layer", [&] { return EntityPtr(new Marlo2SDK::CMarloLayer(layer)); }, kLayerShine, GUID(),
       5},
      {"content", [&] { return EntityPtr(new Marlo2SDK::CMarloContent(content)); }, kContentGloss,
       GUID(), 6},
  };

  std::vector<std::wstring> saved;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      EntityPtr entity = c.open();
      ASSERT_TRUE(entity->Animate());
      entity->SetParameter(c.property, 0, CQvVukVariant(1.5), false);
      entity->SetParameter(c.property, 10, CQvVukVariant(4.0), false);
      entity->SetParameter(c.property, 25, CQvVukVariant(-2.0), false);
      // One key gets a weighting of its own, so the description also covers values stored per key
      // and not just the key's value.
      entity->Keyframes()->Keyframe(10)->Parameter(c.property)->SetWeighting(30);
      Marlo2SDK::IMarloProperties* properties = entity->Properties();
      properties->SetLoopEnabled(true);
      properties->SetLoopStartTick(2);
      properties->SetLoopStopTick(20);
      properties->SetLoops(c.loops);
      // The light and the object have a constraint type in the table; the others carry a default
      // GUID there, which must not be used to add a constraint.
      if (entity->ConstraintsAllowed()) {
        Marlo2SDK::IMarloConstraint* record =
            entity->Constraints()->AddConstraint(target, c.constraintType);
        ASSERT_NE(nullptr, record);
        Marlo2SDK::IMarloKeyframeConstraintParameter* weight =
            entity->Keyframes()->Keyframe(25)->AddConstraintParameter(record->Id());
        weight->SetWeight(60);
        weight->SetParam(0.25);
        // A cast to a reference throws if the entity is not solid, so a kind that allows
        // constraints without being solid would fail the test here.
        auto& solid = dynamic_cast<Marlo2SDK::CMarloSolidEntity&>(*entity);
        solid.ObjectConstraints()->SetJointEnabled(true);
        solid.ObjectConstraints()->SetJointPriority(c.loops);
        solid.ObjectProperties()->SetRotationOrder(2);
      }
    }
    // What the committed data say, read through a fresh handle.
    EntityPtr entity = c.open();
    saved.push_back(Describe(*entity));
  }

  std::wstring savedSettings;
  {
    CMarloDocumentWrapperRef ref;
    auto* document = dynamic_cast<Marlo2SDK::IMarloDocumentProperties*>(ref->Properties());
    ASSERT_NE(nullptr, document);
    document->SetAnimationStartTick(5);
    document->SetAnimationStopTick(80);
    document->SetAnimationLength(12);
    document->SetPivotSize(9);
    document->SetIkTransError(0.125);
    document->SetLoopEnabled(false);
    document->SetCurrentTick(12);
    Marlo2SDK::IMarloAnimationProperties* render = document->AnimationProperties();
    ASSERT_NE(nullptr, render);
    render->SetFramesPerSecond(24);
    render->SetFilename(L"walkthrough");
    render->SetVideoType(4);
    render->SetFrameChoice(3);
    render->SetFrameSelection(L"1-5,8,12-14");
    // Described while the reference to the wrapper is still held, after the last setting has been
    // changed.
    savedSettings = Describe(*document);
    // Two values are also checked by themselves. If the setters did nothing, both descriptions
    // would show the same defaults and still agree.
    EXPECT_EQ(80, document->AnimationStopTick());
    EXPECT_EQ(24, render->FramesPerSecond());
  }
  ASSERT_TRUE(LiveData().AddAnimation(kSecondSet, L"Second take"));
  // Takes the numbers 0, 1 and 2, so the next one after reopening has to be 3. The single proxy
  // number taken is 0, and 1 follows.
  for (int i = 0; i < 3; ++i) LiveData().NextObjectNameNumber();
  LiveData().NextProxyNameNumber();
  const GUID currentSet = LiveData().CurrentAnimationId();
  // Taken after the second set has been added, so the comparison covers both sets.
  const std::wstring savedTree = StoredTree(LiveData());

  SaveAndReopen(temp.Wide("animated.kmf"));
  // Without this the checks below would run on a document that was not saved or opened, and fail
  // for a misleading reason.
  if (HasFatalFailure()) return;

  EXPECT_EQ(currentSet, LiveData().CurrentAnimationId());
  EXPECT_EQ(savedTree, StoredTree(LiveData()));
  // The tick of the document goes with the set it belongs to.
  CZVK_XMLNode* second = LiveData().FindAnimationNode(kSecondSet);
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(nullptr, second->NodeAtPath(L"properties/current_tick", false));
  // The active set is the one whose tick was moved to 12, and only there must a tick node be
  // stored.
  EXPECT_NE(
      nullptr,
      LiveData().FindAnimationNode(currentSet)->NodeAtPath(L"properties/current_tick", false));
  EXPECT_EQ(3, LiveData().NextObjectNameNumber());
  EXPECT_EQ(1, LiveData().NextProxyNameNumber());
  {
    CMarloDocumentWrapperRef ref;
    auto* document = dynamic_cast<Marlo2SDK::IMarloDocumentProperties*>(ref->Properties());
    ASSERT_NE(nullptr, document);
    EXPECT_EQ(savedSettings, Describe(*document));
    EXPECT_EQ(12, document->CurrentTick());
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EntityPtr entity = cases[i].open();
    EXPECT_TRUE(entity->IsValid());
    // Compares the whole description at once: keys, weightings, loops, constraints and joint
    // settings in one text.
    EXPECT_EQ(saved[i], Describe(*entity));
    CQvVukVariant value;
    // Asks for the value at tick 10, where a key of 4.0 was set. This is checked beside the texts,
    // so that two equally incomplete descriptions cannot pass.
    ASSERT_TRUE(entity->Parameter(cases[i].property, 10, value));
    EXPECT_EQ(4.0, value.AsDouble());
    EXPECT_EQ(cases[i].loops, entity->Properties()->Loops());
    // Kinds that allow constraints got exactly one each. For the others a null constraints
    // interface counts as 0.
    EXPECT_EQ(entity->ConstraintsAllowed() ? 1 : 0,
              entity->Constraints() != nullptr ? entity->Constraints()->ConstraintCount() : 0);
  }
}

TEST_F(DocumentFileTest, NewerDocumentDataSurviveAnOpenAndASave) {
  host.AddPoint(XG_3dPoint(1, 2, 3), L"kept");
  // Data of a later format: its version, then bytes this build cannot read.
  const std::vector<unsigned char> newer = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF, 0x42, 0x00, 0x13};
  // The chunk version in front stays 204, so the chunk itself is accepted on reading and the newer
  // version is met only inside the document data. The lambda refers to the local bytes, so it is
  // cleared before the test ends.
  plugIn.replacement = [&](XG_BinaryArchive& archive) {
    return archive.WriteInt(205) && archive.WriteBytes(newer.size(), newer.data());
  };
  const std::wstring first = temp.Wide("newer.kmf");
  CString error;
  ASSERT_TRUE(host.Doc().WriteFile(first.c_str(), COrvexFileWriteOptions(), &error))
      << error.GetString();
  // From here on a save goes through the live data's own Write again, which is what the second
  // file has to test.
  plugIn.replacement = nullptr;
  const std::vector<unsigned char> before = CoreChunkBody(first);
  // An empty body would make the later comparison pass without proving anything.
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(OrvexApp().CloseDocument(OrvexApp().ActiveDoc()));

  ResetLiveData();
  // Empties the log of questions, so that the ones counted below were all asked by this open.
  orvex::ResetUserInput();
  COrvexDoc* opened = OrvexApp().OpenDocument(first.c_str(), &error);
  ASSERT_NE(nullptr, opened) << error.GetString();
  // The model itself is still read: document data that cannot be understood do not stop the file
  // from opening.
  EXPECT_EQ(1, opened->ObjectCount());
  const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
  // The user is told once, not once for each attempt to read the data.
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(std::wstring(LocalizedStrings().LookupString(403).AsWide()), log[0].question.text);

  const std::wstring second = temp.Wide("again.kmf");
  ASSERT_TRUE(opened->WriteFile(second.c_str(), COrvexFileWriteOptions(), &error))
      << error.GetString();
  // No replacement is set now, so these bytes came from the live data, which kept what it could
  // not read. The whole chunk body has to match, its version in front included.
  EXPECT_EQ(before, CoreChunkBody(second));

  // Fresh data (a new document) write the current format again, not the kept
  // bytes of the other file.
  ResetLiveData();
  const std::wstring third = temp.Wide("fresh.kmf");
  ASSERT_TRUE(opened->WriteFile(third.c_str(), COrvexFileWriteOptions(), &error))
      << error.GetString();
  const std::vector<unsigned char> fresh = CoreChunkBody(third);
  XG_BinaryMemoryArchive body(fresh.data(), fresh.size());
  double chunkVersion = 0.0;
  int dataVersion = 0;
  // Reads in the order of writing: the chunk version as a double, then the version that the
  // document data begin with as an int.
  ASSERT_TRUE(body.ReadDouble(chunkVersion) && body.ReadInt(dataVersion));
  EXPECT_EQ(kChunkVersion, chunkVersion);
  // It is 204 and not the 205 of the opened file, so resetting the data also dropped the bytes
  // kept from it.
  EXPECT_EQ(204, dataVersion);
}

}  // namespace
