#pragma once

// The timeline control bound to the animation: one strip per kind of animated
// entity (fixed UUID, colour and row), one tick marker per keyframe tick of
// the animated entities of that kind, the looping range that a set of
// entities shares as the strip's limit markers, and the marker selection kept
// in step with the UI's keyframe selection storage. It also gives the control
// the product's cursors, registry key and menu captions.
//
// Entity kinds are CMarloEntity::eEntityType values: object 1, view 2, named
// view 3, layer 4, document 6, light 7, render content 8.
//
// Markers carry the entity ids of CMarloTickMarkerData.h as owner data,
// freed by OnMarkerDeleting below; this class's destructor deletes the strips
// itself, since the control's own destructor reaches only the control's
// empty hook.
//
// A selection change made by the person reaches the keyframe selection
// storage once, 250 ms (timer 94376) after the last change of a burst (at
// once while the control has no window, which no timer could wait in); going
// the other way (SelectMarkersOfKeyframeSelection) reports nothing, so the
// storage never echoes back.

#include <XG_SimpleArray.h>

#include "CMarloEntity.h"
#include "CZVKString.h"
#include "ZVKQvTimelineCTimeline.h"
#include "timeline/CMarloTickMarkerData.h"

class CMarloKeyframeSelectionStorage;

class CMarloTimeline : public ZVKQvTimeline::CTimeline {
 public:
  using EntityArray = XG_SimpleArray<Marlo2SDK::CMarloEntity*>;

  // The window timer that stores the selection after a burst of changes.
  static constexpr UINT_PTR kStoreSelectionTimer = 94376;
  static constexpr UINT kStoreSelectionDelay = 250;
  // The cursors in the UI plug-in's resources.
  static constexpr UINT kDragOutCursorId = 14063;
  static constexpr UINT kPanCursorId = 14064;
  static constexpr UINT kZoomCursorId = 14065;

  CMarloTimeline() = default;
  // Deletes the strips while OnMarkerDeleting below is still in force, in
  // case the owner has not.
  ~CMarloTimeline() override;

  // ---- Strips and markers

  // The strip of the kind, made on first use with the kind's UUID, colour
  // and row key, its type set to the kind and its limit markers hidden and
  // drawn in its colour. Kinds without an entry share the red strip with the
  // nil UUID and row key -1.
  ZVKQvTimeline::CStrip* StripForEntityType(int kind);
  // Fills the kind's strip from the active document's animated entities of
  // that kind; for objects, with AnimateInsideBlocks on, also from the
  // animated members of the blocks that hold any. Ids that give no handle
  // (named views are not made by id) add nothing.
  void RebuildStripMarkers(int kind);
  // Shows the strip's limit markers at the looping range that all the given
  // entities which allow looping share, when they all loop over the same
  // range; otherwise hides them. The start limit marker's id list names the
  // selected ones among those entities. The caller keeps the handles.
  void UpdateStripLimitMarkers(ZVKQvTimeline::CStrip* strip, const EntityArray& entities);
  // The Object (Light) strip's limit markers from the animated objects
  // (lights) selected in the host; hidden while the document's entity
  // animation limits are off.
  void UpdateObjectLimitMarkers();
  void UpdateLightLimitMarkers();
  // For XG_SimpleArray::QuickSort: the marker with the larger tick first;
  // equal ticks compare equal.
  static int CompareMarkersByTickDescending(ZVKQvTimeline::CMarker* const* a,
                                            ZVKQvTimeline::CMarker* const* b);
  // One tick marker per keyframe tick of the entities, enabled where an
  // entity counted as selected has a keyframe and then naming those
  // entities; faint, with an empty list, where only others have one (in
  // horizontal-scroll mode those others are left out altogether). Selected
  // markers stay selected by tick. No handles: the strip is emptied. The
  // caller keeps the handles.
  void FillStrip(ZVKQvTimeline::CStrip* strip, const EntityArray& entities);

  // The selected tick markers of all strips.
  int SelectedMarkerCount() const;
  // Appends the ticks of the kind's selected tick markers in the strip's
  // order (the strip is made when missing).
  void GetSelectedTicks(int kind, XG_SimpleArray<int>& ticks);

  // ---- The keyframe selection

  // Empties the UI's keyframe selection storage, stores every id of every
  // selected tick marker with the marker's tick, and tells the UI listeners
  // (also when nothing is selected).
  void StoreKeyframeSelection();
  // Selects exactly the enabled tick markers at whose tick the storage holds
  // one of the marker's entities. Reports nothing to the owner.
  void SelectMarkersOfKeyframeSelection(const CMarloKeyframeSelectionStorage& storage);

  // The ids a marker carries (a tick marker's or a start limit marker's);
  // null when it carries none.
  static const CMarloEntityIdList* EntityIdsOf(const ZVKQvTimeline::CMarker* marker);
  static CMarloEntityIdList* EntityIdsOf(ZVKQvTimeline::CMarker* marker);

  // ---- Overrides of the control

  HCURSOR DragOutCursor() override;
  // 0 and 1: UI texts 4400 and 4401; another index: the caption produced
  // last, empty before the first (index 2 belongs to horizontal-scroll mode,
  // which offers no right-button menu).
  CZVKString OptionsMenuText(int index) override;
  // The product's key, shared by both product controls.
  CZVKString RegistryKeyPath() override;
  // Restarts the 250 ms store timer; without a window, stores at once.
  void OnTickMarkerSelectionChanged(const ZVKQvTimeline::CMarkerArray& markers) override;
  // Frees the marker's ids.
  void OnMarkerDeleting(ZVKQvTimeline::CMarker* marker) override;
  HCURSOR PanCursor() override;
  HCURSOR ZoomCursor() override;

  // ---- New virtual operation

  // Kinds whose entities cannot be selected in the host's viewports, so that
  // their keyframes always count as selected: layers, named views, and
  // render contents unless the UI setting RenderContentSelection is on.
  virtual bool KindCountsAsSelected(int kind);

 protected:
  afx_msg void OnTimer(UINT_PTR id);

  DECLARE_MESSAGE_MAP()

 private:
  // The kind's strip: its limit markers from the selected animated entities
  // of the kind.
  void UpdateSelectedLimitMarkers(int kind);

  CZVKString m_lastOptionsCaption;
};
