// What the UI tests find before any case runs: the XML node pools stay at
// exit, since the core context that cases leave alive keeps the core's live
// document data in them until the process ends.

#include <gtest/gtest.h>

#include "CZVKFixAlloc.h"

namespace {

class UiTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { CZVKFixAlloc::SetFreeAtExit(false); }
};

const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new UiTestEnvironment);

}  // namespace
