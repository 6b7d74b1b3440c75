/*
 * One static heap pointer holds the image; null means closed.
 */
#include "RenderWindow.h"

#include <utility>

namespace orvex_host {

namespace {

RenderedImage*& OpenImage() {
  static RenderedImage* image = nullptr;
  return image;
}

}  // namespace

const RenderedImage* RenderWindow::Image() { return OpenImage(); }

void RenderWindow::Show(RenderedImage&& image) {
  // An open window's object is reused, so pointers from Image() stay valid until Close.
  if (OpenImage() == nullptr) OpenImage() = new RenderedImage;
  *OpenImage() = std::move(image);
}

void RenderWindow::Close() {
  delete OpenImage();
  OpenImage() = nullptr;
}

}  // namespace orvex_host
