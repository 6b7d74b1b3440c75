/*
 * Reads and writes image files through a separate module that is loaded at the first use. Both
 * read functions go through Decoded, which gets the module's entry points from TheReader, runs the
 * decoder and copies the pixels into the caller's DecodedImage. WriteImageFile checks the
 * extension and the image before it touches the module, then encodes to a temporary name and
 * renames. The outcome of loading is kept for the life of the process, so a module that failed to
 * load is not tried again.
 */
#include "win32/ImageFiles.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "../imagefiles/OrvexImageFiles.h"

namespace orvex {

namespace {

// The module's entry points. A null decodeFile marks the module as unusable, and failure then
// holds the reason; Loaded tests nothing else.
struct Reader {
  OrvexDecodeImageFileFn decodeFile = nullptr;
  OrvexDecodeImageMemoryFn decodeMemory = nullptr;
  OrvexFreeDecodedImageFn free = nullptr;
  OrvexEncodeImageFileFn encode = nullptr;
  std::string failure;
};

// The module sits beside this library, in the build tree and in the install
// folder alike.
std::string ModulePath() {
  Dl_info info{};
  // Asks the dynamic linker which library holds this very function. If it cannot tell, the bare
  // file name is left to the normal library search.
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
    // RTLD_NOW makes unresolved symbols fail here rather than in a later call, and RTLD_LOCAL
    // keeps the module's symbols out of the lookup of libraries loaded later.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      reader.failure = "the image reader " + path + " cannot be loaded: " + dlerror();
      return;
    }
    reader.decodeFile =
        reinterpret_cast<OrvexDecodeImageFileFn>(dlsym(module, "OrvexDecodeImageFile"));
    reader.decodeMemory =
        reinterpret_cast<OrvexDecodeImageMemoryFn>(dlsym(module, "OrvexDecodeImageMemory"));
    reader.free = reinterpret_cast<OrvexFreeDecodedImageFn>(dlsym(module, "OrvexFreeDecodedImage"));
    reader.encode = reinterpret_cast<OrvexEncodeImageFileFn>(dlsym(module, "OrvexEncodeImageFile"));
    if (reader.decodeFile == nullptr || reader.decodeMemory == nullptr || reader.free == nullptr ||
        reader.encode == nullptr) {
      reader.failure = "the image reader " + path + " lacks its entry points";
      // Cleared even if it was found, so that Loaded refuses a module with any entry point
      // missing.
      reader.decodeFile = nullptr;
    }
  });
  return reader;
}

// A broken installation, not a bad image: said on every attempt.
bool Loaded(const Reader& reader, std::string* error) {
  if (reader.decodeFile != nullptr) return true;
  std::fprintf(stderr, "orvex platform: %s\n", reader.failure.c_str());
  if (error != nullptr) *error = reader.failure;
  return false;
}

// The lower-case extension without its dot when it is one the writer takes.
std::string WritableFormat(std::string extension) {
  // ".JPG" becomes "jpg" and is accepted; "jpeg" is not in the list and gives an empty string,
  // which callers take as a refusal.
  if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const char* const kFormats[] = {"bmp", "jpg", "tif", "tga", "png"};
  for (const char* format : kFormats) {
    if (extension == format) return extension;
  }
  return {};
}

// Shared frame of both read functions: decode fills raw or message and returns false on failure.
// On failure the caller's image keeps its former contents.
template <class Decode>
bool Decoded(Decode decode, DecodedImage& image, std::string* error) {
  const Reader& reader = TheReader();
  if (!Loaded(reader, error)) return false;
  OrvexDecodedImage raw{};
  char message[512] = "";
  if (!decode(reader, &raw, message, sizeof message)) {
    if (error != nullptr) *error = message;
    return false;
  }
  image.width = raw.width;
  image.height = raw.height;
  image.channels = raw.channels;
  // The pixels are copied because raw belongs to the module and goes back through its own free
  // function below. The cast comes first so that the product is computed in size_t: 50000 x 50000
  // x 4 would overflow an int.
  image.pixels.assign(raw.pixels,
                      raw.pixels + static_cast<std::size_t>(raw.width) * raw.height * raw.channels);
  reader.free(&raw);
  return true;
}

}  // namespace

bool ReadImageFile(const std::string& path, DecodedImage& image, std::string* error) {
  return Decoded(
      [&](const Reader& reader, OrvexDecodedImage* raw, char* message, std::size_t size) {
        return reader.decodeFile(path.c_str(), kMostImagePixels, raw, message, size) != 0;
      },
      image, error);
}

bool DecodeImageData(const void* data, std::size_t size, const char* nameHint, DecodedImage& image,
                     std::string* error) {
  return Decoded(
      [&](const Reader& reader, OrvexDecodedImage* raw, char* message, std::size_t messageSize) {
        return reader.decodeMemory(data, size, nameHint, kMostImagePixels, raw, message,
                                   messageSize) != 0;
      },
      image, error);
}

bool IsWritableImageExtension(const std::string& extension) {
  return !WritableFormat(extension).empty();
}

bool WriteImageFile(const std::string& path, const DecodedImage& image, std::string* error) {
  const std::filesystem::path target(path);
  const std::string format = WritableFormat(target.extension().string());
  if (format.empty()) {
    if (error != nullptr) {
      *error = "the extension \"" + target.extension().string() +
               "\" names no image format that can be written (BMP, JPG, TIF, TGA, PNG)";
    }
    return false;
  }
  // The buffer must hold at least width x height x channels bytes, since the encoder gets only a
  // pointer and the dimensions. A 10 x 10 image with 3 channels needs 300; a larger buffer is
  // accepted.
  if (image.width <= 0 || image.height <= 0 || image.channels < 1 || image.channels > 4 ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * image.height * image.channels) {
    if (error != nullptr) *error = "the image has no pixels";
    return false;
  }
  const Reader& reader = TheReader();
  if (!Loaded(reader, error)) return false;
  // Written under a name of its own and renamed when complete: a reader of the
  // target never sees half a file, and a failure keeps the old one.
  std::filesystem::path partial = target;
  // The process id keeps two processes that write the same target apart. The file stays in the
  // target's folder, so the rename does not cross file systems.
  partial += ".partial-" + std::to_string(::getpid());
  OrvexDecodedImage raw{image.width, image.height, image.channels,
                        const_cast<unsigned char*>(image.pixels.data())};
  char message[512] = "";
  if (!reader.encode(partial.c_str(), format.c_str(), &raw, message, sizeof message)) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    if (error != nullptr) {
      // The writer names the file it was given; the caller knows the target.
      std::string reason = message;
      const std::string partialName = partial.string();
      // The search goes on behind the inserted path, not at its start, so replaced text is never
      // scanned again.
      for (std::size_t at = reason.find(partialName); at != std::string::npos;
           at = reason.find(partialName, at + path.size())) {
        reason.replace(at, partialName.size(), path);
      }
      *error = reason;
    }
    return false;
  }
  std::error_code renamed;
  std::filesystem::rename(partial, target, renamed);
  if (renamed) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    if (error != nullptr) *error = renamed.message();
    return false;
  }
  return true;
}

}  // namespace orvex
