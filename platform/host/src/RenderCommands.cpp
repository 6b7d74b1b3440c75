// The render window's commands: _Render renders the active view with the
// default render application into the render window, -_SaveRenderWindowAs
// writes its image, _CloseRenderWindow closes it; _RefreshAllTextures and
// _Cancel, which scripts of renders run beside them.

#include <XG_UUID.h>
#include <XG_Viewport.h>
#include <win32/ImageFiles.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "BuiltInCommand.h"
#include "COrvexDocProperties.h"
#include "COrvexPlugInManager.h"
#include "COrvexView.h"
#include "COrvexViewport.h"
#include "HostRenderer.h"
#include "HostText.h"
#include "RenderWindow.h"
#include "ScriptRunner.h"

namespace {

using namespace orvex_host;

std::wstring RendererName(const GUID& id) {
  std::wstring name = std::wstring(L"{") + XG_UuidToString(id).Array() + L"}";
  const COrvexPlugInRecord* record = OrvexApp().PlugInManager().FindRecord(id);
  if (record != nullptr && !record->name.IsEmpty()) name = record->name.GetString() + (L" " + name);
  return name;
}

// The size of the image: the render settings' own size when they have one,
// else the viewport's.
void ImageSize(const COrvexDoc& doc, const XG_Viewport& vp, int& width, int& height) {
  const XG_kmfRenderSettings& settings = doc.Properties().RenderSettings();
  if (settings.CustomImageSize()) {
    width = settings.ImageWidth();
    height = settings.ImageHeight();
    return;
  }
  int left = 0, right = 0, bottom = 0, top = 0;
  vp.GetScreenPort(left, right, bottom, top);
  width = std::abs(right - left);
  height = std::abs(top - bottom);
}

Result RunRender(const COrvexCommandContext& context) {
  COrvexApp& app = OrvexApp();
  COrvexDoc* doc = DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  // Only the host's own renderer runs here: no plug-in of this host renders.
  const GUID& renderer = app.GetDefaultRenderApp();
  if (renderer != ORVEX_BUILTIN_RENDERER_ID) {
    Print(L"The renderer " + RendererName(renderer) +
          L" is not available; nothing was rendered.\n");
    return COrvexCommand::failure;
  }
  const COrvexView* view = app.ActiveView();
  if (view == nullptr || view->Document() != doc) {
    Print(L"There is no view to render.\n");
    return COrvexCommand::failure;
  }
  const XG_Viewport& vp = view->ActiveViewport().VP();
  int width = 0, height = 0;
  ImageSize(*doc, vp, width, height);
  RenderedImage image;
  std::wstring error;
  if (!HostRenderer::Render(*doc, vp, width, height,
                            OrvexApp().AppSettings().DisplaySettings().m_background_color, image,
                            error)) {
    Print(L"The view could not be rendered: " + error + L".\n");
    return COrvexCommand::failure;
  }
  RenderWindow::Show(std::move(image));
  // Said to whoever sees the command; a script that runs it unseen (a
  // render's frames) wants no line a frame.
  if (HostScripts::RunningCommandEchoes()) {
    Print(L"Rendered " + std::to_wstring(width) + L" x " + std::to_wstring(height) +
          L" pixels into the render window.\n");
  }
  return COrvexCommand::success;
}

Result RunSaveRenderWindowAs(const COrvexCommandContext&) {
  COrvexGetString get;
  get.SetCommandPrompt(L"File to save the render window to");
  const COrvexGet::result answer = get.GetString();
  if (answer != COrvexGet::string) return FromGetter(answer);
  const std::wstring path = get.String();
  auto fail = [&](const std::wstring& reason) {
    Print(L"The render window could not be saved to \"" + path + L"\": " + reason + L".\n");
    return COrvexCommand::failure;
  };
  const RenderedImage* shown = RenderWindow::Image();
  if (shown == nullptr) return fail(L"there is no render window");
  if (path.empty()) return fail(L"the file has no name");
  std::string reason;
  if (!orvex::WriteImageFile(Utf8(path), *shown, &reason)) {
    return fail(FromUtf8(reason));
  }
  return COrvexCommand::success;
}

Result RunCloseRenderWindow(const COrvexCommandContext&) {
  RenderWindow::Close();
  return COrvexCommand::success;
}

// Each render samples its textures afresh (an evaluator per texture, made as
// the render starts), so no render keeps anything to refresh.
Result RunRefreshAllTextures(const COrvexCommandContext&) { return COrvexCommand::success; }

// What the command line's cancel does: the commands running below this one
// are cancelled (their getters answer cancel from here on); the script that
// runs it goes on. With none running there is nothing to do.
Result RunCancel(const COrvexCommandContext&) {
  HostScripts::CancelRunningCommands();
  return COrvexCommand::success;
}

BuiltInCommand g_render(30, L"Render", RunRender);
BuiltInCommand g_save_render_window_as(31, L"SaveRenderWindowAs", RunSaveRenderWindowAs);
BuiltInCommand g_close_render_window(32, L"CloseRenderWindow", RunCloseRenderWindow);
BuiltInCommand g_refresh_all_textures(33, L"RefreshAllTextures", RunRefreshAllTextures);
BuiltInCommand g_cancel(34, L"Cancel", RunCancel);

}  // namespace
