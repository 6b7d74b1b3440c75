// Render contents from a script and in the host's renders: -_NewRenderContent
// makes a content of a registered type, alone or mapped onto an object
// through its material content; the host's renderer then samples the
// material content's first texture through an evaluator made for each
// render, so a field changed between renders shows in the next.

#include <COrvexMaterialTable.h>
#include <COrvexObjectIterator.h>
#include <CQvVukContent.h>
#include <CQvVukContentFactories.h>
#include <CQvVukContentField.h>
#include <CQvVukPersistentContentList.h>
#include <CQvVukPlugIn.h>
#include <CQvVukRegisteredContentFieldProperty.h>
#include <CQvVukRegisteredPropertiesManager.h>
#include <CQvVukTexture.h>
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <ScopedTempFolder.h>
#include <XG_Material.h>
#include <XG_Viewport.h>
#include <gtest/gtest.h>
#include <win32/ImageFiles.h>

#include <memory>
#include <string>

#include "VukTestPlugIn.h"

namespace {

constexpr GUID kHalvesType = {
    0x0C5D8E31, 0x6A42, 0x4B97, {0xA1, 0x3E, 0x58, 0x20, 0x7D, 0xC4, 0x19, 0x6B}};

// Red of the "shade" field on the picture's left half, blue on its right
// half, which "hole" makes transparent.
class HalvesTexture : public CQvVukTexture {
 public:
  HalvesTexture() : CQvVukTexture(kHalvesType) {}
  GUID PlugInId() const override { return vuktest::kPlugInId; }
  CString InternalName() const override { return L"test-halves"; }
  CString TypeName() const override { return L"Halves"; }
  CString TypeDescription() const override { return L"Two halves"; }

  class Evaluator : public CQvVukTextureEvaluator {
   public:
    Evaluator(int shade, bool hole) : m_shade(shade), m_hole(hole) {}
    bool GetColor(const XG_3dPoint& uvw, CQvVukColor& color) override {
      color = uvw.x < 0.5 ? CQvVukColor(m_shade / 255.0f, 0.0f, 0.0f)
                          : CQvVukColor(0.0f, 0.0f, 1.0f, m_hole ? 0.0f : 1.0f);
      return true;
    }

   private:
    int m_shade;
    bool m_hole;
  };
  CQvVukTextureEvaluator* NewTextureEvaluator() const override {
    return new Evaluator(m_shade.AsInteger(), m_hole.AsBool());
  }

 private:
  CQvVukContentField m_shade{*this, L"shade", L"shade", CQvVukVariant(200), 255, 255, 0};
  CQvVukContentField m_hole{*this, L"hole", L"hole", CQvVukVariant(false), 255, 255, 0};
};

class HalvesFactory : public CQvVukTextureFactory {
 public:
  GUID ContentTypeId() const override { return kHalvesType; }
  CQvVukTexture* NewTexture() const override { return new HalvesTexture(); }
};

class TexturePlugIn : public vuktest::TestVukPlugIn {
 public:
  using TestVukPlugIn::TestVukPlugIn;
  void RegisterContent(CQvVukContentFactories& factories) override {
    factories.Add(new HalvesFactory());
  }
};

struct Rgb {
  int r, g, b;
};

class RenderContentTest : public ::testing::Test {
 protected:
  RenderContentTest() { EXPECT_TRUE(plugin.Initialize()); }

  bool Run(const std::wstring& script) { return OrvexApp().RunScript(script.c_str(), 0); }
  COrvexDoc& Doc() { return host.Doc(); }
  // The object's host material and the content it names (null for none).
  const XG_Material& MaterialOf(const GUID& objectId) {
    return Doc().MaterialTable().ObjectMaterial(Doc().LookupObject(objectId)->Attributes());
  }
  CQvVukContent* ContentOf(const GUID& objectId) {
    return QvVukFindContentInstance(MaterialOf(objectId).RenderContentInstanceId());
  }
  CQvVukPersistentContentList& List(const wchar_t* kind) {
    return *QvVukPersistentContentList(Doc(), kind);
  }

  // Renders the top of a box at z = 1 that fills the picture, seen from
  // straight above with +x to the right; the colours a quarter of the way in
  // from the left and from the right, a quarter of the way down (where the
  // bottom face's picture, which runs along +y, is in its right half too).
  std::pair<Rgb, Rgb> RenderTop() {
    COrvexView& view = *OrvexApp().ActiveView();
    XG_Viewport vp = view.MainViewport().VP();
    EXPECT_TRUE(vp.SetProjection(XG_ParallelProjection));
    EXPECT_TRUE(vp.SetCameraLocation(XG_3dPoint(0, 0, 10)));
    EXPECT_TRUE(vp.SetCameraDirection(XG_3dVector(0, 0, -1)));
    EXPECT_TRUE(vp.SetCameraUp(XG_3dVector(0, 1, 0)));
    EXPECT_TRUE(vp.SetFrustum(-1, 1, -1, 1, 1, 100));
    EXPECT_TRUE(vp.SetScreenPort(0, 40, 40, 0));
    EXPECT_TRUE(view.MainViewport().SetVP(vp));
    const std::wstring path = folder.Wide("top.png");
    EXPECT_TRUE(Run(L"_Render"));
    EXPECT_TRUE(Run(L"-_SaveRenderWindowAs \"" + path + L"\""));
    orvex::DecodedImage image;
    EXPECT_TRUE(orvex::ReadImageFile(folder.Path().string() + "/top.png", image, nullptr));
    auto at = [&](int x) {
      if (image.width != 40 || image.channels < 3) return Rgb{-1, -1, -1};
      const unsigned char* p = &image.pixels[(10 * 40 + static_cast<std::size_t>(x)) * image.channels];
      return Rgb{p[0], p[1], p[2]};
    };
    return {at(10), at(30)};
  }

  orvex::testing::OrvexHostFixture host;
  orvex::testing::ScopedTempFolder folder{"render-content"};
  vuktest::TestHostPlugIn hostPlugIn;
  TexturePlugIn plugin{hostPlugIn};
};

TEST_F(RenderContentTest, ANewContentJoinsTheListOfItsKindAndUnknownTypesAreRefused) {
  struct Case {
    const wchar_t* script;
    bool made;
  };
  const Case cases[] = {
      {L"-_NewRenderContent test-halves Clip _Enter", true},
      {L"-_NewRenderContent TEST-Halves Other _Enter", true},  // any case
      {L"-_NewRenderContent no-such-type Clip _Enter", false},
      {L"-_NewRenderContent test-halves", false},  // cancelled before its name
      {L"-_NewRenderContent test-halves Late", false},  // cancelled at the object
  };
  int expected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.script);
    host.ClearPrinted();
    EXPECT_EQ(Run(c.script), c.made) << host.Printed();
    if (c.made) ++expected;
    ASSERT_EQ(List(L"texture").Count(), expected);
  }
  host.ClearPrinted();
  Run(L"-_NewRenderContent no-such-type Clip _Enter");
  EXPECT_NE(host.Printed().find(L"No render content type is named no-such-type."),
            std::wstring::npos);
  const CQvVukContent* clip = List(L"texture").Content(0);
  EXPECT_EQ(clip->InstanceName(), CString(L"Clip"));
  EXPECT_EQ(clip->TypeId(), kHalvesType);
  EXPECT_NE(dynamic_cast<const HalvesTexture*>(clip), nullptr);
  EXPECT_EQ(List(L"material").Count(), 0);
}

TEST_F(RenderContentTest, MappedOntoAnObjectTheTextureJoinsItsMaterialContent) {
  // A box without a material gets one of its own with a new basic material
  // content; a red box's material keeps its colour; a second texture on the
  // same box joins the same material content.
  const GUID plain = host.AddBox({0, 0, 0}, {1, 1, 1}, L"Plain")->ModelObjectId();
  const COrvexObject* red = host.AddBox({2, 0, 0}, {3, 1, 1}, L"Red");
  XG_Material material;
  material.SetDiffuse(XG_Color(220, 40, 40));
  COrvexObjectAttributes attributes = red->Attributes();
  attributes.SetMaterialIndex(Doc().MaterialTable().AddMaterial(material));
  ASSERT_TRUE(Doc().ModifyObjectAttributes(red, attributes));
  const GUID red_id = red->ModelObjectId();

  ASSERT_TRUE(Run(L"-_NewRenderContent test-halves A Plain"));
  ASSERT_TRUE(Run(L"-_NewRenderContent test-halves B Red"));
  ASSERT_TRUE(Run(L"-_NewRenderContent test-halves C Red"));
  EXPECT_EQ(List(L"texture").Count(), 0);
  ASSERT_EQ(List(L"material").Count(), 2);
  struct Case {
    GUID object;
    const wchar_t* material_name;
    XG_Color diffuse;
    std::vector<const wchar_t*> textures;
  };
  const Case cases[] = {{plain, L"Plain", XG_Material().Diffuse(), {L"A"}},
                        {red_id, L"Red", XG_Color(220, 40, 40), {L"B", L"C"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.material_name);
    const CQvVukContent* content = ContentOf(c.object);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->Kind(), CString(L"material"));
    EXPECT_EQ(content->InstanceName(), CString(c.material_name));
    EXPECT_EQ(content->Document(), &Doc());
    EXPECT_EQ(MaterialOf(c.object).Diffuse(), c.diffuse);
    ASSERT_EQ(content->ChildCount(), static_cast<int>(c.textures.size()));
    for (int i = 0; i < content->ChildCount(); ++i)
      EXPECT_EQ(content->Child(i)->InstanceName(), CString(c.textures[static_cast<std::size_t>(i)]));
  }
  // Each command is one undo step: the first undo takes C back, the next B
  // with the red box's material content.
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(ContentOf(red_id)->ChildCount(), 1);
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(ContentOf(red_id), nullptr);
  EXPECT_EQ(MaterialOf(red_id).Diffuse(), XG_Color(220, 40, 40));
  EXPECT_EQ(List(L"material").Count(), 1);
}

TEST_F(RenderContentTest, RendersSampleTheFirstTextureAsItIsWhenEachRenderStarts) {
  host.AddBox({-2, -2, 0}, {2, 2, 1}, L"Top");
  ASSERT_TRUE(Run(L"-_NewRenderContent test-halves Halves Top"));
  CQvVukContent* texture = List(L"material").Content(0)->Child(0);
  // The shade animates through its registered property; the hole is a flag.
  auto* shade = dynamic_cast<CQvVukRegisteredContentProperty*>(
      QvVukRegisteredPropertiesManager().FindProperty(
          CQvVukRegisteredContentFieldProperty::PropertyId(kHalvesType, L"shade")));
  ASSERT_NE(shade, nullptr);
  // Lit by the headlight alone: 0.95 of each colour.
  struct Step {
    const char* name;
    int shade;
    bool hole;
    int left_red;
    bool right_blue;
  };
  const Step steps[] = {{"as made", 200, false, 190, true},
                        {"shade 100", 100, false, 95, true},
                        {"hole", 100, true, 95, false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(shade->SetValue(Doc(), texture->InstanceId(), CQvVukVariant(step.shade)));
    ASSERT_TRUE(texture->SetField(L"hole", CQvVukVariant(step.hole)));
    const auto [left, right] = RenderTop();
    EXPECT_NEAR(left.r, step.left_red, 2);
    EXPECT_EQ(left.g, 0);
    if (step.right_blue) {
      EXPECT_NEAR(right.b, 242, 2);
      EXPECT_EQ(right.r, 0);
    } else {
      // Nothing lies behind: the background shows.
      const COLORREF back = OrvexApp().AppSettings().DisplaySettings().m_background_color;
      EXPECT_EQ(right.r, GetRValue(back));
      EXPECT_EQ(right.g, GetGValue(back));
      EXPECT_EQ(right.b, GetBValue(back));
    }
  }
}

}  // namespace
