// For the test programs that run on the core besides its own (the shared
// code's and the UI's): a core context that a case leaves alive keeps the
// live document data in the XML node pools until the process ends, so the
// pools stay at exit, as the core arranges it when the plug-in makes its user
// data.

#include <gtest/gtest.h>

#include "CZVKFixAlloc.h"

namespace {

class NodePoolsStayAtExit : public ::testing::Environment {
 public:
  void SetUp() override { CZVKFixAlloc::SetFreeAtExit(false); }
};

const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new NodePoolsStayAtExit);

}  // namespace
