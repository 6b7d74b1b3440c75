#pragma once

// Keys the document's render-kit properties as the user changes them: while
// the document is in animate mode (and not previewing), a change of a
// document property becomes a keyframe of the document entity at the current
// tick. The core makes one and keeps it in its context.

#include "CQvVukRegisteredPropertiesEventSink.h"

class CMarloDocumentKeyframeRecorder : public CQvVukRegisteredPropertiesEventSink {
 public:
  CMarloDocumentKeyframeRecorder() = default;

  bool IsEnabled() const { return m_enabled; }
  void Enable(bool enable) { m_enabled = enable; }

  using CQvVukRegisteredPropertiesEventSink::OnPropertyChanged;
  // The first key of a property at a later tick also keys tick 0 with the
  // value before the change; both go in one undo step.
  void OnPropertyChanged(const CQvVukRegisteredDocumentProperty& property, COrvexDoc& doc,
                         const CQvVukVariant& oldValue) override;

 private:
  bool m_enabled = true;
};
