#pragma once

// A host with an animated box for tests of animation rendering: the render
// settings written through a short-lived document handle, a progress
// interface and an event sink that log every call in order, the output
// folder's listing, and a snapshot of what a render must give back (tick,
// render settings, undo recording, modified mark).

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <XG_UUID.h>
#include <XG_kmfRenderSettings.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "CMarloDocument.h"
#include "CMarloEventSink.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "IMarloRenderAnimationProgressBar.h"
#include "MotionFixture.h"
#include "RenderExampleScene.h"
#include "ScopedTempFolder.h"
#include "base/CMarloCoreContext.h"

namespace marlo_render_testing {

// "name 3 <file name> 2.5": the file's name part only, so that logs do not
// depend on the temporary folder.
inline std::string FrameEntry(const char* what, int frame, const wchar_t* file, double tick) {
  std::ostringstream entry;
  entry << what << ' ' << frame << ' '
        << std::filesystem::path(file).filename().string() << ' ' << tick;
  return entry.str();
}

class RecordingProgress : public Marlo2SDK::IMarloRenderAnimationProgressBar {
 public:
  void Start(int frames) override { log.push_back("Start " + std::to_string(frames)); }
  void RenderFinished() override { log.push_back("RenderFinished"); }
  void RenderCanceled() override { log.push_back("RenderCanceled"); }
  void FrameStarted(int frame, const wchar_t* file, double tick) override {
    log.push_back(FrameEntry("FrameStarted", frame, file, tick));
  }
  void FrameFinished(int frame, const wchar_t* file, double tick) override {
    log.push_back(FrameEntry("FrameFinished", frame, file, tick));
  }
  bool IsCanceled() override { return ++canceledAsked == cancelAtQuestion; }
  void* EVF(const wchar_t*, void*) override { return nullptr; }

  std::vector<std::string> log;
  int canceledAsked = 0;
  // The question (from 1) that answers true; 0 never.
  int cancelAtQuestion = 0;
};

class RecordingSink : public Marlo2SDK::CMarloEventSink {
 public:
  RecordingSink() { RegisterSink(true); }
  ~RecordingSink() override { RegisterSink(false); }

  void OnRenderAnimationWillStart() override { log.push_back("WillStart"); }
  void OnRenderAnimationFinished() override { log.push_back("Finished"); }
  void OnRenderAnimationCanceled() override { log.push_back("Canceled"); }
  void OnAnimationFrameWritten(const wchar_t* file, const int& frame,
                               const double& tick) override {
    log.push_back(FrameEntry("FrameWritten", frame, file, tick));
  }
  void OnEncodingWillStart() override { log.push_back("EncodingWillStart"); }
  void OnEncodingFinished(const wchar_t* video) override {
    log.push_back("EncodingFinished " + std::filesystem::path(video).filename().string());
    videoPath = video;
    if (onEncodingFinished) onEncodingFinished();
  }

  std::vector<std::string> log;
  std::wstring videoPath;
  std::function<void()> onEncodingFinished;
};

// What a render must leave as it found it.
struct DocumentState {
  static DocumentState Of(COrvexDoc& doc) {
    Marlo2SDK::CMarloDocument handle;
    return {handle.DocumentProperties()->CurrentTickAsDouble(), doc.Properties().RenderSettings(),
            doc.UndoRecordingIsEnabled(), doc.IsModified()};
  }
  bool operator==(const DocumentState&) const = default;

  double tick;
  XG_kmfRenderSettings render;
  bool undoRecording;
  bool modified;
};

inline std::ostream& operator<<(std::ostream& out, const DocumentState& s) {
  return out << "tick " << s.tick << ", render " << s.render.CustomImageSize() << ' '
             << s.render.ImageWidth() << 'x' << s.render.ImageHeight() << ", undo "
             << s.undoRecording << ", modified " << s.modified;
}

class RenderAnimationTest : public marlo_motion_testing::MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    box = BoxAt(0, 0, 0);
    KeyPosition(box, 0, 0, 0, 0);
    KeyPosition(box, 100, 10, 0, 0);
    Defaults();
  }

  // Small pictures keep the frames cheap; 101 frames of the whole range by
  // view capture, written over.
  void Defaults() {
    Configure([&](Marlo2SDK::IMarloAnimationProperties& p) {
      SetCaptureSettings(p, out.Path(), L"walk", 64, 36, 101);
    });
  }

  static std::wstring Wide(const std::filesystem::path& path) { return path.wstring(); }

  void Configure(const std::function<void(Marlo2SDK::IMarloAnimationProperties&)>& edit) {
    Marlo2SDK::CMarloDocument handle;
    edit(*handle.DocumentProperties()->AnimationProperties());
  }

  bool Render(Marlo2SDK::IMarloRenderAnimationProgressBar* progress) {
    Marlo2SDK::CMarloDocument handle;
    return handle.Render(progress);
  }

  // The names in the output folder, sorted.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out.Path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  void Touch(const char* name, const char* content = "old") const {
    std::ofstream(out.Path() / name) << content;
  }

  static int Occurrences(const std::wstring& text, const std::wstring& word) {
    int n = 0;
    for (std::size_t at = text.find(word); at != std::wstring::npos;
         at = text.find(word, at + word.size()))
      ++n;
    return n;
  }

  orvex::testing::ScopedTempFolder out{"render-animation"};
  GUID box{};
};

}  // namespace marlo_render_testing
