// The scene refresh, with what the host and the render kit were told as the
// oracle: a normal refresh poses layers, render contents, lights, objects,
// then the document's registered properties, updates the history once and
// asks for one deferred redraw; a preview only sets dynamic transforms and
// redraws views; a refresh started inside one returns at once; the end of a
// preview refreshes.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexEventWatcher.h>
#include <COrvexHistoryManager.h>
#include <COrvexInstanceDefinition.h>
#include <COrvexInstanceObject.h>
#include <COrvexLight.h>
#include <COrvexView.h>
#include <CQvVukContent.h>
#include <CQvVukContentFactory.h>
#include <CQvVukPersistentContentList.h>
#include <CQvVukRegisteredPropertiesEventSink.h>
#include <CQvVukRegisteredPropertiesManager.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CMarloApp.h"
#include "CMarloContent.h"
#include "CMarloDocument.h"
#include "CMarloLayer.h"
#include "CMarloLight.h"
#include "CMarloObject.h"
#include "CorePlugInsForTests.h"
#include "IMarloAppSettings.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframes.h"
#include "MotionFixture.h"
#include "base/CMarloCoreContext.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentKeyframeRecorder.h"
#include "model/CMarloEntityCache.h"
#include "model/MarloPreviewState.h"

namespace {

using namespace marlo_motion_testing;
using Marlo2SDK::CMarloDocument;
using Marlo2SDK::IMarloDocumentProperties;

constexpr GUID kShine = {0x5E1F0A01, 0x7C21, 0x4B11, {0x9A, 1, 2, 3, 4, 5, 6, 7}};
constexpr GUID kExposure = {0x5E1F0A02, 0x7C21, 0x4B11, {0x9A, 1, 2, 3, 4, 5, 6, 8}};
constexpr GUID kGloss = {0x5E1F0A03, 0x7C21, 0x4B11, {0x9A, 1, 2, 3, 4, 5, 6, 11}};

// What the host's watchers and the render kit's sinks hear, in order, each
// entry with the history updates made so far: "layer", "content", "light",
// "object" and "document" changes.
class EventLog : public COrvexEventWatcher, public CQvVukRegisteredPropertiesEventSink {
 public:
  explicit EventLog(COrvexDoc& doc) : m_doc(doc) {
    Register();
    Enable(true);
  }

  void OnReplaceObject(COrvexDoc&, COrvexObject&, COrvexObject& newObject) override {
    Add(dynamic_cast<COrvexLight*>(&newObject) != nullptr ? "light" : "object");
  }
  using CQvVukRegisteredPropertiesEventSink::OnPropertyChanged;
  void OnPropertyChanged(const CQvVukRegisteredLayerProperty&, COrvexDoc&, const GUID&,
                         const CQvVukVariant&) override {
    Add("layer");
    if (onLayer) onLayer();
  }
  void OnPropertyChanged(const CQvVukRegisteredDocumentProperty&, COrvexDoc&,
                         const CQvVukVariant&) override {
    Add("document");
  }
  void OnPropertyChanged(const CQvVukRegisteredContentProperty&, COrvexDoc&, const GUID&,
                         const CQvVukVariant&) override {
    Add("content");
  }

  // Runs of the same entry shown once: "layer@0 light@0 ...".
  std::string Runs() const {
    std::string text;
    std::string last;
    for (const std::string& entry : m_entries) {
      if (entry == last) continue;
      text += (text.empty() ? "" : " ") + entry;
      last = entry;
    }
    return text;
  }
  void Clear() { m_entries.clear(); }

  std::function<void()> onLayer;

 private:
  void Add(const char* what) {
    m_entries.push_back(std::string(what) + "@" +
                        std::to_string(COrvexHistoryManager::UpdateDescendantsCount(m_doc)));
  }

  COrvexDoc& m_doc;
  std::vector<std::string> m_entries;
};

class SceneRefreshTest : public MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    *CoreContext().DocumentDataLocation().Data() = CMarloDocumentUserData();
    EndAllPreviews();
    document = std::make_unique<CMarloDocument>();
    auto& manager = QvVukRegisteredPropertiesManager();
    layerProperty = dynamic_cast<CQvVukRegisteredLayerProperty*>(
        manager.Register(Info(kShine, CQvVukRegisteredProperty::catLayer, L"Shine")));
    documentProperty = dynamic_cast<CQvVukRegisteredDocumentProperty*>(
        manager.Register(Info(kExposure, CQvVukRegisteredProperty::catDocument, L"Exposure")));
    contentProperty = dynamic_cast<CQvVukRegisteredContentProperty*>(
        manager.Register(Info(kGloss, CQvVukRegisteredProperty::catContent, L"Gloss")));
    ASSERT_NE(nullptr, layerProperty);
    ASSERT_NE(nullptr, documentProperty);
    ASSERT_NE(nullptr, contentProperty);
    // Contents live in the render kit's lists of the document.
    kit = std::make_unique<marlo_testing::CoreVukPlugIn>(hostPlugIn);
    ASSERT_TRUE(kit->Initialize());
    // The core makes its recorder at load; here the first request makes it.
    manager.AddEventSink(&CoreContext().DocumentKeyframeRecorder());
    CoreContext().EntityCache().MarkDirty();
  }
  void TearDown() override {
    EndAllPreviews();
    document.reset();
    QvVukRegisteredPropertiesManager().Unregister(kShine);
    QvVukRegisteredPropertiesManager().Unregister(kExposure);
    QvVukRegisteredPropertiesManager().Unregister(kGloss);
    if (kit != nullptr) kit->Uninitialize();
    kit.reset();
    MotionTest::TearDown();
  }

  static CQvVukRegisteredPropertyInfo Info(const GUID& id, DWORD category, const wchar_t* name) {
    CQvVukRegisteredPropertyInfo info;
    info.id = id;
    info.category = category;
    info.valueType = CQvVukVariant::vtDouble;
    info.defaultValue = CQvVukVariant(-1.0);
    info.name = name;
    return info;
  }

  // The settings of the shared document wrapper; the handle that reaches
  // them stays while the test runs, as the interface would keep one.
  IMarloDocumentProperties& Settings() { return *document->DocumentProperties(); }

  // A keyed layer, light, object and document property, all changing between
  // ticks 0 and 10.
  struct Scene {
    GUID layer;
    GUID content;
    GUID light;
    GUID box;
  };
  Scene KeyedScene() {
    Scene scene;
    const int layerIndex = host.AddLayer(L"Keyed");
    scene.layer = host.Doc().LayerTable()[layerIndex].Id();
    {
      Marlo2SDK::CMarloLayer layer(scene.layer);
      layer.Animate();
      layer.SetParameter(kShine, 0, CQvVukVariant(2.0), false);
      layer.SetParameter(kShine, 10, CQvVukVariant(6.0), false);
    }
    auto content = std::make_unique<CQvVukContent>(uuidBasicMaterialType, L"material");
    scene.content = content->InstanceId();
    EXPECT_TRUE(QvVukPersistentContentList(host.Doc(), L"material")->Add(content.release()));
    {
      Marlo2SDK::CMarloContent keyed(scene.content);
      keyed.Animate();
      keyed.SetParameter(kGloss, 0, CQvVukVariant(0.0), false);
      keyed.SetParameter(kGloss, 10, CQvVukVariant(10.0), false);
    }
    const int lightIndex = host.AddLight(XG_3dPoint(0, 0, 5));
    scene.light = host.Doc().LightTable()[lightIndex].ModelObjectId();
    {
      Marlo2SDK::CMarloLight light(scene.light);
      light.Animate();
      light.SetParameter(Ids::TranslationX, 0, CQvVukVariant(0.0), false);
      light.SetParameter(Ids::TranslationX, 10, CQvVukVariant(4.0), false);
    }
    scene.box = BoxAt(3, 1, 1);
    Key(scene.box, 0, Ids::TranslationX, 0);
    Key(scene.box, 10, Ids::TranslationX, 10);
    {
      CMarloDocument keyed;
      keyed.SetParameter(kExposure, 0, CQvVukVariant(1.0), false);
      keyed.SetParameter(kExposure, 10, CQvVukVariant(3.0), false);
    }
    CoreContext().EntityCache().MarkDirty();
    // Rebuilt here: the main display conduit asks for a redraw of its own
    // when the list is rebuilt, which the tests of a refresh leave out.
    CoreContext().EntityCache().Count();
    return scene;
  }

  std::unique_ptr<CMarloDocument> document;
  CQvVukRegisteredLayerProperty* layerProperty = nullptr;
  CQvVukRegisteredDocumentProperty* documentProperty = nullptr;
  CQvVukRegisteredContentProperty* contentProperty = nullptr;
  marlo_testing::CoreHostPlugIn hostPlugIn;
  std::unique_ptr<marlo_testing::CoreVukPlugIn> kit;
};

TEST_F(SceneRefreshTest, NormalRefreshPosesInOrderThenUpdatesAndDefersTheRedraw) {
  const Scene scene = KeyedScene();
  COrvexDoc& doc = host.Doc();
  COrvexView* view = doc.NewView();
  Settings().SetAnimateMode(true);
  Settings().SetCurrentTick(5);
  const int updates = COrvexHistoryManager::UpdateDescendantsCount(doc);
  const int deferred = doc.DeferredRedrawCount();
  const int redraws = view->RedrawCount();
  EventLog log(doc);

  document->RefreshScene();

  const std::string at = "@" + std::to_string(updates);
  EXPECT_EQ("layer" + at + " content" + at + " light" + at + " object" + at + " document" + at,
            log.Runs());
  EXPECT_EQ(updates + 1, COrvexHistoryManager::UpdateDescendantsCount(doc));
  EXPECT_EQ(deferred + 1, doc.DeferredRedrawCount());
  EXPECT_EQ(redraws, view->RedrawCount());
  EXPECT_FALSE(document->IsRefreshingScene());
  // Posed at tick 5, halfway.
  EXPECT_GT(layerProperty->GetValue(doc, scene.layer).AsDouble(), 2.0);
  EXPECT_LT(layerProperty->GetValue(doc, scene.layer).AsDouble(), 6.0);
  EXPECT_GT(documentProperty->GetValue(doc).AsDouble(), 1.0);
  EXPECT_LT(documentProperty->GetValue(doc).AsDouble(), 3.0);
  EXPECT_EQ(5.0, contentProperty->GetValue(doc, scene.content).AsDouble());
  // Posing the document's own properties keys nothing, animate mode or not.
  EXPECT_EQ(2, document->Keyframes()->KeyframeCount(GUID()));
  EXPECT_FALSE(LookupObjectById(scene.box)->HasDynamicTransform());

  // Again at the same tick: everything already stands where it should, and
  // only the values that differ are written.
  log.Clear();
  document->RefreshScene();
  EXPECT_EQ("", log.Runs());
  EXPECT_EQ(updates + 2, COrvexHistoryManager::UpdateDescendantsCount(doc));
}

TEST_F(SceneRefreshTest, WithoutADocumentNothingHappens) {
  KeyedScene();
  Settings().SetCurrentTick(5);
  ASSERT_TRUE(OrvexApp().CloseDocument(&host.Doc()));
  ASSERT_EQ(nullptr, OrvexApp().ActiveDoc());
  for (const bool preview : {false, true}) {
    SCOPED_TRACE(preview ? "preview" : "normal");
    Settings().SetPreviewMode(preview);
    document->RefreshScene();
    EXPECT_FALSE(document->IsRefreshingScene());
  }
}

TEST_F(SceneRefreshTest, PreviewSetsDynamicTransformsAndRedrawsViews) {
  const Scene scene = KeyedScene();
  COrvexDoc& doc = host.Doc();
  COrvexView* first = doc.NewView();
  COrvexView* second = doc.NewView();
  ASSERT_TRUE(OrvexApp().SetActiveView(second));
  Marlo2SDK::IMarloAppSettings* app = Marlo2SDK::MarloApp().AppSettings();
  const bool activeOnlyBefore = app->ActiveViewRedrawOnly();

  for (const bool activeOnly : {false, true}) {
    SCOPED_TRACE(activeOnly ? "active view only" : "every view");
    app->SetActiveViewRedrawOnly(activeOnly);
    Settings().SetPreviewMode(true);
    Settings().SetCurrentTickAsDouble(5.0);
    const int updates = COrvexHistoryManager::UpdateDescendantsCount(doc);
    const int deferred = doc.DeferredRedrawCount();
    const int firstRedraws = first->RedrawCount();
    const int secondRedraws = second->RedrawCount();
    // The end of the first round's preview posed the scene at 5.
    const double layerValue = layerProperty->GetValue(doc, scene.layer).AsDouble();
    const double boxCentre = LookupObjectById(scene.box)->BoundingBox().Center().x;
    EventLog log(doc);

    document->RefreshScene();

    // Nothing in the model changed: no pose, no property, no history.
    EXPECT_EQ("", log.Runs());
    EXPECT_EQ(updates, COrvexHistoryManager::UpdateDescendantsCount(doc));
    EXPECT_EQ(deferred, doc.DeferredRedrawCount());
    EXPECT_EQ(layerValue, layerProperty->GetValue(doc, scene.layer).AsDouble());
    EXPECT_EQ(boxCentre, LookupObjectById(scene.box)->BoundingBox().Center().x);
    // The object and the light show their pose at 5 instead.
    for (const GUID& id : {scene.box, scene.light}) {
      XG_Xform shown;
      ASSERT_TRUE(LookupObjectById(id)->GetDynamicTransform(shown));
      EXPECT_TRUE(XformsNear(Marlo2SDK::CMarloSmartObject(id).TransformAtTick(5.0), shown));
    }
    EXPECT_EQ(firstRedraws + (activeOnly ? 0 : 1), first->RedrawCount());
    EXPECT_EQ(secondRedraws + 1, second->RedrawCount());
    Settings().SetPreviewMode(false);
  }
  app->SetActiveViewRedrawOnly(activeOnlyBefore);
}

TEST_F(SceneRefreshTest, ARefreshInsideARefreshReturnsAtOnce) {
  KeyedScene();
  COrvexDoc& doc = host.Doc();
  Settings().SetCurrentTick(5);
  EventLog log(doc);
  bool refreshingInside = false;
  int nested = 0;
  log.onLayer = [&] {
    refreshingInside = document->IsRefreshingScene();
    if (nested++ == 0) CMarloDocument().RefreshScene();
  };
  const int updates = COrvexHistoryManager::UpdateDescendantsCount(doc);
  const int deferred = doc.DeferredRedrawCount();

  document->RefreshScene();

  EXPECT_TRUE(refreshingInside);
  EXPECT_FALSE(document->IsRefreshingScene());
  EXPECT_EQ(1, nested);
  EXPECT_EQ(updates + 1, COrvexHistoryManager::UpdateDescendantsCount(doc));
  EXPECT_EQ(deferred + 1, doc.DeferredRedrawCount());
}

TEST_F(SceneRefreshTest, EndOfAPreviewRefreshesAtTheScrubbedTick) {
  const Scene scene = KeyedScene();
  COrvexDoc& doc = host.Doc();
  Settings().SetCurrentTick(0);
  Settings().SetPreviewMode(true);
  Settings().SetCurrentTickAsDouble(10.0);
  const int updates = COrvexHistoryManager::UpdateDescendantsCount(doc);
  EventLog log(doc);

  Settings().SetPreviewMode(false);

  EXPECT_EQ(10.0, Settings().CurrentTickAsDouble());
  EXPECT_EQ(updates + 1, COrvexHistoryManager::UpdateDescendantsCount(doc));
  EXPECT_NE(std::string::npos, log.Runs().find("object@"));
  EXPECT_EQ(6.0, layerProperty->GetValue(doc, scene.layer).AsDouble());

  // Ending a preview where the document already stands refreshes nothing.
  log.Clear();
  Settings().SetPreviewMode(true);
  Settings().SetPreviewMode(false);
  EXPECT_EQ("", log.Runs());
  EXPECT_EQ(updates + 1, COrvexHistoryManager::UpdateDescendantsCount(doc));
}

// A block definition whose member is a keyed box, placed once, with the
// document animating inside blocks.
class BlockRefreshTest : public SceneRefreshTest {
 protected:
  const COrvexObject* KeyedMember() {
    const GUID box = BoxAt(3, 1, 1);
    Key(box, 0, Ids::TranslationX, 0);
    Key(box, 10, Ids::TranslationX, 10);
    COrvexDoc& doc = host.Doc();
    XG_SimpleArray<const COrvexObject*> members;
    members.Append(doc.LookupObject(box));
    const int index =
        doc.InstanceDefinitionTable().AddInstanceDefinition(GUID(), L"keyed", members);
    EXPECT_GE(index, 0);
    const COrvexInstanceDefinition* definition = doc.InstanceDefinitionTable()[index];
    EXPECT_TRUE(doc.AddObject(
        new COrvexInstanceObject(definition->Id(), XG_Xform::IdentityTransformation)));
    Settings().SetAnimateInsideBlocks(true);
    CoreContext().EntityCache().MarkDirty();
    members.Empty();
    definition->GetObjects(members);
    EXPECT_EQ(1, members.Count());
    return members.Count() == 1 ? members[0] : nullptr;
  }
};

TEST_F(BlockRefreshTest, PreviewShowsTheMembersPoses) {
  const COrvexObject* member = KeyedMember();
  ASSERT_NE(nullptr, member);
  ASSERT_EQ(1, CoreContext().EntityCache().BlockDefinitions().Count());
  Settings().SetPreviewMode(true);
  Settings().SetCurrentTickAsDouble(5.0);
  document->RefreshScene();
  XG_Xform shown;
  ASSERT_TRUE(member->GetDynamicTransform(shown));
  EXPECT_TRUE(XformsNear(Marlo2SDK::CMarloObject(member).TransformAtTick(5.0), shown));
  EXPECT_NEAR(5.0, shown[0][3], 1e-9);
}

}  // namespace
