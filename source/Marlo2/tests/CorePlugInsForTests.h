#pragma once

// Stand-ins for the core's plug-in objects, which the core library does not
// hold: a host plug-in with the core's id, and the render kit's side of the core,
// which registers the content user-data factory so that contents carry the
// core's data.

#include <COrvexPlugIn.h>
#include <CQvVukPlugIn.h>

#include "base/CMarloCoreContext.h"
#include "model/CMarloContentUserData.h"

namespace marlo_testing {

class CoreHostPlugIn : public COrvexPlugIn {
 public:
  GUID PlugInID() const override { return PlugInId(); }
  const wchar_t* PlugInName() const override { return L"Marlo core (tests)"; }
  const wchar_t* PlugInVersion() const override { return L"2.0"; }
};

class CoreVukPlugIn : public CQvVukPlugIn {
 public:
  explicit CoreVukPlugIn(COrvexPlugIn& host) : m_host(host) {}
  GUID PlugInId() const override { return ::PlugInId(); }
  void VersionTriple(int& major, int& minor, int& build) const override {
    major = 2;
    minor = 0;
    build = 1;
  }
  COrvexPlugIn& OrvexPlugIn() const override { return m_host; }
  bool RegisterCustomPlugIns() override {
    return AddCustomPlugIn(new CMarloContentUserDataFactory());
  }

 private:
  COrvexPlugIn& m_host;
};

}  // namespace marlo_testing
