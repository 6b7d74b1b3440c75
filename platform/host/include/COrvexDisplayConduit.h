#pragma once

// A display conduit: a plug-in's hook into the host's display pipeline. It is
// made with the channels it wants to draw in (a mask), put on the host's list
// once (Register) and heard only while enabled. The host tells the enabled
// conduits of changes to what a view shows through NotifyConduit; today that
// is the camera of a view changing (camera_changed): by SetVP, SetTarget, an
// undo or redo that puts a camera back, or a new view showing its first.
// Drawing channels are not supported yet: the host draws nothing, so
// ExecConduit is never called.

#include <win32/OrvexExport.h>

class COrvexView;
class COrvexViewport;

// The pipeline of one view, as the host hands it to its conduits.
class ORVEX_EXPORT COrvexDisplayPipeline {
 public:
  explicit COrvexDisplayPipeline(COrvexViewport& viewport) : m_viewport(&viewport) {}

  COrvexViewport& Viewport() const { return *m_viewport; }
  // The view whose pipeline it is; null for a viewport of no view.
  COrvexView* View() const;

 private:
  COrvexViewport* m_viewport;
};

class ORVEX_EXPORT COrvexDisplayConduit {
 public:
  // What NotifyConduit is told.
  enum notification : int {
    // The camera of the pipeline's viewport changed.
    camera_changed = 7,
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
  // own drawing of the channel. The default draws nothing and answers true.
  virtual bool ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int channel, bool& terminate);
  // A change the host tells its enabled, registered conduits of, in the order
  // they were registered. The default does nothing.
  virtual void NotifyConduit(notification code, COrvexDisplayPipeline& pipeline);

 private:
  unsigned int m_channel_mask;
  bool m_registered = false;
  bool m_enabled = false;
};
