/*
 * Lists the host's renderers in the host's order, pairing each by id with the kit object that
 * answers for it; the host's built-in renderer is answered for by a class defined here.
 */
#include <COrvexApp.h>
#include <COrvexPlugInManager.h>

#include "CQvVukPlugIn.h"
#include "IQvVukRenderPlugIn.h"

namespace {

// The host's own renderer saves what the host's image files write.
class BuiltInRenderPlugIn : public IQvVukRenderPlugIn {
 public:
  GUID PlugInId() const override { return ORVEX_BUILTIN_RENDERER_ID; }
  void OutputFileTypes(std::vector<CQvVukFileType>& types) const override {
    const wchar_t* const kinds[][2] = {{L"bmp", L"Windows Bitmap"},
                                       {L"jpg", L"JPEG Image"},
                                       {L"tif", L"TIFF Image"},
                                       {L"tga", L"Targa Image"},
                                       {L"png", L"PNG Image"}};
    // Appends, so types already in the caller's vector stay.
    for (const auto& kind : kinds) types.push_back({kind[0], kind[1]});
  }
};

}  // namespace

std::vector<CQvVukRenderPlugInInfo> QvVukRenderPlugIns() {
  // Static because the returned entries keep its address after the call ends.
  static const BuiltInRenderPlugIn builtIn;
  const std::vector<IQvVukCustomPlugIn*> objects = QvVukCustomPlugIns(uuidRenderPlugInInterface);
  std::vector<CQvVukRenderPlugInInfo> list;
  for (const COrvexRendererInfo& renderer : OrvexApp().PlugInManager().RenderPlugIns()) {
    CQvVukRenderPlugInInfo info;
    info.id = renderer.id;
    info.name = renderer.name;
    if (renderer.id == ORVEX_BUILTIN_RENDERER_ID) {
      info.plugin = &builtIn;
    } else {
      for (const IQvVukCustomPlugIn* object : objects) {
        // The last object with the id decides; the cast gives null if it is no IQvVukRenderPlugIn.
        if (object->PlugInId() == renderer.id)
          info.plugin = dynamic_cast<const IQvVukRenderPlugIn*>(object);
      }
    }
    // A renderer that no object matches is still listed, with its id and name.
    list.push_back(info);
  }
  return list;
}
