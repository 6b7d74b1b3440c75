#pragma once

// The pixels of a PNG file as 0xRRGGBB values, row by row, for comparing a
// window's picture with what an X server shows; and such pixels written out
// as a PNG file, for a person to look at.

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace orvex::testing {

// Empty (and the size left alone) when the file cannot be read.
inline std::vector<std::uint32_t> PngRgbPixels(const std::filesystem::path& file, int* width,
                                               int* height) {
  std::vector<std::uint32_t> out;
  cairo_surface_t* image = cairo_image_surface_create_from_png(file.string().c_str());
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    *width = cairo_image_surface_get_width(image);
    *height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    for (int y = 0; y < *height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
      for (int x = 0; x < *width; ++x) out.push_back(row[x] & 0xFFFFFF);
    }
  }
  cairo_surface_destroy(image);
  return out;
}

// False when the pixels are not width x height or the file cannot be written.
inline bool WriteRgbPng(const std::filesystem::path& file, std::vector<std::uint32_t> pixels,
                        int width, int height) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height)
    return false;
  cairo_surface_t* image = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_RGB24, width, height,
      width * 4);
  const bool written =
      cairo_surface_write_to_png(image, file.string().c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(image);
  return written;
}

}  // namespace orvex::testing
