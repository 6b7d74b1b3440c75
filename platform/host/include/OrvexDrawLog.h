#pragma once

// A record of what frames draw, for tests: each primitive the pipeline, the
// viewport or the frame itself draws while the log runs, in drawing order.
// Direct OpenGL calls of conduits are not recorded. Host main thread only.

#include <XG_3dPoint.h>
#include <XG_Color.h>
#include <XG_Xform.h>
#include <win32/Guid.h>
#include <win32/OrvexExport.h>

#include <string>
#include <vector>

class COrvexObject;

namespace orvex {

struct OrvexDrawRecord {
  enum Kind {
    line,           // two points
    polyline,       // the points in order
    point,          // one point; height holds the dot's size in pixels
    dot,            // one point with text (labelled dot)
    triangle,       // three points, filled
    arc,            // its sampled points, start to end
    circle,         // its sampled points
    cone,           // apex, then the base circle's centre
    cylinder,       // bottom centre, then top centre
    sphere,         // centre, then a point on the equator
    string,         // text at a screen point: screen holds it (world unset)
    object,         // an object drawn by the frame (object set)
  };
  Kind kind = line;
  // World points and the same points on the screen (x right, y down, depth).
  std::vector<XG_3dPoint> world;
  std::vector<XG_3dPoint> screen;
  XG_Color color;
  // Width in pixels and 32-bit pattern of lines; 0 for other kinds.
  int thickness = 0;
  unsigned int pattern = 0;
  // Text, its height in pixels and its font (text and dot).
  std::wstring text;
  int height = 0;
  std::wstring font;
  // The channel being run when it was drawn; 0 for the frame's own drawing
  // outside any channel.
  unsigned int channel = 0;
  // object: the object drawn (a substitute when one stood in) and the
  // transform it was drawn under. A substitute may be gone by the end of the
  // frame: its id is kept here, to be read instead of through the pointer.
  const COrvexObject* drawn_object = nullptr;
  GUID drawn_object_id{};
  XG_Xform object_xform = XG_Xform::IdentityTransformation;
  // cone, cylinder, sphere, arc, circle: the radius; cylinder: the height.
  double radius = 0.0;
  double shape_height = 0.0;
};

// Starts recording (forgetting anything recorded before).
ORVEX_EXPORT void StartDrawLog();
// Stops recording and hands over what was recorded.
ORVEX_EXPORT std::vector<OrvexDrawRecord> StopDrawLog();
// What was recorded so far, still recording.
ORVEX_EXPORT const std::vector<OrvexDrawRecord>& DrawLog();

}  // namespace orvex
