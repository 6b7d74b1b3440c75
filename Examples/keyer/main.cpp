// KeyExample MODEL: keys Ball of the example model along Path and saves the
// model. It is a host of its own, as orvex is: it loads the plug-ins of the
// install folder it lies in (one folder up), opens the model that
// MakeExample.txt made, keys Ball through the core's SDK (KeyBall.so beside
// it) and saves. The host's commands cannot key yet, so this is how the
// example gets its animation.
//
// Exit status 0 when the model was keyed and saved; 1 with a line on standard
// error saying what failed; 2 for a wrong command line.

#include <dlfcn.h>
#include <win32/Messages.h>
#include <win32/Shell.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexObjectIterator.h>
#include <gdiplus.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "KeyBall.h"
#include "ProgramText.h"

namespace {

namespace fs = std::filesystem;
using orvex_programs::Narrow;
using orvex_programs::Wide;

// The core plug-in's id.
constexpr GUID kCorePlugInId = {
    0x1ABD5EFC, 0x2C65, 0x11D7, {0xB6, 0xF7, 0x00, 0x50, 0xBA, 0xBF, 0x6B, 0xC2}};

fs::path ProgramFolder() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : program.parent_path();
}

const COrvexObject* ObjectNamed(const COrvexDoc& doc, const wchar_t* name) {
  COrvexObjectIterator objects(doc);
  for (const COrvexObject* object = objects.First(); object != nullptr; object = objects.Next()) {
    if (std::wstring(object->Attributes().Name().Array()) == name) return object;
  }
  return nullptr;
}

// Opened after the plug-ins loaded: its needed core is the host's.
KeyExampleBallFunction KeyFunction() {
  const fs::path library = ProgramFolder() / "KeyBall.so";
  void* module = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "KeyExample: cannot open %s: %s\n", library.c_str(), ::dlerror());
    return nullptr;
  }
  // Stays open to the end of the program, as the plug-ins do.
  return reinterpret_cast<KeyExampleBallFunction>(::dlsym(module, "KeyExampleBall"));
}

// Opens, keys and saves; false with a line on standard error.
bool KeyModel(const std::string& model) {
  COrvexApp& app = OrvexApp();
  // Without the host's core, opening KeyBall.so would load a copy of the
  // core that no host started.
  if (app.PlugInManager().GetLoadedPlugIn(kCorePlugInId) == nullptr) {
    std::fprintf(stderr, "KeyExample: the core plug-in Marlo.20.ovp did not load from %s\n",
                 (ProgramFolder().parent_path() / "Plug-ins").c_str());
    return false;
  }
  CString why;
  COrvexDoc* doc = app.OpenDocument(Wide(model).c_str(), &why);
  if (doc == nullptr) {
    std::fprintf(stderr, "KeyExample: cannot open \"%s\": %s\n", model.c_str(),
                 Narrow(why).c_str());
    return false;
  }
  orvex::ServeMessagesUntilIdle();
  const COrvexObject* ball = ObjectNamed(*doc, L"Ball");
  if (ball == nullptr) {
    std::fprintf(stderr, "KeyExample: \"%s\" holds no object named Ball\n", model.c_str());
    return false;
  }
  const KeyExampleBallFunction key = KeyFunction();
  if (key == nullptr) return false;
  if (!key(&ball->ModelObjectId())) {
    std::fprintf(stderr, "KeyExample: the core refused Ball's keys in \"%s\"\n", model.c_str());
    return false;
  }
  orvex::ServeMessagesUntilIdle();
  if (!app.RunScript(L"-_Save", 0)) {
    std::fprintf(stderr, "KeyExample: cannot save \"%s\"\n", model.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: KeyExample MODEL\n");
    return 2;
  }
  ULONG_PTR gdiplus = 0;
  const Gdiplus::GdiplusStartupInput gdiplusInput;
  if (Gdiplus::GdiplusStartup(&gdiplus, &gdiplusInput, nullptr) != Gdiplus::Ok) {
    std::fprintf(stderr, "KeyExample: GDI+ did not start\n");
    return 1;
  }
  COrvexApp& app = OrvexApp();
  app.PlugInManager().LoadPlugIns(ProgramFolder().parent_path().wstring().c_str());
  app.Startup();
  const bool keyed = KeyModel(argv[1]);
  orvex::ServeMessagesUntilIdle();
  app.ShutdownAndUnloadPlugIns();
  Gdiplus::GdiplusShutdown(gdiplus);
  orvex::WaitForStartedPrograms();
  return keyed ? 0 : 1;
}
