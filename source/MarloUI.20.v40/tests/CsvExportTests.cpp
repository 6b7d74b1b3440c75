// The CSV motion export: the whole text under the "C" and a comma-decimal
// locale, the frames and the ticks they sample, what an object without keys
// shows, the file's bytes (UTF-16LE, no mark, line feeds only), the name line
// made safe for spreadsheets, the refusals, the file that a failed, refused or
// stopped export leaves as it was, the file as Python's csv module reads it,
// and a whole export's bytes against a stored one.

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexObjectAttributes.h>
#include <ProgramRun.h>
#include <ScopedTempFolder.h>
#include <SmallFileSystem.h>
#include <XG_3dVector.h>
#include <XG_Material.h>
#include <gtest/gtest.h>
#include <win32/Input.h>
#include <win32/UserInput.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloDocument.h"
#include "CMarloObject.h"
#include "CMarloSmartObject.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "InstalledProduct.h"
#include "ScopedEnvironment.h"
#include "UiCommandFixture.h"
#include "ZVKTimeStamp.h"
#include "commands/CMarloSaveObjectCsvFileCmd.h"
#include "commands/MarloCommandTable.h"
#include "shell/CMarloUiDocument.h"

namespace {

namespace fs = std::filesystem;
namespace Ids = Marlo2SDK::MarloPropertyIds;
using marloui_testing::ScopedEnvironment;
using result = COrvexCommand::result;

// Expected messages are looked up by id in the product's own string table, so the cases compare
// against whatever text the command itself would load and do not repeat its wording.
std::wstring Text(int id) { return MarloUI().LocalizedString(static_cast<UINT>(id)).AsWide(); }

// A row's numbers as written: three decimals, so a value read back is within
// half a thousandth of the sampled one.
constexpr double kWrittenPrecision = 0.0005 + 1e-9;

// The file's bytes as UTF-16LE code units.
std::u16string Units(const std::string& bytes) {
  // Two bytes make one unit, so an odd last byte would be dropped without notice. The case about
  // the file's form therefore checks that the size is even before it calls this.
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    // The low byte comes first: 3D D8 becomes 0xD83D. The casts to unsigned char matter because a
    // plain char may be signed, and 0xD8 would then widen to a negative number and set every
    // higher bit.
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return units;
}

// Splits at line feeds and keeps what follows the last one, so a text that ends in a line feed
// gives an empty last piece: "a\nb\n" gives "a", "b" and "". The line counts in the cases below
// include that piece.
std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  std::wstring::size_type at = 0;
  for (std::wstring::size_type end; (end = text.find(L'\n', at)) != std::wstring::npos;
       at = end + 1) {
    lines.push_back(text.substr(at, end - at));
  }
  lines.push_back(text.substr(at));
  return lines;
}

// Each case starts with one box named Ball and a timeline of ticks 0 to 99 lasting six seconds. A
// case keys the box, changes the range if it needs to, runs the command on queued answers, and
// then reads the result from its own temporary folder, the printed text and the command's result.
// Nothing is keyed here, so a case that expects an export must animate the box first.
class CsvExport : public marloui_testing::UiCommandTest {
 protected:
  CsvExport() {
    // The corners put the centre at (1, 2, 3), three different numbers, which the case about an
    // unkeyed position expects in its rows.
    const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(2, 4, 6), L"Ball");
    // The id is kept rather than the object's pointer or name, because cases rename the box and
    // modify its attributes, and look it up again by this id.
    ball = box->ModelObjectId();
    // Colours and a material of its own, so that each column shows a value
    // of its own.
    XG_Material material;
    material.SetDiffuse(XG_Color(40, 50, 60));
    material.SetSpecular(XG_Color(70, 80, 90));
    material.SetTransparency(0.25);
    material.SetShine(127.5);
    COrvexObjectAttributes attributes = box->Attributes();
    attributes.SetColor(XG_Color(10, 20, 30));
    // The attributes hold only an index, so the material has to be in the document's table before
    // they are applied to the box.
    attributes.SetMaterialIndex(host.Doc().MaterialTable().AddMaterial(material));
    EXPECT_TRUE(host.Doc().ModifyObjectAttributes(box, attributes));
    SetRange(0, 99, 6);
  }

  // Sets both halves of the timing: the ticks that are sampled and the seconds that, times the
  // frame rate, give the number of rows. Both ends of the tick range count, so 0 to 99 is 100
  // ticks. The inner block ends the first document handle before the second one is made.
  static void SetRange(double start, double stop, int seconds) {
    {
      CMarloUiDocument ui;
      ui.Properties()->SetTimelineTicks(start, stop);
    }
    Marlo2SDK::CMarloDocument document;
    document.DocumentProperties()->AnimationProperties()->SetLengthInSeconds(seconds);
  }

  void KeyTranslation(const std::vector<std::pair<int, XG_3dVector>>& keys) const {
    Marlo2SDK::CMarloObject object(ball);
    // A failed assertion in a helper returns from the helper alone; the calling case goes on with
    // a box that has no keys.
    ASSERT_TRUE(object.Animate());
    for (const auto& [tick, value] : keys)
      object.SetParameter(Ids::Translation, tick, CQvVukVariant(value), false);
  }

  // The command in its scripted form, answered by the queued words.
  result Run(const std::vector<std::wstring>& answers) {
    // The answers are read in the order of the prompts: the object, the frame rate, then the path.
    for (const std::wstring& answer : answers) orvex::QueueUserTextAnswer(answer);
    return command.Run(COrvexCommandContext(OrvexApp().ActiveDoc(), COrvexCommandContext::script));
  }
  // Picks the box by the name Ball, so it suits only the cases that have not renamed it; those
  // that have pass BallId() to Run instead.
  result Export(int framesPerSecond, const std::string& name = "ball.csv") {
    return Run({L"Ball", std::to_wstring(framesPerSecond), Path(name)});
  }

  // The pick by id, whatever the name.
  std::wstring BallId() const {
    return L"{" + std::wstring(CZVKString(CQvVukVariant(ball).AsString().GetString()).AsWide()) +
           L"}";
  }
  std::wstring Path(const std::string& name) const { return folder.Wide(name); }
  std::string Bytes(const std::string& name = "ball.csv") const {
    return orvex::testing::ReadFileBytes(Path(name));
  }
  std::wstring TextOf(const std::string& name = "ball.csv") const {
    return orvex::FromUtf16(Units(Bytes(name)));
  }
  // The names in the case's folder, sorted: what a run left behind.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
      names.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order, so the names are sorted before a case compares
    // them with a list.
    std::sort(names.begin(), names.end());
    return names;
  }

  CMarloSaveObjectCsvFileCmd command;
  orvex::testing::ScopedTempFolder folder{"csv-export"};
  GUID ball{};
};

TEST_F(CsvExport, IsTheTablesMarloSaveObjectCSVFile) {
  const GUID id = {0xD306EB33, 0x08E8, 0x40E4, {0x9C, 0x87, 0x6E, 0x15, 0x9D, 0x7F, 0x51, 0x50}};
  EXPECT_TRUE(IsEqualGUID(id, command.CommandGuid()));
  EXPECT_STREQ(L"MarloSaveObjectCSVFile", command.EnglishCommandName());
  EXPECT_STREQ(L"MarloSaveObjectCSVFile", command.LocalCommandName());
  EXPECT_STREQ(L"animation_manager.htm#MarloSaveObjectCSVFile_command",
               command.HelpTopic().AsWide());
  // Goes through the whole command table and counts the rows with this name, so a missing row and
  // a doubled one both fail the check for exactly one.
  const MarloCommandRow* rows = MarloCommandTable();
  int made = 0;
  for (int i = 0; i < kMarloCommandCount; ++i) {
    if (std::wstring(rows[i].englishName) != L"MarloSaveObjectCSVFile") continue;
    ASSERT_NE(nullptr, rows[i].make);
    COrvexCommand* row = rows[i].make();
    // This is an expectation and not an assertion, so that the command just made is still deleted
    // when its type is wrong. The row's function hands over a new object that the caller must
    // delete.
    EXPECT_NE(nullptr, dynamic_cast<CMarloSaveObjectCsvFileCmd*>(row));
    delete row;
    ++made;
  }
  EXPECT_EQ(1, made);
  // The word that the refusal cases type as _Browse at the file prompt to get the save-as dialog.
  EXPECT_EQ(L"Browse", std::wstring(MarloUI().LocalizedString(12905, true).AsWide()));
}

TEST_F(CsvExport, WritesTheWholeTextInTheUsersSeparators) {
  // Two frames over ticks 0..99: ticks 0 and 50, both keyed.
  KeyTranslation({{0, XG_3dVector(1.5, 2, -3)}, {50, XG_3dVector(4, -5.25, 6)}});
  // Two seconds at one frame a second make two rows, and 100 ticks over two rows make a step of
  // 50. Both samples fall on keys, so the rows show the keyed numbers with nothing interpolated.
  SetRange(0, 99, 2);
  const struct {
    const char* locale;
    const wchar_t* header;
    const wchar_t* rows;
  } cases[] = {
      {"C",
       L"Frame Number, X Pos, Y Pos, Z Pos, X Rot, Y Rot, Z Rot, X Scale, Y Scale, Z Scale, "
       L"ObjColRed, ObjColGreen, ObjColBlue, MatColRed, MatColGreen, MatColBlue, GlossColRed, "
       L"GlossColGreen, GlossColBlue, Transparency, Gloss\n",
       L"0, 1.500, 2.000, -3.000, 0.000, 0.000, 0.000, 1.000, 1.000, 1.000, 10, 20, 30, 40, 50, "
       L"60, 70, 80, 90, 0.250, 127.500\n"
       L"1, 4.000, -5.250, 6.000, 0.000, 0.000, 0.000, 1.000, 1.000, 1.000, 10, 20, 30, 40, 50, "
       L"60, 70, 80, 90, 0.250, 127.500\n"},
      {"de_DE.UTF-8",
       L"Frame Number; X Pos; Y Pos; Z Pos; X Rot; Y Rot; Z Rot; X Scale; Y Scale; Z Scale; "
       L"ObjColRed; ObjColGreen; ObjColBlue; MatColRed; MatColGreen; MatColBlue; GlossColRed; "
       L"GlossColGreen; GlossColBlue; Transparency; Gloss\n",
       L"0; 1,500; 2,000; -3,000; 0,000; 0,000; 0,000; 1,000; 1,000; 1,000; 10; 20; 30; 40; 50; "
       L"60; 70; 80; 90; 0,250; 127,500\n"
       L"1; 4,000; -5,250; 6,000; 0,000; 0,000; 0,000; 1,000; 1,000; 1,000; 10; 20; 30; 40; 50; "
       L"60; 70; 80; 90; 0,250; 127,500\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    const ScopedEnvironment locale("LC_ALL", c.locale);
    host.ClearPrinted();
    // The clock is read on both sides of the export, because the exact second of the stamp cannot
    // be known; the stamp must lie between the two readings, ends included.
    const std::int64_t before = std::time(nullptr);
    ASSERT_EQ(COrvexCommand::success, Export(1));
    const std::int64_t after = std::time(nullptr);
    EXPECT_EQ(Text(11611) + Path("ball.csv") + Text(11612), host.Printed());

    const std::wstring text = TextOf();
    const std::wstring::size_type stampEnd = text.find(L'\n');
    ASSERT_NE(std::wstring::npos, stampEnd);
    // Line 1 stamps the export's time.
    const std::wstring stamp = text.substr(0, stampEnd);
    std::int64_t stamped = 0;
    ASSERT_TRUE(ZVKParseTimeStamp(stamp.c_str(), stamped)) << CZVKString(stamp.c_str()).AsNarrow();
    EXPECT_LE(before, stamped);
    EXPECT_GE(after, stamped);
    // The compared part begins with the line feed that ends the stamp line, hence the leading line
    // feed in the expected text. The frame total and the rate keep their semicolon in both
    // locales; only the header and the rows change separators.
    EXPECT_EQ(std::wstring(L"\nBall\nTotal Frames;2\nFPS;1\n") + c.header + c.rows +
                  L"Output successfully completed. EOF.\n",
              text.substr(stampEnd));
  }
}

TEST_F(CsvExport, TheFileIsUtf16LeWithoutMarkWithLineFeedsAndASpreadsheetSafeName) {
  KeyTranslation({{0, XG_3dVector(0, 0, 0)}});
  // One second at ten frames a second gives ten rows. With the five lines before them, the closing
  // line and the empty piece after the last line feed, that makes the 17 lines checked below.
  SetRange(0, 9, 1);
  // A sign gets an apostrophe only as the first character of the written name. Each control
  // character becomes one space, so a carriage return and a tab give two. In the last case the tab
  // has become a space, the name no longer starts with the sign, and no apostrophe is added.
  const struct {
    const char* what;
    std::wstring name;
    std::wstring written;
  } cases[] = {
      {"a character above U+FFFF", L"Ball\U0001F600", L"Ball\U0001F600"},
      {"a formula", L"=SUM(A1:A9)", L"'=SUM(A1:A9)"},
      {"a plus", L"+1", L"'+1"},
      {"a minus", L"-1", L"'-1"},
      {"an at sign", L"@Ball", L"'@Ball"},
      {"a sign inside", L"Ball-2", L"Ball-2"},
      {"line breaks and other control characters", L"Two\nlines\r\ttab\x7F\x85",
       L"Two lines  tab  "},
      {"a control character before a sign", L"\t=x", L" =x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The box is looked up afresh in each round, so no pointer to it is used after its
      // attributes have been modified.
      const COrvexObject* object = host.Doc().LookupObject(ball);
      ASSERT_NE(nullptr, object);
      COrvexObjectAttributes attributes = object->Attributes();
      attributes.SetName(c.name.c_str());
      ASSERT_TRUE(host.Doc().ModifyObjectAttributes(object, attributes));
    }
    ASSERT_EQ(COrvexCommand::success, Run({BallId(), L"10", Path("ball.csv")}));
    const std::string bytes = Bytes();
    ASSERT_EQ(0u, bytes.size() % 2);
    EXPECT_NE("\xFF\xFE", bytes.substr(0, 2));
    const std::u16string units = Units(bytes);
    EXPECT_EQ(std::u16string::npos, units.find(u'\r'));
    const std::vector<std::wstring> lines = Lines(orvex::FromUtf16(units));
    ASSERT_EQ(17u, lines.size());
    EXPECT_EQ(c.written, lines[1]);
    EXPECT_EQ(L"", lines.back());
  }
  // Two code units, in their order, for the character above U+FFFF.
  const COrvexObject* object = host.Doc().LookupObject(ball);
  COrvexObjectAttributes attributes = object->Attributes();
  attributes.SetName(L"\U0001F600");
  ASSERT_TRUE(host.Doc().ModifyObjectAttributes(object, attributes));
  ASSERT_EQ(COrvexCommand::success, Run({BallId(), L"10", Path("ball.csv")}));
  const std::string bytes = Bytes();
  // The length is passed because the literal holds a zero byte, at which a string built from the
  // bare literal would end. The first match is the end of the stamp line, so the name starts two
  // bytes later.
  const std::string::size_type nameAt = bytes.find(std::string("\n\0", 2));
  ASSERT_NE(std::string::npos, nameAt);
  // U+1F600 less 0x10000 is 0xF600; its upper ten bits give D83D and its lower ten DE00. With the
  // low byte first, these are 3D D8 00 DE, followed by the line feed's two bytes.
  EXPECT_EQ(std::string("\x3D\xD8\x00\xDE\n\0", 6), bytes.substr(nameAt + 2, 6));
}

TEST_F(CsvExport, FramesAndSampledTicksAsPythonsCsvModuleReadsThem) {
  KeyTranslation({{0, XG_3dVector(-2.5, -4.5, 0)},
                  {33, XG_3dVector(0, 0, 0)},
                  {66, XG_3dVector(3, -1, 1)},
                  {99, XG_3dVector(5.5, 2.5, 0)},
                  {149, XG_3dVector(1, 1, 1)}});
  // Reads the file with the csv module and prints, per row, its column count
  // and its numbers; the header first.
  const char kReader[] =
      "import csv, sys\n"
      "path, decimal = sys.argv[1], sys.argv[2]\n"
      "with open(path, encoding='utf-16-le', newline='') as f:\n"
      "    rows = list(csv.reader(f, delimiter=';' if decimal == ',' else ',',\n"
      "                           skipinitialspace=True))\n"
      "header, data = rows[4], rows[5:-1]\n"
      "print(len(header), header[0], header[-1], len(data))\n"
      "for row in data:\n"
      "    print(len(row), ' '.join(v.replace(decimal, '.') for v in row))\n";
  // The first three cases have 25 x 4 = 100 rows over 100 ticks, a step of 1. The range from 50 to
  // 149 shows that sampling begins at the start tick while the frame numbers still count from 0.
  const struct {
    const char* locale;
    const char* decimal;
    int framesPerSecond;
    int seconds;
    double start;
    double stop;
  } cases[] = {
      {"C", ".", 25, 4, 0, 99},
      {"C", ".", 25, 4, 50, 149},
      {"de_DE.UTF-8", ",", 25, 4, 0, 99},
      // Two frames a tick: the running tick goes up by halves.
      {"C", ".", 50, 4, 0, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.start) + ".." +
                 std::to_string(c.stop) + " at " + std::to_string(c.framesPerSecond));
    SetRange(c.start, c.stop, c.seconds);
    {
      // The locale holds for the export alone. The reader is told the decimal sign as an argument
      // and turns it into a point, so the numbers are parsed the same way in every case.
      const ScopedEnvironment locale("LC_ALL", c.locale);
      ASSERT_EQ(COrvexCommand::success, Export(c.framesPerSecond));
    }
    // The script takes the fifth row as the header and leaves out the last row, which is the
    // closing line, so what it counts and prints is the frames alone.
    const ProgramRun read =
        RunProgram("/usr/bin/python3", {"-c", kReader, folder.Path() / "ball.csv", c.decimal},
                   folder.Path(), folder.Path().string());
    ASSERT_EQ(0, read.status) << read.err;
    std::istringstream out(read.out);
    // "21 Frame Number Gloss 100": the header's columns, its first and last
    // names, the rows.
    int columns = 0;
    std::string firstWord, secondWord, last;
    int frames = 0;
    out >> columns >> firstWord >> secondWord >> last >> frames;
    EXPECT_EQ(21, columns);
    EXPECT_EQ("Frame Number", firstWord + " " + secondWord);
    EXPECT_EQ("Gloss", last);
    const int expectedFrames = c.framesPerSecond * c.seconds;
    ASSERT_EQ(expectedFrames, frames);

    Marlo2SDK::CMarloSmartObject entity(ball);
    // The 1 is there because the stop tick belongs to the range: (99 - 0 + 1) / 100 is 1, and over
    // 200 rows it is 0.5. With the half step the last row samples tick 99.5, past the stop tick.
    const double step = (c.stop - c.start + 1) / expectedFrames;
    double tick = c.start;
    // The tick is summed up step by step. Steps of 1 and 0.5 are exact in binary, so no rounding
    // gathers over the rows.
    for (int frame = 0; frame < frames; ++frame, tick += step) {
      SCOPED_TRACE("frame " + std::to_string(frame) + " at tick " + std::to_string(tick));
      int rowColumns = 0;
      int number = -1;
      double values[20] = {};
      out >> rowColumns >> number;
      for (double& value : values) out >> value;
      // Fails when a field is not a number or the output ends early. A row with too few columns
      // would take numbers from the next one, which the column count catches.
      ASSERT_TRUE(out) << read.out;
      EXPECT_EQ(21, rowColumns);
      EXPECT_EQ(frame, number);
      // The expected position comes from the animation itself at the same tick, so the ticks
      // between keys are checked without interpolated values written out here.
      const XG_3dVector position = entity.TweenedValue(tick, Ids::Translation).AsVector3d();
      EXPECT_NEAR(position.x, values[0], kWrittenPrecision);
      EXPECT_NEAR(position.y, values[1], kWrittenPrecision);
      EXPECT_NEAR(position.z, values[2], kWrittenPrecision);
      // The values follow the header without its frame number: position, rotation and scale take 0
      // to 8, so 9 is the object's red, 17 the gloss colour's blue and 19 the gloss.
      EXPECT_EQ(10, values[9]);
      EXPECT_EQ(90, values[17]);
      EXPECT_NEAR(127.5, values[19], kWrittenPrecision);
    }
  }
}

TEST_F(CsvExport, AnUnkeyedPositionIsTheBoxCentreAndRotationReadsItsKeyedAxis) {
  {
    Marlo2SDK::CMarloObject object(ball);
    ASSERT_TRUE(object.Animate());
    object.SetParameter(Ids::RotationZ, 0, CQvVukVariant(0.0), false);
    object.SetParameter(Ids::RotationZ, 9, CQvVukVariant(90.0), false);
  }
  SetRange(0, 9, 1);
  // The expected rows are written with decimal points and commas, so the locale is fixed.
  const ScopedEnvironment locale("LC_ALL", "C");
  ASSERT_EQ(COrvexCommand::success, Export(10));
  const std::vector<std::wstring> lines = Lines(TextOf());
  ASSERT_EQ(17u, lines.size());
  for (int frame = 0; frame < 10; ++frame) {
    SCOPED_TRACE(frame);
    // Five lines come before the rows, so frame 0 is at index 5 and frame 9, which samples the key
    // of 90 degrees at tick 9, is at index 14.
    const std::wstring& row = lines[5 + frame];
    const std::wstring centre = std::to_wstring(frame) + L", 1.000, 2.000, 3.000, ";
    EXPECT_EQ(centre, row.substr(0, centre.size()));
  }
  // Rotation keyed about Z alone: its axis, the others none; scale 1.
  EXPECT_EQ(L"9, 1.000, 2.000, 3.000, 0.000, 0.000, 90.000, 1.000, 1.000, 1.000, ",
            lines[14].substr(0, 67));
}

TEST_F(CsvExport, RefusalsAndTheirResults) {
  KeyTranslation({{0, XG_3dVector(0, 0, 0)}});
  host.AddBox(XG_3dPoint(5, 0, 0), XG_3dPoint(6, 1, 1), L"Still");
  // A folder stands where the export should go, so opening that path as a file fails.
  fs::create_directories(folder.Path() / "taken.csv");
  // In the answers "!" is Escape and "_Enter" an empty reply. The path after _Browse is what the
  // dialog returns; with none queued the dialog counts as closed. An object without animation
  // gives a message but still counts as success, whereas an empty path or an Escape cancels.
  const struct {
    const char* what;
    std::vector<std::wstring> answers;
    result expected;
    std::wstring printed;
    // The file left; empty for none.
    std::string written;
  } cases[] = {
      {"an object that is not animated", {L"Still"}, COrvexCommand::success, Text(12902), ""},
      {"no object", {L"_Enter"}, COrvexCommand::cancel, L"", ""},
      {"Escape at the rate", {L"Ball", L"!"}, COrvexCommand::cancel, L"", ""},
      {"rates outside 1 to 5000 are asked again",
       {L"Ball", L"0", L"5001", L"7", Path("a.csv")},
       COrvexCommand::success,
       L"",
       "a.csv"},
      {"Enter at the file is an empty path",
       {L"Ball", L"7", L"_Enter"},
       COrvexCommand::cancel,
       Text(12907),
       ""},
      {"Escape at the file", {L"Ball", L"7", L"!"}, COrvexCommand::cancel, L"", ""},
      {"a missing relative folder is not made",
       {L"Ball", L"7", L"no-such-folder/a.csv"},
       COrvexCommand::failure,
       Text(12908) + L"no-such-folder\n",
       ""},
      {"a missing absolute folder is made",
       {L"Ball", L"7", Path("made/deeper/a.csv")},
       COrvexCommand::success,
       L"",
       "made/deeper/a.csv"},
      {"a file that cannot be opened",
       {L"Ball", L"7", Path("taken.csv")},
       COrvexCommand::failure,
       Text(11610) + Path("taken.csv") + L"\n",
       ""},
      {"the save-as dialog",
       {L"Ball", L"7", L"_Browse", Path("chosen.csv")},
       COrvexCommand::success,
       L"",
       "chosen.csv"},
      {"the save-as dialog closed", {L"Ball", L"7", L"_Browse"}, COrvexCommand::cancel, L"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.ClearPrinted();
    // Input is reset for each case, so that an answer one case left unread cannot reply to a
    // prompt of the next.
    orvex::ResetUserInput();
    // What earlier cases wrote is removed, so a file found after the run must come from this case.
    // The folder taken.csv stays, as its case needs it.
    fs::remove_all(folder.Path() / "made");
    for (const char* name : {"a.csv", "chosen.csv"}) fs::remove(folder.Path() / name);
    EXPECT_EQ(c.expected, Run(c.answers));
    // The printed column is compared only for cases that leave no file. Where one is written, only
    // the end of the output is checked, since the refused rates 0 and 5001 may have printed
    // something before it.
    if (c.written.empty()) {
      EXPECT_EQ(c.printed, host.Printed());
    } else {
      // After what the getters refused.
      const std::wstring done = Text(11611) + Path(c.written) + Text(11612);
      const std::wstring printed = host.Printed();
      ASSERT_GE(printed.size(), done.size());
      EXPECT_EQ(done, printed.substr(printed.size() - done.size()));
      EXPECT_TRUE(fs::is_regular_file(folder.Path() / c.written));
    }
    EXPECT_FALSE(fs::exists(folder.Path() / "a.csv") && c.written != "a.csv");
  }
  // The relative path is resolved against the working directory of the process, not the case's
  // temporary folder, so it is looked for there.
  EXPECT_FALSE(fs::exists("no-such-folder"));
}

// The file system refuses the write part way: a file larger than the
// process may write (SIGXFSZ ignored, so the write fails with EFBIG). While
// the limit holds, what the case prints into a file of output may be lost.
TEST_F(CsvExport, AWriteThatFailsPartWayIsReportedAndTheOldFileStays) {
  KeyTranslation({{0, XG_3dVector(0, 0, 0)}});
  orvex::testing::WriteFileBytes(Path("ball.csv"), "the export before");
  rlimit limit{};
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &limit));
  // Only the soft limit is lowered, to 64 bytes. The hard limit stays as it was, because a process
  // without privileges could not raise it again.
  const rlimit small{64, limit.rlim_max};
  // The signal is ignored before the limit is set and restored only after the limit is lifted; its
  // default action would end the whole test program.
  const auto formerHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
  host.ClearPrinted();
  // The result is kept and checked after the limit is lifted, so that the message of a failed
  // expectation is written in full.
  const result exported = Export(25);
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, formerHandler);
  EXPECT_EQ(COrvexCommand::failure, exported);
  EXPECT_EQ(Text(11610) + Path("ball.csv") + L"\n", host.Printed());
  EXPECT_EQ("the export before", Bytes());
  // The old file is alone in the folder, so the failed export left no partial file beside it.
  EXPECT_EQ(std::vector<std::string>{"ball.csv"}, Files());
}

// Run by the case below on a file system of its own, one page left free.
TEST_F(CsvExport, AFullDiskKeepsTheOldFile_OnSmallDisk) {
  const fs::path disk = orvex::testing::SmallFileSystemFolder();
  // In an ordinary run there is no small file system, so this case skips itself; it does its work
  // only when the next case starts it.
  if (disk.empty()) GTEST_SKIP() << "run by CsvExport.AFullDiskKeepsTheOldFile";
  KeyTranslation({{0, XG_3dVector(0, 0, 0)}, {99, XG_3dVector(1, 1, 1)}});
  const std::wstring path = (disk / "ball.csv").wstring();
  orvex::testing::WriteFileBytes(path, "the export before");
  ASSERT_TRUE(orvex::testing::LeaveFreePages(disk, 1));
  host.ClearPrinted();
  // 150 rows of some 240 bytes: far more than the one page.
  EXPECT_EQ(COrvexCommand::failure, Run({L"Ball", L"25", path}));
  EXPECT_EQ(Text(11610) + path + L"\n", host.Printed());
  EXPECT_EQ("the export before", orvex::testing::ReadFileBytes(path));
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(disk))
    files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  // The filler is what takes up the disk's space; apart from it only the old export may be there.
  EXPECT_EQ((std::vector<std::string>{"ball.csv", "filler"}), files);
}

TEST_F(CsvExport, AFullDiskKeepsTheOldFile) {
  if (const auto refused = orvex::testing::MountNamespacesRefused(folder.Path()))
    GTEST_SKIP() << *refused;
  const ProgramRun run = orvex::testing::RunCaseOnSmallFileSystem(
      "CsvExport.AFullDiskKeepsTheOldFile_OnSmallDisk", folder.Path() / "small", "64k");
  EXPECT_EQ(0, run.status) << run.out << run.err;
  // The exit status alone would not do: a run in which the case was skipped also ends with 0, but
  // reports no passed test.
  EXPECT_NE(std::string::npos, run.out.find("[  PASSED  ] 1 test.")) << run.out;
}

TEST_F(CsvExport, TooManyFramesAreRefusedBeforeAnythingIsWritten) {
  KeyTranslation({{0, XG_3dVector(0, 0, 0)}});
  orvex::testing::WriteFileBytes(Path("ball.csv"), "the export before");
  // 5000 frames a second for 2001 seconds: 10,005,000 rows.
  SetRange(0, 99, 2001);
  host.ClearPrinted();
  EXPECT_EQ(COrvexCommand::failure, Export(5000));
  CZVKString refusal;
  refusal.Format(Text(12910).c_str(), 10005000LL, 10000000LL);
  EXPECT_EQ(std::wstring(refusal.AsWide()), host.Printed());
  EXPECT_EQ("the export before", Bytes());
  EXPECT_EQ(std::vector<std::string>{"ball.csv"}, Files());
  // Searching backwards from position 0 can match only at the start, so this is a test for a
  // prefix. The words are written out here because the comparison above takes its format from the
  // same table as the command and would not notice swapped numbers.
  EXPECT_EQ(0u,
            std::wstring(refusal.AsWide()).rfind(L"10005000 frames are more than the 10000000", 0));
}

TEST_F(CsvExport, ALongExportGoesOutInPiecesAndEscapeStopsOne) {
  KeyTranslation({{0, XG_3dVector(0, 0, 0)}, {99, XG_3dVector(1, 1, 1)}});
  const ScopedEnvironment locale("LC_ALL", "C");
  // 10,000 rows of some 2.5 MB: several pieces of the writer and of the
  // progress.
  SetRange(0, 99, 2);
  ASSERT_EQ(COrvexCommand::success, Export(5000));
  const std::vector<std::wstring> lines = Lines(TextOf());
  ASSERT_EQ(5u + 10000u + 2u, lines.size());
  EXPECT_EQ(L"Total Frames;10000", lines[2]);
  // Looks at the first and last rows and at rows on and next to multiples of 4096, where a row
  // lost or written twice between pieces would shift the numbers.
  for (int frame : {0, 4095, 4096, 8192, 9999}) {
    const std::wstring start = std::to_wstring(frame) + L", ";
    EXPECT_EQ(start, lines[5 + frame].substr(0, start.size())) << frame;
  }
  EXPECT_EQ(L"Output successfully completed. EOF.", lines[lines.size() - 2]);
  // The progress text must be gone from the status bar once the export ends, and after the stopped
  // one below as well.
  EXPECT_EQ(L"", std::wstring(OrvexApp().StatusBarMessagePane().GetString()));

  // Escape held: the export stops, says so, and the file is the one before.
  const std::string before = Bytes();
  host.ClearPrinted();
  orvex::SetAsyncKeyDown(VK_ESCAPE, true);
  // The result is kept so that the key is released before anything is checked, and no later export
  // finds it held.
  const result stopped = Export(5000);
  orvex::SetAsyncKeyDown(VK_ESCAPE, false);
  EXPECT_EQ(COrvexCommand::cancel, stopped);
  EXPECT_EQ(Text(12911), host.Printed());
  EXPECT_EQ(before, Bytes());
  EXPECT_EQ(std::vector<std::string>{"ball.csv"}, Files());
  EXPECT_EQ(L"", std::wstring(OrvexApp().StatusBarMessagePane().GetString()));
}

TEST_F(CsvExport, ThePersonsScriptedExportWritesTheDefaultSixSeconds) {
  KeyTranslation({{0, XG_3dVector(0, 0, 0)}, {99, XG_3dVector(1, 1, 1)}});
  // The path is quoted so that the script reads it as one answer. The rows come to 150 because the
  // fixture's six seconds are left unchanged: 25 x 6.
  EXPECT_EQ(COrvexApp::script_success,
            OrvexApp().RunScriptEx(
                (L"-_MarloSaveObjectCSVFile Ball 25 \"" + Path("ball.csv") + L"\"").c_str(), 0));
  const std::vector<std::wstring> lines = Lines(TextOf());
  ASSERT_EQ(5u + 150u + 2u, lines.size());
  EXPECT_EQ(L"Ball", lines[1]);
  EXPECT_EQ(L"Total Frames;150", lines[2]);
  EXPECT_EQ(L"FPS;25", lines[3]);
}

// ---- orvex as a process

// A scene made by commands in a fresh orvex and exported twice: at 25 frames
// a second the bytes after the stamp line are those of the stored export,
// which the export wrote when it still built the whole text before writing.
TEST(CsvExportRun, TheBytesAfterTheStampAreThoseOfTheStoredExport) {
  // Declared first and so destroyed last, after the environment settings that point into it.
  const orvex::testing::ScopedTempFolder folder("csv-export-run");
  // Sends the user data of the started programs into the temporary folder, so the run neither
  // reads nor changes that of the person running the tests.
  const ScopedEnvironment dataHome("XDG_DATA_HOME", (folder.Path() / "data").string());
  const ScopedEnvironment locale("LC_ALL", "C");
  const ProgramRun installed = marloui_testing::InstallProductInto(folder.Path());
  ASSERT_EQ(0, installed.status) << installed.out << installed.err;
  const fs::path csv = folder.Path() / "ball.csv";
  const ProgramRun run =
      RunProgram(folder.Path() / "install" / "orvex",
                 {"--run", "_Box _Name=Ball 1,-1,0", "--run",
                  "-_MarloAddKeyframe _Object Ball _Enter"
                  " 0 _Property _Translation _Enter -2.5,-4.5,0 _Enter"
                  " 33 _Property _Translation _Enter 0,0,0 _Enter"
                  " 66 _Property _Rotation _Enter 10,20,30 _Enter"
                  " 99 _Property _Translation _Enter 5.5,2.5,0 _Enter !",
                  "--run", "-_MarloSaveObjectCSVFile Ball 25 \"" + csv.string() + "\""},
                 folder.Path(), (folder.Path() / "registry").string());
  ASSERT_TRUE(fs::exists(csv)) << run.out << run.err;
  const std::string written = orvex::testing::ReadFileBytes(csv.wstring());
  const std::string stored = orvex::testing::ReadFileBytes(
      (fs::path(MARLOUI_TEST_FIXTURES) / "ball_motion.csv").wstring());
  // The stamp line ends at the first line feed, a unit of two bytes.
  const std::string lineFeed("\n\0", 2);
  // Both searches must succeed before the comparison, since taking a substring from npos throws.
  ASSERT_NE(std::string::npos, stored.find(lineFeed));
  ASSERT_NE(std::string::npos, written.find(lineFeed));
  // The sizes cover the stamp lines too, so the stamp must have the same length in both files
  // although its time differs.
  EXPECT_EQ(stored.size(), written.size());
  // The comparison sits inside EXPECT_TRUE so that a difference does not print both files in full.
  EXPECT_TRUE(stored.substr(stored.find(lineFeed)) == written.substr(written.find(lineFeed)));
}

TEST(CsvSeparators, LocaliseDecimalsFirstThenLists) {
  // The text comes in with decimal points and semicolons. Under C the point stays and the
  // semicolon becomes a comma; under the German locale the point becomes a comma and the semicolon
  // must stay, or numbers and columns would be split by the same sign. A text with neither is left
  // unchanged and still returns true.
  const struct {
    const char* locale;
    const wchar_t* text;
    const wchar_t* localised;
  } cases[] = {
      {"C", L"1.5; 2.25\n", L"1.5, 2.25\n"},
      {"de_DE.UTF-8", L"1.5; 2.25\n", L"1,5; 2,25\n"},
      {"de_DE.UTF-8", L"no separators", L"no separators"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    const ScopedEnvironment locale("LC_ALL", c.locale);
    CZVKString text(c.text);
    EXPECT_TRUE(LocalizeCsvSeparators(text));
    EXPECT_STREQ(c.localised, text.AsWide());
  }
  // Zero, a negative number and the largest 32-bit int must come out as plain digits, with no
  // grouping.
  for (int number : {0, -7, 2147483647}) {
    EXPECT_EQ(std::to_wstring(number), std::wstring(IntToText(number).AsWide()));
  }
}

}  // namespace
