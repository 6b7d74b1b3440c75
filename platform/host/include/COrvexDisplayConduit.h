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
//   frame_start    the camera is set, nothing is drawn yet; terminate keeps
//                  the background colour out (the depth buffer is still
//                  cleared), for a conduit that paints a background itself
//   bounding_box   ChannelAttributes().m_bounding_box holds the box of the
//                  visible objects; conduits unite theirs into it
//   pre_objects    before the objects; terminate keeps out the grid and the
//                  construction-plane axes
//   draw_object    once per visible object, ChannelAttributes().m_object set;
//                  terminate substitutes: the pipeline does not draw the object
//                  (the conduit may have drawn something in its place)
//   post_objects   after all objects, in the scene's depth
//   overlay        last; terminate keeps out the world-axes icon
//
// The drawing calls of the pipeline and of the viewport (COrvexViewport.h)
// draw into that frame, so what a conduit draws appears in captured pictures;
// outside a frame they draw nothing.
//
// The host also tells the enabled conduits of changes to what a view shows
// through NotifyConduit; today that is the camera of a view changing
// (camera_changed): by SetVP, SetTarget, an undo or redo that puts a camera
// back, or a new view showing its first.

#include <XG_3dPoint.h>
#include <XG_BoundingBox.h>
#include <XG_Color.h>
#include <XG_SimpleArray.h>
#include <win32/OrvexExport.h>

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
  // draw_object: the object about to be drawn; null in other channels.
  const COrvexObject* m_object = nullptr;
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
  void DrawPolyline(const XG_SimpleArray<XG_3dPoint>& points, const XG_Color& color,
                    int thickness = 1, unsigned int pattern = 0xFFFFFFFF);
  // A square dot of point_size * point_scale / 100 pixels (at least one).
  void DrawPoint(const XG_3dPoint& point, int point_size, int point_scale, const XG_Color& color);
  // A dot with a text centred on it: the dot in dot_color, the text in text_color.
  void DrawDot(const XG_3dPoint& point, const wchar_t* text, const XG_Color& dot_color,
               const XG_Color& text_color);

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
    frame_start = 0x2,
    bounding_box = 0x8,
    pre_objects = 0x80,
    draw_object = 0x100,
    post_objects = 0x200,
    overlay = 0x400,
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
