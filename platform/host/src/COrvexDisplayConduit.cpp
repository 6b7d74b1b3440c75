/*
 * Keeps the process-wide list of display conduits and calls the enabled ones. A conduit joins the
 * list by registering and leaves it at the latest in its destructor. The pipeline passed to
 * conduits wraps a viewport and answers from it which view and document are being drawn.
 */
#include "COrvexDisplayConduit.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

#include "COrvexLight.h"
#include "COrvexView.h"
#include "COrvexViewport.h"
#include "HostCallSnapshot.h"
#include "HostConduits.h"
#include "HostEvents.h"

namespace {

// In registration order. The host library is shared, so there is one list
// per process, whichever plug-in registers.
std::vector<COrvexDisplayConduit*>& Conduits() {
  // Created at the first call, so a conduit that registers while static objects are still being
  // built finds the list ready.
  static std::vector<COrvexDisplayConduit*> conduits;
  return conduits;
}

}  // namespace

COrvexView* COrvexDisplayPipeline::View() const { return m_viewport->ParentView(); }

COrvexDoc* COrvexDisplayPipeline::Document() const {
  // A viewport without a parent view has no document either.
  return View() != nullptr ? View()->Document() : nullptr;
}

bool COrvexDisplayPipeline::IsVisible(const COrvexObject* object) const {
  if (object == nullptr || !object->IsVisible()) return false;
  // A light must also be switched on: a light object that is shown but disabled counts as not
  // visible.
  if (const auto* light = dynamic_cast<const COrvexLight*>(object)) {
    return light->Light().IsEnabled();
  }
  return true;
}

COrvexDisplayConduit::COrvexDisplayConduit(unsigned int channel_mask)
    : m_channel_mask(channel_mask) {}

COrvexDisplayConduit::~COrvexDisplayConduit() { Unregister(); }

bool COrvexDisplayConduit::Register() {
  // Registering twice leaves one entry, so the conduit is called once per round, and one
  // Unregister is enough.
  if (!m_registered) {
    Conduits().push_back(this);
    m_registered = true;
  }
  return true;
}

void COrvexDisplayConduit::Unregister() {
  if (!m_registered) return;
  auto& list = Conduits();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  m_registered = false;
}

bool COrvexDisplayConduit::ExecConduit(COrvexDisplayPipeline&, unsigned int, bool&) { return true; }

void COrvexDisplayConduit::NotifyConduit(notification, COrvexDisplayPipeline&) {}

namespace HostConduits {

void ForEachEnabled(unsigned int channel, const std::function<void(COrvexDisplayConduit&)>& call) {
  const auto wanted = [channel](const COrvexDisplayConduit* conduit) {
    // Channel 0 asks for every enabled conduit whatever its mask. Otherwise one shared bit is
    // enough: mask 6 answers to channel 4 but not to channel 1.
    return conduit->IsEnabled() && (channel == 0 || (conduit->ChannelMask() & channel) != 0);
  };
  // Frames ask for every channel of every object: most calls find no one.
  if (std::none_of(Conduits().begin(), Conduits().end(), wanted)) return;
  // A conduit may switch itself or others off, or go, while it is called.
  HostCalls::ForEachStillRegistered<COrvexDisplayConduit>(&Conduits,
                                                          [&](COrvexDisplayConduit& conduit) {
                                                            // Tested again right before the call, since the
                                                            // check above was made before any conduit had run.
                                                            if (wanted(&conduit)) call(conduit);
                                                          });
}

void CameraChanged(COrvexViewport& viewport) {
  // Viewports that belong to no view are not reported, nor is anything while events are quiet.
  if (viewport.ParentView() == nullptr || HostEvents::IsQuiet()) return;
  // One pipeline on the stack serves the whole round, so a conduit must not keep a reference to it
  // after its call.
  COrvexDisplayPipeline pipeline(viewport);
  ForEachEnabled(0, [&](COrvexDisplayConduit& conduit) {
    conduit.NotifyConduit(COrvexDisplayConduit::camera_changed, pipeline);
  });
}

}  // namespace HostConduits
