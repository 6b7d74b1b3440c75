#pragma once

// A value of three numbers moving over time: its keys make a 3-D path through
// the key values and a travel curve that gives, for every time, the distance
// already travelled along that path. A jump is never a break in the path's
// shape; it is a jump in the distance travelled.

#include "CZVKQv2dHermiteInterpolator.h"
#include "CZVKQv3dHermiteInterpolator.h"
#include "XG_3dPoint.h"
#include "XG_SimpleArray.h"
#include "ZVKQvHermiteTangentGenerators.h"

// One key. Its generators belong to it until Build hands them to the curves or
// deletes them; the pointers are null from then on.
struct CZVKQvKeyFramePoint {
  XG_3dPoint m_value;
  double m_time = 0.0;
  IZVKQvHermiteTangentGenerator* m_travelIncoming = nullptr;
  IZVKQvHermiteTangentGenerator* m_travelOutgoing = nullptr;
  IZVKQvHermiteTangentGenerator* m_pathIncoming = nullptr;
  IZVKQvHermiteTangentGenerator* m_pathOutgoing = nullptr;
  double m_pathLength = 0.0;  // from the path's start to the key
  double m_pathIndex = 0.0;   // the path point that stands for the key
  double m_easeIn = 0.0;      // travel curve
  double m_easeOut = 0.0;     // travel curve
  bool m_plateau = false;     // travel curve
};

class ZVKQvKeyFrameList {
 public:
  // Callers pass 1e-5 and 1e-7.
  ZVKQvKeyFrameList(double plateauThreshold, double coincidenceTolerance);
  ZVKQvKeyFrameList(const ZVKQvKeyFrameList&) = delete;
  ZVKQvKeyFrameList& operator=(const ZVKQvKeyFrameList&) = delete;
  ~ZVKQvKeyFrameList();

  // Takes over the four generators (any may be null) and appends a key; keys
  // come in time order. A discontinuity on the path becomes a linear path
  // tangent and a discontinuity on the travel curve. A key added once the list
  // is built could take no part, and one object cannot serve two sides: such a
  // key is refused with false and its generators are deleted.
  bool AddKey(double time, double x, double y, double z,
              IZVKQvHermiteTangentGenerator* travelIncoming,
              IZVKQvHermiteTangentGenerator* travelOutgoing,
              IZVKQvHermiteTangentGenerator* pathIncoming,
              IZVKQvHermiteTangentGenerator* pathOutgoing, double easeIn, double easeOut,
              bool plateau);

  // Empties the list to be filled again: as a new list, but keeping the room
  // its keys and curves took, so that a list refilled at every evaluation
  // allocates nothing once warm.
  void Clear();

  // Builds the path and the travel curve; the first Evaluate runs it.
  void Build();
  // The distance travelled along the path at the time, within [0, total length].
  double Evaluate(double time);
  // The point of the path at the distance travelled at the time.
  XG_3dPoint Evaluate3dPoint(double time);

  bool IsBuilt() const { return m_built; }
  bool IsStatic() const { return m_static; }
  double StartTime() const { return m_startTime; }
  double EndTime() const { return m_endTime; }
  double TotalLength() const { return m_totalLength; }
  // Null until built; the travel curve also stays null for a static list.
  CZVKQv3dHermiteInterpolator* Path() const { return m_built ? m_path : nullptr; }
  CZVKQv2dHermiteInterpolator* TravelCurve() const {
    return m_built && !m_static ? m_travel : nullptr;
  }

 private:
  static void DeleteGenerators(CZVKQvKeyFramePoint& key);
  static bool HasSharedGenerator(const CZVKQvKeyFramePoint& key);

  double m_startTime = 0.0;
  double m_endTime = 0.0;
  double m_totalLength = 0.0;
  bool m_static = true;
  // Owned; made by the first Build and emptied by Clear, not deleted.
  CZVKQv2dHermiteInterpolator* m_travel = nullptr;
  CZVKQv3dHermiteInterpolator* m_path = nullptr;
  XG_SimpleArray<CZVKQvKeyFramePoint> m_keys;
  bool m_built = false;
  double m_plateauThreshold;
  double m_coincidenceTolerance;
};
