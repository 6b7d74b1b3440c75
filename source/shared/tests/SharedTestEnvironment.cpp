// The shared code's cases run on the core, and a core context that a case
// leaves alive keeps the live document data in the XML node pools until the
// process ends: the pools stay at exit, as the core arranges it when the
// plug-in makes its user data.

#include <gtest/gtest.h>

#include "CZVKFixAlloc.h"

namespace {

class SharedTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { CZVKFixAlloc::SetFreeAtExit(false); }
};

const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new SharedTestEnvironment);

}  // namespace
