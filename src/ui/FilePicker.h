#pragma once
// The file-open dialog of "replay from disk": a modal list drawn with the block
// fonts over the main menu. It lists the folders and the .txt files of a folder, each
// file with its date, allows the parent folder, and answers with a path or nothing.
// Names are in natural order (Atlanta2 before Atlanta10), so each map's replays stand
// together in the order they were saved; the cursor starts on the first file.
#include <optional>
#include <string>
#include <vector>

#include "base/Bitmap.h"

class TFilePicker {
 public:
  // extraEntry: an entry of the front end's own (the browser's upload), listed in
  // every folder before the folders; choosing it answers Extra.
  explicit TFilePicker(const std::string& initialFolder, const std::string& extraEntry = std::string());

  enum class TResult { Open, Chosen, Cancelled, Extra };
  TResult Up();
  TResult Down();
  TResult PageUp();
  TResult PageDown();
  TResult Enter();
  TResult Escape();
  // A click at (x, y) of the picture the dialog is drawn over: the first click on an
  // entry moves the cursor to it, a second one on the same entry opens it as Enter.
  TResult Click(int x, int y);

  // Draws the dialog over whatever the canvas shows, with the picture's origin at
  // (x, y); footer names the buttons that open and cancel.
  void Draw(TCanvas& canvas, int x, int y, const std::string& footer = "ENTER OPEN   ESC CANCEL") const;

  const std::string& Folder() const { return folder_; }
  const std::vector<std::string>& Entries() const { return entries_; }  // folders end in "/"
  // One per entry: a file's date ("2026-01-05"), empty for a folder.
  const std::vector<std::string>& Dates() const { return dates_; }
  int Cursor() const { return cursor_; }
  const std::string& Chosen() const { return chosen_; }
  const std::string& Error() const { return error_; }

  static constexpr int VisibleLines = 14;

 private:
  void Load(const std::string& folder);

  std::string folder_;
  std::string extra_;
  int extraIndex_ = -1;
  std::vector<std::string> entries_;
  std::vector<std::string> dates_;
  int cursor_ = 0;
  int clicked_ = -1;  // the entry the last click chose
  std::string chosen_;
  std::string error_;
};

// Natural order of names: runs of digits compare as numbers, letters without regard
// to case ("atlanta2" < "Atlanta10" < "Denver1").
bool NaturalLess(const std::string& a, const std::string& b);

// Makes any text drawable in the small font: characters the font does not have
// become "?".
std::string SmallFontSafe(const std::string& text);
