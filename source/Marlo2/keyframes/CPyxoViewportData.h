#pragma once

// The animated views of the older keyframe engine's document block.

#include <memory>
#include <vector>

#include "keyframes/CPyxoViewportUserData.h"

class XG_BinaryArchive;

class CPyxoViewportData {
 public:
  // Views before version 6 take no bytes of the stream, so their count is
  // bounded by this instead. A block holds one view per animated host view,
  // a handful in any real model; a thousand leaves room for every layout of
  // views and costs well under a megabyte of empty views.
  static constexpr int kMaxViewsWithoutFields = 1000;

  // Empties the list first. Not 0 for success: the status of the count; the
  // views' own statuses are not passed on.
  int Read(XG_BinaryArchive& archive, int version);

  int Count() const { return static_cast<int>(m_views.size()); }
  const CPyxoViewportUserData* View(int index) const;

 private:
  std::vector<std::unique_ptr<CPyxoViewportUserData>> m_views;
};
