// quellmux's command line and the names of its frames, in-process: every
// number and frame list the core can pass is taken, every bad one refused
// with its reason; the series names negative numbers as the core does.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "QuellmuxArguments.h"
#include "QuellmuxFrameSeries.h"

namespace {

using Args = std::vector<std::string>;
using Runs = std::vector<std::pair<long long, long long>>;

// The command line with the two paths and the rate before the rest.
Args Line(const Args& rest) {
  // The parser takes this image name with first numbers such as -5 and 7 too: whether name and
  // number agree is for QuellmuxFrameSeries::Parse to decide, so one head serves all the cases.
  Args args = {"out/walk_000.png", "out/walk.mp4", "25"};
  args.insert(args.end(), rest.begin(), rest.end());
  return args;
}

// Turns the parsed runs into pairs, which gtest can compare as a whole list and print when they
// differ.
Runs RunsOf(const QuellmuxArguments& arguments) {
  Runs runs;
  for (const QuellmuxFrameRun& run : arguments.frames) runs.emplace_back(run.first, run.last);
  return runs;
}

// Without /f: the frame list must be one run from the first number to the last. With it the runs
// keep the order given, and a lone number becomes a run with equal ends: "/f:3,7..9,100" gives {3,
// 3}, {7, 9}, {100, 100}.
TEST(ParseQuellmuxArguments, TakesEveryNumberAndFrameListTheCoreCanPass) {
  const struct {
    const char* name;
    Args rest;
    // The two numbers as given on the line; a frame list does not narrow them, even where it
    // leaves out numbers between them.
    long long first, last;
    // Both ends of a run belong to it, so {7, 9} means frames 7, 8 and 9.
    Runs frames;
    // True just for the lines with /d; /xxx, or neither switch, must leave the frames in place.
    bool deleteFrames;
  } cases[] = {
      {"the whole animation", {"0", "100", "/xxx", "/c"}, 0, 100, {{0, 100}}, false},
      {"a negative first number", {"-5", "4", "/d"}, -5, 4, {{-5, 4}}, true},
      {"numbers all below zero", {"-9", "-2"}, -9, -2, {{-9, -2}}, false},
      {"one frame", {"7", "7"}, 7, 7, {{7, 7}}, false},
      {"a list with gaps", {"3", "100", "/f:3,7..9,100"}, 3, 100, {{3, 3}, {7, 9}, {100, 100}},
       false},
      {"a list of negative numbers, switches in any case and order",
       {"-5", "2", "/F:-5..-3,-1,2", "/C", "/D"}, -5, 2, {{-5, -3}, {-1, -1}, {2, 2}}, true},
      {"the largest numbers",
       {"-999999999999999999", "999999999999999999"},
       -999999999999999999,
       999999999999999999,
       {{-999999999999999999, 999999999999999999}},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QuellmuxArguments arguments;
    // No case expects this number, so a parser that forgets to set the field fails even where the
    // right answer is 0.
    arguments.first_number = 12345;  // poison
    // A line that is taken must leave the error text alone; an error cleared or written on success
    // shows up below.
    std::string error = "untouched";
    ASSERT_TRUE(ParseQuellmuxArguments(Line(c.rest), arguments, error)) << error;
    EXPECT_EQ("untouched", error);
    EXPECT_EQ("out/walk_000.png", arguments.first_image);
    EXPECT_EQ("out/walk.mp4", arguments.video);
    EXPECT_EQ(25, arguments.fps);
    EXPECT_EQ(c.first, arguments.first_number);
    EXPECT_EQ(c.last, arguments.last_number);
    EXPECT_EQ(c.frames, RunsOf(arguments));
    EXPECT_EQ(c.deleteFrames, arguments.delete_frames);
    EXPECT_FALSE(arguments.help);
  }
}

// The limits are tried just past their edge: 1000000000000000000 has 19 digits and is one more
// than the largest number the test above takes.
TEST(ParseQuellmuxArguments, RefusesABadLineSayingWhy) {
  const struct {
    const char* name;
    // The whole line, not just its rest, since some cases need a bad rate, an empty image name or
    // too few arguments.
    Args args;
    const char* reason;
  } cases[] = {
      {"an empty range", Line({"5", "4"}),
       "no frames to encode: the last number (4) is below the first (5)"},
      {"too few arguments", Args{"a_0.png", "a.mp4", "25", "0"}, "expected at least 5 arguments"},
      {"no rate", Args{"a_0.png", "a.mp4", "0", "0", "1"},
       "the frame rate must be a whole number from 1 to 1000, not \"0\""},
      {"a first number that is no whole number", Line({"1e3", "2000"}),
       "the first number must be a whole number of up to 18 digits, not \"1e3\""},
      {"a plus sign", Line({"+1", "2"}), "the first number must be"},
      {"a last number of 19 digits", Line({"0", "1000000000000000000"}),
       "the last number must be a whole number of up to 18 digits"},
      {"an empty list", Line({"0", "9", "/f:"}), "the frame list \"\" is empty"},
      {"an empty item", Line({"0", "9", "/f:1,,2"}),
       "the frame list \"1,,2\": \"\" is neither a number nor a rising run a..b"},
      {"a falling run", Line({"0", "9", "/f:2..1"}), "\"2..1\" is neither a number nor"},
      {"a run without its end", Line({"0", "9", "/f:2.."}), "\"2..\" is neither a number nor"},
      {"text in the list", Line({"0", "9", "/f:x"}), "\"x\" is neither a number nor"},
      {"a number twice", Line({"0", "9", "/f:3,3"}),
       "\"3\" does not come after the frames before it"},
      {"a falling list", Line({"0", "9", "/f:5,1..2"}), "\"1..2\" does not come after"},
      {"overlapping runs", Line({"0", "9", "/f:1..4,4..6"}), "\"4..6\" does not come after"},
      {"a frame past the last number", Line({"0", "100", "/f:3,101"}),
       "\"101\" lies outside the series 0..100"},
      {"a frame before the first number", Line({"-2", "9", "/f:-3..0"}),
       "\"-3..0\" lies outside the series -2..9"},
      {"two lists", Line({"0", "9", "/f:1", "/f:2"}), "the frame list is given twice"},
      {"deleting and keeping", Line({"0", "9", "/d", "/xxx"}), "/d and /xxx contradict"},
      {"an unknown switch", Line({"0", "9", "/q"}), "unknown switch \"/q\""},
      {"no first image", Args{"", "a.mp4", "25", "0", "1"}, "must be named"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QuellmuxArguments arguments;
    // Starts empty, so a refusal that gives no reason fails the search below.
    std::string error;
    EXPECT_FALSE(ParseQuellmuxArguments(c.args, arguments, error));
    // A part of the message is enough, so a case can quote just the words that set its refusal
    // apart.
    EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
  }
}

// The width is read from the first name and then applied to the other numbers. "walk_010" with 10
// gives width 3, so 12 becomes "012", while 1000 outgrows the width and is written whole. A
// negative number gets the full width of zeros before its minus sign, however many digits it has:
// at width 3, -12 is "000-12" and -1 is "000-1".
TEST(QuellmuxFrameSeries, NamesTheFramesAsTheCoreNamesThem) {
  const struct {
    const char* name;
    const char* firstImage;
    long long firstNumber;
    // For a first number of 0 or more, the count of its digits as written; for a negative one, the
    // count of zeros before the minus sign, which is 0 for "walk_-3".
    int width;
    // Each list begins with the first number itself, so the series must also give back the name it
    // was parsed from.
    std::vector<std::pair<long long, const char*>> frames;
  } cases[] = {
      {"zeros to the width", "out/walk_000.png", 0, 3,
       {{0, "out/walk_000.png"}, {9, "out/walk_009.png"}, {100, "out/walk_100.png"},
        {1000, "out/walk_1000.png"}}},
      {"a range starting inside", "out/walk_010.BMP", 10, 3,
       {{10, "out/walk_010.BMP"}, {12, "out/walk_012.BMP"}}},
      {"negative numbers behind the width's zeros", "out/walk_0-5.PNG", -5, 1,
       {{-5, "out/walk_0-5.PNG"}, {-1, "out/walk_0-1.PNG"}, {0, "out/walk_0.PNG"},
        {4, "out/walk_4.PNG"}}},
      {"a width of three", "walk_000-12.tga", -12, 3,
       {{-12, "walk_000-12.tga"}, {-1, "walk_000-1.tga"}, {0, "walk_000.tga"},
        {5, "walk_005.tga"}}},
      {"no width when every number is below zero", "walk_-3.jpg", -3, 0,
       {{-3, "walk_-3.jpg"}, {-2, "walk_-2.jpg"}}},
      {"a minus sign before a number above zero belongs to the name", "a.b/shot-001", 1, 3,
       {{1, "a.b/shot-001"}, {2, "a.b/shot-002"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QuellmuxFrameSeries series;
    std::string error;
    // Stops the test on a refusal, since the width and paths checked next mean something only
    // after a successful Parse.
    ASSERT_TRUE(series.Parse(c.firstImage, c.firstNumber, error)) << error;
    EXPECT_EQ(c.width, series.Width());
    for (const auto& [number, path] : c.frames) EXPECT_EQ(path, series.FramePath(number)) << number;
  }
}

// The number must stand at the end of the file name proper: the 12 in "out/walk_12/.png" belongs
// to the folder and does not count. The sign counts too, so "walk_5" is not frame -5. Twenty nines
// exceed what a long long holds and must be refused like any other mismatch, not wrapped or cut to
// fit.
TEST(QuellmuxFrameSeries, RefusesAFirstImageNotNamedAfterTheFirstNumber) {
  const struct {
    const char* firstImage;
    long long firstNumber;
    const char* reason;
  } cases[] = {
      {"out/walk.png", 0, "has no frame number before its extension"},
      {"out/walk_12/.png", 12, "has no frame number"},
      {"out/walk_005.png", 4, "does not end in the first number 4"},
      {"out/walk_5.png", -5, "does not end in the first number -5"},
      {"out/walk_0-5.png", -4, "does not end in the first number -4"},
      {"out/walk_99999999999999999999.png", 0, "does not end in the first number 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstImage);
    QuellmuxFrameSeries series;
    std::string error;
    EXPECT_FALSE(series.Parse(c.firstImage, c.firstNumber, error));
    EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
  }
}

}  // namespace
