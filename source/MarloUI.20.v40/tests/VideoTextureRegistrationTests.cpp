// The loaded UI plug-in's render-kit side: its load registers the video
// texture's type with the kit, its unload takes it away again.

#include <CQvVukContentFactories.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "LoadedUiPlugIn.h"
#include "render/CMarloVideoTexture.h"

namespace {

TEST(VideoTextureRegistrationTest, TheUiPlugInsLoadRegistersTheTypeAndItsUnloadRemovesIt) {
  ASSERT_EQ(QvVukContentFactories().FindFactory(CMarloVideoTexture::kTypeId), nullptr);
  std::optional<marloui_testing::LoadedUiPlugIn> ui(std::in_place);
  ASSERT_EQ(ui->loaded, 1);
  const CQvVukContentFactory* factory =
      QvVukContentFactories().FindFactory(CMarloVideoTexture::kTypeId);
  ASSERT_NE(factory, nullptr);
  EXPECT_STREQ(factory->Kind(), L"texture");
  std::unique_ptr<CQvVukContent> made(factory->NewContent());
  EXPECT_NE(dynamic_cast<CMarloVideoTexture*>(made.get()), nullptr);
  made.reset();
  ui.reset();
  EXPECT_EQ(QvVukContentFactories().FindFactory(CMarloVideoTexture::kTypeId), nullptr);
}

}  // namespace
