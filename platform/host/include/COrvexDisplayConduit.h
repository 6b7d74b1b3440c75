#pragma once

// The display pipeline and its conduits: a plug-in's hook into the drawing of
// the host's views.
//
// Each view draws into an off-screen OpenGL 1.x frame of its viewport's size
// (Mesa's off-screen renderer) when it is captured (view capture, the render
// loop). One frame calls the enabled, registered conduits whose mask holds the
// channel, in the order they were registered, at these channels and in this
// order:
//
//   frame_start        the camera is set, nothing is drawn yet; the display
//                      attributes' light list is empty again. terminate
//                      keeps the background colour out (the depth buffer is
//                      still cleared), for a conduit that paints a
//                      background itself
//   object_visibility  once per object while the frame collects what it
//                      draws, ChannelAttributes().m_object set; terminate
//                      leaves the object out of the frame
//   bounding_box       ChannelAttributes().m_bounding_box holds the box of
//                      the visible objects as shown; conduits unite theirs
//                      into it. The united box sets the clipping range
//                      (near and far planes) of the frame: they take in the
//                      box (and the grid when it is drawn), never closer
//                      together than the camera's own
//   clipping           the clipping range is set from that box
//   pre_objects        before the objects; terminate keeps out the grid and
//                      the construction-plane axes
//   then for each object drawn (a block instance: each member of its
//   definition, under the instance's transform), m_object set:
//     draw_object      a conduit may substitute: point m_object at an object
//                      of its own (kept alive until the frame ends) and set
//                      m_object_substituted, and the pipeline draws that
//                      object instead; terminate draws nothing for the object
//     object_attributes  its colour and material are about to be set
//     object_shaded    its faces are about to be shaded (objects with a
//                      render mesh); terminate keeps them out
//     object_wires     its curves, points or light glyph are about to be
//                      drawn (objects without a render mesh); terminate
//                      keeps them out
//     object_drawn     after the object
//                      From draw_object on, m_object names the object drawn
//                      (the substitute when there is one); conduits draw in
//                      world coordinates in these channels too
//   post_objects       after all objects, in the scene's depth
//   overlay            last; terminate keeps out the world-axes icon
//
// Objects are drawn as shown: under their dynamic transform (preview) when
// they have one, a substitute under the dynamic transform of the object it
// stands for. Members of a block instance are drawn under the instance's
// transform only (their own dynamic transforms are for conduits to use).
// Shaded objects are lit by the document's enabled lights as shown; when a
// conduit sets ChannelAttributes().m_lighting to lighting_display_lights,
// the display attributes' light copies stand in for the lights they copy
// (same id), placed as the copies are. Lights are set again before each
// shaded object, so a change in any earlier channel counts. Hidden lights
// light the frame as the others do; their glyphs are drawn when a conduit
// sets DisplayAttributes().m_show_hidden_lights at frame_start.
//
// The drawing calls of the pipeline and of the viewport (COrvexViewport.h)
// draw into that frame, so what a conduit draws appears in captured pictures;
// outside a frame they draw nothing. Texts (the viewport's DrawString, the
// text of DrawDot) are drawn in runs: a text is drawn before any later
// drawing call of the pipeline or the viewport that may reach its pixels, and
// at the latest when the conduit call ends, so those calls still cover it;
// what a conduit draws with OpenGL itself after a text may end up under it.
// Each conduit call starts from the frame's OpenGL state, made current, and
// whatever it changes is set back after it. The draw log (OrvexDrawLog.h) records the calls for tests.
//
// The host also tells the enabled conduits of changes to what a view shows
// through NotifyConduit; today that is the camera of a view changing
// (camera_changed): by SetVP, SetTarget, an undo or redo that puts a camera
// back, or a new view showing its first.

#include <XG_3dPoint.h>
#include <XG_BoundingBox.h>
#include <XG_Color.h>
#include <XG_SimpleArray.h>
#include <XG_Xform.h>
#include <win32/OrvexExport.h>

#include <vector>

#include "COrvexLight.h"

class COrvexDoc;
class COrvexObject;
class COrvexView;
class COrvexViewport;

// What a channel call is about; filled in by the pipeline before each call.
class ORVEX_EXPORT COrvexChannelAttributes {
 public:
  unsigned int m_channel = 0;
  // bounding_box: the scene's box so far, to unite into.
  XG_BoundingBox m_bounding_box;
  // draw_object: the object about to be drawn; null in other channels. See
  // the channel for substitution.
  const COrvexObject* m_object = nullptr;
  bool m_object_substituted = false;
  // How shaded objects are lit in this frame; 0 at each frame start.
  static constexpr int lighting_display_lights = 3;
  // lighting_display_lights: the display attributes' light copies stand in
  // for their lights (matched by id); any other value: the lights as shown.
  int m_lighting = 0;
};

// How the frame draws; conduits may change them for their own drawing and set
// them back.
class ORVEX_EXPORT COrvexDisplayAttributes {
 public:
  // Width of curves and lines in pixels.
  int m_line_thickness = 1;
  // The two point values: dot size in pixels and the percentage of it drawn.
  int m_point_size = 4;
  int m_point_scale = 100;
  // Copies of lights of the document's light table, for conduits to move for
  // this frame (see m_lighting); emptied at each frame start.
  std::vector<COrvexLight> m_lights;
  // Whether hidden lights are shown (and so may light the frame's copies);
  // read when the frame collects its objects, after frame_start.
  bool m_show_hidden_lights = false;
};

// The pipeline of one view, as the host hands it to its conduits.
class ORVEX_EXPORT COrvexDisplayPipeline {
 public:
  explicit COrvexDisplayPipeline(COrvexViewport& viewport) : m_viewport(&viewport) {}

  COrvexViewport& Viewport() const { return *m_viewport; }
  // The view whose pipeline it is; null for a viewport of no view.
  COrvexView* View() const;
  // The view's document; null without a view.
  COrvexDoc* Document() const;

  // Filled in while a frame is drawn.
  COrvexChannelAttributes& ChannelAttributes() { return m_channel; }
  COrvexDisplayAttributes& DisplayAttributes() { return m_display; }
  // Whether the pipeline draws the object: visible, and not a light of a
  // disabled or deleted entry.
  bool IsVisible(const COrvexObject* object) const;

  // ---- Drawing into the frame (nothing outside one). Depth-tested, unlit.
  // A line; thickness in pixels; pattern: 32 bits of on and off pixels, one
  // bit per pixel from bit 0 (all bits set: solid).
  void DrawLine(const XG_3dPoint& from, const XG_3dPoint& to, const XG_Color& color,
                int thickness = 1, unsigned int pattern = 0xFFFFFFFF);
  // A solid line in the display attributes' line thickness times
  // thickness_factor (at least one pixel); depth_tested 0 draws it over
  // everything instead.
  void DrawDisplayLine(const XG_3dPoint& from, const XG_3dPoint& to, const XG_Color& color,
                       int thickness_factor, int depth_tested);
  void DrawPolyline(const XG_SimpleArray<XG_3dPoint>& points, const XG_Color& color,
                    int thickness = 1, unsigned int pattern = 0xFFFFFFFF);
  // A square dot of point_size * point_scale / 100 pixels (at least one).
  void DrawPoint(const XG_3dPoint& point, int point_size, int point_scale, const XG_Color& color);
  // A dot with a text centred on it: the dot in dot_color, the text in
  // text_color (alpha ignored: all bits set is white).
  void DrawDot(const XG_3dPoint& point, const wchar_t* text, const XG_Color& dot_color,
               const XG_Color& text_color);
  // The object as the frame draws its objects, under the transform instead
  // of its own dynamic transform (a preview of it moved); depth-tested.
  void DrawObject(const COrvexObject& object, const XG_Xform& xform);

 private:
  COrvexViewport* m_viewport;
  COrvexChannelAttributes m_channel;
  COrvexDisplayAttributes m_display;
};

class ORVEX_EXPORT COrvexDisplayConduit {
 public:
  // What NotifyConduit is told.
  enum notification : int {
    // The camera of the pipeline's viewport changed.
    camera_changed = 7,
  };

  // The drawing channels, as mask bits; see the top of this file for their
  // order. Numbers that plug-ins keep in their masks: never change them.
  enum channel : unsigned int {
    frame_start = 0x1,
    object_visibility = 0x4,
    bounding_box = 0x8,
    clipping = 0x20,
    pre_objects = 0x80,
    draw_object = 0x100,
    post_objects = 0x200,
    overlay = 0x400,
    object_shaded = 0x2000,
    object_wires = 0x4000,
    object_attributes = 0x8000,
    object_drawn = 0x10000,
  };

  // Made disabled and off the host's list.
  explicit COrvexDisplayConduit(unsigned int channel_mask);
  // Takes the conduit off the host's list.
  virtual ~COrvexDisplayConduit();
  COrvexDisplayConduit(const COrvexDisplayConduit&) = delete;
  COrvexDisplayConduit& operator=(const COrvexDisplayConduit&) = delete;

  unsigned int ChannelMask() const { return m_channel_mask; }

  // Puts the conduit on the host's list (once); it hears nothing until
  // enabled.
  bool Register();
  // Takes it off the list; it keeps its enabled state.
  void Unregister();
  bool IsRegistered() const { return m_registered; }
  void Enable() { m_enabled = true; }
  void Disable() { m_enabled = false; }
  bool IsEnabled() const { return m_enabled; }

  // Drawing in one of the mask's channels; terminate stops the pipeline's
  // own drawing of the channel (see the channels above). The default draws
  // nothing and answers true; the answer is not used.
  virtual bool ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int channel, bool& terminate);
  // A change the host tells its enabled, registered conduits of, in the order
  // they were registered. The default does nothing.
  virtual void NotifyConduit(notification code, COrvexDisplayPipeline& pipeline);

 private:
  unsigned int m_channel_mask;
  bool m_registered = false;
  bool m_enabled = false;
};
