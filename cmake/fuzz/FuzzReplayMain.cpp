// Runs a fuzz target's entry point once on every file of the folders (and the
// files) given, without libFuzzer: the corpus replay that the tests run, with
// any compiler. An input that crashes ends the program there, its name printed
// before it runs. A folder without a single input is an error, so that a
// missing corpus cannot pass as a replayed one.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

// The inputs' paths are made absolute: an entry point may change the working
// folder.
bool Inputs(const fs::path& named, std::vector<fs::path>& inputs) {
  std::error_code error;
  const fs::path given = fs::absolute(named, error);
  if (fs::is_regular_file(given, error)) {
    inputs.push_back(given);
    return true;
  }
  if (!fs::is_directory(given, error)) {
    std::fprintf(stderr, "replay: \"%s\" is neither a file nor a folder\n", given.c_str());
    return false;
  }
  std::vector<fs::path> found;
  for (auto it = fs::recursive_directory_iterator(given, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file(error)) found.push_back(it->path());
  }
  if (error || found.empty()) {
    std::fprintf(stderr, "replay: no inputs in \"%s\"%s%s\n", given.c_str(), error ? ": " : "",
                 error ? error.message().c_str() : "");
    return false;
  }
  std::sort(found.begin(), found.end());
  inputs.insert(inputs.end(), found.begin(), found.end());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <corpus folder or input>...\n", argv[0]);
    return 2;
  }
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (!Inputs(argv[i], inputs)) return 1;
  }
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
  for (const fs::path& input : inputs) {
    std::ifstream in(input, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    if (!in.eof() && in.fail()) {
      std::fprintf(stderr, "replay: cannot read \"%s\"\n", input.c_str());
      return 1;
    }
    std::printf("replay: %s\n", input.c_str());
    std::fflush(stdout);
    // A buffer of exactly the input's size, as libFuzzer hands it over, so
    // that a read past its end is caught by the sanitizers.
    std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[bytes.size()]);
    if (!bytes.empty()) std::memcpy(data.get(), bytes.data(), bytes.size());
    LLVMFuzzerTestOneInput(data.get(), bytes.size());
  }
  std::printf("replay: %zu inputs ran\n", inputs.size());
  return 0;
}
