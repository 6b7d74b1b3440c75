#pragma once

// The keyframe editor's strip: the product's timeline layer in
// horizontal-scroll mode (the window switches it on at creation), one row per
// entity kind, each tick marker naming the entities keyed at its tick. It
// keeps every drawing, mouse and marker behaviour of CMarloTimeline and only
// remembers its window.

#include "timeline/CMarloTimeline.h"

class CMarloKeyframeEditorDlg;

class CMarloKeyframeDisplayCtrl : public CMarloTimeline {
 public:
  // The window stays the strip's owner for the strip's whole life.
  explicit CMarloKeyframeDisplayCtrl(CMarloKeyframeEditorDlg* window) : m_window(window) {}
  CMarloKeyframeDisplayCtrl(const CMarloKeyframeDisplayCtrl&) = delete;
  CMarloKeyframeDisplayCtrl& operator=(const CMarloKeyframeDisplayCtrl&) = delete;
  ~CMarloKeyframeDisplayCtrl() override = default;

  CMarloKeyframeEditorDlg* Window() const { return m_window; }

 private:
  CMarloKeyframeEditorDlg* m_window;  // not owned
};
