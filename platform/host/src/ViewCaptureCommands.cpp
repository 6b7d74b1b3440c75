// The view commands: the active view's camera set, and the active view drawn
// at a size of its own and written to an image file.

#include <win32/ImageFiles.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "BuiltInCommand.h"
#include "COrvexView.h"
#include "HostDisplay.h"
#include "HostText.h"

namespace {

using namespace orvex_host;

// The pixel memory a capture keeps for the next one: a 4K frame in RGBA.
constexpr std::size_t kLargestKeptFrame = std::size_t{3840} * 2160 * 4;

Result Refuse(const std::wstring& path, const std::wstring& reason) {
  Print(L"The view could not be captured to \"" + path + L"\": " + reason + L".\n");
  return COrvexCommand::failure;
}

// -_ViewCaptureToFile "<path>" _Width=<w> _Height=<h> _DrawGrid=_No|_Yes
// _DrawWorldAxes=_No|_Yes _DrawCPlaneAxes=_No|_Yes _Enter
Result RunViewCaptureToFile(const COrvexCommandContext& context) {
  if (DocumentOf(context) == nullptr) return COrvexCommand::failure;
  COrvexView* view = OrvexApp().ActiveView();
  if (view == nullptr) {
    Print(L"There is no active view to capture.\n");
    return COrvexCommand::failure;
  }
  COrvexGetString ask_path;
  ask_path.SetCommandPrompt(L"File to write");
  if (ask_path.GetString() != COrvexGet::string) return COrvexCommand::cancel;
  const std::wstring path = ask_path.String();

  int left = 0, right = 0, bottom = 0, top = 0;
  view->MainViewport().VP().GetScreenPort(left, right, bottom, top);
  int width = right > left ? right - left : left - right;
  int height = bottom > top ? bottom - top : top - bottom;
  HostDisplay::FrameOptions options;
  for (;;) {
    COrvexGetOption get;
    get.SetCommandPrompt(L"Capture options. Press Enter when done");
    get.AcceptNothing(true);
    // Sizes are checked after the options, so a bad one fails with its reason.
    get.AddCommandOptionInteger(COrvexCommandOptionName(L"Width"), &width, L"Image width");
    get.AddCommandOptionInteger(COrvexCommandOptionName(L"Height"), &height, L"Image height");
    const COrvexCommandOptionValue no(L"No"), yes(L"Yes");
    get.AddCommandOptionToggle(COrvexCommandOptionName(L"DrawGrid"), no, yes, options.draw_grid,
                               &options.draw_grid);
    get.AddCommandOptionToggle(COrvexCommandOptionName(L"DrawWorldAxes"), no, yes,
                               options.draw_world_axes, &options.draw_world_axes);
    get.AddCommandOptionToggle(COrvexCommandOptionName(L"DrawCPlaneAxes"), no, yes,
                               options.draw_cplane_axes, &options.draw_cplane_axes);
    const COrvexGet::result answer = get.GetOption();
    if (answer == COrvexGet::option) continue;
    if (answer != COrvexGet::nothing) return FromGetter(answer);
    break;
  }

  const std::string file = Utf8(path);
  const std::string extension = std::filesystem::path(file).extension().string();
  if (!orvex::IsWritableImageExtension(extension)) {
    return Refuse(path, extension.empty()
                            ? L"the name has no extension (BMP, JPG, TIF, TGA or PNG)"
                            : L"the extension \"" + FromUtf8(extension) +
                                  L"\" names no image format (BMP, JPG, TIF, TGA or PNG)");
  }
  if (width < 1 || height < 1) {
    return Refuse(path, L"the image size " + std::to_wstring(width) + L" x " +
                            std::to_wstring(height) + L" has no pixels");
  }
  // Kept from capture to capture: an animation's frames, one capture each,
  // then draw into the same memory instead of faulting in a fresh image.
  // A frame larger than an ordinary screen's gives its memory back.
  static orvex::DecodedImage image;
  std::string error;
  const bool captured = HostDisplay::DrawView(*view, width, height, options, image, &error) &&
                        orvex::WriteImageFile(file, image, &error);
  if (image.pixels.size() > kLargestKeptFrame) image = orvex::DecodedImage();
  if (!captured) return Refuse(path, FromUtf8(error));
  return COrvexCommand::success;
}

// -_ViewCamera _Lens=<mm> <camera location> <target>: the active view looks
// from the location at the target, upright (world Z up), with the lens given
// (its own when none is). Enter at the target keeps the view's target. One
// undo step, as every camera change of a view.
Result RunViewCamera(const COrvexCommandContext& context) {
  if (DocumentOf(context) == nullptr) return COrvexCommand::failure;
  COrvexView* view = OrvexApp().ActiveView();
  if (view == nullptr) {
    Print(L"There is no active view to set.\n");
    return COrvexCommand::failure;
  }
  XG_Viewport camera = view->MainViewport().VP();
  double lens = 0.0;
  if (!camera.GetCamera35mmLensLength(lens)) lens = 50.0;
  XG_3dPoint location;
  for (;;) {
    COrvexGetPoint get;
    get.SetCommandPrompt(L"Camera location");
    get.AddCommandOptionNumber(COrvexCommandOptionName(L"Lens"), &lens, L"35 mm lens length",
                               1.0, 10000.0);
    const COrvexGet::result answer = get.GetPoint();
    if (answer == COrvexGet::option) continue;
    if (answer != COrvexGet::point) return FromGetter(answer);
    location = get.Point();
    break;
  }
  COrvexGetPoint ask_target;
  ask_target.SetCommandPrompt(L"Camera target");
  if (camera.TargetPoint().IsValid()) ask_target.SetDefaultPoint(camera.TargetPoint());
  if (ask_target.GetPoint() != COrvexGet::point) return COrvexCommand::cancel;
  const XG_3dPoint target = ask_target.Point();

  const XG_3dVector direction = target - location;
  if (direction.IsZero()) {
    Print(L"The camera needs a target away from it.\n");
    return COrvexCommand::failure;
  }
  // Looking straight up or down, the picture's top points along world Y.
  const XG_3dVector z_up(0.0, 0.0, 1.0);
  const bool vertical = XG_CrossProduct(direction, z_up).Length() <= 1e-12 * direction.Length();
  if (!camera.SetCameraLocation(location) || !camera.SetCameraDirection(direction) ||
      !camera.SetCameraUp(vertical ? XG_3dVector(0.0, 1.0, 0.0) : z_up) ||
      (camera.IsPerspectiveProjection() && !camera.SetCamera35mmLensLength(lens))) {
    Print(L"The camera could not be set.\n");
    return COrvexCommand::failure;
  }
  camera.SetTargetPoint(target);
  if (!view->MainViewport().SetVP(camera)) {
    Print(L"The camera could not be set.\n");
    return COrvexCommand::failure;
  }
  return COrvexCommand::success;
}

BuiltInCommand g_view_capture_to_file(73, L"ViewCaptureToFile", RunViewCaptureToFile);
BuiltInCommand g_view_camera(26, L"ViewCamera", RunViewCamera);

}  // namespace
