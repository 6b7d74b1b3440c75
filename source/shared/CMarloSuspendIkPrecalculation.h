#pragma once

// Switches the document's inverse-kinematics pre-calculation off for the
// length of an operation (a scope on the stack) that would otherwise solve
// the chains at every step; it goes on again only when it was on.

namespace Marlo2SDK {
class CMarloDocument;
}

class CMarloSuspendIkPrecalculation {
 public:
  explicit CMarloSuspendIkPrecalculation(Marlo2SDK::CMarloDocument& document);
  ~CMarloSuspendIkPrecalculation();
  CMarloSuspendIkPrecalculation(const CMarloSuspendIkPrecalculation&) = delete;
  CMarloSuspendIkPrecalculation& operator=(const CMarloSuspendIkPrecalculation&) = delete;

 private:
  Marlo2SDK::CMarloDocument& m_document;
  bool m_wasOn = false;
};
