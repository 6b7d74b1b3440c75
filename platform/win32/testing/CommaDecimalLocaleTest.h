#pragma once

// A test fixture that runs its cases under a comma-decimal locale, so that a
// case shows numbers being written and read in the "C" form whatever the
// process locale is.

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace orvex::testing {

class CommaDecimalLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* current = std::setlocale(LC_ALL, nullptr);
    saved_ = current != nullptr ? current : "C";
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/setup installs it";
  }
  void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

 private:
  std::string saved_;
};

}  // namespace orvex::testing
