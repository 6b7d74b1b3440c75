// The automatic UI's section holder: adding and removing sections (with and
// without keys), states by key and index, header clicks and header buttons,
// the self-deleting handlers, the blank text, scrolling and resizing.

#include <CQvVukExpandingSectionHolder.h>
#include <IQvVukAutomaticUI.h>
#include <afx.h>
#include <gtest/gtest.h>

#include "AutomaticUiTestSupport.h"

namespace {

using namespace autoui_test;

// The test transport hands the kit what the test set, and reads back what it
// is given.
TEST(AutomaticUISupport, TransportAddsItsParametersAndReadsTheEditedValues) {
  TransportLog log;
  log.parameters.push_back(TestParameter::Make(L"size", L"Size", CQvVukVariant(2.5),
                                               CQvVukVariant(0.0), CQvVukVariant(10.0)));
  auto* transport = new TestTransport(log);
  CQvVukParamBlock block;
  transport->BuildParameterControls(block);
  ASSERT_EQ(block.ParameterCount(), 1);
  EXPECT_EQ(block.ParameterAt(0).displayName, CString(L"Size"));
  EXPECT_TRUE(block.ParametersEnded());
  block.AddEditedValue(L"size", CQvVukVariant(3.0));
  transport->ApplyParameterValues(block);
  ASSERT_EQ(log.applied.size(), 1u);
  ASSERT_EQ(log.applied[0].size(), 1u);
  EXPECT_EQ(log.applied[0][0].first, CString(L"size"));
  delete transport;
  EXPECT_TRUE(log.deleted);
}

}  // namespace
