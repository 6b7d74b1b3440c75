#include "win32/ImageFiles.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <mutex>

#include "../imagefiles/OrvexImageFiles.h"

namespace orvex {

namespace {

struct Reader {
  OrvexDecodeImageFileFn decodeFile = nullptr;
  OrvexDecodeImageMemoryFn decodeMemory = nullptr;
  OrvexFreeDecodedImageFn free = nullptr;
  std::string failure;
};

// The module sits beside this library, in the build tree and in the install
// folder alike.
std::string ModulePath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ModulePath), &info) == 0 || info.dli_fname == nullptr) {
    return "liborvex_imagefiles.so";
  }
  return (std::filesystem::path(info.dli_fname).parent_path() / "liborvex_imagefiles.so").string();
}

const Reader& TheReader() {
  static Reader reader;
  static std::once_flag once;
  std::call_once(once, [] {
    const std::string path = ModulePath();
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      reader.failure = "the image reader " + path + " cannot be loaded: " + dlerror();
      return;
    }
    reader.decodeFile = reinterpret_cast<OrvexDecodeImageFileFn>(dlsym(module, "OrvexDecodeImageFile"));
    reader.decodeMemory =
        reinterpret_cast<OrvexDecodeImageMemoryFn>(dlsym(module, "OrvexDecodeImageMemory"));
    reader.free = reinterpret_cast<OrvexFreeDecodedImageFn>(dlsym(module, "OrvexFreeDecodedImage"));
    if (reader.decodeFile == nullptr || reader.decodeMemory == nullptr || reader.free == nullptr) {
      reader.failure = "the image reader " + path + " lacks its entry points";
      reader.decodeFile = nullptr;
    }
  });
  return reader;
}

template <class Decode>
bool Decoded(Decode decode, DecodedImage& image, std::string* error) {
  const Reader& reader = TheReader();
  if (reader.decodeFile == nullptr) {
    // A broken installation, not a bad image: said on every attempt.
    std::fprintf(stderr, "orvex platform: %s\n", reader.failure.c_str());
    if (error != nullptr) *error = reader.failure;
    return false;
  }
  OrvexDecodedImage raw{};
  char message[512] = "";
  if (!decode(reader, &raw, message, sizeof message)) {
    if (error != nullptr) *error = message;
    return false;
  }
  image.width = raw.width;
  image.height = raw.height;
  image.channels = raw.channels;
  image.pixels.assign(raw.pixels, raw.pixels + static_cast<std::size_t>(raw.width) * raw.height *
                                                   raw.channels);
  reader.free(&raw);
  return true;
}

}  // namespace

bool ReadImageFile(const std::string& path, DecodedImage& image, std::string* error) {
  return Decoded(
      [&](const Reader& reader, OrvexDecodedImage* raw, char* message, std::size_t size) {
        return reader.decodeFile(path.c_str(), raw, message, size) != 0;
      },
      image, error);
}

bool DecodeImageData(const void* data, std::size_t size, const char* nameHint,
                     DecodedImage& image, std::string* error) {
  return Decoded(
      [&](const Reader& reader, OrvexDecodedImage* raw, char* message, std::size_t messageSize) {
        return reader.decodeMemory(data, size, nameHint, raw, message, messageSize) != 0;
      },
      image, error);
}

}  // namespace orvex
