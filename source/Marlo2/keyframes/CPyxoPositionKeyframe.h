/*
 * Holds a position, its tweening and a growing list of weighted constraint parameters. Records are
 * appended by AddConstraintRecord or replaced as a whole by Read, and can be fetched by index or
 * through a reference to the list. They keep the order in which they were added, and equality
 * compares the lists in that order.
 */
#pragma once

// The position keyframe of the older keyframe engine, with its values for the
// object's constraint records.

#include <vector>

#include "keyframes/CPyxoKeyframeTweening.h"
#include "keyframes/PyxoConstraintRecords.h"

class XG_BinaryArchive;

class CPyxoPositionKeyframe : public CPyxoKeyframeTweening {
 public:
  CPyxoPositionKeyframe() : CPyxoKeyframeTweening(50, 0, 0) {}

  bool operator==(const CPyxoPositionKeyframe& other) const;
  bool operator!=(const CPyxoPositionKeyframe& other) const { return !(*this == other); }

  // Not 0 for success.
  int Write(XG_BinaryArchive& archive) const;
  int Read(XG_BinaryArchive& archive, int version);

  double GetX() const { return m_x; }
  double GetY() const { return m_y; }
  double GetZ() const { return m_z; }
  void SetPosition(double x, double y, double z) {
    m_x = x;
    m_y = y;
    m_z = z;
  }
  double GetOldConstraintParameter() const { return m_old_constraint_parameter; }
  void SetOldConstraintParameter(double parameter) { m_old_constraint_parameter = parameter; }
  int GetReserved() const { return m_reserved; }
  void SetReserved(int reserved) { m_reserved = reserved; }
  int GetWeighting() const { return m_weighting; }
  void SetWeighting(int weighting) { m_weighting = weighting; }

  // The reference is to the member itself: adding a record or calling Read can invalidate
  // iterators and element pointers taken from it.
  const std::vector<CONSTRAINT_KF>& ConstraintRecords() const { return m_records; }
  void AddConstraintRecord(const CONSTRAINT_KF& record) { m_records.push_back(record); }
  // False when the index is not below the record count.
  bool ConstraintRecord(int index, char& weight, double& parameter) const;

 private:
  double m_x = 0.0;
  double m_y = 0.0;
  double m_z = 0.0;
  double m_old_constraint_parameter = 0.0;
  // Stays 20 in a new keyframe read from a version below 13.
  int m_reserved = 20;
  int m_weighting = 0;
  std::vector<CONSTRAINT_KF> m_records;
};
