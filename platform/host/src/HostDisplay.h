#pragma once

// The host's drawing of views: one frame of a view drawn with OpenGL into an
// off-screen buffer, its conduits called at their channels (the order is in
// COrvexDisplayConduit.h). Private to the host library.

#include <win32/ImageFiles.h>

#include <string>

class COrvexView;
class COrvexViewport;
class XG_Viewport;

namespace HostDisplay {

// What a frame draws besides the scene.
struct FrameOptions {
  bool draw_grid = false;
  bool draw_world_axes = false;
  bool draw_cplane_axes = false;
};

// Draws the view's main viewport at width x height pixels into image (RGBA,
// rows top-down, alpha 255). The frame is read back into the image's own
// pixel memory: an image drawn into again at the same size allocates nothing. The camera keeps its lens and centre; the side
// that the port's proportions make longer grows. While the frame is drawn the
// viewport's port and frustum are the frame's; they are set back afterwards,
// without counting as a camera change. False with the reason for a size
// below 1 or above 16384, an invalid camera, or an off-screen context that
// cannot be made; a frame inside a frame of the same viewport is refused too.
bool DrawView(COrvexView& view, int width, int height, const FrameOptions& options,
              orvex::DecodedImage& image, std::string* error);

// The camera of a frame of width x height pixels, as views draw it and the
// renderer renders it: the source's camera with the port of the frame's size
// and the frustum widened on the port's longer side (about its centre), so
// the lens length stays. False when the result is no valid camera.
bool FrameCamera(const XG_Viewport& source, int width, int height, XG_Viewport& frame);

}  // namespace HostDisplay
