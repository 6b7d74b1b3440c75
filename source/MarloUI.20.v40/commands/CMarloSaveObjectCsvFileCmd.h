#pragma once

// MarloSaveObjectCSVFile: samples one animated object over the timeline's
// range and writes its motion, colours and material values frame by frame as
// semicolon-separated values for spreadsheets and motion tools.
//
// The file is UTF-16LE text without a byte-order mark, lines ending in a
// single line feed:
//   1. the time of the export as a time stamp ("2013.08.30_14:05:09");
//   2. the object's name, control characters written as blanks and a "'"
//      put before a first character of =, +, - or @, so that no spreadsheet
//      takes the name for a formula;
//   3. "Total Frames;" and the frame count, 4. "FPS;" and the frame rate;
//   5. the header of the 21 columns, 6. one row per frame from frame 0;
//   7. "Output successfully completed. EOF.".
// Header and rows take the user's decimal and list separators
// (LocalizeCsvSeparators); the other lines stay as they are.
//
// Frames: frames per second x the render length in seconds; frame i samples
// the tick start + i x step, step = (stop - start + 1) / frames, over the
// timeline's start and stop ticks. A value the object has no keys for is
// the object's own: its box's centre, no rotation, scale 1, its attribute
// colour and its material's values.
//
// Rows go to the file as they are made, into a file beside the path that is
// renamed over it once whole, so a file already at the path is replaced by a
// whole export or not at all. An export of more than 10,000,000 frames is
// refused; a long one shows its progress in the status bar, and holding
// Escape stops it.

#include <windows.h>

#include "CZVKString.h"
#include "commands/CMarloEntityCommand.h"

class CMarloSaveObjectCsvFileCmd : public CMarloEntityCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloSaveObjectCSVFile"; }
  // 0 done (also for an object that is not animated: reported, no file), 1
  // cancelled (also stopped with Escape while writing: reported), 3 failed
  // (too many frames, or a folder or file that cannot be made or written:
  // reported). Whenever no whole file was written the path keeps what it
  // held.
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 12900; }
  CZVKString HelpTopic() override {
    return L"animation_manager.htm#MarloSaveObjectCSVFile_command";
  }

  // The file prompt, whose option opens the save-as dialog. 0 with a path in
  // a folder that exists (an absolute path's missing folders are made), 1
  // cancelled or empty, 3 when the folder is missing and cannot be made.
  static result AskFileName(CZVKString& path);
};

// Every "." becomes the user's decimal separator and then every ";" the
// user's list separator, where they differ. False when a separator cannot be
// read: what was changed before stays.
bool LocalizeCsvSeparators(CZVKString& text);

// The decimal text of the number.
CZVKString IntToText(int number);
