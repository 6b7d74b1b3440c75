#pragma once

// The animated views of the older keyframe engine's document block.

#include <memory>
#include <vector>

#include "keyframes/CPyxoViewportUserData.h"

class XG_BinaryArchive;

class CPyxoViewportData {
 public:
  // Empties the list first. Not 0 for success: the status of the count; the
  // views' own statuses are not passed on.
  int Read(XG_BinaryArchive& archive, int version);

  int Count() const { return static_cast<int>(m_views.size()); }
  const CPyxoViewportUserData* View(int index) const;

 private:
  std::vector<std::unique_ptr<CPyxoViewportUserData>> m_views;
};
