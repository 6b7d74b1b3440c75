#pragma once

// The camera of an animated view at a tick, for the floors below the shell,
// which evaluates cameras. Defined with the camera evaluation in
// shell/CMarloCalculateViewport.cpp.

class XG_Viewport;
namespace Marlo2SDK {
class CMarloEntity;
}

// Puts the camera of the view (a view or named view handle) at the tick into
// out, from the core's viewport cache when it holds the pair; reference is
// the viewport of the view being evaluated (projection, defaults, current
// camera). False, with out untouched, when the view is not animated, has no
// keyframe, or its keys give no finite camera.
bool EvaluateViewCameraAtTick(const XG_Viewport& reference, Marlo2SDK::CMarloEntity& view,
                              XG_Viewport& out, double tick);
