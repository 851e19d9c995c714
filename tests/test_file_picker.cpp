/*
 * Drives a file dialog over real folders: it lists sub-folders and replay texts, moves a cursor
 * and answers each key or click with Open, Chosen, Cancelled or Extra. Apart from the ordering
 * test, each test first builds a temporary folder tree, which has to outlive the picker working on
 * it. The steps within a test build on each other, because opening a folder replaces the entries
 * and places the cursor anew. The chosen path is read once an answer says Chosen.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <ctime>

#include "ui/FilePicker.h"
#include "ui/Colours.h"
#include "support/Files.h"

namespace {
// A replay folder with a sub-folder and files the picker lists or leaves out, in a
// temporary folder that goes with the object.
class TPickerTree {
 public:
  // folder_ is initialised before this body runs, so Root() can be used here. The folders are made
  // from the outside in, as mkdir creates one level at a time.
  TPickerTree() {
    const std::string root = Root();
    ::mkdir((root + "/Replays").c_str(), 0755);
    ::mkdir((root + "/Replays/old").c_str(), 0755);
    // Atlanta1 is written before Atlanta0, so their listed order has to come from sorting.
    // notes.md and the hidden file are to be left out, while x.TXT counts in spite of its
    // capitals.
    for (const char* f : {"Replays/Atlanta1.txt", "Replays/Atlanta0.txt", "Replays/notes.md", "Replays/old/x.TXT",
                          "Replays/.hidden.txt"})
      std::ofstream(root + "/" + f) << "Start time:0 map:Atlanta\r\n";
  }
  std::string Root() const { return folder_.String(); }

 private:
  TTempFolder folder_{"tarmivo-picker"};
};
}  // namespace

TEST(FilePicker, ListsFoldersThenTxtFilesAndOpensOne) {
  const TPickerTree tree;
  const std::string root = tree.Root();
  TFilePicker p(root + "/Replays");
  EXPECT_EQ(p.Entries(), (std::vector<std::string>{"../", "old/", "Atlanta0.txt", "Atlanta1.txt"}));
  EXPECT_EQ(p.Cursor(), 2) << "the cursor starts on the first file";
  EXPECT_EQ(p.Enter(), TFilePicker::TResult::Chosen);
  EXPECT_EQ(p.Chosen(), p.Folder() + "/Atlanta0.txt");
}

TEST(FilePicker, WalksIntoFoldersAndBackUp) {
  const TPickerTree tree;
  const std::string root = tree.Root();
  TFilePicker p(root + "/Replays");
  // From the first file, at 2, up to old/ at 1. Inside old/ the cursor starts on x.TXT at 1, so
  // one more step up reaches ../.
  p.Up();
  EXPECT_EQ(p.Enter(), TFilePicker::TResult::Open);  // into old/
  EXPECT_EQ(p.Entries(), (std::vector<std::string>{"../", "x.TXT"}));
  p.Up();
  p.Enter();  // back up
  EXPECT_EQ(p.Entries().size(), 4u);
  // More steps than entries: the cursor stops at 0 and at the last entry, 3, and does not wrap
  // round.
  for (int i = 0; i < 10; ++i) p.Up();
  EXPECT_EQ(p.Cursor(), 0);
  for (int i = 0; i < 10; ++i) p.Down();
  EXPECT_EQ(p.Cursor(), 3);
  EXPECT_EQ(p.Escape(), TFilePicker::TResult::Cancelled);
}

TEST(FilePicker, MissingReplaysFolderStartsBesideIt) {
  const TPickerTree tree;
  const std::string root = tree.Root();
  // NoSuchFolder is missing too, so the picker climbs two levels to the root, where Replays is the
  // one sub-folder.
  TFilePicker p(root + "/NoSuchFolder/Replays");
  EXPECT_EQ(p.Entries(), (std::vector<std::string>{"../", "Replays/"}));
  EXPECT_EQ(p.Cursor(), 1) << "without files, on the first folder rather than on ../";
}

TEST(FilePicker, ExtraEntryStandsBeforeTheFoldersInEveryFolderAndAnswersExtra) {
  const TPickerTree tree;
  const std::string root = tree.Root();
  TFilePicker p(root + "/Replays", "UPLOAD A LOG");
  EXPECT_EQ(p.Entries(), (std::vector<std::string>{"../", "UPLOAD A LOG", "old/", "Atlanta0.txt", "Atlanta1.txt"}));
  EXPECT_EQ(p.Cursor(), 3) << "still on the first file";
  // Two steps up lead from 3 past old/ to the extra entry at 1. Its answer leaves list and cursor
  // alone, so one step down is on old/.
  p.Up();
  p.Up();
  EXPECT_EQ(p.Enter(), TFilePicker::TResult::Extra);
  p.Down();
  EXPECT_EQ(p.Enter(), TFilePicker::TResult::Open);  // into old/, which has it too
  EXPECT_EQ(p.Entries(), (std::vector<std::string>{"../", "UPLOAD A LOG", "x.TXT"}));
  EXPECT_EQ(p.Enter(), TFilePicker::TResult::Chosen) << "a file is still chosen as before";
  EXPECT_EQ(p.Chosen(), p.Folder() + "/x.TXT");
}

TEST(FilePicker, NaturalOrder) {
  const struct {
    const char* a;
    const char* b;
  } ordered[] = {{"Atlanta2.txt", "Atlanta10.txt"}, {"atlanta1.txt", "Atlanta2.txt"},  {"Atlanta9.txt", "Denver0.txt"},
                 {"New York2.txt", "New York10.txt"}, {"a007.txt", "a8.txt"},         {"a08.txt", "a8.txt"},
                 {"x99999999999999999999999.txt", "x100000000000000000000000.txt"},     {"Atlanta.txt", "Atlanta0.txt"}};
  // Runs of digits compare as numbers and letters without regard to case. Equal numbers put the
  // one with more leading zeros first, a08 before a8, and the long pair has more digits than a
  // 64-bit integer can hold.
  for (const auto& o : ordered) {
    EXPECT_TRUE(NaturalLess(o.a, o.b)) << o.a << " < " << o.b;
    EXPECT_FALSE(NaturalLess(o.b, o.a)) << o.b << " > " << o.a;
  }
  // A name is not less than itself, which std::sort requires of its comparison.
  EXPECT_FALSE(NaturalLess("Atlanta1.txt", "Atlanta1.txt"));
}

TEST(FilePicker, SortsFilesNaturallyAndDatesThem) {
  const TPickerTree tree;
  const std::string root = tree.Root();
  const std::string dir = root + "/Replays/old";
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  const struct {
    const char* name;
    long long time;
  } files[] = {{"Atlanta10.txt", 1700000000}, {"Atlanta2.txt", 1600000000}, {"atlanta3.txt", 1500000000}};
  for (const auto& f : files) {
    // The temporary stream closes at the end of the statement, so the write cannot change the time
    // set below.
    std::ofstream(dir + "/" + f.name) << "x";
    const timeval times[2] = {{time_t(f.time), 0}, {time_t(f.time), 0}};
    ::utimes((dir + "/" + f.name).c_str(), times);
  }
  TFilePicker p(dir);
  EXPECT_EQ(p.Entries(), (std::vector<std::string>{"../", "Atlanta2.txt", "atlanta3.txt", "Atlanta10.txt", "x.TXT"}));
  // Dates run parallel to the entries, with an empty one for ../. They are local dates, hence the
  // fixed zone: 1500000000 is 02:40 UTC on the 14th and would fall on the 13th three hours further
  // west.
  EXPECT_EQ(p.Dates()[0], "");
  EXPECT_EQ(p.Dates()[1], "2020-09-13");
  EXPECT_EQ(p.Dates()[2], "2017-07-14");
  EXPECT_EQ(p.Dates()[3], "2023-11-14");
  EXPECT_EQ(p.Cursor(), 1);
  ::unsetenv("TZ");
  ::tzset();
}

TEST(FilePicker, DrawsNamesTheFontCannotShow) {
  // Each character the font lacks becomes one question mark, so the length stays the same.
  EXPECT_EQ(SmallFontSafe("a_b#c=d.txt"), "a?b?c?d.txt");
  const TPickerTree tree;
  const std::string root = tree.Root();
  std::ofstream(root + "/Replays/we[ird]_#1.txt") << "x";
  TFilePicker p(root + "/Replays");
  TBitmap canvas(650, 560);
  SetC64Colours();
  EXPECT_NO_THROW(p.Draw(canvas, 10, 10));
  EXPECT_EQ(canvas.GetPixel(60, 110), Colour::ScoreBackground);
}

TEST(FilePicker, AClickChoosesAnEntryAndASecondOneOpensIt) {
  const TPickerTree tree;
  const std::string root = tree.Root();
  TFilePicker p(root + "/Replays");
  // Entries are drawn 20 pixels apart from y 150 of the picture, x 40 to 590.
  auto at = [](int entry) { return 150 + 20 * entry + 5; };
  EXPECT_EQ(p.Click(300, at(3)), TFilePicker::TResult::Open);
  EXPECT_EQ(p.Cursor(), 3);
  EXPECT_EQ(p.Click(300, at(2)), TFilePicker::TResult::Open);  // another entry only moves the cursor
  EXPECT_EQ(p.Cursor(), 2);
  EXPECT_EQ(p.Click(20, at(2)), TFilePicker::TResult::Open);  // beside the dialog: nothing
  EXPECT_EQ(p.Click(300, at(9)), TFilePicker::TResult::Open);  // below the last entry: nothing
  EXPECT_EQ(p.Cursor(), 2);
  // The clicks that hit nothing did not undo the first click on entry 2, so this one counts as its
  // second.
  EXPECT_EQ(p.Click(300, at(2)), TFilePicker::TResult::Chosen);
  EXPECT_EQ(p.Chosen(), p.Folder() + "/Atlanta0.txt");

  // A folder opened by clicks starts with nothing chosen: one click there opens nothing.
  TFilePicker q(root + "/Replays");
  q.Click(300, at(1));
  // The second click opens old/, and its x.TXT now lies under the same spot with the cursor on it.
  // The next click must still count as a first one.
  EXPECT_EQ(q.Click(300, at(1)), TFilePicker::TResult::Open);
  EXPECT_EQ(q.Entries(), (std::vector<std::string>{"../", "x.TXT"}));
  EXPECT_EQ(q.Click(300, at(1)), TFilePicker::TResult::Open);
  EXPECT_EQ(q.Cursor(), 1);

  // More entries than fit: the lines below the last shown one and the footer (ENTER
  // OPEN, from y 446) hide entries, and clicks there choose none of them.
  ::mkdir((root + "/Many").c_str(), 0755);
  for (int i = 0; i < 30; ++i) std::ofstream(root + "/Many/Shift" + std::to_string(10 + i) + ".txt") << "x\r\n";
  TFilePicker many(root + "/Many");
  // Thirty files and ../ make 31 entries; without more than fit, the clicks below would prove
  // nothing.
  ASSERT_GT(int(many.Entries().size()), TFilePicker::VisibleLines + 2);
  for (const int y : {at(TFilePicker::VisibleLines), 446, 452, 460}) {
    SCOPED_TRACE(y);
    const int before = many.Cursor();
    // Clicked twice, because a hidden entry hit by the first click would be opened by the second.
    for (int k = 0; k < 2; ++k) EXPECT_EQ(many.Click(300, y), TFilePicker::TResult::Open);
    EXPECT_EQ(many.Cursor(), before);
  }
}
