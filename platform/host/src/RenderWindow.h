#pragma once

// The host's render window: it holds the image of the last render until it is
// closed. One per process; _Render opens or replaces it, _SaveRenderWindowAs
// writes its image, _CloseRenderWindow and the host's shutdown close it.
// There is no screen, so it is the image alone. Private to the host library.

#include "HostRenderer.h"

namespace orvex_host {

class RenderWindow {
 public:
  // The image shown; null while no render window is open.
  static const RenderedImage* Image();
  // Opens the window with the image, or replaces the one it shows.
  static void Show(RenderedImage&& image);
  // Fine when none is open.
  static void Close();
};

}  // namespace orvex_host
