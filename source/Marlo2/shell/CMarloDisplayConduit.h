#pragma once

// The main display conduit: draws the animation's decorations into the
// host's views. For every visible animated object and light its pivot
// tripod, its pivot path, its link to an animated parent, its constraint
// heading and its IK tag; then the camera and target paths of animated
// views; last the render-frame reticle and the animate-mode border. It also
// unites the animation's scene bounding box into the box the host computes
// (channel bounding_box), so the clipping range holds every pose.
//
// The core context makes it on first request (CMarloCoreContext::
// DisplayConduit), registers it with the host's pipeline and leaves it
// disabled. It enables itself while the document has animated entities
// (OnAnimatedEntityListChanged); CMarloApp::EnableDisplayConduit, the
// animation render (off during its frames) and the core's sleep state switch
// it too.
//
// The work is spread over files by subject: decorations and events
// (CMarloDisplayConduit.cpp), the IK tag (CMarloDisplayConduitIk.cpp), paths
// (CMarloDisplayConduitPaths.cpp), the screen overlay
// (CMarloDisplayConduitOverlay.cpp). Host main thread only.

#include <COrvexDisplayConduit.h>
#include <XG_3dPoint.h>
#include <XG_Color.h>
#include <XG_Xform.h>
#include <windows.h>

#include "CMarloEventSink.h"
#include "shell/CMarloPathCache.h"

class COrvexDoc;
class COrvexObject;
class COrvexViewport;
namespace Marlo2SDK {
class CMarloSolidEntity;
}

class CMarloDisplayConduit : public COrvexDisplayConduit, public Marlo2SDK::CMarloEventSink {
 public:
  // bounding_box, pre_objects, draw_object, post_objects and overlay; only
  // bounding_box and overlay draw.
  static constexpr unsigned int kChannelMask = 1928;

  // Disabled, off the host's list, registered with the core's event machine;
  // the path cache is empty.
  CMarloDisplayConduit();
  // Leaves the event machine and empties the path cache.
  ~CMarloDisplayConduit() override;
  CMarloDisplayConduit(const CMarloDisplayConduit&) = delete;
  CMarloDisplayConduit& operator=(const CMarloDisplayConduit&) = delete;

  // The host's channel callback: RunChannel.
  bool ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int channel,
                   bool& terminate) override;
  // Always true; never sets terminate. Nothing without a document, view or
  // viewport.
  bool RunChannel(COrvexDisplayPipeline& pipeline, unsigned int channel, bool& terminate);

  // What the decorations of one drawing pass read of the document, the
  // application and the viewport: read once when the pass starts, not per
  // entity, and dropped when it ends, so each pass sees the settings as they
  // are then.
  struct DrawPass {
    // How path points are drawn; the only part a path drawn outside a pass
    // reads for itself.
    struct PathStyle {
      // Tick numbers instead of dots.
      bool tickLabels = false;
      XG_Color pathColor;
      XG_Color keyframeColor;
      XG_Color markerColor;
    };

    bool showPivot = false;
    bool showPivotsForAllObjects = false;
    bool showHeading = false;
    bool showLinks = false;
    bool showIkTag = false;
    bool showPaths = false;
    bool showHidden = false;
    bool previewMode = false;
    double currentTick = 0.0;
    // The world length L of pivot decorations (PivotDisplaySize).
    double pivotLength = 5.0;
    XG_Color axisColors[3];
    XG_Color linkColor;
    XG_Color headingColor;
    XG_Color ikColor;
    // The first character of each axis label; empty for an empty label.
    wchar_t axisLabels[3][2] = {};
    // The viewport's world to screen transform; false when its camera or
    // port cannot map, as WorldToScreen answers then.
    bool mapsToScreen = false;
    XG_Xform worldToScreen;
    PathStyle paths;
  };
  // Reads a pass's settings; false without the document's settings.
  bool ReadDrawPass(const COrvexDoc& doc, COrvexDisplayPipeline& pipeline, DrawPass& pass) const;
  static DrawPass::PathStyle ReadPathStyle();

  // ---- Decorations (CMarloDisplayConduit.cpp)
  // Lights first, then objects; see each Draw* below.
  void DrawEntityDecorations(COrvexDoc& doc, COrvexDisplayPipeline& pipeline);
  // The world length L of pivot decorations: pivot_size, or pivot_size
  // percent of the viewport's height in world units at the origin when
  // ScalePivotToViewport is on.
  double PivotDisplaySize(const COrvexDoc& doc, const COrvexViewport& viewport) const;
  // The pivot frame M of an entity: its ObjectXform, in preview mode with
  // enabled properties its transform at the current tick times that.
  static XG_Xform PivotFrame(const COrvexDoc& doc, const Marlo2SDK::CMarloSolidEntity& entity);
  // The same with the pass's preview mode and tick.
  static XG_Xform PivotFrame(const DrawPass& pass, const Marlo2SDK::CMarloSolidEntity& entity);
  void DrawPivot(COrvexDisplayPipeline& pipeline, const COrvexObject& object,
                 const Marlo2SDK::CMarloSolidEntity& entity);
  void DrawParentChildLink(COrvexDisplayPipeline& pipeline,
                           const Marlo2SDK::CMarloSolidEntity& entity);
  void DrawConstraintHeading(COrvexDisplayPipeline& pipeline,
                             const Marlo2SDK::CMarloSolidEntity& entity);

  // ---- The IK tag (CMarloDisplayConduitIk.cpp)
  // The joint glyph of an enabled IK joint, and text 211 above the pivot of
  // a goal not reached. Nothing for an entity of no IK chain. The text is
  // lifted by |height| x 72 / dots per inch of the stock GUI font, on the
  // DC of the screen (views have no windows here; 96 dots per inch).
  void DrawIkTag(COrvexDisplayPipeline& pipeline, const Marlo2SDK::CMarloSolidEntity& entity);

  // ---- Paths (CMarloDisplayConduitPaths.cpp)
  // The entity's cached path, built when missing. Paths follow the render
  // range's first 100,000 ticks at most (no real range is longer); a longer
  // range is cut there, and the command line is told once.
  CMarloPathCache::CPath& ObjectPath(const COrvexDoc& doc,
                                     const Marlo2SDK::CMarloSolidEntity& entity);
  void DrawObjectPath(COrvexDisplayPipeline& pipeline, const Marlo2SDK::CMarloSolidEntity& entity);
  // The camera and target paths of the animated views.
  void DrawViewPaths(COrvexDisplayPipeline& pipeline);
  CMarloPathCache& PathCache() { return m_pathCache; }

  // ---- The screen overlay (CMarloDisplayConduitOverlay.cpp)
  // The reticle of an animated view, and the animate-mode border of the
  // active view.
  void DrawOverlay(COrvexDisplayPipeline& pipeline);
  void DrawReticle(COrvexDisplayPipeline& pipeline);
  void DrawAnimateModeBorder(COrvexDisplayPipeline& pipeline);

  // ---- Events
  // Entity changes, document changes and sleep invalidate the paths.
  void OnEntityPropertiesChanged(const UUID& entityId,
                                 const Marlo2SDK::IMarloProperties& oldProperties,
                                 const Marlo2SDK::IMarloProperties& newProperties,
                                 const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnEntityKeyframesChanged(const UUID& entityId,
                                const Marlo2SDK::IMarloKeyframes& oldKeyframes,
                                const Marlo2SDK::IMarloKeyframes& newKeyframes,
                                const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnEntityConstraintsChanged(const UUID& entityId,
                                  const Marlo2SDK::IMarloConstraints& oldConstraints,
                                  const Marlo2SDK::IMarloConstraints& newConstraints,
                                  const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnEntityExpressionsChanged(const UUID& entityId,
                                  const Marlo2SDK::IMarloExpressions& oldExpressions,
                                  const Marlo2SDK::IMarloExpressions& newExpressions,
                                  const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnDocumentChanged(const bool& setsMerged, const bool& undone) override;
  void OnMarloSleep() override;
  // Enabled while the entity cache lists an animated entity; one deferred
  // redraw of the active document.
  void OnAnimatedEntityListChanged() override;
  // Empties the path cache.
  void OnPathsInvalid();

 private:
  // The settings of the pass being drawn, or read on the spot for a call
  // outside one (into local).
  const DrawPass* Pass(COrvexDisplayPipeline& pipeline, DrawPass& local) const;
  // A screen point from the pass's transform, as the viewport's
  // WorldToScreen gives it.
  static XG_3dPoint ToScreen(const DrawPass& pass, const XG_3dPoint& world);

  CMarloPathCache m_pathCache;
  // Set while DrawEntityDecorations draws.
  const DrawPass* m_pass = nullptr;
};
