/*
 * Shows the animation preview while the host draws. Switching the preview on collects, per kind,
 * the ids of entities holding keys of registered properties; each drawing channel is then tested
 * against per-kind masks summed from those properties, and the values at the current tick are
 * handed to the properties that serve the channel. Lights are moved as copies once a frame, and a
 * drawn object may be swapped for a duplicate with morphed or posed geometry. Two maps own the
 * duplicates until the next frame starts. The last function sets the dynamic transforms that the
 * block member swap reads back.
 */
#include "shell/CMarloPreviewDisplayConduit.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexInstanceDefinition.h>
#include <COrvexInstanceDefinitionTable.h>
#include <COrvexLight.h>
#include <COrvexLightTable.h>
#include <COrvexObject.h>
#include <CQvVukRegisteredPropertiesManager.h>
#include <CQvVukRegisteredProperty.h>
#include <CQvVukVariant.h>
#include <XG_BoundingBox.h>
#include <XG_Geometry.h>
#include <XG_Light.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "CMarloAnimatableProperties.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloLight.h"
#include "CMarloObject.h"
#include "CMarloSmartObject.h"
#include "CMarloSolidEntity.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectProperties.h"
#include "IMarloProperties.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloEntityEventWatcherTempSwitch.h"
#include "model/CMarloArchive.h"
#include "model/CMarloEntityCache.h"
#include "model/CMarloSceneBoundingBox.h"
#include "motion/CMarloMorphing.h"

using Marlo2SDK::CMarloDocument;
using Marlo2SDK::CMarloEntity;
using Marlo2SDK::CMarloSolidEntity;
using Marlo2SDK::IMarloDocumentProperties;
using Marlo2SDK::IMarloKeyframes;
using Marlo2SDK::IMarloObjectProperties;
using Marlo2SDK::IMarloProperties;

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;

// The host keeps one render mesh per object, made with its own settings.
constexpr int kRenderMeshType = 0;

// The transform parameters that make a light move.
constexpr GUID kLightTransformIds[] = {Ids::Translation, Ids::RotationX, Ids::RotationY,
                                       Ids::RotationZ,   Ids::ScaleX,    Ids::ScaleY,
                                       Ids::ScaleZ};

using Handles = std::vector<std::unique_ptr<CMarloEntity>>;

bool Listed(const XG_SimpleArray<GUID>& ids, const GUID& id) {
  for (int i = 0; i < ids.Count(); ++i) {
    if (ids[i] == id) return true;
  }
  return false;
}

// Missing properties count as disabled, so callers can pass a lookup result straight in.
bool Enabled(IMarloProperties* properties) {
  return properties != nullptr && properties->Enabled();
}

// Lights are solid entities: their object settings say whether they animate.
bool SettingsEnabled(CMarloEntity& entity) {
  if (auto* solid = dynamic_cast<CMarloSolidEntity*>(&entity)) {
    return Enabled(solid->ObjectProperties());
  }
  return Enabled(entity.Properties());
}

// One key under one of the ids is enough, at whatever tick. Missing keyframes count as no keys.
bool HoldsKeysOfAny(IMarloKeyframes* keyframes, const GUID* ids, int count) {
  if (keyframes == nullptr) return false;
  for (int i = 0; i < count; ++i) {
    if (keyframes->KeyframeCount(ids[i]) > 0) return true;
  }
  return false;
}

// A handle made for a listed id, kept when the entity animates with its
// settings enabled.
void AddAnimatedHandle(Handles& handles, const GUID& id, CMarloEntity::eEntityType kind) {
  std::unique_ptr<CMarloEntity> handle(Marlo2SDK::Entity(id, kind));
  // The null test must stay first, as no handle may come back for the id. A rejected handle is
  // freed on return.
  if (handle == nullptr || !handle->IsAnimated() || !SettingsEnabled(*handle)) return;
  handles.push_back(std::move(handle));
}

// The document's own properties name no thing: the kit knows it by the nil id.
GUID ThingIdOf(CMarloEntity& entity) {
  return entity.Type() == CMarloEntity::Document ? GUID() : entity.EntityId();
}

void PoseDynamically(const COrvexObject& object, CMarloSolidEntity& entity, int tick, bool on) {
  // Taking the transform off asks for no settings: an entity disabled while the preview was on
  // still loses the pose it got earlier. Only setting a pose needs enabled properties.
  if (!on) {
    object.RemoveDynamicTransform();
    return;
  }
  if (Enabled(static_cast<CMarloEntity&>(entity).Properties())) {
    object.SetDynamicTransform(entity.TransformAtTick(static_cast<double>(tick)));
  }
}

}  // namespace

CMarloPreviewDisplayConduit::CMarloPreviewDisplayConduit()
    : COrvexDisplayConduit(PreviewChannelMask()) {
  RegisterSink(true);
}

CMarloPreviewDisplayConduit::~CMarloPreviewDisplayConduit() {
  // The sink goes first, so that no event reaches a conduit half torn down. The duplicates need
  // explicit clearing because the maps hold plain pointers.
  RegisterSink(false);
  ClearMorphedDuplicates();
  ClearBlockDuplicates();
}

// Called for the base class's constructor argument, before any member of the conduit exists, so it
// must not read member state.
unsigned int CMarloPreviewDisplayConduit::PreviewChannelMask() {
  unsigned int supported = 0;
  const auto iterator = QvVukRegisteredPropertiesManager().NewIterator(
      CQvVukRegisteredProperty::catObject | CQvVukRegisteredProperty::catDocument |
      CQvVukRegisteredProperty::catContent | CQvVukRegisteredProperty::catLayer);
  while (const CQvVukRegisteredProperty* property = iterator->Next()) {
    supported |= property->SupportedChannels();
  }
  // The always-wanted channels are in the mask even with nothing registered. Of the channels the
  // properties support, those outside kRegisteredChannels are dropped.
  return kAlwaysChannels | (supported & kRegisteredChannels);
}

bool CMarloPreviewDisplayConduit::ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int channel,
                                              bool& terminate) {
  return RunChannel(pipeline, channel, terminate);
}

bool CMarloPreviewDisplayConduit::RunChannel(COrvexDisplayPipeline& pipeline, unsigned int channel,
                                             bool&) {
  COrvexDoc* doc = pipeline.Document();
  // Everything below may rely on a document and a view. The early way out returns true like the
  // normal one, so this conduit reports the same result whether it did something or not.
  if (doc == nullptr || pipeline.View() == nullptr) return true;
  // The host starts every frame with an empty light list.
  if (channel == frame_start) m_lightsMoved = false;
  // Must follow the reset of m_lightsMoved: a light property may support frame_start itself, and
  // its pass then moves the lights. Resetting afterwards would let a later channel move the same
  // copies a second time.
  ApplyRegisteredProperties(pipeline, channel);
  switch (channel) {
    case bounding_box: {
      // The clipping range must hold everything the animation moves through.
      XG_BoundingBox scene;
      CoreContext().SceneBoundingBox().BoundingBox(scene, *doc);
      // An invalid box is left out of the union. A valid one only widens the pipeline's box, so
      // what the host or another conduit put there stays inside.
      if (scene.IsValid()) {
        COrvexChannelAttributes& attributes = pipeline.ChannelAttributes();
        attributes.m_bounding_box = XG_BoundingBox::Union(attributes.m_bounding_box, scene);
      }
      break;
    }
    case frame_start:
      // Duplicates serve one frame.
      ClearMorphedDuplicates();
      ClearBlockDuplicates();
      break;
    case draw_object:
      // Comes after the registered values were handed out, so within this conduit they are applied
      // before the drawn object is replaced.
      SubstituteObject(pipeline);
      break;
    default:
      break;
  }
  return true;
}

// ---- Preview on and off

void CMarloPreviewDisplayConduit::OnPreviewModeChanged(const bool& on) {
  for (const CMarloEntity::eEntityType kind :
       {CMarloEntity::Object, CMarloEntity::Light, CMarloEntity::Document, CMarloEntity::Layer,
        CMarloEntity::Content}) {
    // Emptied for both directions: collecting only appends, so a second switch-on without this
    // would list entities twice. ListOf has a list for each of these five kinds, which is why its
    // result is not tested.
    ListOf(kind)->Empty();
  }
  if (on) {
    // The lists are filled before the conduit is enabled, so the first pass already finds them
    // complete.
    CollectPreviewEntities();
    Enable();
  } else {
    Disable();
  }
}

// Lists an entity when its properties are enabled and it has at least one key of a registered
// property of its kind. An object with ten keys, all of other parameters, is left out; one
// registered key is enough to bring it in. The lists are not refreshed while drawing, so the
// passes check settings again.
void CMarloPreviewDisplayConduit::CollectPreviewEntities() {
  const CMarloDocument document;
  const Marlo2SDK::CMarloAnimatableProperties properties;
  for (const CMarloEntity::eEntityType kind :
       {CMarloEntity::Object, CMarloEntity::Light, CMarloEntity::Document, CMarloEntity::Layer,
        CMarloEntity::Content}) {
    XG_SimpleArray<GUID> registered;
    properties.Properties(registered, kind, Marlo2SDK::CMarloAnimatableProperty::Registered, true,
                          true);
    // Without a registered property of the kind no entity can hold one.
    if (registered.Count() == 0) continue;
    XG_SimpleArray<GUID> animated;
    document.AnimatedEntities(kind, animated);
    XG_SimpleArray<GUID>& list = *ListOf(kind);
    for (int i = 0; i < animated.Count(); ++i) {
      const std::unique_ptr<CMarloEntity> entity(Marlo2SDK::Entity(animated[i], kind));
      if (entity == nullptr || !Enabled(entity->Properties())) continue;
      if (HoldsKeysOfAny(entity->Keyframes(), registered.Array(), registered.Count())) {
        list.Append(animated[i]);
      }
    }
  }
}

const XG_SimpleArray<GUID>& CMarloPreviewDisplayConduit::PreviewEntities(
    CMarloEntity::eEntityType kind) const {
  // A reference is returned, so the empty list for kinds without one of their own has to outlive
  // the call.
  static const XG_SimpleArray<GUID> none;
  // ListOf is not const because collecting writes through its result. Here the list is only read,
  // so casting the constness away changes nothing.
  const XG_SimpleArray<GUID>* list = const_cast<CMarloPreviewDisplayConduit*>(this)->ListOf(kind);
  return list != nullptr ? *list : none;
}

XG_SimpleArray<GUID>* CMarloPreviewDisplayConduit::ListOf(CMarloEntity::eEntityType kind) {
  switch (kind) {
    case CMarloEntity::Object:
      return &m_objects;
    case CMarloEntity::Light:
      return &m_lights;
    case CMarloEntity::Document:
      return &m_documents;
    case CMarloEntity::Layer:
      return &m_layers;
    case CMarloEntity::Content:
      return &m_contents;
    default:
      return nullptr;
  }
}

// ---- Registered properties

void CMarloPreviewDisplayConduit::OnPropertyRegistered(const CQvVukRegisteredProperty&) {
  UpdateChannelMasks();
}

void CMarloPreviewDisplayConduit::OnPropertyUnregistering(
    const CQvVukRegisteredProperty& property) {
  // The kit still lists the property while it tells of its going.
  UpdateChannelMasks(&property);
}

// Sums the masks anew instead of patching them, since properties share channel bits. If one object
// property supports 0x3 and another 0x2, the sum is 0x3; when the first leaves, 0x2 must remain,
// which clearing its bits would lose.
void CMarloPreviewDisplayConduit::UpdateChannelMasks(const CQvVukRegisteredProperty* leaving) {
  unsigned int objects = 0, lights = 0, documents = 0, layers = 0, contents = 0;
  // By index: nothing registers while the masks are summed.
  const CQvVukRegisteredPropertiesManager& manager = QvVukRegisteredPropertiesManager();
  for (int i = 0; i < manager.PropertyCount(); ++i) {
    const CQvVukRegisteredProperty* property = manager.PropertyAt(i);
    // On registration leaving is null and no property is passed over.
    if (property == leaving) continue;
    const unsigned int channels = property->SupportedChannels();
    switch (property->Category()) {
      case CQvVukRegisteredProperty::catObject:
        objects |= channels;
        break;
      case CQvVukRegisteredProperty::catLight:
        lights |= channels;
        break;
      case CQvVukRegisteredProperty::catDocument:
        documents |= channels;
        break;
      case CQvVukRegisteredProperty::catLayer:
        layers |= channels;
        break;
      case CQvVukRegisteredProperty::catContent:
        contents |= channels;
        break;
      default:
        break;
    }
  }
  // Written only after the whole walk, so each mask changes once from its old sum to its new one.
  // Bits outside kKindMaskLimit never reach a mask and so never start a pass for that kind.
  m_objectMask = objects & kKindMaskLimit;
  m_lightMask = lights & kKindMaskLimit;
  m_documentMask = documents & kKindMaskLimit;
  m_layerMask = layers & kKindMaskLimit;
  m_contentMask = contents & kKindMaskLimit;
}

unsigned int CMarloPreviewDisplayConduit::KindChannelMask(DWORD category) const {
  switch (category) {
    case CQvVukRegisteredProperty::catObject:
      return m_objectMask;
    case CQvVukRegisteredProperty::catLight:
      return m_lightMask;
    case CQvVukRegisteredProperty::catDocument:
      return m_documentMask;
    case CQvVukRegisteredProperty::catLayer:
      return m_layerMask;
    case CQvVukRegisteredProperty::catContent:
      return m_contentMask;
    default:
      // An unknown category matches no channel.
      return 0;
  }
}

void CMarloPreviewDisplayConduit::ApplyRegisteredProperties(COrvexDisplayPipeline& pipeline,
                                                            unsigned int channel) {
  // Tested first because it is cheap: a channel that no kind serves leaves before a document
  // handle is made or settings are read.
  if ((channel & (m_documentMask | m_objectMask | m_layerMask | m_lightMask | m_contentMask)) ==
      0) {
    return;
  }
  double tick = 0.0;
  {
    CMarloDocument document;
    IMarloDocumentProperties* settings = document.DocumentProperties();
    if (settings == nullptr || !settings->PreviewMode()) return;
    tick = settings->CurrentTickAsDouble();
  }
  // What the kit shows for a pass is no edit of the user's.
  const CMarloEntityEventWatcherTempSwitch watcherOff;
  // One channel can serve several kinds, so these are separate tests and not a choice of one. The
  // watcher switch above holds until the last of them is done.
  if ((channel & m_documentMask) != 0) ApplyDocumentProperties(pipeline, channel, tick);
  if ((channel & m_objectMask) != 0) ApplyObjectProperties(pipeline, channel, tick);
  if ((channel & m_layerMask) != 0) ApplyLayerProperties(pipeline, channel, tick);
  if ((channel & m_lightMask) != 0) ApplyLightProperties(pipeline, channel, tick);
  if ((channel & m_contentMask) != 0) ApplyContentProperties(pipeline, channel, tick);
}

void CMarloPreviewDisplayConduit::ApplyDocumentProperties(COrvexDisplayPipeline& pipeline,
                                                          unsigned int channel, double tick) {
  if (OrvexApp().ActiveDoc() == nullptr) return;
  Handles handles;
  // The document goes into a list of one, so that HandValues can treat it like the other kinds. It
  // has no id list to consult, hence the checks on animation, settings and keys are made here on
  // each pass.
  handles.push_back(std::make_unique<CMarloDocument>());
  CMarloEntity& document = *handles.front();
  if (!document.IsAnimated() || !Enabled(document.Properties())) return;
  IMarloKeyframes* keyframes = document.Keyframes();
  if (keyframes == nullptr || keyframes->KeyframeCount(GUID()) < 1) return;
  HandValues(pipeline, channel, CQvVukRegisteredProperty::catDocument, handles, tick);
}

void CMarloPreviewDisplayConduit::ApplyObjectProperties(COrvexDisplayPipeline& pipeline,
                                                        unsigned int channel, double tick) {
  if (m_objects.Count() == 0) return;
  Handles handles;
  // In a per-object channel the work is limited to the drawn object. Walking the whole list there
  // would hand out each object's values again for each object drawn: 50 listed objects drawn once
  // each would make 2500 handles instead of 50.
  if ((channel & kPerObjectChannels) != 0) {
    // Only the object being drawn; a stand-in carries its object's id.
    const COrvexObject* drawn = pipeline.ChannelAttributes().m_object;
    if (drawn == nullptr || !Listed(m_objects, drawn->ModelObjectId())) return;
    AddAnimatedHandle(handles, drawn->ModelObjectId(), CMarloEntity::Object);
  } else {
    const COrvexDoc& doc = *pipeline.Document();
    for (int i = 0; i < m_objects.Count(); ++i) {
      const COrvexObject* object = doc.LookupObject(m_objects[i]);
      // The list dates from when the preview was switched on, so an object may be gone or hidden
      // by now.
      if (object == nullptr || !pipeline.IsVisible(object)) continue;
      AddAnimatedHandle(handles, m_objects[i], CMarloEntity::Object);
    }
  }
  HandValues(pipeline, channel, CQvVukRegisteredProperty::catObject, handles, tick);
}

void CMarloPreviewDisplayConduit::ApplyLayerProperties(COrvexDisplayPipeline& pipeline,
                                                       unsigned int channel, double tick) {
  ApplyListedProperties(pipeline, channel, tick, m_layers, CMarloEntity::Layer,
                        CQvVukRegisteredProperty::catLayer);
}

void CMarloPreviewDisplayConduit::ApplyLightProperties(COrvexDisplayPipeline& pipeline,
                                                       unsigned int channel, double tick) {
  // The light copies are placed before the values are handed out, so a property reading the
  // display attributes through its context finds them at the current tick. With no light listed,
  // neither step does anything.
  if (m_lights.Count() > 0) UpdatePreviewLights(pipeline, tick);
  ApplyListedProperties(pipeline, channel, tick, m_lights, CMarloEntity::Light,
                        CQvVukRegisteredProperty::catLight);
}

void CMarloPreviewDisplayConduit::ApplyContentProperties(COrvexDisplayPipeline& pipeline,
                                                         unsigned int channel, double tick) {
  ApplyListedProperties(pipeline, channel, tick, m_contents, CMarloEntity::Content,
                        CQvVukRegisteredProperty::catContent);
}

void CMarloPreviewDisplayConduit::ApplyListedProperties(COrvexDisplayPipeline& pipeline,
                                                        unsigned int channel, double tick,
                                                        const XG_SimpleArray<GUID>& ids,
                                                        CMarloEntity::eEntityType kind,
                                                        DWORD category) {
  if (ids.Count() == 0) return;
  Handles handles;
  for (int i = 0; i < ids.Count(); ++i) {
    std::unique_ptr<CMarloEntity> handle(Marlo2SDK::Entity(ids[i], kind));
    // Settings are asked again on each pass, as they may have been disabled since the list was
    // collected. That the entity is animated is taken from the list.
    if (handle != nullptr && SettingsEnabled(*handle)) handles.push_back(std::move(handle));
  }
  HandValues(pipeline, channel, category, handles, tick);
}

void CMarloPreviewDisplayConduit::HandValues(COrvexDisplayPipeline& pipeline, unsigned int channel,
                                             DWORD category, const Handles& handles, double tick) {
  // Without handles there is nobody to calculate a value for, so the context and the walk over the
  // properties are spared.
  if (handles.empty()) return;
  const COrvexDoc& doc = *pipeline.Document();
  const CQvVukDisplayContext context = DrawingContext(pipeline, channel);
  // A property's value operation may register or unregister others: the
  // iterator keeps the properties of the walk alive.
  const auto iterator = QvVukRegisteredPropertiesManager().NewIterator(category);
  while (CQvVukRegisteredProperty* property = iterator->Next()) {
    if (!property->IsAnimatable() || !property->IsApplicable()) continue;
    // The kind's mask is the union over its properties, so it does not prove that this one serves
    // the channel. With supports of 0x1 and 0x2 the mask is 0x3, and a pass for 0x1 must still
    // skip the second property.
    if ((property->SupportedChannels() & channel) == 0) continue;
    for (const std::unique_ptr<CMarloEntity>& entity : handles) {
      const CQvVukVariant value = entity->CalculateValueAtTick(tick, property->Id());
      // A null value means there is nothing to show for this entity and property, so the property
      // is not called and what is drawn stays as it was.
      if (value.IsNull()) continue;
      property->DisplayValue(doc, ThingIdOf(*entity), -1, context, value);
    }
  }
}

CQvVukDisplayContext CMarloPreviewDisplayConduit::DrawingContext(COrvexDisplayPipeline& pipeline,
                                                                 unsigned int channel) {
  // The context borrows addresses of the pipeline's own view, viewport and attributes. It is good
  // for the current pass and must not be kept beyond it.
  CQvVukDisplayContext context;
  context.conduit = this;
  context.view = pipeline.View();
  context.viewport = &pipeline.Viewport();
  context.channelAttributes = &pipeline.ChannelAttributes();
  context.displayAttributes = &pipeline.DisplayAttributes();
  context.channel = channel;
  context.pipeline = &pipeline;
  return context;
}

void CMarloPreviewDisplayConduit::UpdatePreviewLights(COrvexDisplayPipeline& pipeline,
                                                      double tick) {
  COrvexDisplayAttributes& display = pipeline.DisplayAttributes();
  // Moving a copy again in a later channel would move it by its pose twice.
  if (!m_lightsMoved) {
    m_lightsMoved = true;
    // Lights already in the list are used as they are. Only an empty list is filled from the
    // document's table, with lights that are switched on, shown (or hidden ones, if the display
    // shows those) and hold a key of a transform parameter.
    if (display.m_lights.empty()) {
      const COrvexLightTable& table = pipeline.Document()->LightTable();
      for (int i = 0; i < table.LightCount(); ++i) {
        const COrvexLight& light = table[i];
        if (light.IsDeleted() || !light.Light().IsEnabled()) continue;
        if (!light.IsVisible() && !display.m_show_hidden_lights) continue;
        Marlo2SDK::CMarloLight entity(&light);
        if (!entity.IsAnimated()) continue;
        if (!HoldsKeysOfAny(static_cast<CMarloEntity&>(entity).Keyframes(), kLightTransformIds,
                            static_cast<int>(std::size(kLightTransformIds)))) {
          continue;
        }
        // The list holds copies, so placing them below leaves the lights in the document's table
        // where they are.
        display.m_lights.push_back(light);
      }
    }
    for (COrvexLight& copy : display.m_lights) {
      // The handle is made from the id, which the copy shares with its light in the document, so
      // that the pose comes from that light's animation. Copies whose light is not animated or is
      // disabled keep their place.
      Marlo2SDK::CMarloLight entity(copy.ModelObjectId());
      if (!entity.IsAnimated() || !Enabled(entity.ObjectProperties())) continue;
      XG_Light placed = copy.Light();
      // The transform is tried on a local light first. If it fails, the copy keeps its
      // untransformed light.
      if (placed.Transform(entity.TransformAtTick(tick))) copy.SetLight(placed);
    }
  }
  // Stands outside the once-a-frame block: each call sets the lighting on the channel attributes
  // it was given, also when the copies were moved in an earlier channel.
  pipeline.ChannelAttributes().m_lighting = COrvexChannelAttributes::lighting_display_lights;
}

// ---- Substitution

void CMarloPreviewDisplayConduit::SubstituteObject(COrvexDisplayPipeline& pipeline) {
  COrvexChannelAttributes& attributes = pipeline.ChannelAttributes();
  const COrvexObject* object = attributes.m_object;
  if (object == nullptr) return;
  Marlo2SDK::CMarloSmartObject entity(object);
  // An object that is not animated or has its settings disabled is drawn as it is, without
  // duplicating anything.
  if (!entity.IsAnimated() || !Enabled(entity.ObjectProperties())) return;
  double tick = 0.0;
  bool insideBlocks = false;
  {
    CMarloDocument document;
    IMarloDocumentProperties* settings = document.DocumentProperties();
    if (settings == nullptr) return;
    tick = settings->CurrentTickAsDouble();
    insideBlocks = settings->AnimateInsideBlocks();
  }
  if (insideBlocks && object->IsInstanceDefinitionGeometry()) {
    SubstituteBlockMember(attributes, *object);
    return;
  }
  SubstituteMorphed(attributes, *object, entity, tick);
}

bool CMarloPreviewDisplayConduit::SubstituteBlockMember(COrvexChannelAttributes& attributes,
                                                        const COrvexObject& object) {
  // The pipeline draws members under their instance's transform alone: the
  // member's own pose goes into the stand-in's geometry.
  XG_Xform pose;
  if (!object.HasDynamicTransform() || !object.GetDynamicTransform(pose)) return false;
  std::unique_ptr<COrvexObject> duplicate(object.Duplicate());
  if (duplicate == nullptr) return false;
  XG_Geometry* geometry = duplicate->ModifiableGeometry();
  // Only the duplicate's geometry is transformed; doing it on the object itself would change the
  // document. On failure the duplicate is freed by its pointer and the member is drawn unchanged.
  if (geometry == nullptr || !geometry->Transform(pose)) return false;
  return StandIn(m_blockDuplicates, attributes, std::move(duplicate));
}

bool CMarloPreviewDisplayConduit::SubstituteMorphed(COrvexChannelAttributes& attributes,
                                                    const COrvexObject& object,
                                                    CMarloSolidEntity& entity, double tick) {
  CMarloMorphing morphing(&object, static_cast<CMarloEntity&>(entity).Keyframes());
  CQvVukVariant shape;
  // Without a tweened shape at this tick there is nothing to substitute, and the costly steps of
  // duplicating and meshing are not reached.
  if (!morphing.TweenedGeometry(tick, shape)) return false;
  std::size_t count = 0;
  // The bytes belong to shape, which therefore has to outlive the archive reading them.
  const void* bytes = shape.AsBuffer(&count);
  IMarloObjectProperties* settings = entity.ObjectProperties();
  if (bytes == nullptr || settings == nullptr) return false;
  std::unique_ptr<COrvexObject> duplicate(object.Duplicate());
  if (duplicate == nullptr) return false;
  // Snapshots are kept without the animation's placement; the stand-in is
  // drawn under its object's dynamic transform, from where the object is.
  CMarloArchive archive(XG_ArchiveRead, bytes, count);
  if (!archive.ReadObjectGeometry(duplicate.get(), settings->AnimationXform())) return false;
  // The duplicate has just been given new geometry, so its render mesh must be made for that
  // shape. As duplicates serve one frame, this is paid again for each frame the object is drawn
  // in.
  duplicate->CreateMeshes(kRenderMeshType, nullptr);
  return StandIn(m_morphedDuplicates, attributes, std::move(duplicate));
}

// Puts the duplicate into the map and into the channel attributes in one step. The map ends up as
// its owner; the attributes merely point to it, which is why it has to live until the duplicates
// are cleared.
bool CMarloPreviewDisplayConduit::StandIn(CMarloUuidObjectMap& map,
                                          COrvexChannelAttributes& attributes,
                                          std::unique_ptr<COrvexObject> duplicate) {
  const GUID id = duplicate->ModelObjectId();
  // An object can be drawn more than once in a frame. The earlier duplicate under the id is
  // deleted first, since storing over it would lose the last pointer to it.
  RemoveDuplicateNode(map, id);
  // Without a node the object is drawn as it is.
  if (!map.SetAt(id, duplicate.get())) return false;
  // Released only now that the map holds the pointer. Had storing failed, the unique pointer would
  // still own the duplicate and free it on return.
  attributes.m_object = duplicate.release();
  attributes.m_object_substituted = true;
  return true;
}

// ---- The duplicate maps

COrvexObject* CMarloPreviewDisplayConduit::FindDuplicate(const CMarloUuidObjectMap& map,
                                                         const GUID& id) {
  return map.Lookup(id);
}

bool CMarloPreviewDisplayConduit::RemoveDuplicateNode(CMarloUuidObjectMap& map, const GUID& id) {
  // Looked up before the key is removed, because afterwards the pointer can no longer be found. An
  // id that is not in the map gives false and deletes nothing.
  COrvexObject* duplicate = map.Lookup(id);
  if (!map.RemoveKey(id)) return false;
  delete duplicate;
  return true;
}

void CMarloPreviewDisplayConduit::ClearDuplicates(CMarloUuidObjectMap& map) {
  for (int bucket = 0; bucket < CMarloUuidObjectMap::kBucketCount; ++bucket) {
    for (const auto* node = map.Head(bucket); node != nullptr; node = node->next) {
      // Deletes the objects but leaves the nodes in place, so the walk can go on through next. The
      // nodes go together in RemoveAll, after which no lookup can return a deleted duplicate.
      delete node->value;
    }
  }
  map.RemoveAll();
}

void CMarloPreviewDisplayConduit::ClearMorphedDuplicates() { ClearDuplicates(m_morphedDuplicates); }

void CMarloPreviewDisplayConduit::ClearBlockDuplicates() { ClearDuplicates(m_blockDuplicates); }

// ---- The preview's dynamic transforms, for the event machine

void CMarloCoreContext::SetPreviewDynamicTransforms(bool on) {
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return;
  // These defaults stand when the document has no properties: entities are posed at tick 0 and
  // block members are left alone.
  int tick = 0;
  bool insideBlocks = false;
  {
    CMarloDocument document;
    if (IMarloDocumentProperties* settings = document.DocumentProperties()) {
      tick = settings->CurrentTick();
      insideBlocks = settings->AnimateInsideBlocks();
    }
  }
  // Copied: posing may have the cache rebuilt under the loop.
  XG_SimpleArray<GUID> ids;
  ids = EntityCache().Objects();
  const XG_SimpleArray<GUID>& lights = EntityCache().Lights();
  // The lights are held by reference, not copied, so they have to be appended in full before the
  // first object is posed.
  for (int i = 0; i < lights.Count(); ++i) ids.Append(lights[i]);
  for (int i = 0; i < ids.Count(); ++i) {
    const COrvexObject* object = doc->LookupObject(ids[i]);
    // An id in the cache does not promise a live object, so missing and deleted ones are passed
    // over.
    if (object == nullptr || object->IsDeleted()) continue;
    Marlo2SDK::CMarloSmartObject entity(object);
    PoseDynamically(*object, entity, tick, on);
  }
  if (!insideBlocks) return;
  EntityCache().ForEachBlockMember(*doc, [&](const COrvexObject& object) {
    Marlo2SDK::CMarloObject member(&object);
    if (member.IsAnimated() && Enabled(member.Properties())) {
      PoseDynamically(object, member, tick, on);
    }
  });
}
