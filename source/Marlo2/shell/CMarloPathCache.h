#pragma once

// The sampled paths the main display conduit draws: per animated object or
// light one path, per animated view two (camera, then target), each with its
// markers, its keyframe points and its polyline. Built on the first drawing
// pass that needs them and kept until the conduit clears the cache on a
// change (see CMarloDisplayConduit), so a path costs one evaluation per tick
// per change, not per frame.

#include <XG_3dPoint.h>
#include <XG_4dPoint.h>
#include <XG_SimpleArray.h>
#include <windows.h>

#include "shared/CMarloUuidMap.h"

class CMarloPathCache {
 public:
  // The points of one path.
  class CPathData {
   public:
    // (x, y, z, tick) every path_marker_gap ticks from the range's start;
    // none for a gap below 1.
    XG_SimpleArray<XG_4dPoint> m_markers;
    // (x, y, z, tick) at the keyframe ticks, ascending.
    XG_SimpleArray<XG_4dPoint> m_keyframePoints;
    // The point at every whole tick (of a render range longer than a limit
    // no real file reaches, of its first ticks; see CMarloDisplayConduit).
    XG_SimpleArray<XG_3dPoint> m_polyline;
  };

  // An object path holds one path data; a view path two, the camera's first.
  class CPath {
   public:
    CPath() = default;
    virtual ~CPath();
    CPath(const CPath&) = delete;
    CPath& operator=(const CPath&) = delete;

    // A new empty path data appended to the path.
    CPathData& AddPathData();
    int PathDataCount() const { return m_data.Count(); }
    CPathData& PathData(int index) const { return *m_data[index]; }

   private:
    XG_SimpleArray<CPathData*> m_data;
  };

  CMarloPathCache() = default;
  virtual ~CMarloPathCache();
  CMarloPathCache(const CMarloPathCache&) = delete;
  CMarloPathCache& operator=(const CMarloPathCache&) = delete;

  // The path stored under the id; null when there is none.
  CPath* FindPath(const GUID& entityId) const;
  // A new empty path stored under the id (replacing and deleting one there).
  CPath& AddPath(const GUID& entityId);
  // Deletes every path.
  void Clear();
  bool IsEmpty() const;

 private:
  CMarloUuidMapOf<CPath*> m_paths;
};
