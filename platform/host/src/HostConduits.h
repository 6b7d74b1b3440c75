#pragma once

// The host's list of display conduits and its notifications to them. Private
// to the host library.

class COrvexViewport;

namespace HostConduits {

// Tells the enabled conduits that the camera of a view's viewport changed.
// Nothing for a viewport of no view (a record outside any document).
void CameraChanged(COrvexViewport& viewport);

}  // namespace HostConduits
