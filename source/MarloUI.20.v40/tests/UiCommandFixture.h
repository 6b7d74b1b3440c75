#pragma once

// The commands' cases: the UI plug-in object alive with its manager not
// initialised, since the commands need the UI's texts and not its windows.

#include "UiManagerFixture.h"

namespace marloui_testing {

class UiCommandTest : public UiManagerTest {
 protected:
  UiCommandTest() : UiManagerTest(false) {}
};

}  // namespace marloui_testing
