#pragma once

// A named view as a model file stores it: the viewport (the leading part of
// the record), the view's name and the target the record keeps of its own.

#include <win32/OrvexExport.h>

#include "XG_3dPoint.h"
#include "XG_Viewport.h"
#include "XG_wString.h"

class XG_BinaryArchive;

class ORVEX_EXPORT XG_kmfView {
 public:
  XG_Viewport m_vp;

  // A default viewport, no name, the target unset.
  XG_kmfView() = default;

  XG_Viewport& Viewport() { return m_vp; }
  const XG_Viewport& Viewport() const { return m_vp; }
  void SetViewport(const XG_Viewport& viewport) { m_vp = viewport; }
  const XG_wString& Name() const { return m_name; }
  void SetName(const XG_wString& name) { m_name = name; }
  const XG_3dPoint& Target() const { return m_target; }
  void SetTarget(const XG_3dPoint& target) { m_target = target; }

  // The viewport is written as an object, with its archived user data. A read
  // replaces the viewport's own data and adds the stored user data.
  bool Write(XG_BinaryArchive& archive) const;
  bool Read(XG_BinaryArchive& archive);

 private:
  XG_wString m_name;
  XG_3dPoint m_target = XG_3dPoint::UnsetPoint;
};
