#pragma once

// The render settings of a model file, as far as image size goes.

#include <win32/OrvexExport.h>

class XG_BinaryArchive;

class ORVEX_EXPORT XG_kmfRenderSettings {
 public:
  // Not custom, 640 x 480.
  XG_kmfRenderSettings() = default;

  // True when the image has its own size rather than the view's.
  bool CustomImageSize() const { return m_custom_image_size; }
  void SetCustomImageSize(bool custom) { m_custom_image_size = custom; }
  int ImageWidth() const { return m_image_width; }
  int ImageHeight() const { return m_image_height; }
  // Pixel counts must be positive; false (nothing changed) otherwise.
  bool SetImageSize(int width, int height);

  bool Write(XG_BinaryArchive& archive) const;
  bool Read(XG_BinaryArchive& archive);

  bool operator==(const XG_kmfRenderSettings& other) const = default;

 private:
  bool m_custom_image_size = false;
  int m_image_width = 640;
  int m_image_height = 480;
};
