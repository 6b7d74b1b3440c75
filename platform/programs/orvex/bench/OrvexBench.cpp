// orvex started as a process, start to end, with the plug-in files of a fresh
// install of this build: `orvex --run _Exit`, what every start costs, and a
// script of 1,000 commands beside an empty script, what the host spends per
// command (its message loop after each text included).

#include <ProgramRun.h>
#include <ScopedTempFolder.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The script's command: the first of these the installed plug-ins know. The
// UI plug-in brings "Marlo"; without it a cheap command of the host's own.
const char* const kScriptCommands[] = {"Marlo", "SelectNone"};
constexpr int kScriptLength = 1000;

// A temporary install folder with its registry, made once for all benchmarks.
struct Install {
  orvex::testing::ScopedTempFolder folder{"orvex-bench"};
  fs::path program;
  std::string registry;
  std::string error;
  // The plug-ins that loaded, as _ListPlugIns lists them.
  std::string plugins;
  std::string script_command;
};

ProgramRun RunOrvex(const Install& install, std::vector<std::string> args) {
  return RunProgram(install.program, std::move(args), install.folder.Path(), install.registry);
}

// The names of the plug-ins that loaded, as _ListPlugIns lists them
// ("<name> {<id>} version <v>, loaded, <file>").
std::string LoadedPlugIns(const Install& install) {
  const ProgramRun run = RunOrvex(install, {"--run", "_ListPlugIns"});
  std::string names;
  std::size_t start = 0;
  for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = run.out.substr(start, end - start);
    const std::size_t id = line.find(" {");
    if (id == std::string::npos || line.find(", loaded,") == std::string::npos) continue;
    names += (names.empty() ? "" : ", ") + line.substr(0, id);
  }
  return names;
}

std::unique_ptr<Install> MakeInstall() {
  auto install = std::make_unique<Install>();
  const fs::path prefix = install->folder.Path() / "install";
  install->program = prefix / "orvex";
  install->registry = (install->folder.Path() / "registry").string();
  const std::string command = std::string("\"") + ORVEX_BENCH_CMAKE + "\" --install \"" +
                              ORVEX_BENCH_BUILD_DIR + "\" --prefix \"" + prefix.string() +
                              "\" >/dev/null";
  if (std::system(command.c_str()) != 0) {
    install->error = "cmake --install failed";
    return install;
  }
  const ProgramRun registered =
      RunProgram(ORVEX_BENCH_INSTALLER, {prefix.string()}, install->folder.Path(),
                 install->registry);
  if (registered.status != 0) {
    install->error = "the installer failed: " + registered.err;
    return install;
  }
  install->plugins = LoadedPlugIns(*install);
  for (const char* name : kScriptCommands) {
    const ProgramRun run = RunOrvex(*install, {"--run", std::string("_") + name});
    if (run.status == 0) {
      install->script_command = name;
      break;
    }
  }
  if (install->script_command.empty()) install->error = "no script command is known";
  return install;
}

const Install& TheInstall() {
  static const std::unique_ptr<Install> install = MakeInstall();
  return *install;
}

double SecondsOf(const Install& install, const std::vector<std::string>& args,
                 benchmark::State& state) {
  const auto start = std::chrono::steady_clock::now();
  const ProgramRun run = RunOrvex(install, args);
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  if (run.status != 0) state.SkipWithError(("orvex failed: " + run.err).c_str());
  return seconds.count();
}

void BM_OrvexRunExit(benchmark::State& state) {
  const Install& install = TheInstall();
  if (!install.error.empty()) {
    state.SkipWithError(install.error.c_str());
    return;
  }
  for (auto _ : state) state.SetIterationTime(SecondsOf(install, {"--run", "_Exit"}, state));
  state.SetLabel(install.plugins);
}
BENCHMARK(BM_OrvexRunExit)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// Each iteration runs the empty script and the full one, one after the other,
// so a busy machine slows both alike; the figure is what the commands add.
void BM_OrvexScriptOverEmpty(benchmark::State& state) {
  const Install& install = TheInstall();
  if (!install.error.empty()) {
    state.SkipWithError(install.error.c_str());
    return;
  }
  const fs::path empty = install.folder.Path() / "empty.txt";
  const fs::path full = install.folder.Path() / "commands.txt";
  std::ofstream(empty, std::ios::trunc).flush();
  {
    std::ofstream out(full, std::ios::trunc);
    for (int i = 0; i < kScriptLength; ++i) out << "_" << install.script_command << "\n";
  }
  double empty_total = 0;
  double full_total = 0;
  for (auto _ : state) {
    const double empty_seconds = SecondsOf(install, {"--script", empty.string()}, state);
    const double full_seconds = SecondsOf(install, {"--script", full.string()}, state);
    empty_total += empty_seconds;
    full_total += full_seconds;
    state.SetIterationTime(std::max(full_seconds - empty_seconds, 0.0));
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["empty_s"] = empty_total / iterations;
  state.counters["full_s"] = full_total / iterations;
  state.SetLabel(std::to_string(kScriptLength) + " x " + install.script_command);
}
BENCHMARK(BM_OrvexScriptOverEmpty)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
