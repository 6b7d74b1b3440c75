#pragma once

// The preview display conduit: while preview playback runs it shows the
// animation as the host draws, writing nothing into the document. It stands
// a morphed duplicate in for each object whose geometry is keyframed and a
// transformed duplicate for moving members of block definitions, moves the
// frame's copies of animated lights, and hands the animated values of the
// render kit's registered properties to the kit for the drawing pass.
//
// The core context makes it on first request (CMarloCoreContext::
// PreviewDisplayConduit), registers it with the host's pipeline and leaves
// it disabled; it enables itself when preview mode goes on and disables
// itself when it goes off. Host main thread only.
//
// Channels:
// - the host-side mask is fixed at construction (PreviewChannelMask);
// - the registered-property work of a channel runs only for the kinds whose
//   per-kind mask holds it: 0x1FFFF at construction, then, from the first
//   registration or unregistration on, the union of the supported channels
//   of the kind's registered properties (within 0x3FFFF);
// - frame_start ends the duplicates of the frame before; bounding_box
//   widens the box by the animation's scene box; draw_object substitutes.
//
// Duplicates are owned here and live from the draw_object call that made
// them until the next frame starts (or the conduit goes): the pipeline draws
// them after the call. Previewing off leaves them alone.

#include <COrvexDisplayConduit.h>
#include <CQvVukRegisteredPropertiesEventSink.h>
#include <XG_SimpleArray.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "CMarloEntity.h"
#include "CMarloEventSink.h"
#include "shared/CMarloUuidMap.h"

class COrvexDoc;
class COrvexObject;
struct CQvVukDisplayContext;

namespace Marlo2SDK {
class CMarloSolidEntity;
}

class CMarloPreviewDisplayConduit : public COrvexDisplayConduit,
                                    public CQvVukRegisteredPropertiesEventSink,
                                    public Marlo2SDK::CMarloEventSink {
 public:
  // Channels always in the host-side mask: frame start, visibility,
  // bounding box, clipping, pre-objects, draw object, post-objects and the
  // per-object channels after the draw.
  static constexpr unsigned int kAlwaysChannels = 0x1C3AD;
  // Of the registered properties' supported channels, only these join the
  // host-side mask.
  static constexpr unsigned int kRegisteredChannels = 0x23C52;
  // The per-kind masks at construction, and the limit of every per-kind mask.
  static constexpr unsigned int kInitialKindMask = 0x1FFFF;
  static constexpr unsigned int kKindMaskLimit = 0x3FFFF;
  // Channels in which the registered values shown are those of the object
  // being drawn.
  static constexpr unsigned int kPerObjectChannels = 0x1E104;

  using CMarloUuidObjectMap = CMarloUuidMapOf<COrvexObject*>;

  // Disabled and off the host's list, with the host-side channel mask of
  // the properties registered now; registered with the core's event machine
  // and the render kit's sinks.
  CMarloPreviewDisplayConduit();
  // Leaves both, and deletes every duplicate.
  ~CMarloPreviewDisplayConduit() override;
  CMarloPreviewDisplayConduit(const CMarloPreviewDisplayConduit&) = delete;
  CMarloPreviewDisplayConduit& operator=(const CMarloPreviewDisplayConduit&) = delete;

  // The host-side mask: kAlwaysChannels with the supported channels, within
  // kRegisteredChannels, of every registered object, document, content and
  // layer property.
  static unsigned int PreviewChannelMask();

  // ---- The host's channel callback: RunChannel. Always true.
  bool ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int channel, bool& terminate) override;
  bool RunChannel(COrvexDisplayPipeline& pipeline, unsigned int channel, bool& terminate);

  // ---- Preview on and off
  // On: lists the entities whose registered properties are keyed, then
  // enables the conduit. Off: disables it and empties the lists.
  void OnPreviewModeChanged(const bool& on) override;
  // Fills the five lists: per kind, the animated entities with their
  // settings enabled that have keys of any of the kind's registered
  // properties. Lists are appended to; OnPreviewModeChanged starts them empty.
  void CollectPreviewEntities();
  // The ids listed for an entity kind (Object, Light, Document, Layer,
  // Content); an empty list for any other kind.
  const XG_SimpleArray<GUID>& PreviewEntities(Marlo2SDK::CMarloEntity::eEntityType kind) const;

  // ---- Registered properties
  // Both rebuild the per-kind masks; a property leaving counts no more.
  void OnPropertyRegistered(const CQvVukRegisteredProperty& property) override;
  void OnPropertyUnregistering(const CQvVukRegisteredProperty& property) override;
  // Each per-kind mask becomes the union of the supported channels of the
  // kind's registered properties but leaving, within kKindMaskLimit. The
  // host-side mask stays as it was made.
  void UpdateChannelMasks(const CQvVukRegisteredProperty* leaving = nullptr);
  // The per-kind mask of one render-kit category (catObject, catLight,
  // catDocument, catLayer, catContent); 0 for any other value.
  unsigned int KindChannelMask(DWORD category) const;

  // Hands the registered values at the current tick to the kit for this
  // channel, kind by kind (document, objects, layers, lights, contents), for
  // the kinds whose mask holds the channel, while the document previews.
  void ApplyRegisteredProperties(COrvexDisplayPipeline& pipeline, unsigned int channel);
  // The kind workers: each hands the values of the kind's animatable,
  // applicable properties supported in the channel, for its entities.
  void ApplyDocumentProperties(COrvexDisplayPipeline& pipeline, unsigned int channel, double tick);
  void ApplyObjectProperties(COrvexDisplayPipeline& pipeline, unsigned int channel, double tick);
  void ApplyLayerProperties(COrvexDisplayPipeline& pipeline, unsigned int channel, double tick);
  void ApplyLightProperties(COrvexDisplayPipeline& pipeline, unsigned int channel, double tick);
  void ApplyContentProperties(COrvexDisplayPipeline& pipeline, unsigned int channel, double tick);
  // Fills an empty display light list with copies of the enabled, shown,
  // animated lights whose transform is keyed, moves the copies of animated
  // lights with their settings enabled to their pose at the tick, and has
  // the frame lit by the copies. A frame's copies are moved once, however
  // many channels ask.
  void UpdatePreviewLights(COrvexDisplayPipeline& pipeline, double tick);

  // ---- The duplicates drawn in the current frame
  // Null when none is stored under the id.
  static COrvexObject* FindDuplicate(const CMarloUuidObjectMap& map, const GUID& id);
  // Deletes the duplicate stored under the id and unlinks its node; false
  // when there is none.
  static bool RemoveDuplicateNode(CMarloUuidObjectMap& map, const GUID& id);
  void ClearMorphedDuplicates();
  void ClearBlockDuplicates();
  const CMarloUuidObjectMap& MorphedDuplicates() const { return m_morphedDuplicates; }
  const CMarloUuidObjectMap& BlockDuplicates() const { return m_blockDuplicates; }

 private:
  // draw_object: stands a duplicate in for the object to draw, when it moves
  // inside a block or its shape is keyed.
  void SubstituteObject(COrvexDisplayPipeline& pipeline);
  bool SubstituteBlockMember(COrvexChannelAttributes& attributes, const COrvexObject& object);
  bool SubstituteMorphed(COrvexChannelAttributes& attributes, const COrvexObject& object,
                         Marlo2SDK::CMarloSolidEntity& entity, double tick);
  // Stores the duplicate under its id, deleting one stored there before, and
  // has the channel draw it. False, the duplicate deleted, when it cannot be
  // stored.
  static bool StandIn(CMarloUuidObjectMap& map, COrvexChannelAttributes& attributes,
                      std::unique_ptr<COrvexObject> duplicate);
  static void ClearDuplicates(CMarloUuidObjectMap& map);
  // For each property of the category that is animatable, applicable and
  // supported in the channel, each entity's value at the tick, when it has
  // one, goes to the property's display-time value operation.
  using Handles = std::vector<std::unique_ptr<Marlo2SDK::CMarloEntity>>;
  void HandValues(COrvexDisplayPipeline& pipeline, unsigned int channel, DWORD category,
                  const Handles& handles, double tick);
  CQvVukDisplayContext DrawingContext(COrvexDisplayPipeline& pipeline, unsigned int channel);
  // Layers, contents and lights: handles made for the listed ids whose
  // settings are enabled.
  void ApplyListedProperties(COrvexDisplayPipeline& pipeline, unsigned int channel, double tick,
                             const XG_SimpleArray<GUID>& ids,
                             Marlo2SDK::CMarloEntity::eEntityType kind, DWORD category);
  XG_SimpleArray<GUID>* ListOf(Marlo2SDK::CMarloEntity::eEntityType kind);

  unsigned int m_objectMask = kInitialKindMask;
  unsigned int m_lightMask = kInitialKindMask;
  unsigned int m_documentMask = kInitialKindMask;
  unsigned int m_layerMask = kInitialKindMask;
  unsigned int m_contentMask = kInitialKindMask;
  XG_SimpleArray<GUID> m_objects;
  XG_SimpleArray<GUID> m_lights;
  XG_SimpleArray<GUID> m_documents;
  XG_SimpleArray<GUID> m_layers;
  XG_SimpleArray<GUID> m_contents;
  CMarloUuidObjectMap m_morphedDuplicates;
  CMarloUuidObjectMap m_blockDuplicates;
  // The display light copies of the frame being drawn were moved already;
  // cleared at each frame start, when the host empties the list.
  bool m_lightsMoved = false;
};
