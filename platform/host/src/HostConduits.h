#pragma once

// The host's list of display conduits and its notifications to them. Private
// to the host library.

#include <functional>

class COrvexDisplayConduit;
class COrvexViewport;

namespace HostConduits {

// Calls call for the enabled conduits on the list whose mask holds channel (0:
// every enabled conduit), in the order they were registered; a conduit taken
// off the list meanwhile is passed over.
void ForEachEnabled(unsigned int channel, const std::function<void(COrvexDisplayConduit&)>& call);

// Tells the enabled conduits that the camera of a view's viewport changed.
// Nothing for a viewport of no view (a record outside any document).
void CameraChanged(COrvexViewport& viewport);

}  // namespace HostConduits
