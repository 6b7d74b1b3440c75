/*
 * Checks how a kit plug-in starts up, registers custom objects with the kit and withdraws them
 * again. Initialize runs the hooks, and the registration hook hands over a user-data factory that
 * the kit then finds by interface id. A refused object is freed by the kit, a failed start leaves
 * nothing registered, and Uninitialize or destruction removes what was there. The factories' live
 * counter is the leak check, read in the fixture's destructor and inside some tests. The last test
 * goes through a real plug-in file loaded by the host.
 */
#include <CQvVukContent.h>
#include <CQvVukContentFactories.h>
#include <CQvVukPlugIn.h>
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <ScopedTempFolder.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "VukTestPlugIn.h"

namespace {

using vuktest::TestHostPlugIn;
using vuktest::TestUserDataFactory;
using vuktest::TestVukPlugIn;

// A second identity, used for a host plug-in that does not match and for a second kit plug-in
// beside the first.
constexpr GUID kOtherId = {
    0x9A8B7C6D, 0x5E4F, 0x4A3B, {0x9C, 0x1D, 0x0E, 0x2F, 0x3A, 0x4B, 0x5C, 0x6D}};

constexpr GUID kSectionInterface = {0x11, 0x22, 0x33, {1, 2, 3, 4, 5, 6, 7, 8}};

// Asks the kit and not the plug-in, so it is true as soon as one plug-in has such a factory
// registered.
bool FactoryRegistered() { return !QvVukCustomPlugIns(uuidCustomUserDataFactoryInterface).empty(); }

class PlugInTest : public ::testing::Test {
 protected:
  // Runs after the plug-ins local to a test body are destroyed and before the host is, so a
  // factory still counted here has leaked.
  ~PlugInTest() override { EXPECT_EQ(TestUserDataFactory::live, 0); }

  orvex::testing::OrvexHostFixture host;
};

TEST_F(PlugInTest, InitialisingRunsTheHooksInOrderAndRegistersTheFactory) {
  TestHostPlugIn hostPlugIn;
  {
    // The inner scope ends the plug-in's life in the middle of the test, so the effect of its
    // destructor can be checked afterwards.
    TestVukPlugIn plugin(hostPlugIn);
    ASSERT_TRUE(plugin.Initialize());
    EXPECT_TRUE(plugin.IsInitialized());
    EXPECT_EQ(plugin.calls, (std::vector<std::string>{"content", "io", "custom"}));
    EXPECT_TRUE(FactoryRegistered());
    // Once is enough.
    EXPECT_FALSE(plugin.Initialize());
    plugin.Uninitialize();
    EXPECT_FALSE(FactoryRegistered());
    // Left initialised on purpose, so that the destructor has something to remove.
    EXPECT_TRUE(plugin.Initialize());
  }
  // Destroying an initialised plug-in takes its objects away too.
  EXPECT_FALSE(FactoryRegistered());
}

TEST_F(PlugInTest, TheKitRefusesPlugInsItCannotTalkTo) {
  // Each case fails for one reason. In the nil case host and kit ids agree, so a mismatch cannot
  // be what stops it; in the last case the ids are right and only the hook says no.
  struct Case {
    const char* name;
    GUID hostId;
    GUID kitId;
    bool refuseCustoms;
  };
  const Case cases[] = {
      {"owning plug-in loaded under another id", kOtherId, vuktest::kPlugInId, false},
      {"nil id", GUID(), GUID(), false},
      {"custom plug-ins refused", vuktest::kPlugInId, vuktest::kPlugInId, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestHostPlugIn hostPlugIn(c.hostId);
    struct Refusing : TestVukPlugIn {
      using TestVukPlugIn::TestVukPlugIn;
      // Registers the factory first and reports failure afterwards, so Initialize has an object to
      // take back. A hook that failed at once would not test that.
      bool RegisterCustomPlugIns() override {
        TestVukPlugIn::RegisterCustomPlugIns();
        return !refuse;
      }
      bool refuse = false;
    } plugin(hostPlugIn, c.kitId);
    plugin.refuse = c.refuseCustoms;
    EXPECT_FALSE(plugin.Initialize());
    EXPECT_FALSE(plugin.IsInitialized());
    // Nothing the plug-in handed over stays, and nothing of it leaks.
    EXPECT_FALSE(FactoryRegistered());
    // Checked while the plug-in still exists, so the failed Initialize itself must have freed the
    // factory, not the destructor.
    EXPECT_EQ(TestUserDataFactory::live, 0);
  }
}

TEST_F(PlugInTest, TwoPlugInsCannotShareAnId) {
  TestHostPlugIn hostPlugIn;
  TestVukPlugIn first(hostPlugIn);
  TestVukPlugIn second(hostPlugIn);
  ASSERT_TRUE(first.Initialize());
  // Both carry the default id. The single factory found below shows that the first plug-in's
  // objects survive the failed second attempt.
  EXPECT_FALSE(second.Initialize());
  EXPECT_EQ(QvVukCustomPlugIns(uuidCustomUserDataFactoryInterface).size(), 1u);
}

TEST_F(PlugInTest, RefusedCustomPlugInsAreFreed) {
  TestHostPlugIn hostPlugIn;
  TestHostPlugIn otherHost(kOtherId);
  TestVukPlugIn plugin(hostPlugIn);
  // Has its own host plug-in under the same id, as otherwise the kit would refuse to initialise
  // it.
  TestVukPlugIn other(otherHost, kOtherId);
  // Not before the plug-in is initialised.
  EXPECT_FALSE(plugin.AddCustomPlugIn(new TestUserDataFactory()));
  ASSERT_TRUE(plugin.Initialize());
  // Must be set before Initialize. Its factory would have the data id that the first plug-in has
  // registered already.
  other.with_factory = false;
  ASSERT_TRUE(other.Initialize());

  // Not another plug-in's object, and not a second factory of a data id.
  EXPECT_FALSE(plugin.AddCustomPlugIn(new TestUserDataFactory(kOtherId)));
  EXPECT_FALSE(other.AddCustomPlugIn(new TestUserDataFactory(kOtherId)));
  // A user-data factory by its interface id only is not a factory.
  struct Pretender : IQvVukCustomPlugIn {
    GUID PlugInId() const override { return vuktest::kPlugInId; }
    GUID InterfaceId() const override { return uuidCustomUserDataFactoryInterface; }
  };
  EXPECT_FALSE(plugin.AddCustomPlugIn(new Pretender()));
  // The three refused factories are gone; the one left came from the first plug-in's own
  // initialisation.
  EXPECT_EQ(TestUserDataFactory::live, 1);

  // Any other custom object is kept and found by its interface.
  struct Section : IQvVukCustomPlugIn {
    GUID PlugInId() const override { return kOtherId; }
    GUID InterfaceId() const override { return kSectionInterface; }
  };
  // The kit owns the object once it is added, and the pointer is kept only to compare.
  auto* section = new Section();
  ASSERT_TRUE(other.AddCustomPlugIn(section));
  EXPECT_EQ(QvVukCustomPlugIns(kSectionInterface), std::vector<IQvVukCustomPlugIn*>{section});
}

TEST_F(PlugInTest, APlugInFileInitialisesItsSideOfTheKitWhileItLoads) {
  // fixtures/KitPlugIn.cpp: its load initialises the kit's plug-in, which
  // hands the kit one object of this interface, and fails when the kit refuses.
  constexpr GUID kLoaderInterface = {
      0x3C5A17E2, 0x0B94, 0x4D2E, {0x9F, 0x61, 0x27, 0xA8, 0x4E, 0x0D, 0xB3, 0x56}};
  orvex::testing::ScopedTempFolder registry{"registry"};
  // The folder is a setting outside this test, so it is saved here and put back at the end. Later
  // tests would otherwise go on using the temporary one.
  const std::filesystem::path previous = orvex::RegistryFolder();
  orvex::SetRegistryFolder(registry.Path());

  const std::wstring file = std::filesystem::path(VUK_KIT_PLUGIN_PATH).wstring();
  EXPECT_TRUE(OrvexApp().PlugInManager().LoadPlugInFile(file.c_str()));
  EXPECT_EQ(QvVukCustomPlugIns(kLoaderInterface).size(), 1u);
  // Unloading must withdraw the object as well, since the code behind it goes away with the
  // plug-in file.
  OrvexApp().ShutdownAndUnloadPlugIns();
  EXPECT_TRUE(QvVukCustomPlugIns(kLoaderInterface).empty());

  orvex::SetRegistryFolder(previous);
}

}  // namespace
