#pragma once

// A running host with an empty document for tests of any module, and helpers
// that put things into the active document. Construct one per test case (in a
// GoogleTest fixture, as a member); the destructor shuts the host down again.

#include <XG_3dPoint.h>

#include <string>

class COrvexDoc;
class COrvexObject;

namespace orvex::testing {

class OrvexHostFixture {
 public:
  OrvexHostFixture();
  ~OrvexHostFixture();
  OrvexHostFixture(const OrvexHostFixture&) = delete;
  OrvexHostFixture& operator=(const OrvexHostFixture&) = delete;

  // The active document.
  COrvexDoc& Doc() const;

  // A closed box mesh (six quads) between two corners.
  const COrvexObject* AddBox(const XG_3dPoint& min, const XG_3dPoint& max,
                             const wchar_t* name = nullptr) const;
  // A line curve.
  const COrvexObject* AddCurve(const XG_3dPoint& from, const XG_3dPoint& to,
                               const wchar_t* name = nullptr) const;
  const COrvexObject* AddPoint(const XG_3dPoint& point, const wchar_t* name = nullptr) const;
  // A point light; answers its index in the light table.
  int AddLight(const XG_3dPoint& location, const wchar_t* name = nullptr) const;
  // Answers the layer's index, or -1.
  int AddLayer(const wchar_t* name) const;
  // A perspective named view looking from camera at target; answers its index.
  int AddNamedView(const wchar_t* name, const XG_3dPoint& camera, const XG_3dPoint& target) const;

  // What was printed on the command line since the start or the last clear.
  const std::wstring& Printed() const;
  void ClearPrinted() const;
};

}  // namespace orvex::testing
