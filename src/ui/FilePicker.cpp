#include "ui/FilePicker.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/Files.h"

#include "ui/uConst.h"
#include "ui/uFont.h"

namespace {

using Platform::IsFolder;

bool HasTxtEnding(const std::string& name) {
  if (name.size() < 5) return false;
  std::string end = name.substr(name.size() - 4);
  std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return end == ".txt";
}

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
  return Platform::RealPath(folder);
}

}  // namespace

std::string SmallFontSafe(const std::string& text) {
  std::string out;
  for (char c : text) {
    const char u = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
    const bool ok = u == ' ' || std::strchr("!$%'()*+,-./:<>?", u) != nullptr || (u >= '0' && u <= '9') ||
                    (u >= 'A' && u <= 'Z');
    out += (ok && u != 0) ? c : '?';
  }
  return out;
}

TFilePicker::TFilePicker(const std::string& initialFolder) {
  std::string start = initialFolder;
  // A game that never saved a replay has no Replays folder yet: start beside it.
  while (!IsFolder(start) && start != Parent(start)) start = Parent(start);
  Load(start);
}

void TFilePicker::Load(const std::string& folder) {
  Platform::TFolderListing listing = Platform::ListFolder(folder);
  if (!listing.Error.empty()) {
    error_ = "cannot read " + folder + ": " + listing.Error;
    if (!entries_.empty()) return;  // stay where we were
  } else {
    error_.clear();
  }
  std::vector<std::string> folders, files;
  for (const auto& f : listing.Folders) folders.push_back(f + "/");
  for (const auto& f : listing.Files)
    if (HasTxtEnding(f)) files.push_back(f);
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  folder_ = Normalise(folder);
  entries_.clear();
  if (folder_ != "/") entries_.push_back("../");
  entries_.insert(entries_.end(), folders.begin(), folders.end());
  entries_.insert(entries_.end(), files.begin(), files.end());
  cursor_ = 0;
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
  return std::max(0, std::min(cursor - TFilePicker::VisibleLines / 2, count - TFilePicker::VisibleLines));
}
}  // namespace

TFilePicker::TResult TFilePicker::Click(int x, int y) {
  if (x < FrameLeft || x >= FrameRight || y < ListTop) return TResult::Open;
  const int line = (y - ListTop) / LinePitch;
  const int entry = FirstVisible(cursor_, int(entries_.size())) + line;
  if (line >= VisibleLines || entry >= int(entries_.size())) return TResult::Open;
  if (entry == clicked_ && entry == cursor_) {
    clicked_ = -1;
    return Enter();
  }
  cursor_ = entry;
  clicked_ = entry;
  return TResult::Open;
}

void TFilePicker::Draw(TCanvas& canvas, int x, int y) const {
  const int left = x + FrameLeft, top = y + FrameTop, right = x + FrameRight, bottom = y + 470;
  canvas.FillRect(left, top, right, bottom, 0);
  canvas.FillRect(left + 2, top + 2, right - 2, bottom - 2, ScoreBackground);
  // Centred across the game's picture, which starts at x on this canvas.
  auto centred = [&](int ty, const std::string& t, TColor c) {
    uFont::DrawSmallText(canvas, x + (630 - 16 * int(t.size())) / 2, ty, t, c);
  };
  centred(top + 10, "REPLAY FROM DISK", 0xFFFFFF);
  // The folder, shortened from the left to fit.
  std::string where = SmallFontSafe(folder_);
  const size_t fit = 32;
  if (where.size() > fit) where = "..." + where.substr(where.size() - (fit - 3));
  uFont::DrawSmallText(canvas, left + 12, top + 34, where, 0);
  const int first = FirstVisible(cursor_, int(entries_.size()));
  for (int i = 0; i < VisibleLines && first + i < int(entries_.size()); ++i) {
    const int idx = first + i;
    std::string name = SmallFontSafe(entries_[size_t(idx)]);
    if (name.size() > 28) name = name.substr(0, 25) + "...";
    const int ly = y + ListTop + LinePitch * i;
    if (idx == cursor_) uFont::DrawSmallText(canvas, left + 12, ly, "->", 0xFFFFFF);
    uFont::DrawSmallText(canvas, left + 60, ly, name, idx == cursor_ ? 0xFFFFFF : 0);
  }
  if (entries_.empty()) uFont::DrawSmallText(canvas, left + 60, top + 60, "(EMPTY)", 0);
  const std::string foot = error_.empty() ? "ENTER OPEN   ESC CANCEL" : SmallFontSafe(error_).substr(0, 32);
  centred(bottom - 24, foot, error_.empty() ? 0xFFFFFF : Yellow);
}
