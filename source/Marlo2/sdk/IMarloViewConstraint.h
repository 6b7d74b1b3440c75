#pragma once

// A constraint record of a view: a record with the length of the stretch of
// path that a camera looking along a path looks at; and the types a view's
// records have.

#include "IMarloConstraint.h"
#include "Marlo2Export.h"

namespace Marlo2SDK {

class MARLO2_EXPORT IMarloViewConstraint : public IMarloConstraint {
 public:
  IMarloViewConstraint() {}
  IMarloViewConstraint(const IMarloViewConstraint& other) : IMarloConstraint(other) {}
  ~IMarloViewConstraint() override {}
  IMarloViewConstraint& operator=(const IMarloViewConstraint&) { return *this; }

  // The record operations are those of IMarloConstraint; here CopyFrom also
  // takes the look-along length.

  // 10.0 when the record has none.
  virtual double LookAlongLength() const = 0;
  virtual void SetLookAlongLength(double length) = 0;
};

}  // namespace Marlo2SDK

// The view constraint types that place a view's camera or target (stored
// ids: never change them).
// Camera to a path curve.
inline constexpr GUID kMarloViewCameraToPath = {
    0xE52C55CB, 0x5067, 0x47A0, {0x81, 0x96, 0xC0, 0x6C, 0xC9, 0x3F, 0x07, 0x77}};
// Camera to an object's pivot.
inline constexpr GUID kMarloViewCameraToPivot = {
    0x85ABE0FE, 0x6BCC, 0x4523, {0xA3, 0x66, 0x89, 0x64, 0x77, 0xE5, 0xC2, 0x4B}};
// Camera on a path curve, looking along it.
inline constexpr GUID kMarloViewLookAlongPath = {
    0xC229680E, 0x7C07, 0x46CE, {0x81, 0x34, 0xC4, 0xEF, 0x6C, 0xC2, 0xF1, 0x0E}};
// Target to a path curve.
inline constexpr GUID kMarloViewTargetToPath = {
    0x2CE9E471, 0x811E, 0x4AF7, {0x99, 0xC9, 0x8B, 0x4D, 0xC8, 0xF6, 0x98, 0x40}};
// Target to an object's pivot.
inline constexpr GUID kMarloViewTargetToPivot = {
    0x5DF7CA92, 0xE767, 0x4A1C, {0xA8, 0xB7, 0x20, 0xC6, 0x5B, 0x2A, 0x31, 0x8E}};
