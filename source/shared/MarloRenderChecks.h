#pragma once

// The render's checks of its settings. The core's render refuses to start on
// a setting they refuse, and the render dialog refuses to apply one, with the
// same function, so that whatever the dialog accepts the render takes.
//
// The settings go into host scripts inside double quotes (the output folder
// and the frame paths), name files that are created and deleted (which must
// all lie in the output folder), and size the frames the host draws, writes
// and reads back.

// The largest side of a rendered frame, in pixels, wherever a frame size is
// taken (the render dialog's edits, the scripted size options, the render
// itself). A frame of this size on both sides, 10^8 pixels, is the largest
// picture a render writes.
constexpr int kMarloLargestFrameSide = 10000;

// The first setting the render cannot use as it stands, in the order below.
enum class MarloRenderRefusal {
  kNone,
  // A path separator ('/' or '\'), a double quote, a wildcard ('*', '?') or a
  // control character in the base name of the frame files.
  kFilename,
  // A double quote, a wildcard or a control character in the output folder.
  kOutputPath,
  // An output folder that does not start at the root ('/'), an empty one
  // included: it would be taken from whatever folder the host runs in.
  kRelativeOutputPath,
  // An image type other than BMP, JPG, TIF, TGA or PNG (in any case).
  kImageType,
  // A width or height outside 1 ... kMarloLargestFrameSide.
  kFrameSize,
};

// Null texts count as empty.
MarloRenderRefusal MarloRefusedRenderSetting(const wchar_t* outputPath, const wchar_t* filename,
                                             const wchar_t* imageType, int width, int height);
