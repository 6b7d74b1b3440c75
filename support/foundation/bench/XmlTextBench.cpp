// The XML text layer on a generated animation file of about 20 MB (the
// core's keyframe XML: animations, keyframes, parameters with typed values,
// tweening settings), read from the file into a tree and written from the
// tree into a file, beside pugixml on the same file in the same run.
//
// Before the benchmarks run, the first tree of the process is read with every
// allocation of the support library counted (the plexes of the fixed-size
// allocator come from it too), and pugixml's document the same way: the bytes
// each keeps per byte of text, and the peak while loading, are printed, with
// the peak of the process's resident memory (the file's bytes included).
//
// Steady figures: pin the program to one core and interleave repetitions,
//   taskset -c 2 scripts/bench foundation_bench --benchmark_filter=Xml
//     --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "CZVK_XMLNode.h"
#include "ZVKAllocator.h"
#include "mfc/CCriticalSection.h"

namespace {

// Live bytes and their peak, of whatever allocator counts into it.
struct Counter {
  std::size_t live = 0;
  std::size_t peak = 0;
  void Add(void* p) {
    if (p == nullptr) return;
    live += malloc_usable_size(p);
    if (live > peak) peak = live;
  }
  void Remove(void* p) {
    if (p != nullptr) live -= malloc_usable_size(p);
  }
};

Counter g_library;
Counter g_pugixml;

void* LibraryAllocate(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  g_library.Add(p);
  return p;
}
void* LibraryReallocate(void* memory, std::size_t size) {
  g_library.Remove(memory);
  void* p = std::realloc(memory, size == 0 ? 1 : size);
  g_library.Add(p);
  return p;
}
void LibraryRelease(void* memory) {
  g_library.Remove(memory);
  std::free(memory);
}
void* PugixmlAllocate(std::size_t size) {
  void* p = std::malloc(size);
  g_pugixml.Add(p);
  return p;
}
void PugixmlRelease(void* memory) {
  g_pugixml.Remove(memory);
  std::free(memory);
}

constexpr int kAnimations = 4;
constexpr int kKeyframesPerAnimation = 2900;
constexpr int kParametersPerKeyframe = 4;

// A UUID text that differs with n.
std::string Uuid(unsigned n) {
  char text[40];
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", n * 2654435761u, n & 0xFFFF,
                0x4000 | (n % 0xFFF), 0x8000 | (n % 0x3FFF),
                static_cast<unsigned long long>(n) * 0x9E3779B97ull & 0xFFFFFFFFFFFFull);
  return text;
}

std::string Number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// The text as the core writes it: pretty, typed, UTF-8 with its mark.
std::string AnimationText() {
  static const char* const kParameterNames[] = {"Position X", "Rotation", "Scale", "Opacity"};
  static const char* const kTangents[] = {"Cardinal", "Linear", "TCB", "Step"};
  std::string text =
      "\xEF\xBB\xBF<xml>\r\n\t<marlo_data version=\"int:3\">\r\n\t\t<animations>\r\n";
  unsigned serial = 1;
  for (int a = 0; a < kAnimations; ++a) {
    text += "\t\t\t<animation animation_name=\"string:Walk cycle " + std::to_string(a) +
            "\" animation_id=\"uuid:" + Uuid(serial++) + "\">\r\n\t\t\t\t<keyframes>\r\n";
    for (int k = 0; k < kKeyframesPerAnimation; ++k) {
      text += "\t\t\t\t\t<keyframe tick=\"int:" + std::to_string(k * 10) + "\">\r\n";
      for (int p = 0; p < kParametersPerKeyframe; ++p) {
        const double value = std::sin(k * 0.37 + p) * 120.0;
        text += "\t\t\t\t\t\t<parameter value=\"double:" + Number(value) +
                "\" weighting=\"int:0\" enabled=\"bool:true\" name=\"string:" + kParameterNames[p] +
                "\" type=\"uuid:" + Uuid(1000 + p) + "\">\r\n";
        text += "\t\t\t\t\t\t\t<tweening type=\"int:1\">\r\n";
        text +=
            "\t\t\t\t\t\t\t\t<incoming_tangent_type>string:" + std::string(kTangents[(k + p) % 4]) +
            "</incoming_tangent_type>\r\n";
        text += "\t\t\t\t\t\t\t\t<input_tension>double:" + Number(0.25 * (k % 5)) +
                "</input_tension>\r\n";
        text += "\t\t\t\t\t\t\t\t<outgoing_tangent>3da:1," + Number(0.5 * (p % 3)) +
                ",0</outgoing_tangent>\r\n";
        text += "\t\t\t\t\t\t\t\t<ease_out>double:" + Number(0.1 * (k % 3)) + "</ease_out>\r\n";
        text += "\t\t\t\t\t\t\t</tweening>\r\n\t\t\t\t\t\t</parameter>\r\n";
      }
      if (k % 10 == 0) {
        text += "\t\t\t\t\t\t<constraint_parameter weight=\"int:100\" param=\"double:" +
                Number(k / 2900.0) + "\" enabled=\"bool:true\" id=\"uuid:" + Uuid(serial++) +
                "\">\r\n\t\t\t\t\t\t\t<tweening type=\"int:1\"/>\r\n\t\t\t\t\t\t"
                "</constraint_parameter>\r\n";
      }
      text += "\t\t\t\t\t</keyframe>\r\n";
    }
    text += "\t\t\t\t</keyframes>\r\n\t\t\t</animation>\r\n";
  }
  text += "\t\t</animations>\r\n\t</marlo_data>\r\n</xml>\r\n";
  return text;
}

struct Files {
  std::filesystem::path folder;
  std::filesystem::path input;
  std::filesystem::path treeOutput;
  std::filesystem::path pugixmlOutput;
  std::size_t inputBytes = 0;

  Files() {
    folder = std::filesystem::temp_directory_path() / "orvex-xml-bench";
    std::filesystem::create_directories(folder);
    input = folder / "animation.xml";
    treeOutput = folder / "tree-written.xml";
    pugixmlOutput = folder / "pugixml-written.xml";
    const std::string text = AnimationText();
    std::ofstream(input, std::ios::binary) << text;
    inputBytes = text.size();
  }
  ~Files() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

Files& TheFiles() {
  static Files files;
  return files;
}

std::wstring Wide(const std::filesystem::path& path) { return path.wstring(); }

// Rebuilds a tree node by node through the interface, each value a variant
// of its type.
void CopyAsBuilt(const CZVK_XMLNode& from, CZVK_XMLNode& to) {
  to.SetTagName(from.GetTagName().AsWide());
  auto properties = from.GetPropertyIterator(false);
  std::vector<const CZVK_XMLProperty*> list;
  while (const CZVK_XMLProperty* p = properties.GetNextProperty()) list.push_back(p);
  to.RemoveAllProperties();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    to.AddProperty(CZVK_XMLProperty((*it)->GetName(), CZVKVariant((*it)->GetValue())));
  }
  for (const CZVK_XMLNode* child = from.GetFirstChild(); child != nullptr;
       child = child->GetNextSibling()) {
    CopyAsBuilt(*child, *to.AttachChildNode(new CZVK_XMLNode));
  }
}

void BM_XmlReadTree(benchmark::State& state) {
  const Files& files = TheFiles();
  const std::wstring path = Wide(files.input);
  for (auto _ : state) {
    auto root = std::make_unique<CZVK_XMLRootNode>();
    root->LoadFromFile(path.c_str());
    benchmark::DoNotOptimize(root->GetFirstChild());
    state.PauseTiming();
    root.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(files.inputBytes));
}
BENCHMARK(BM_XmlReadTree)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a read tree costs to give back.
void BM_XmlDestroyTree(benchmark::State& state) {
  const Files& files = TheFiles();
  const std::wstring path = Wide(files.input);
  for (auto _ : state) {
    state.PauseTiming();
    auto root = std::make_unique<CZVK_XMLRootNode>();
    root->LoadFromFile(path.c_str());
    state.ResumeTiming();
    root.reset();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(files.inputBytes));
}
BENCHMARK(BM_XmlDestroyTree)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_XmlReadPugixml(benchmark::State& state) {
  const Files& files = TheFiles();
  for (auto _ : state) {
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result = document->load_file(files.input.c_str());
    if (!result) state.SkipWithError(result.description());
    benchmark::DoNotOptimize(document->first_child());
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(files.inputBytes));
}
BENCHMARK(BM_XmlReadPugixml)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_XmlWriteTree(benchmark::State& state) {
  const Files& files = TheFiles();
  CZVK_XMLRootNode root;
  root.LoadFromFile(Wide(files.input).c_str());
  const std::wstring path = Wide(files.treeOutput);
  for (auto _ : state) {
    if (!root.WriteToFile(path.c_str(), true, true, false)) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size(files.treeOutput)));
}
BENCHMARK(BM_XmlWriteTree)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same tree made through the interface, as the core makes what it stores:
// each value given as a variant of its type (strings kept as compact text,
// other values as variants with their text form beside them).
void BM_XmlWriteBuiltTree(benchmark::State& state) {
  const Files& files = TheFiles();
  CZVK_XMLRootNode read;
  read.LoadFromFile(Wide(files.input).c_str());
  CZVK_XMLRootNode root;
  CopyAsBuilt(read, root);
  const std::wstring path = Wide(files.treeOutput);
  for (auto _ : state) {
    if (!root.WriteToFile(path.c_str(), true, true, false)) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size(files.treeOutput)));
}
BENCHMARK(BM_XmlWriteBuiltTree)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_XmlWritePugixml(benchmark::State& state) {
  const Files& files = TheFiles();
  pugi::xml_document document;
  document.load_file(files.input.c_str());
  for (auto _ : state) {
    if (!document.save_file(files.pugixmlOutput.c_str(), "\t",
                            pugi::format_default | pugi::format_write_bom, pugi::encoding_utf8)) {
      state.SkipWithError("write failed");
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(
                                                   files.pugixmlOutput)));
}
BENCHMARK(BM_XmlWritePugixml)->Unit(benchmark::kMillisecond)->UseRealTime();

// Resident memory of the process, now and at its peak since the peak was last
// reset (Linux: /proc/self/status); 0 where it cannot be read.
std::size_t StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::strtoull(line.c_str() + key.size(), nullptr, 10);
  }
  return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The lock that every node accessor takes, when nobody else holds it: taken
// and given back, and taken again while held.
void BM_NodeLockUncontended(benchmark::State& state) {
  ZVKRecursiveLock lock;
  for (auto _ : state) {
    lock.Lock();
    lock.Lock();
    lock.Unlock();
    lock.Unlock();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_NodeLockUncontended);

// The same with an MFC critical section, for comparison.
void BM_CriticalSectionUncontended(benchmark::State& state) {
  CCriticalSection section;
  for (auto _ : state) {
    section.Lock();
    section.Lock();
    section.Unlock();
    section.Unlock();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_CriticalSectionUncontended);

// The first tree of the process, so that every block it takes is counted.
void ReportMemory() {
  const Files& files = TheFiles();
  const double megabytes = static_cast<double>(files.inputBytes) / (1024.0 * 1024.0);
  {
    const std::size_t before = g_library.live;
    g_library.peak = before;
    ResetPeak();
    const std::size_t residentBefore = StatusKilobytes("VmRSS");
    auto root = std::make_unique<CZVK_XMLRootNode>();
    root->LoadFromFile(Wide(files.input).c_str());
    const std::size_t residentPeak = StatusKilobytes("VmHWM");
    const std::size_t tree = g_library.live - before;
    const std::size_t peak = g_library.peak - before;
    std::printf(
        "XML tree: %.1f MB of text, %.2f bytes per byte of text, library's peak while loading "
        "%.2f, process peak %.2f\n",
        megabytes, static_cast<double>(tree) / files.inputBytes,
        static_cast<double>(peak) / files.inputBytes,
        static_cast<double>(residentPeak - residentBefore) * 1024.0 / files.inputBytes);
  }
  {
    const std::size_t before = g_pugixml.live;
    g_pugixml.peak = before;
    ResetPeak();
    const std::size_t residentBefore = StatusKilobytes("VmRSS");
    auto document = std::make_unique<pugi::xml_document>();
    document->load_file(files.input.c_str());
    const std::size_t residentPeak = StatusKilobytes("VmHWM");
    const std::size_t tree = g_pugixml.live - before;
    const std::size_t peak = g_pugixml.peak - before;
    std::printf(
        "pugixml:  %.2f bytes per byte of text, its peak while loading %.2f, process peak %.2f\n",
        static_cast<double>(tree) / files.inputBytes, static_cast<double>(peak) / files.inputBytes,
        static_cast<double>(residentPeak - residentBefore) * 1024.0 / files.inputBytes);
  }
}

}  // namespace

int main(int argc, char** argv) {
  ZVKSetAllocator({LibraryAllocate, LibraryReallocate, LibraryRelease});
  pugi::set_memory_management_functions(PugixmlAllocate, PugixmlRelease);
  ZVKTypedXmlValues = true;  // as in the core plug-in
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ReportMemory();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
