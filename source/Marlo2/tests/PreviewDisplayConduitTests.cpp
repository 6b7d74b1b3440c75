// The preview display conduit in captured frames of a started core: the
// channel masks it asks for and keeps per kind, the entities it lists while
// previewing, the stand-ins it draws for shaped objects and moving block
// members (and the frames they live for), the light copies it moves and lets
// light the frame, and the registered values it hands the render kit per
// channel. Also the preview switch's own step: the dynamic transforms it
// sets and removes.

#include <gtest/gtest.h>

#include <COrvexDoc.h>
#include <COrvexInstanceDefinition.h>
#include <COrvexInstanceDefinitionTable.h>
#include <COrvexInstanceObject.h>
#include <COrvexLayerTable.h>
#include <COrvexLight.h>
#include <COrvexLightTable.h>
#include <CQvVukRegisteredPropertiesManager.h>
#include <CQvVukRegisteredProperty.h>
#include <XG_Light.h>
#include <XG_Mesh.h>
#include <XG_Point.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CMarloDocument.h"
#include "CMarloEntity.h"
#include "CMarloLight.h"
#include "CMarloObject.h"
#include "CMarloSmartObject.h"
#include "DisplayConduitFixture.h"
#include "GeometryKeyValue.h"
#include "MotionFixture.h"
#include "model/CMarloEntityCache.h"
#include "shell/CMarloPreviewDisplayConduit.h"

namespace {

using Marlo2SDK::CMarloEntity;
using marlo_conduit_testing::CapturedFrame;
using orvex::OrvexDrawRecord;
namespace Ids = Marlo2SDK::MarloPropertyIds;

constexpr GUID kTint = {0x7A11C0DE, 0x0001, 0x4C00, {0x8A, 1, 2, 3, 4, 5, 6, 1}};
constexpr GUID kGlow = {0x7A11C0DE, 0x0002, 0x4C00, {0x8A, 1, 2, 3, 4, 5, 6, 2}};
constexpr GUID kExposure = {0x7A11C0DE, 0x0003, 0x4C00, {0x8A, 1, 2, 3, 4, 5, 6, 3}};
constexpr GUID kShine = {0x7A11C0DE, 0x0004, 0x4C00, {0x8A, 1, 2, 3, 4, 5, 6, 4}};
constexpr GUID kGloss = {0x7A11C0DE, 0x0005, 0x4C00, {0x8A, 1, 2, 3, 4, 5, 6, 5}};

constexpr unsigned int kFrameStart = COrvexDisplayConduit::frame_start;
constexpr unsigned int kDrawObject = COrvexDisplayConduit::draw_object;
constexpr unsigned int kPostObjects = COrvexDisplayConduit::post_objects;

// Frames are small: the conduit's work does not depend on the size.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

double Top(const COrvexObject* object) {
  return object != nullptr ? object->BoundingBox().m_max.z : -1.0;
}

int Brightness(const std::vector<int>& rgb) { return rgb[0] + rgb[1] + rgb[2]; }

class PreviewConduitTest : public marlo_conduit_testing::DisplayConduitTest {
 protected:
  PreviewConduitTest() {
    // The main conduit's pivots and paths would cross the probes; the
    // preview conduit draws nothing of its own.
    Conduit().Unregister();
  }
  ~PreviewConduitTest() override {
    for (const GUID& id : m_registered) QvVukRegisteredPropertiesManager().Unregister(id);
  }

  static CMarloPreviewDisplayConduit& Preview() { return CoreContext().PreviewDisplayConduit(); }

  // A registered double property of the category, shown in the channels.
  CQvVukRegisteredProperty* Register(const GUID& id, DWORD category, DWORD channels,
                                     CQvVukDisplayValueCallback shown = nullptr) {
    CQvVukRegisteredPropertyInfo info;
    info.id = id;
    info.category = category;
    info.valueType = CQvVukVariant::vtDouble;
    info.defaultValue = CQvVukVariant(0.0);
    info.name = L"Preview test";
    info.supportedChannels = channels;
    info.displayValue = std::move(shown);
    CQvVukRegisteredProperty* property = QvVukRegisteredPropertiesManager().Register(info);
    EXPECT_NE(nullptr, property);
    if (property != nullptr) m_registered.push_back(id);
    return property;
  }

  // Keys the property on the entity: value at each tick.
  static void KeyProperty(const GUID& id, CMarloEntity::eEntityType kind, const GUID& property,
                          std::initializer_list<std::pair<int, double>> keys) {
    std::unique_ptr<CMarloEntity> handle(Marlo2SDK::Entity(id, kind));
    ASSERT_NE(nullptr, handle);
    handle->Animate();
    for (const auto& [tick, value] : keys) {
      handle->SetParameter(property, tick, CQvVukVariant(value), false);
    }
  }
  // Keys the column's shape stretched to each height.
  static void KeyShapes(const GUID& id, std::initializer_list<std::pair<int, double>> heights) {
    Marlo2SDK::CMarloObject handle(id);
    handle.Animate();
    const XG_Mesh* unit = XG_Mesh::Cast(LookupObjectById(id)->Geometry());
    ASSERT_NE(nullptr, unit);
    for (const auto& [tick, height] : heights) {
      XG_Mesh shape(*unit);
      ASSERT_TRUE(shape.Transform(marlo_motion_testing::Sc(1, 1, height)));
      handle.Keyframes()->AddKeyframe(tick)->AddParameter(Ids::Geometry)->SetValue(Snapshot(shape));
    }
  }
  // A unit column standing on the origin's square.
  GUID AddColumn() {
    const COrvexObject* object = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1));
    EXPECT_NE(nullptr, object);
    return object != nullptr ? object->ModelObjectId() : GUID();
  }

  // Preview playback standing at the tick, as the timeline leaves it: the
  // scene refreshed, which sets the dynamic transforms.
  static void PreviewAt(double tick) {
    DocumentSettings([&](Marlo2SDK::IMarloDocumentProperties& p) {
      p.SetPreviewMode(true);
      p.SetCurrentTickAsDouble(tick);
    });
    Marlo2SDK::CMarloDocument().RefreshScene();
  }
  static void EndPreview() {
    DocumentSettings([](Marlo2SDK::IMarloDocumentProperties& p) { p.SetPreviewMode(false); });
  }

  CapturedFrame Frame() { return DrawFrame(kWidth, kHeight); }

  // A parallel view along the direction onto the target, 8 by 6 units wide
  // (the frames' shape), the target in the middle of the picture.
  static void Camera(const XG_3dPoint& camera, const XG_3dPoint& target) {
    LookAt(camera, target, true);
    XG_Viewport vp = View()->ActiveViewport().VP();
    double left = 0, right = 0, bottom = 0, top = 0, nearDistance = 0, farDistance = 0;
    ASSERT_TRUE(vp.GetFrustum(left, right, bottom, top, nearDistance, farDistance));
    ASSERT_TRUE(vp.SetFrustum(-4, 4, -3, 3, nearDistance, farDistance));
    ASSERT_TRUE(View()->ActiveViewport().SetVP(vp));
  }

  // The object records of a frame that drew the object (by id, so stand-ins
  // count), in drawing order.
  static std::vector<OrvexDrawRecord> Drawn(const CapturedFrame& frame, const GUID& id) {
    std::vector<OrvexDrawRecord> found;
    for (const OrvexDrawRecord& record : frame.OfKind(OrvexDrawRecord::object)) {
      if (record.drawn_object != nullptr && record.drawn_object_id == id) {
        found.push_back(record);
      }
    }
    return found;
  }

  // Runs one channel of the preview conduit on a pipeline of the active
  // view, outside any frame.
  static void RunChannel(unsigned int channel) {
    COrvexDisplayPipeline pipeline(View()->ActiveViewport());
    bool terminate = false;
    EXPECT_TRUE(Preview().RunChannel(pipeline, channel, terminate));
  }

 private:
  std::vector<GUID> m_registered;
};

// The host-side mask is made once from what is registered then; the per-kind
// masks follow every registration and unregistration, also during preview.
TEST_F(PreviewConduitTest, TheHostMaskIsFixedAtMakingAndTheKindMasksFollowTheKit) {
  using Cat = CQvVukRegisteredProperty::Categories;
  // Nothing registered but the kit's own, which support no channel.
  EXPECT_EQ(0x1C3ADu, CMarloPreviewDisplayConduit::PreviewChannelMask());
  EXPECT_EQ(0x1C3ADu, Preview().ChannelMask());
  {
    const CMarloPreviewDisplayConduit fresh;
    for (const DWORD category :
         {Cat::catObject, Cat::catLight, Cat::catDocument, Cat::catLayer, Cat::catContent}) {
      EXPECT_EQ(0x1FFFFu, fresh.KindChannelMask(category)) << category;
    }
  }

  PreviewAt(0.0);
  Register(kTint, Cat::catObject, 0x2000 | 0x100);  // shaded, draw object
  Register(kExposure, Cat::catDocument, 0x40400);   // overlay and a channel past the limit
  Register(kGloss, Cat::catContent, 0x2);           // within 0x23C52
  Register(kShine, Cat::catLayer, 0x20000 | 0x8);   // within both
  Register(kGlow, Cat::catLight, 0x10 | 0x800);     // lights never reach the host mask

  const struct {
    DWORD category;
    unsigned int mask;
  } kinds[] = {{Cat::catObject, 0x2100}, {Cat::catDocument, 0x400}, {Cat::catContent, 0x2},
               {Cat::catLayer, 0x20008}, {Cat::catLight, 0x810},    {Cat::catView, 0}};
  for (const auto& kind : kinds) {
    EXPECT_EQ(kind.mask, Preview().KindChannelMask(kind.category)) << kind.category;
  }
  EXPECT_EQ(0x1C3ADu, Preview().ChannelMask());
  const unsigned int expected = 0x1C3AD | 0x2000 | 0x400 | 0x2 | 0x20000;
  EXPECT_EQ(expected, CMarloPreviewDisplayConduit::PreviewChannelMask());
  EXPECT_EQ(expected, CMarloPreviewDisplayConduit().ChannelMask());

  // A property leaving takes its channels along.
  ASSERT_TRUE(QvVukRegisteredPropertiesManager().Unregister(kTint));
  EXPECT_EQ(0u, Preview().KindChannelMask(Cat::catObject));
  EXPECT_EQ(0x20008u, Preview().KindChannelMask(Cat::catLayer));
}

// Preview on lists, per kind, the animated entities with enabled settings
// whose keys hold a registered property of the kind, and enables the
// conduit; preview off disables it and empties the lists.
TEST_F(PreviewConduitTest, PreviewListsTheEntitiesWithKeyedRegisteredProperties) {
  Register(kTint, CQvVukRegisteredProperty::catObject, 0);
  Register(kGlow, CQvVukRegisteredProperty::catLight, 0);
  Register(kShine, CQvVukRegisteredProperty::catLayer, 0);
  Register(kExposure, CQvVukRegisteredProperty::catDocument, 0);
  const GUID keyed = AnimatedBox(XG_3dPoint(0, 0, 0));
  KeyProperty(keyed, CMarloEntity::Object, kTint, {{0, 1.0}, {10, 2.0}});
  const GUID moving = AnimatedBox(XG_3dPoint(3, 0, 0));
  const GUID disabled = AnimatedBox(XG_3dPoint(6, 0, 0));
  KeyProperty(disabled, CMarloEntity::Object, kTint, {{0, 1.0}});
  ObjectSettings(disabled, [](Marlo2SDK::IMarloObjectProperties& p) { p.SetEnabled(false); });
  const GUID light = Doc().LightTable()[host.AddLight(XG_3dPoint(0, 0, 5))].ModelObjectId();
  KeyProperty(light, CMarloEntity::Light, kGlow, {{0, 1.0}});
  const GUID layer = Doc().LayerTable()[host.AddLayer(L"Shiny")].Id();
  KeyProperty(layer, CMarloEntity::Layer, kShine, {{0, 1.0}});
  GUID animation;
  {
    Marlo2SDK::CMarloDocument document;
    document.SetParameter(kExposure, 0, CQvVukVariant(1.0), false);
    animation = document.EntityId();
  }
  CoreContext().EntityCache().MarkDirty();
  ASSERT_FALSE(Preview().IsEnabled());

  PreviewAt(0.0);

  EXPECT_TRUE(Preview().IsEnabled());
  const auto listed = [](CMarloEntity::eEntityType kind) {
    std::vector<GUID> ids;
    const XG_SimpleArray<GUID>& list = Preview().PreviewEntities(kind);
    for (int i = 0; i < list.Count(); ++i) ids.push_back(list[i]);
    return ids;
  };
  EXPECT_EQ(std::vector<GUID>{keyed}, listed(CMarloEntity::Object));
  EXPECT_EQ(std::vector<GUID>{light}, listed(CMarloEntity::Light));
  EXPECT_EQ(std::vector<GUID>{layer}, listed(CMarloEntity::Layer));
  EXPECT_EQ(std::vector<GUID>{animation}, listed(CMarloEntity::Document));
  EXPECT_TRUE(listed(CMarloEntity::Content).empty());
  EXPECT_TRUE(listed(CMarloEntity::View).empty());
  (void)moving;

  EndPreview();

  EXPECT_FALSE(Preview().IsEnabled());
  for (const CMarloEntity::eEntityType kind :
       {CMarloEntity::Object, CMarloEntity::Light, CMarloEntity::Layer, CMarloEntity::Document}) {
    EXPECT_TRUE(listed(kind).empty()) << kind;
  }
}

// A shape keyed between a short and a tall column stands in at tick 5 with
// its middle height, under the object's own transform; the frame shows it
// where the object as modelled does not reach.
TEST_F(PreviewConduitTest, AMorphedDuplicateStandsInForAShapedObject) {
  const GUID id = AddColumn();
  KeyShapes(id, {{0, 1.0}, {10, 3.0}});
  CoreContext().EntityCache().MarkDirty();
  // Looking at the column's side, centred on a point above the modelled top
  // and below the top at tick 5.
  Camera(XG_3dPoint(0.5, -20, 1.5), XG_3dPoint(0.5, 0.5, 1.5));
  const CapturedFrame stillFrame = Frame();
  const std::vector<int> still = stillFrame.Pixel(kWidth / 2, kHeight / 2);

  PreviewAt(5.0);
  const CapturedFrame frame = Frame();

  const COrvexObject* object = Doc().LookupObject(id);
  const COrvexObject* duplicate =
      CMarloPreviewDisplayConduit::FindDuplicate(Preview().MorphedDuplicates(), id);
  ASSERT_NE(nullptr, duplicate);
  ASSERT_NE(object, duplicate);
  EXPECT_EQ(1u, Preview().MorphedDuplicates().Count());
  EXPECT_EQ(0u, Preview().BlockDuplicates().Count());
  EXPECT_NEAR(2.0, Top(duplicate), 1e-6);
  EXPECT_NEAR(1.0, Top(object), 1e-6);
  const std::vector<OrvexDrawRecord> drawn = Drawn(frame, id);
  ASSERT_EQ(1u, drawn.size());
  EXPECT_EQ(duplicate, drawn[0].drawn_object);
  XG_Xform shown;
  ASSERT_TRUE(object->GetDynamicTransform(shown));
  EXPECT_TRUE(marlo_motion_testing::XformsNear(shown, drawn[0].object_xform));

  // Background in the still frame, the lit column in the preview.
  const std::vector<int> corner = frame.Pixel(2, 2);
  EXPECT_EQ(corner, still);
  const std::vector<int> shaped = frame.Pixel(kWidth / 2, kHeight / 2);
  EXPECT_GT(std::abs(Brightness(shaped) - Brightness(corner)), 60)
      << shaped[0] << "," << shaped[1] << "," << shaped[2];
}

// A shape the object cannot read leaves the object itself to be drawn:
// bytes that are no snapshot, and a snapshot of another kind of geometry.
TEST_F(PreviewConduitTest, AnUnreadableShapeDrawsTheObjectItself) {
  const unsigned char noise[] = {0xDE, 0xAD, 0xBE, 0xEF, 0, 1, 2, 3};
  const std::unique_ptr<XG_Geometry> point(new XG_Point(XG_3dPoint(1, 2, 3)));
  const struct {
    const char* name;
    CQvVukVariant value;
  } cases[] = {{"noise", CQvVukVariant(noise, sizeof noise)}, {"a point", Snapshot(*point)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const GUID id = AddColumn();
    {
      Marlo2SDK::CMarloObject handle(id);
      handle.Animate();
      handle.Keyframes()->AddKeyframe(0)->AddParameter(Ids::Geometry)->SetValue(c.value);
    }
    CoreContext().EntityCache().MarkDirty();
    PreviewAt(0.0);

    const CapturedFrame frame = Frame();

    const std::vector<OrvexDrawRecord> drawn = Drawn(frame, id);
    ASSERT_EQ(1u, drawn.size());
    EXPECT_EQ(Doc().LookupObject(id), drawn[0].drawn_object);
    EXPECT_EQ(nullptr,
              CMarloPreviewDisplayConduit::FindDuplicate(Preview().MorphedDuplicates(), id));
    EndPreview();
    ASSERT_TRUE(Doc().DeleteObject(Doc().LookupObject(id)));
  }
}

// A keyed block member moving inside its block: with animate_inside_blocks
// on it stands in moved by its pose (the instance places it), with it off
// its keyed shape stands in instead.
TEST_F(PreviewConduitTest, BlockMembersStandInMovedOrMorphed) {
  const GUID id = AddColumn();
  KeyShapes(id, {{0, 1.0}, {10, 3.0}});
  {
    Marlo2SDK::CMarloObject handle(id);
    handle.SetParameter(Ids::TranslationX, 0, CQvVukVariant(0.0), false);
    handle.SetParameter(Ids::TranslationX, 10, CQvVukVariant(10.0), false);
  }
  XG_SimpleArray<const COrvexObject*> members;
  members.Append(Doc().LookupObject(id));
  const int index =
      Doc().InstanceDefinitionTable().AddInstanceDefinition(GUID(), L"keyed", members);
  ASSERT_GE(index, 0);
  const COrvexInstanceDefinition* definition = Doc().InstanceDefinitionTable()[index];
  XG_Xform placement;
  placement.Translation(0, 20, 0);
  ASSERT_TRUE(Doc().AddObject(new COrvexInstanceObject(definition->Id(), placement)));
  members.Empty();
  definition->GetObjects(members);
  ASSERT_EQ(1, members.Count());

  for (const bool insideBlocks : {true, false}) {
    SCOPED_TRACE(insideBlocks ? "animating inside blocks" : "not inside blocks");
    DocumentSettings([&](Marlo2SDK::IMarloDocumentProperties& p) {
      p.SetAnimateInsideBlocks(insideBlocks);
      // Where the preview stands, so that its end poses nothing for real.
      p.SetCurrentTick(5);
    });
    CoreContext().EntityCache().MarkDirty();
    PreviewAt(5.0);

    const CapturedFrame frame = Frame();

    // The definition holds a copy of the object, which stays in the
    // document, keyed alike, and is drawn (morphed) first: the member is the
    // one drawn under the instance's placement, and the last stored.
    std::vector<OrvexDrawRecord> drawn;
    for (const OrvexDrawRecord& record : Drawn(frame, id)) {
      if (marlo_motion_testing::XformsNear(placement, record.object_xform)) drawn.push_back(record);
    }
    ASSERT_EQ(1u, drawn.size());
    const auto& stored = insideBlocks ? Preview().BlockDuplicates() : Preview().MorphedDuplicates();
    const COrvexObject* duplicate = CMarloPreviewDisplayConduit::FindDuplicate(stored, id);
    ASSERT_NE(nullptr, duplicate);
    EXPECT_EQ(duplicate, drawn[0].drawn_object);
    EXPECT_EQ(insideBlocks ? 1u : 0u, Preview().BlockDuplicates().Count());
    const XG_BoundingBox box = duplicate->BoundingBox();
    if (insideBlocks) {
      // Moved halfway along x, shape as modelled.
      EXPECT_NEAR(5.0, box.m_min.x, 1e-6);
      EXPECT_NEAR(1.0, box.m_max.z, 1e-6);
    } else {
      EXPECT_NEAR(0.0, box.m_min.x, 1e-6);
      EXPECT_NEAR(2.0, box.m_max.z, 1e-6);
    }
    EndPreview();
  }
}

// Duplicates serve one frame: the next frame start deletes them, preview
// off leaves them until then, and a frame makes one per object.
TEST_F(PreviewConduitTest, DuplicatesLiveUntilTheNextFrameStarts) {
  const GUID id = AddColumn();
  KeyShapes(id, {{0, 1.0}, {10, 3.0}});
  CoreContext().EntityCache().MarkDirty();
  PreviewAt(5.0);

  Frame();
  Frame();
  EXPECT_EQ(1u, Preview().MorphedDuplicates().Count());

  EndPreview();
  EXPECT_EQ(1u, Preview().MorphedDuplicates().Count());
  RunChannel(kDrawObject);
  EXPECT_EQ(1u, Preview().MorphedDuplicates().Count());
  RunChannel(kFrameStart);
  EXPECT_EQ(0u, Preview().MorphedDuplicates().Count());
  EXPECT_EQ(0, Preview().MorphedDuplicates().PageCount());
}

// An animated light with a keyed registered property has its display copy
// moved to its pose once per frame, however many channels its kind's mask
// holds, and the frame lit by the copies: the face the copy moves in front
// of comes out brighter than with the light where it stands.
TEST_F(PreviewConduitTest, LightCopiesMoveOnceAndLightTheFrame) {
  struct Seen {
    unsigned int channel;
    int lighting;
    std::vector<XG_3dPoint> copies;
  };
  std::vector<Seen> seen;
  const unsigned int channels = kFrameStart | kDrawObject | kPostObjects |
                                COrvexDisplayConduit::object_attributes |
                                COrvexDisplayConduit::object_drawn;
  Register(kGlow, CQvVukRegisteredProperty::catLight, channels,
           [&](const COrvexDoc&, const GUID&, int, const CQvVukDisplayContext& context,
               const CQvVukVariant&) {
             Seen entry{context.channel, context.channelAttributes->m_lighting, {}};
             for (const COrvexLight& copy : context.displayAttributes->m_lights) {
               entry.copies.push_back(copy.Light().Location());
             }
             seen.push_back(entry);
           });
  // A plate facing the camera, the light behind it, keyed to pass in front.
  host.AddBox(XG_3dPoint(-4, -0.1, -4), XG_3dPoint(4, 0.1, 4));
  const int index = host.AddLight(XG_3dPoint(0, 3, 0));
  {
    XG_Light bright = Doc().LightTable()[index].Light();
    bright.SetIntensity(255.0);
    ASSERT_TRUE(Doc().LightTable().ModifyLight(bright, index));
  }
  const GUID light = Doc().LightTable()[index].ModelObjectId();
  KeyProperty(light, CMarloEntity::Light, kGlow, {{0, 1.0}, {10, 2.0}});
  KeyProperty(light, CMarloEntity::Light, Ids::TranslationY, {{0, 0.0}, {10, -12.0}});
  CoreContext().EntityCache().MarkDirty();
  Camera(XG_3dPoint(0, -20, 0), XG_3dPoint(0, 0, 0));
  const std::vector<int> unlit = Frame().Pixel(kWidth / 2, kHeight / 2);

  PreviewAt(5.0);
  // Only the copy may move the light here, not its dynamic transform.
  Doc().LightTable()[index].RemoveDynamicTransform();
  seen.clear();
  const CapturedFrame frame = Frame();

  const XG_3dPoint posed = Marlo2SDK::CMarloLight(light).TransformAtTick(5.0) * XG_3dPoint(0, 3, 0);
  ASSERT_LT(posed.y, -1.0);
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(kFrameStart, seen.front().channel);
  for (const Seen& entry : seen) {
    SCOPED_TRACE(entry.channel);
    EXPECT_EQ(COrvexChannelAttributes::lighting_display_lights, entry.lighting);
    ASSERT_EQ(1u, entry.copies.size());
    EXPECT_NEAR(0.0, posed.DistanceTo(entry.copies[0]), 1e-9);
  }
  const std::vector<int> lit = frame.Pixel(kWidth / 2, kHeight / 2);
  EXPECT_GT(Brightness(lit), Brightness(unlit) + 60)
      << lit[0] << "," << lit[1] << "," << lit[2] << " against " << unlit[0] << "," << unlit[1]
      << "," << unlit[2];
}

// Registered values at the current tick go to the kit in each channel the
// property supports: in per-object channels for the object being drawn
// alone, in others for every listed object; the document's with the nil id,
// a layer's with its id; never for an entity without keys of the property.
TEST_F(PreviewConduitTest, RegisteredValuesAreHandedOverPerChannel) {
  std::vector<std::pair<GUID, GUID>> drawnAtDraw;  // thing, object being drawn
  CQvVukRegisteredProperty* tint =
      Register(kTint, CQvVukRegisteredProperty::catObject, kDrawObject | kPostObjects,
               [&](const COrvexDoc&, const GUID& thing, int, const CQvVukDisplayContext& context,
                   const CQvVukVariant&) {
                 if (context.channel != kDrawObject) return;
                 const COrvexObject* object = context.channelAttributes->m_object;
                 drawnAtDraw.emplace_back(thing, object ? object->ModelObjectId() : GUID());
               });
  CQvVukRegisteredProperty* exposure =
      Register(kExposure, CQvVukRegisteredProperty::catDocument, COrvexDisplayConduit::pre_objects);
  CQvVukRegisteredProperty* shine =
      Register(kShine, CQvVukRegisteredProperty::catLayer, COrvexDisplayConduit::clipping);
  const GUID first = AnimatedBox(XG_3dPoint(0, 0, 0));
  const GUID second = AnimatedBox(XG_3dPoint(3, 0, 0));
  const GUID keyless = AnimatedBox(XG_3dPoint(6, 0, 0));
  KeyProperty(first, CMarloEntity::Object, kTint, {{0, 0.0}, {10, 10.0}});
  KeyProperty(second, CMarloEntity::Object, kTint, {{0, 100.0}, {10, 300.0}});
  const GUID layer = Doc().LayerTable()[host.AddLayer(L"Shiny")].Id();
  KeyProperty(layer, CMarloEntity::Layer, kShine, {{0, 4.0}, {10, 8.0}});
  {
    Marlo2SDK::CMarloDocument document;
    document.SetParameter(kExposure, 0, CQvVukVariant(1.0), false);
    document.SetParameter(kExposure, 10, CQvVukVariant(3.0), false);
  }
  CoreContext().EntityCache().MarkDirty();
  PreviewAt(5.0);
  for (CQvVukRegisteredProperty* property : {tint, exposure, shine}) {
    property->ClearDisplayValueCalls();
  }

  Frame();

  const auto at5 = [](const GUID& id, CMarloEntity::eEntityType kind, const GUID& property) {
    std::unique_ptr<CMarloEntity> handle(Marlo2SDK::Entity(id, kind));
    return handle->CalculateValueAtTick(5.0, property).AsDouble();
  };
  struct Call {
    GUID thing;
    unsigned int channel;
    double value;
  };
  const auto calls = [](const CQvVukRegisteredProperty& property) {
    std::vector<Call> found;
    for (const auto& call : property.DisplayValueCalls()) {
      EXPECT_EQ(&Preview(), call.conduit);
      EXPECT_EQ(View(), call.view);
      EXPECT_EQ(-1, call.component);
      found.push_back({call.thingId, call.channel, call.value.AsDouble()});
    }
    return found;
  };
  const double firstValue = at5(first, CMarloEntity::Object, kTint);
  const double secondValue = at5(second, CMarloEntity::Object, kTint);
  ASSERT_GT(firstValue, 0.0);
  ASSERT_LT(firstValue, 10.0);

  std::vector<Call> objectCalls = calls(*tint);
  ASSERT_EQ(4u, objectCalls.size());
  int perObject = 0;
  for (const Call& call : objectCalls) {
    EXPECT_NE(keyless, call.thing);
    EXPECT_EQ(call.thing == first ? firstValue : secondValue, call.value);
    if (call.channel == kDrawObject) ++perObject;
  }
  EXPECT_EQ(2, perObject);
  // Once per drawn object, for that object; the post-objects pass has both.
  const std::vector<std::pair<GUID, GUID>> expectedDrawn = {{first, first}, {second, second}};
  EXPECT_EQ(expectedDrawn, drawnAtDraw);
  EXPECT_EQ(first, objectCalls[2].thing);
  EXPECT_EQ(second, objectCalls[3].thing);
  EXPECT_EQ(kPostObjects, objectCalls[3].channel);

  const std::vector<Call> documentCalls = calls(*exposure);
  ASSERT_EQ(1u, documentCalls.size());
  EXPECT_EQ(GUID(), documentCalls[0].thing);
  EXPECT_EQ(COrvexDisplayConduit::pre_objects, documentCalls[0].channel);
  EXPECT_GT(documentCalls[0].value, 1.0);
  EXPECT_LT(documentCalls[0].value, 3.0);
  const std::vector<Call> layerCalls = calls(*shine);
  ASSERT_EQ(1u, layerCalls.size());
  EXPECT_EQ(layer, layerCalls[0].thing);
  EXPECT_EQ(at5(layer, CMarloEntity::Layer, kShine), layerCalls[0].value);

  // Out of preview the conduit is off and hands nothing over.
  EndPreview();
  tint->ClearDisplayValueCalls();
  Frame();
  EXPECT_TRUE(tint->DisplayValueCalls().empty());
}

// The preview switch's step before its sinks hear of it: on, the enabled
// animated objects and lights show their pose at the current tick, and the
// animated block members too when animating inside blocks; off removes them.
TEST_F(PreviewConduitTest, ThePreviewSwitchSetsAndRemovesDynamicTransforms) {
  for (const bool insideBlocks : {true, false}) {
    SCOPED_TRACE(insideBlocks ? "animating inside blocks" : "not inside blocks");
    const GUID moving = AnimatedBox(XG_3dPoint(0, 0, 0), {});
    KeyPosition(moving, 0, 0, 0, 0);
    KeyPosition(moving, 10, 10, 0, 0);
    const GUID disabled = AnimatedBox(XG_3dPoint(0, 3, 0), {});
    KeyPosition(disabled, 0, 0, 0, 0);
    KeyPosition(disabled, 10, 10, 0, 0);
    ObjectSettings(disabled, [](Marlo2SDK::IMarloObjectProperties& p) { p.SetEnabled(false); });
    const GUID still = host.AddBox(XG_3dPoint(0, 6, 0), XG_3dPoint(1, 7, 1))->ModelObjectId();
    const GUID light = Doc().LightTable()[host.AddLight(XG_3dPoint(0, 0, 5))].ModelObjectId();
    KeyProperty(light, CMarloEntity::Light, Ids::TranslationZ, {{0, 0.0}, {10, 4.0}});
    const GUID member = AnimatedBox(XG_3dPoint(0, 9, 0), {});
    KeyPosition(member, 0, 0, 0, 0);
    KeyPosition(member, 10, 0, 0, 10);
    XG_SimpleArray<const COrvexObject*> members;
    members.Append(Doc().LookupObject(member));
    const int index = Doc().InstanceDefinitionTable().AddInstanceDefinition(
        GUID(), insideBlocks ? L"inside" : L"outside", members);
    ASSERT_GE(index, 0);
    const COrvexInstanceDefinition* definition = Doc().InstanceDefinitionTable()[index];
    ASSERT_TRUE(Doc().AddObject(
        new COrvexInstanceObject(definition->Id(), XG_Xform::IdentityTransformation)));
    members.Empty();
    definition->GetObjects(members);
    ASSERT_EQ(1, members.Count());
    DocumentSettings([&](Marlo2SDK::IMarloDocumentProperties& p) {
      p.SetAnimateInsideBlocks(insideBlocks);
      // Where the preview starts, so that its end poses nothing.
      p.SetCurrentTick(5);
    });
    PreviewState().scrubbingPosition = 5.0;
    CoreContext().EntityCache().MarkDirty();

    const struct {
      const char* name;
      const COrvexObject* object;
      bool shown;
    } cases[] = {{"moving", Doc().LookupObject(moving), true},
                 {"disabled", Doc().LookupObject(disabled), false},
                 {"still", Doc().LookupObject(still), false},
                 {"light", Doc().LookupObject(light), true},
                 {"member", members[0], insideBlocks}};

    DocumentSettings([](Marlo2SDK::IMarloDocumentProperties& p) { p.SetPreviewMode(true); });
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      ASSERT_NE(nullptr, c.object);
      EXPECT_EQ(c.shown, c.object->HasDynamicTransform());
      XG_Xform shown;
      if (!c.shown || !c.object->GetDynamicTransform(shown)) continue;
      const XG_Xform pose = Marlo2SDK::CMarloSmartObject(c.object).TransformAtTick(5.0);
      EXPECT_TRUE(marlo_motion_testing::XformsNear(pose, shown));
      EXPECT_FALSE(pose.IsIdentity());
    }

    EndPreview();
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_FALSE(c.object->HasDynamicTransform());
    }
  }
}

}  // namespace
