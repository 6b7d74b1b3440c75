// The video texture section in the kit's content editor: file-size texts,
// the file typed, chosen or dropped, the information and preview of the
// frame, where the file was found, and a picture of the editor. Videos are
// made by the ffmpeg program in the case's folder (cases that need one are
// skipped without it); pictures are written directly.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <CQvVukEventSink.h>
#include <CQvVukExpandingSectionHolder.h>
#include <CQvVukPersistentContentList.h>
#include <QvVukContentEditor.h>
#include <QvVukFindFile.h>
#include <ScopedTempFolder.h>
#include <afx.h>
#include <gtest/gtest.h>
#include <win32/DroppedFiles.h>
#include <win32/ImageFiles.h>
#include <win32/InputEvents.h>
#include <win32/UserInput.h>
#include <win32/WindowCapture.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CZVKNumberEdit.h"
#include "PngPixels.h"
#include "ScopedEnvironment.h"
#include "UiCommandFixture.h"
#include "VideoTestSupport.h"
#include "ZVKRegistryKey.h"
#include "render/CBitmapPreview.h"
#include "render/CMarloVideoTexture.h"
#include "render/CMarloVideoTextureSection.h"

namespace {

namespace fs = std::filesystem;
using Section = CMarloVideoTextureSection;

// Expected texts are looked up by id in the plug-in's own strings, so the cases follow the wording
// there instead of repeating it.
std::wstring UiText(UINT id) { return MarloUI().LocalizedString(id).AsWide(); }

using marloui_testing::Pump;

// A 64 x 48 picture: red to the right, green downwards, blue 64.
void WritePicture(const fs::path& path, int width = 64, int height = 48) {
  // Width and height must each be at least 2, because the ramps below divide by width - 1 and
  // height - 1. With 64 across, x = 0 gives red 0, x = 32 gives 32 * 255 / 63 = 129 and x = 63
  // gives 255.
  orvex::DecodedImage image;
  image.width = width;
  image.height = height;
  image.channels = 3;
  // Rows go in from the top and each pixel as red, green, blue, so the buffer ends up with width *
  // height * 3 bytes, as the sizes set above promise.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c : {x * 255 / (width - 1), y * 255 / (height - 1), 64})
        image.pixels.push_back(static_cast<unsigned char>(c));
  // A fatal assertion leaves only the function it stands in: the failure is recorded, but the
  // calling case goes on.
  ASSERT_TRUE(orvex::WriteImageFile(path.string(), image, nullptr));
}

// Makes a file with a given name and size but no video in it, for cases that need only a path that
// exists. The stream is a temporary, so the file is written and closed before the function
// returns.
void WriteBytes(const fs::path& path, std::size_t count) {
  std::ofstream(path, std::ios::binary) << std::string(count, 'x');
}

// Hears the texture's changes with their contexts.
class ChangeLog : public CQvVukEventSink {
 public:
  explicit ChangeLog(const CQvVukContent* content) : m_content(content) {}
  void OnContentChanged(const CQvVukContent* content,
                        CQvVukContent::eChangeContext context) override {
    // Contents are told apart by address. Changes of any other content are left out, so an empty
    // list means that this texture did not change.
    if (content == m_content) contexts.push_back(context);
  }
  std::vector<CQvVukContent::eChangeContext> contexts;

 private:
  const CQvVukContent* m_content;
};

// Gives each case a texture named Clip in the document's list and the means to open its editor.
// The members are built in the order they are declared, after the base fixture, and destroyed in
// reverse; folders therefore stand before the members that use their paths.
class VideoTextureSectionTest : public marloui_testing::UiCommandTest {
 protected:
  // Frames the previews take out go to a cache of the case's own, not the user's.
  orvex::testing::ScopedTempFolder cacheFolder{"video-texture-section-cache"};
  marloui_testing::ScopedEnvironment cacheHome{"XDG_CACHE_HOME", cacheFolder.Path().string()};

  VideoTextureSectionTest() {
    // Answers and log entries left by an earlier case would upset the cases that count the
    // questions asked.
    orvex::ResetUserInput();
    texture = new CMarloVideoTexture;
    texture->SetInstanceName(L"Clip");
    // The list belongs to the document, so the fixture keeps only a plain pointer and never
    // deletes the texture. EXPECT is used because a fatal assertion cannot stand in a constructor.
    EXPECT_TRUE(QvVukPersistentContentList(host.Doc(), L"texture")->Add(texture));
  }
  ~VideoTextureSectionTest() override {
    // This body runs before the members and the base fixture are destroyed, so the editors close
    // while the texture's document and the folders still exist.
    QvVukCloseContentEditors();
    orvex::ResetUserInput();
  }

  // Opens the texture's editor; its video texture section (null when none).
  Section* Open() {
    // Kept in the member as well, because the picture case captures the whole editor window and
    // not just the section.
    editor = QvVukEditContent(*texture);
    if (editor == nullptr) return nullptr;
    // The section holder is looked for as the editor's first child window. FromHandlePermanent
    // gives null for a window without a lasting CWnd object, and the cast then gives null too, so
    // both end at the check below.
    auto* holder = dynamic_cast<CQvVukExpandingSectionHolder*>(
        CWnd::FromHandlePermanent(::GetWindow(editor, GW_CHILD)));
    if (holder == nullptr) return nullptr;
    Pump();
    return dynamic_cast<Section*>(holder->FindSection(Section::kSectionId));
  }
  void SetFile(const fs::path& path) {
    // Writes the field directly, without the change context that SetVideoFile takes.
    texture->m_videoFile.SetValue(CQvVukVariant(path.wstring().c_str()));
  }
  static std::wstring TextOf(CWnd& section, int id) {
    CString text;
    // The id must be that of a control in the section, since the result of GetDlgItem is used
    // unchecked.
    section.GetDlgItem(id)->GetWindowText(text);
    return text.GetString();
  }
  // A 30-frame 64 x 48 video of uncompressed frames; empty without ffmpeg.
  fs::path MakeVideo(const char* name) {
    // An empty path lets the caller choose: the typing case skips, while the picture case falls
    // back to a still picture.
    if (!videos.Available()) return {};
    using namespace marloui_testing::test_video;
    const fs::path video = videos.Make(name, kSource, kFrames, kUncompressed);
    // A failed run gives an empty path too, but it is recorded here as a failure with the
    // program's message, so it differs from a missing program.
    EXPECT_TRUE(videos.Failure().empty()) << videos.Failure();
    return video;
  }

  orvex::testing::ScopedTempFolder folder{"video-section"};
  marloui_testing::VideoMaker videos{folder.Path()};
  CMarloVideoTexture* texture = nullptr;  // the document's
  HWND editor = nullptr;
};

TEST(CBitmapPreview, FitsThePictureCentredWithItsAspectKept) {
  struct Case {
    int width, height;
    CRect fitted;
  };
  // The interior does not start at 0, so a fit that forgot to add its corner would fail.
  const CRect interior(10, 20, 110, 70);  // 100 x 50
  // The smaller of the two ratios sets the scale. For 400 x 100 that is min(100 / 400, 50 / 100) =
  // 0.25, giving 100 x 25; the 25 rows left over put the top at 20 + 12 = 32 and the bottom at 57.
  // For 10 x 40 it is 1.25, giving a width of 12.5, taken as 12, and a left edge of 10 + 44 = 54.
  const Case cases[] = {
      {200, 100, CRect(10, 20, 110, 70)},  // same aspect: all of it
      {100, 100, CRect(35, 20, 85, 70)},   // square: full height, centred across
      {400, 100, CRect(10, 32, 110, 57)},  // wide: full width, centred down
      {10, 40, CRect(54, 20, 66, 70)},     // tall and small: scaled up to the height
      {0, 40, CRect(10, 20, 10, 20)},      // no picture: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    EXPECT_EQ(CBitmapPreview::FittedRect(interior, c.width, c.height), c.fitted);
  }
}

TEST_F(VideoTextureSectionTest, FileSizeTextsChangeUnitsAtTheirLimits) {
  struct Case {
    unsigned long long bytes;
    UINT text;
    const wchar_t* number;
  };
  // A unit gives way at 999 of itself, not at 1024: 999 * 1024 = 1022976 is already shown in
  // megabytes, as 1022976 / 1048576 = 0.9756. One byte less is 998.999 kilobytes, shown as 999.
  // Gigabytes begin in the same way at 999 * 1048576 = 1047527424. One byte has a text of its own,
  // while zero shares the one for several.
  const Case cases[] = {
      {0, Section::kBytesText, L"0"},
      {1, Section::kByteText, L"1"},
      {1023, Section::kBytesText, L"1023"},
      {1024, Section::kKilobytesText, L"1"},
      {1022975, Section::kKilobytesText, L"999"},
      {1022976, Section::kMegabytesText, L"0.9756"},
      {1047527423, Section::kMegabytesText, L"999"},
      {1047527424, Section::kGigabytesText, L"0.9756"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bytes << " bytes");
    const std::wstring text = Section::FileSizeText(c.bytes).AsWide();
    // The unit's text with the number in it.
    std::wstring unit = UiText(c.text);
    // The percent sign marks where the number goes. The text before it and the number itself are
    // compared; what follows the number is not.
    const std::size_t mark = unit.find(L'%');
    // Has to end the case, since substr from npos would throw below.
    ASSERT_NE(mark, std::wstring::npos);
    EXPECT_EQ(text.substr(0, mark), unit.substr(0, mark));
    EXPECT_EQ(text.substr(mark, std::wcslen(c.number)), c.number);
  }
}

TEST_F(VideoTextureSectionTest, TheHeaderHasTheHelpButtonOnly) {
  // Built directly on the texture, without an editor window, as the header's answers are asked for
  // by plain calls.
  Section section(texture);
  HICON icon = nullptr;
  CString tooltip;
  ASSERT_TRUE(section.GetButtonInfo(0, icon, tooltip));
  EXPECT_NE(icon, nullptr);
  EXPECT_EQ(std::wstring(tooltip.GetString()), UiText(Section::kHelpTooltipText));
  // Index 1 is the first one past the only button, and both calls must turn it down.
  EXPECT_FALSE(section.GetButtonInfo(1, icon, tooltip));
  EXPECT_FALSE(section.OnButtonClicked(1));
  // At the right end of the header: 20 pixels wide, 4 from the edge before it.
  RECT button{};
  section.GetButtonRect(0, RECT{0, 5, 200, 27}, button);
  EXPECT_EQ(button.left, 180);
  EXPECT_EQ(button.right, 200);
  EXPECT_EQ(button.top, 5);
  EXPECT_EQ(button.bottom, 27);
}

TEST_F(VideoTextureSectionTest, ANewTextureOpensTheChooserOnce) {
  const fs::path video = folder.Path() / "new.avi";
  // Ten bytes of filler are enough: the chosen path is expected in the field whether or not it can
  // be decoded, so this case needs no ffmpeg program.
  WriteBytes(video, 10);
  // Queued before the editor opens, because the chooser comes up by itself and takes its answer
  // from the queue.
  orvex::QueueUserTextAnswer(video.wstring());
  Section* section = Open();
  ASSERT_NE(section, nullptr);
  // The log is read only after this pause, which leaves time for a chooser that opens after the
  // editor does.
  orvex::PassUserPause(20);
  std::vector<orvex::UserAnswerRecord> choosers;
  for (const orvex::UserAnswerRecord& record : orvex::UserInputLog())
    if (record.question.kind == orvex::UserQuestionKind::OpenFile) choosers.push_back(record);
  ASSERT_EQ(choosers.size(), 1u);
  EXPECT_TRUE(choosers[0].answered);
  EXPECT_EQ(texture->m_videoFile.AsString().GetString(), video.wstring());
  EXPECT_EQ(TextOf(*section, Section::kFileId), video.wstring()) << "the editor shows it";

  // A texture with a file asks nothing when its editor opens.
  QvVukCloseContentEditors();
  ASSERT_NE(Open(), nullptr);
  orvex::PassUserPause(20);
  // The log was not reset, so the one entry is still the first chooser; a question of any kind on
  // the second opening would make it two.
  EXPECT_EQ(orvex::UserInputLog().size(), 1u);
}

TEST_F(VideoTextureSectionTest, TheChooserListsVideosAndPicturesFromTheFoundFile) {
  const fs::path picture = folder.Path() / "still.png";
  WritePicture(picture);
  SetFile(picture);
  Section* section = Open();
  ASSERT_NE(section, nullptr);
  section->ChooseFile();  // nobody answers: cancelled
  const auto log = orvex::UserInputLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].question.kind, orvex::UserQuestionKind::OpenFile);
  // The chooser starts from the full path of the current file.
  EXPECT_EQ(log[0].question.text, picture.wstring());
  EXPECT_EQ(texture->m_videoFile.AsString().GetString(), picture.wstring()) << "cancel keeps it";
  // Three lists without patterns shown, then each kind with its patterns.
  const std::wstring filter = Section::ChooserFilter().AsWide();
  // Position 0 means that the filter begins with this list. Its name carries no patterns, whereas
  // the single kinds checked below repeat theirs in brackets after the name.
  EXPECT_EQ(filter.find(UiText(3627) + L"|*.avi;*.mpg;*.mpeg;*.ogv;*.wmv;*.bmp;"), 0u) << filter;
  EXPECT_NE(filter.find(L"|" + UiText(3615) + L" (*.mpg, *.mpeg)|*.mpg;*.mpeg|"),
            std::wstring::npos);
  EXPECT_NE(filter.find(L"|" + UiText(3618) + L" (*.*)|*.*|"), std::wstring::npos);
}

TEST_F(VideoTextureSectionTest, TypingAVideoPathSetsTheFileAndTheFrameLimitsFollow) {
  const fs::path video = MakeVideo("typed.avi");
  if (video.empty()) GTEST_SKIP() << "the ffmpeg program is not installed";
  const fs::path picture = folder.Path() / "still.png";
  WritePicture(picture);
  SetFile(picture);
  // Far beyond the video's last frame, so that taking the video has to pull the number back to 29.
  texture->m_frameNumber.SetValue(CQvVukVariant(500));
  Section* section = Open();
  ASSERT_NE(section, nullptr);
  auto* frame = dynamic_cast<CZVKNumberEdit*>(section->GetDlgItem(Section::kFrameId));
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->IsWindowEnabled()) << "a single picture has no frames";

  CWnd* file = section->GetDlgItem(Section::kFileId);
  // The text is taken when the edit loses the focus. It must therefore have the focus first, and
  // moving on to the browse button is what commits the path.
  file->SetFocus();
  file->SetWindowText(video.wstring().c_str());
  section->GetDlgItem(Section::kBrowseId)->SetFocus();
  Pump();
  EXPECT_EQ(texture->m_videoFile.AsString().GetString(), video.wstring());
  EXPECT_EQ(texture->m_firstFrame.AsInteger(), 0);
  // Thirty frames counted from 0 end at 29.
  EXPECT_EQ(texture->m_lastFrame.AsInteger(), 29);
  EXPECT_EQ(texture->m_frameNumber.AsInteger(), 29);
  EXPECT_EQ(frame->GetMinimum(), 0.0);
  EXPECT_EQ(frame->GetMaximum(), 29.0);
  EXPECT_EQ(frame->GetIntegerValue(), 29);
  EXPECT_TRUE(frame->IsWindowEnabled());
  const std::wstring information = TextOf(*section, Section::kInformationId);
  EXPECT_EQ(information.find(L"64 x 48"), 0u) << information;
  EXPECT_EQ(information.find(L"Found in: "), std::wstring::npos) << "found where it says";
  ASSERT_NE(section->Preview(), nullptr);
  EXPECT_NE(section->Preview()->GetBitmap(), nullptr);

  // The frame typed into its edit becomes the frame number.
  frame->SetValue(7);
  // Sends the section the notification an edit gives when it loses the focus, so the value is
  // taken without moving the focus.
  section->SendMessage(WM_COMMAND, MAKEWPARAM(Section::kFrameId, EN_KILLFOCUS),
                       reinterpret_cast<LPARAM>(frame->GetSafeHwnd()));
  EXPECT_EQ(texture->m_frameNumber.AsInteger(), 7);
}

TEST_F(VideoTextureSectionTest, TheInformationTellsSizesAndWhereTheFileWasFound) {
  const fs::path elsewhere = folder.Path() / "search";
  fs::create_directories(elsewhere);
  WritePicture(elsewhere / "pic.png", 40, 30);
  // Read from the disk, because the size of a PNG file depends on how it was compressed.
  const auto bytes = fs::file_size(elsewhere / "pic.png");
  struct Case {
    const char* name;
    const wchar_t* searchPaths;  // null: none
    bool shown;
  };
  const std::wstring search = elsewhere.wstring();
  // The order matters: the search folder written for the second case stays in the registry, so the
  // case that must not find the file comes first.
  const Case cases[] = {
      {"not found", nullptr, false},
      {"found in a search folder", search.c_str(), true},
  };
  // A bare name without a folder, which can be found only by searching.
  SetFile(L"pic.png");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.searchPaths != nullptr) {
      ASSERT_TRUE(ZVKRegistryKey::WriteString(HKEY_CURRENT_USER, kQvVukSearchPathsKey,
                                              kQvVukSearchPathsValue, CZVKString(c.searchPaths)));
    }
    // The editor is opened afresh for each case, so its information is worked out with the search
    // folders as they are by then.
    QvVukCloseContentEditors();
    Section* section = Open();
    ASSERT_NE(section, nullptr);
    const std::wstring information = TextOf(*section, Section::kInformationId);
    if (!c.shown) {
      EXPECT_EQ(information, UiText(Section::kNoFileText));
      EXPECT_EQ(section->Preview()->GetBitmap(), nullptr);
      continue;
    }
    CZVKString expected;
    expected.Format(UiText(Section::kPictureSizeText).c_str(), 40, 30);
    CZVKString line;
    // FileSizeText gives a temporary, which lives until the end of this statement and so outlasts
    // the formatting that reads its text.
    line.Format(UiText(Section::kFileSizeLineText).c_str(),
                Section::FileSizeText(bytes).AsWide());
    // The picture's size and the file's size take a line each, then an empty line comes before the
    // folder. That last part appears because the file was not where its bare name says.
    EXPECT_EQ(information, std::wstring(expected.AsWide()) + L"\r\n" + line.AsWide() +
                               L"\r\n\r\nFound in: " + search);
    EXPECT_NE(section->Preview()->GetBitmap(), nullptr);
  }
}

TEST_F(VideoTextureSectionTest, DroppedFilesTakeOneVideoAndRefuseTheRest) {
  const fs::path picture = folder.Path() / "still.png";
  WritePicture(picture);
  const fs::path video = folder.Path() / "dropped.avi";
  WriteBytes(video, 10);
  SetFile(picture);
  Section* section = Open();
  ASSERT_NE(section, nullptr);
  ChangeLog changes(texture);
  struct Case {
    std::vector<std::wstring> files;
    UINT error;  // 0: taken
    std::wstring file;
  };
  // Both refusals come before the drop that is taken, so the texture must still hold the picture
  // after each of them. Two files are refused even though the first is a video.
  const Case cases[] = {
      {{video.wstring(), picture.wstring()}, Section::kDropOneFileText, picture.wstring()},
      {{picture.wstring()}, Section::kDropNotVideoText, picture.wstring()},
      {{video.wstring()}, 0, video.wstring()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.files.size() << " files, first "
                                    << fs::path(c.files[0]).filename());
    // Log and contexts are cleared for each drop, so the counts below belong to that drop alone.
    orvex::ResetUserInput();
    changes.contexts.clear();
    // The drop lands on a control inside the section, not on the section's bare background.
    CWnd* information = section->GetDlgItem(Section::kInformationId);
    orvex::input::DropFiles(orvex::input::CentreOf(information->GetSafeHwnd()), c.files);
    Pump();
    const auto log = orvex::UserInputLog();
    if (c.error != 0) {
      ASSERT_EQ(log.size(), 1u);
      EXPECT_EQ(log[0].question.kind, orvex::UserQuestionKind::MessageBox);
      EXPECT_EQ(log[0].question.caption, L"Marlo");
      EXPECT_EQ(log[0].question.text, UiText(c.error));
      EXPECT_NE(log[0].question.style & MB_ICONERROR, 0u);
      // A refused drop must not touch the texture at all, not even to set the same file again.
      EXPECT_TRUE(changes.contexts.empty());
    } else {
      EXPECT_TRUE(log.empty());
      ASSERT_FALSE(changes.contexts.empty());
      // One drop may cause several changes; only the last has to carry the drop context.
      EXPECT_EQ(changes.contexts.back(), CQvVukContent::ccDrop);
    }
    EXPECT_EQ(texture->m_videoFile.AsString().GetString(), c.file);
  }
}

TEST_F(VideoTextureSectionTest, ThePictureShowsTheFrameAndItsInformation) {
  fs::path file = MakeVideo("pictured.avi");
  // Without the program a still picture stands in, so the editor is pictured either way.
  if (file.empty()) {
    file = folder.Path() / "pictured.png";
    WritePicture(file);
  }
  ASSERT_TRUE(texture->SetVideoFile(file.wstring().c_str(), CQvVukContent::ccProgram));
  texture->m_frameNumber.SetValue(CQvVukVariant(12));
  // Turned on so that the colour and tolerance controls are enabled, which the end of the case
  // checks.
  texture->m_hasTransparentColor.SetValue(CQvVukVariant(true));
  texture->m_transparentColor.SetValue(CQvVukVariant(CQvVukColor(RGB(200, 10, 10), 1.0f)));
  Section* section = Open();
  ASSERT_NE(section, nullptr);
  Pump();

  // Names a folder in which to keep the picture of the editor. Unset or empty, the case's own
  // folder is used.
  const char* named = std::getenv("ORVEX_TEST_PICTURES");
  const fs::path pictures =
      named != nullptr && *named != '\0' ? fs::path(named) : folder.Path();
  fs::create_directories(pictures);
  const fs::path png = pictures / "video-texture-section.png";
  ASSERT_TRUE(orvex::CaptureWindowToPng(editor, png.wstring()));
  std::printf("The video texture section: %s\n", png.string().c_str());

  // The preview holds the frame: most of it in colours, not the window's greys.
  const fs::path previewPng = folder.Path() / "preview.png";
  ASSERT_TRUE(orvex::CaptureWindowToPng(section->Preview()->GetSafeHwnd(), previewPng.wstring()));
  int width = 0, height = 0;
  const std::vector<std::uint32_t> pixels =
      orvex::testing::PngRgbPixels(previewPng, &width, &height);
  ASSERT_FALSE(pixels.empty());
  int coloured = 0;
  for (const std::uint32_t p : pixels) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    // Greys have three nearly equal channels, so a difference above 40 between neighbours marks a
    // colour: (192, 192, 192) is not counted, (200, 200, 64) is, as green and blue differ by 136.
    if (std::abs(r - g) > 40 || std::abs(g - b) > 40) ++coloured;
  }
  // The bound is a quarter of the whole preview window, which leaves room for the bands beside a
  // picture whose aspect is kept and for grey parts of the frame.
  EXPECT_GT(coloured, width * height / 4);
  EXPECT_TRUE(section->GetDlgItem(Section::kColorId)->IsWindowEnabled());
  EXPECT_TRUE(section->GetDlgItem(Section::kToleranceId)->IsWindowEnabled());
}

}  // namespace
