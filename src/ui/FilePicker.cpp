/*
 * Runs a dialog that browses folders for .txt files and draws them as a scrolling list. Load turns
 * a folder into entries_, with dates_ matching by index: the way up, an optional extra entry,
 * folders marked by a trailing slash, then the files. Keys move cursor_ and clicks select a line;
 * opening one goes through Enter, which changes folder or tells the caller the outcome by its
 * TResult. Draw and Click share the layout constants and FirstVisible, so a mouse position maps to
 * the entry drawn there.
 */
#include "ui/FilePicker.h"

#include <algorithm>
#include <cctype>

#include "platform/Files.h"

#include "ui/Colours.h"
#include "ui/BlockFont.h"

namespace {

using Platform::IsFolder;

bool HasTxtEnding(const std::string& name) {
  // At least one character must stand before the ending, so a file named just ".txt" is left out.
  if (name.size() < 5) return false;
  std::string end = name.substr(name.size() - 4);
  std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return end == ".txt";
}

// Works on the text alone: "/home/a" gives "/home", "/home" gives "/", and a bare name gives ".".
// Both "/" and "." return themselves, which ends the constructor's climb.
std::string Parent(const std::string& folder) {
  if (folder == "/") return "/";
  const auto slash = folder.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return folder.substr(0, slash);
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string Normalise(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // Parent cannot climb from ".", so a relative folder is resolved to its full path before it is
  // kept.
  return Platform::RealPath(folder);
}

}  // namespace

// Runs of digits compare as numbers and other characters without regard to case, so "game2.txt"
// comes before "game10.txt": one digit against two.
bool NaturalLess(const std::string& a, const std::string& b) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      // Compare the numbers without their leading zeros: first by length, then digit
      // by digit, so that no number is too long to compare.
      size_t ie = i, je = j;
      while (ie < a.size() && digit(a[ie])) ++ie;
      while (je < b.size() && digit(b[je])) ++je;
      // Stripping stops at the last digit, so "000" still compares as "0".
      size_t is = i, js = j;
      while (is + 1 < ie && a[is] == '0') ++is;
      while (js + 1 < je && b[js] == '0') ++js;
      if (ie - is != je - js) return ie - is < je - js;
      const int c = a.compare(is, ie - is, b, js, je - js);
      if (c != 0) return c < 0;
      i = ie;
      j = je;
      continue;
    }
    const int ca = std::tolower(static_cast<unsigned char>(a[i]));
    const int cb = std::tolower(static_cast<unsigned char>(b[j]));
    if (ca != cb) return ca < cb;
    ++i;
    ++j;
  }
  if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
  // Names equal but for case or leading zeros still need one order.
  return a < b;
}

// SmallGlyph throws for a character outside the font. Replacing one for one keeps the length, on
// which the width sums in Draw rely.
std::string SmallFontSafe(const std::string& text) {
  std::string out;
  for (char c : text) out += HasSmallGlyph(c) ? c : '?';
  return out;
}

TFilePicker::TFilePicker(const std::string& initialFolder, const std::string& extraEntry) : extra_(extraEntry) {
  std::string start = initialFolder;
  // A game that never saved a replay has no Replays folder yet: start beside it.
  while (!IsFolder(start) && start != Parent(start)) start = Parent(start);
  Load(start);
}

// A failed listing leaves the current list alone and just sets the error. On the first load there
// is no list yet, so the rest still runs and offers the extra entry, if there is one.
void TFilePicker::Load(const std::string& folder) {
  Platform::TFolderListing listing = Platform::ListFolder(folder);
  if (!listing.Error.empty()) {
    error_ = "cannot read " + folder + ": " + listing.Error;
    if (!entries_.empty()) return;  // stay where we were
  } else {
    error_.clear();
  }
  std::vector<std::string> folders;
  std::vector<std::pair<std::string, long long>> files;
  for (const auto& f : listing.Folders) folders.push_back(f + "/");
  for (size_t i = 0; i < listing.Files.size(); ++i)
    if (HasTxtEnding(listing.Files[i]))
      files.emplace_back(listing.Files[i], i < listing.FileTimes.size() ? listing.FileTimes[i] : 0);
  std::sort(folders.begin(), folders.end(), NaturalLess);
  std::sort(files.begin(), files.end(), [](const auto& x, const auto& y) { return NaturalLess(x.first, y.first); });
  folder_ = Normalise(folder);
  entries_.clear();
  dates_.clear();
  if (folder_ != "/") entries_.push_back("../");
  extraIndex_ = -1;
  if (!extra_.empty()) {
    extraIndex_ = int(entries_.size());
    entries_.push_back(extra_);
  }
  entries_.insert(entries_.end(), folders.begin(), folders.end());
  // Lines above the files get empty dates, which keeps both vectors in step as the files are
  // appended.
  dates_.resize(entries_.size());
  // A player opens a replay far more often than a folder: start on the first one.
  cursor_ = files.empty() ? std::min<int>(1, int(entries_.size()) - 1) : int(entries_.size());
  if (cursor_ < 0) cursor_ = 0;
  for (const auto& f : files) {
    entries_.push_back(f.first);
    dates_.push_back(Platform::FormatFileDate(f.second));
  }
  clicked_ = -1;
}

TFilePicker::TResult TFilePicker::Up() {
  if (cursor_ > 0) --cursor_;
  return TResult::Open;
}

TFilePicker::TResult TFilePicker::Down() {
  if (cursor_ + 1 < int(entries_.size())) ++cursor_;
  return TResult::Open;
}

TFilePicker::TResult TFilePicker::PageUp() {
  cursor_ = std::max(0, cursor_ - VisibleLines);
  return TResult::Open;
}

TFilePicker::TResult TFilePicker::PageDown() {
  cursor_ = std::max(0, std::min(int(entries_.size()) - 1, cursor_ + VisibleLines));
  return TResult::Open;
}

TFilePicker::TResult TFilePicker::Enter() {
  if (entries_.empty()) return TResult::Open;
  // Compared by index, since the extra entry's text is the caller's and could look like a folder.
  if (cursor_ == extraIndex_) return TResult::Extra;
  // This refers into entries_, which Load refills, so it must not be used after a Load; those
  // branches return at once.
  const std::string& e = entries_[size_t(cursor_)];
  if (e == "../") {
    Load(Parent(folder_));
    return TResult::Open;
  }
  if (!e.empty() && e.back() == '/') {
    Load(Join(folder_, e.substr(0, e.size() - 1)));
    return TResult::Open;
  }
  const std::string path = Join(folder_, e);
  if (!Platform::CanRead(path)) {
    error_ = "cannot read " + e;
    return TResult::Open;
  }
  chosen_ = path;
  return TResult::Chosen;
}

TFilePicker::TResult TFilePicker::Escape() { return TResult::Cancelled; }

namespace {
// The dialog's frame and its list, in the picture's pixels (Draw adds its origin).
constexpr int FrameLeft = 40, FrameTop = 90, FrameRight = 590;
constexpr int ListTop = FrameTop + 60, LinePitch = 20;
int FirstVisible(int cursor, int count) {
  // The cursor sits mid-list except near the ends. The outer max comes last because a list shorter
  // than the window makes the second bound negative.
  return std::max(0, std::min(cursor - TFilePicker::VisibleLines / 2, count - TFilePicker::VisibleLines));
}
}  // namespace

TFilePicker::TResult TFilePicker::Click(int x, int y) {
  if (x < FrameLeft || x >= FrameRight || y < ListTop) return TResult::Open;
  const int line = (y - ListTop) / LinePitch;
  const int entry = FirstVisible(cursor_, int(entries_.size())) + line;
  if (line >= VisibleLines || entry >= int(entries_.size())) return TResult::Open;
  // The second click must hit the same entry, with the cursor still on it; if a key has moved the
  // cursor away, the click selects again.
  if (entry == clicked_ && entry == cursor_) {
    clicked_ = -1;
    return Enter();
  }
  cursor_ = entry;
  clicked_ = entry;
  return TResult::Open;
}

void TFilePicker::Draw(TCanvas& canvas, int x, int y, const std::string& footer) const {
  const int left = x + FrameLeft, top = y + FrameTop, right = x + FrameRight, bottom = y + 470;
  canvas.FillRect(left, top, right, bottom, 0);
  canvas.FillRect(left + 2, top + 2, right - 2, bottom - 2, Colour::ScoreBackground);
  // Centred across the game's picture, which starts at x on this canvas.
  auto centred = [&](int ty, const std::string& t, TColor c) {
    // A character is 16 pixels wide, so the 16 of the title start at (630 - 256) / 2 = 187. The
    // cast keeps a text wider than the picture from wrapping round as unsigned.
    BlockFont::DrawSmallText(canvas, x + (630 - 16 * int(t.size())) / 2, ty, t, c);
  };
  centred(top + 10, "REPLAY FROM DISK", 0xFFFFFF);
  // The folder, shortened from the left to fit.
  std::string where = SmallFontSafe(folder_);
  const size_t fit = 32;
  // A path of 40 characters becomes the dots and its last 29, which is 32 in all.
  if (where.size() > fit) where = "..." + where.substr(where.size() - (fit - 3));
  BlockFont::DrawSmallText(canvas, left + 12, top + 34, where, 0);
  const int first = FirstVisible(cursor_, int(entries_.size()));
  for (int i = 0; i < VisibleLines && first + i < int(entries_.size()); ++i) {
    const int idx = first + i;
    // A file's date takes the right of the line; its name gets the rest.
    const std::string& date = dates_[size_t(idx)];
    const size_t room = date.empty() ? 28 : 18;
    std::string name = SmallFontSafe(entries_[size_t(idx)]);
    if (name.size() > room) name = name.substr(0, room - 3) + "...";
    const int ly = y + ListTop + LinePitch * i;
    const TColor colour = idx == cursor_ ? 0xFFFFFF : 0;
    if (idx == cursor_) BlockFont::DrawSmallText(canvas, left + 12, ly, "->", 0xFFFFFF);
    BlockFont::DrawSmallText(canvas, left + 60, ly, name, colour);
    if (!date.empty()) BlockFont::DrawSmallText(canvas, right - 12 - 16 * int(date.size()), ly, SmallFontSafe(date), colour);
  }
  if (entries_.empty()) BlockFont::DrawSmallText(canvas, left + 60, top + 60, "(EMPTY)", 0);
  // An error takes the footer's place until a folder is next read successfully.
  const std::string foot = error_.empty() ? SmallFontSafe(footer) : SmallFontSafe(error_).substr(0, 32);
  centred(bottom - 24, foot, error_.empty() ? 0xFFFFFF : Colour::Yellow);
}
