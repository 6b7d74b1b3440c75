#include "OrvexImageFiles.h"

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// zlib's level 1 of 0 (stored) to 9 (smallest).
constexpr int kPngCompressionLevel = 1;
// libpng's PNG_FILTER_UP: each row as its difference from the row above.
constexpr int kPngFilterUp = 32;

void SetError(char* error, std::size_t errorSize, const std::string& text) {
  if (error == nullptr || errorSize == 0) return;
  std::snprintf(error, errorSize, "%s", text.c_str());
}

// Every byte into a new file at path; false with a reason that names the file
// and gives the system's word for the failure. The image library's own file
// writing does not notice a failed write (a full disk), so a frame would come
// out cut short and count as written.
bool WriteWholeFile(const char* path, const std::vector<unsigned char>& bytes, std::string& reason) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    reason = std::string("Could not create \"") + path + "\": " + std::strerror(errno);
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      reason = std::string("Could not write \"") + path + "\": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  if (::close(fd) != 0) {
    reason = std::string("Could not write \"") + path + "\": " + std::strerror(errno);
    return false;
  }
  return true;
}

// The longest side a picture may have, well above the render's largest frame
// (10000 pixels a side).
constexpr int kMostSide = 65536;

int Read(OIIO::ImageInput* input, long long mostPixels, OrvexDecodedImage* image, char* error,
         std::size_t errorSize) {
  const OIIO::ImageSpec& spec = input->spec();
  const int channels = spec.nchannels;
  if (spec.width <= 0 || spec.height <= 0 || channels < 1 || channels > 4) {
    SetError(error, errorSize, "the image has no pixels or an unusual number of channels");
    return 0;
  }
  // The header's size is the file's word only: a few bytes can claim
  // gigabytes of pixels.
  const long long area = static_cast<long long>(spec.width) * spec.height;
  if (area > mostPixels) {
    SetError(error, errorSize,
             "the picture is " + std::to_string(spec.width) + " x " + std::to_string(spec.height) +
                 " pixels, more than the " + std::to_string(mostPixels) + " a picture may have");
    return 0;
  }
  // The decoder reads strips of many rows at once, so a picture a few rows
  // high but millions of pixels wide would cost gigabytes all the same.
  if (spec.width > kMostSide || spec.height > kMostSide) {
    SetError(error, errorSize,
             "the picture is " + std::to_string(spec.width) + " x " + std::to_string(spec.height) +
                 " pixels, more than the " + std::to_string(kMostSide) + " a side may have");
    return 0;
  }
  const std::size_t size = static_cast<std::size_t>(area) * channels;
  auto* pixels = static_cast<unsigned char*>(std::malloc(size));
  if (pixels == nullptr) {
    SetError(error, errorSize, "out of memory");
    return 0;
  }
  if (!input->read_image(0, 0, 0, channels, OIIO::TypeDesc::UINT8, pixels)) {
    SetError(error, errorSize, input->geterror());
    std::free(pixels);
    return 0;
  }
  *image = {spec.width, spec.height, channels, pixels};
  return 1;
}

// Pixels as stored: the reader would otherwise premultiply by alpha.
OIIO::ImageSpec StraightAlpha() {
  OIIO::ImageSpec config;
  config.attribute("oiio:UnassociatedAlpha", 1);
  return config;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

// The file at path for reading, when it is a regular file. The open never
// waits: a FIFO would hold it until something wrote to it.
OpenFile OpenRegularFile(const char* path, std::string& reason) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::string("Could not open \"") + path + "\": " + std::strerror(errno);
    return nullptr;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    reason = std::string("\"") + path + "\" is not a regular file";
    ::close(fd);
    return nullptr;
  }
  std::FILE* file =
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 ? ::fdopen(fd, "rb") : nullptr;
  if (file == nullptr) {
    reason = std::string("Could not open \"") + path + "\": " + std::strerror(errno);
    ::close(fd);
  }
  return OpenFile(file);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int OrvexDecodeImageFile(const char* path,
                                                                           long long mostPixels,
                                                                           OrvexDecodedImage* image,
                                                                           char* error,
                                                                           std::size_t errorSize) {
  std::string reason;
  const OpenFile file = OpenRegularFile(path, reason);
  if (!file) {
    SetError(error, errorSize, reason);
    return 0;
  }
  // Read from the file checked above, not from whatever the name may name by
  // now. A reader that cannot read through a proxy opens the name itself.
  OIIO::Filesystem::IOFile proxy(file.get(), OIIO::Filesystem::IOProxy::Read);
  OIIO::ImageSpec config = StraightAlpha();
  void* proxyPointer = &proxy;
  config.attribute("oiio:ioproxy", OIIO::TypeDesc::PTR, &proxyPointer);
  std::unique_ptr<OIIO::ImageInput> input = OIIO::ImageInput::open(path, &config, &proxy);
  if (!input) {
    const std::string failure = OIIO::geterror();
    const std::unique_ptr<OIIO::ImageInput> reader = OIIO::ImageInput::create(path);
    if (reader == nullptr || reader->supports("ioproxy")) {
      SetError(error, errorSize, failure);
      return 0;
    }
    const OIIO::ImageSpec plain = StraightAlpha();
    input = OIIO::ImageInput::open(path, &plain);
    if (!input) {
      SetError(error, errorSize, OIIO::geterror());
      return 0;
    }
  }
  return Read(input.get(), mostPixels, image, error, errorSize);
}

extern "C" __attribute__((visibility("default"))) int OrvexDecodeImageMemory(
    const void* data, std::size_t size, const char* nameHint, long long mostPixels,
    OrvexDecodedImage* image, char* error, std::size_t errorSize) {
  OIIO::Filesystem::IOMemReader reader(const_cast<void*>(data), size);
  // With a configuration, the reader takes the proxy from it.
  OIIO::ImageSpec config = StraightAlpha();
  void* proxy = &reader;
  config.attribute("oiio:ioproxy", OIIO::TypeDesc::PTR, &proxy);
  std::unique_ptr<OIIO::ImageInput> input = OIIO::ImageInput::open(nameHint, &config, &reader);
  if (!input) {
    SetError(error, errorSize, OIIO::geterror());
    return 0;
  }
  return Read(input.get(), mostPixels, image, error, errorSize);
}

extern "C" __attribute__((visibility("default"))) void OrvexFreeDecodedImage(
    OrvexDecodedImage* image) {
  if (image == nullptr) return;
  std::free(image->pixels);
  image->pixels = nullptr;
}

extern "C" __attribute__((visibility("default"))) int OrvexEncodeImageFile(
    const char* path, const char* format, const OrvexDecodedImage* image, char* error,
    std::size_t errorSize) {
  if (image == nullptr || image->pixels == nullptr || image->width <= 0 || image->height <= 0 ||
      image->channels < 1 || image->channels > 4) {
    SetError(error, errorSize, "the image has no pixels");
    return 0;
  }
  std::unique_ptr<OIIO::ImageOutput> output = OIIO::ImageOutput::create(format);
  if (!output) {
    SetError(error, errorSize, std::string("no writer for the format ") + format);
    return 0;
  }
  // A JPEG holds no alpha: the writer is given the colour channels only.
  const bool dropAlpha =
      (image->channels == 2 || image->channels == 4) && !output->supports("alpha");
  const int channels = dropAlpha ? image->channels - 1 : image->channels;
  OIIO::ImageSpec spec(image->width, image->height, channels, OIIO::TypeDesc::UINT8);
  if (channels == 2 || channels == 4) spec.alpha_channel = channels - 1;
  // The pixels' alpha is straight already: without this, the writers of
  // formats that store straight alpha (PNG, TGA) would divide the colours by
  // it once more.
  spec.attribute("oiio:UnassociatedAlpha", 1);
  if (std::strcmp(format, "png") == 0) {
    // Rendered frames are written one after another: a fast deflate level
    // with one fixed row filter instead of the default level and a filter
    // chosen row by row, which cost most of a frame. The same pixels; the
    // file is somewhat larger.
    spec.attribute("png:compressionLevel", kPngCompressionLevel);
    spec.attribute("png:filter", kPngFilterUp);
  }
  // Encoded in memory and written here, where every write is checked; a
  // writer that cannot encode to memory writes the file itself.
  const bool inMemory = output->supports("ioproxy") != 0;
  std::vector<unsigned char> bytes;
  OIIO::Filesystem::IOVecOutput memory(bytes);
  if (inMemory) output->set_ioproxy(&memory);
  if (!output->open(path, spec)) {
    SetError(error, errorSize, output->geterror());
    return 0;
  }
  const OIIO::stride_t pixelStride = image->channels;
  const bool encoded =
      output->write_image(OIIO::TypeDesc::UINT8, image->pixels, pixelStride) && output->close();
  if (!encoded) {
    SetError(error, errorSize, output->geterror());
    return 0;
  }
  if (inMemory) {
    std::string reason;
    if (!WriteWholeFile(path, bytes, reason)) {
      SetError(error, errorSize, reason);
      return 0;
    }
  }
  return 1;
}
