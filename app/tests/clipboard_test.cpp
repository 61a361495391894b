// The clipboard history and the picture paste over an in-memory clipboard
// and a manual main queue.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

#include "ClipboardHistory.h"
#include "PicturePaste.h"
#include "fakes/FakeClipboard.h"
#include "fakes/ManualScheduler.h"

namespace zarvik::app {
namespace {

using platform::Clipboard;

// Draws a solid w×h ARGB picture and returns the bytes Qt writes for it in the named format, such
// as "PNG", "GIF" or "TIFF". The result is a std::string so it can go straight into a clipboard
// entry.
std::string encoded(int w, int h, const char* format) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(QColor(200, 40, 90));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes.toStdString();
}

// Connects a ClipboardHistory and a PicturePaste to one fake clipboard, key poster, manual clock
// and scheduler, so each test controls when polls and delayed steps run. Members are built in
// declaration order, so clock exists before scheduler(clock) uses it. history and paste are
// declared last, so they are destroyed before the fakes they point to.
class ClipboardFixture : public ::testing::Test {
 protected:
  ClipboardFixture() : scheduler(clock) {
    // The clipboard holds text before start(), so a test can check that content present at start
    // is not recorded as a copy.
    clipboard.copy({{"text/plain", "there before the start"}});
    // The excluded lambda reads the field each time it is called, so a test can set excluded
    // partway through.
    history = std::make_unique<ClipboardHistory>(
        ClipboardHistory::Context{&clipboard, &scheduler, &clock, [this] { return excluded; }});
    history->start();
    // PicturePaste reaches the history through a getter and reports its notes into the notes
    // vector, which tests compare against the note constants.
    paste = std::make_unique<PicturePaste>(PicturePaste::Context{&clipboard, &keys, &scheduler,
                                                                 [this] { return history.get(); },
                                                                 [this](const std::string& n) { notes.push_back(n); }});
  }
  // Writes the entries and then advances one second so the history's poll sees them. Tests that
  // call clipboard.copy directly are choosing when, or whether, a poll runs.
  void copy(std::vector<Clipboard::Entry> entries) {
    clipboard.copy(std::move(entries));
    scheduler.advance(1.0);
  }
  // Shows a picture item as "<picture TYPE>", so text and picture items can be checked in one
  // list.
  std::vector<std::string> texts() const {
    std::vector<std::string> t;
    for (const auto& i : history->items) t.push_back(i.text.value_or("<picture " + i.imageType.value_or("") + ">"));
    return t;
  }

  platform::ManualClock clock;
  platform::ManualScheduler scheduler;
  platform::FakeClipboard clipboard;
  platform::FakeKeyPoster keys;
  bool excluded = false;
  std::vector<std::string> notes;
  std::unique_ptr<ClipboardHistory> history;
  std::unique_ptr<PicturePaste> paste;
};

TEST_F(ClipboardFixture, KeepsTrimmedTextsNewestFirstWithoutRepeatsAndAtMostTwenty) {
  // Several seconds pass with no new copy, so several polls run over the content present at start.
  scheduler.advance(3);
  EXPECT_TRUE(history->items.empty()) << "what the clipboard held at the start is not the user's copy";
  copy({{"text/plain", "  word\n"}});
  // The id is kept to show that copying the same text again makes a new front item instead of
  // moving the old one.
  const std::string firstId = history->items.front().id;
  copy({{"text/plain", "other"}});
  // "word" equals the trimmed "  word\n", so it counts as a repeat. It moves to the front and the
  // list keeps two entries.
  copy({{"text/plain", "word"}});
  EXPECT_EQ(texts(), (std::vector<std::string>{"word", "other"}));
  EXPECT_NE(history->items.front().id, firstId);
  // The content present at start is recorded once the user actually copies it.
  copy({{"text/plain", "there before the start"}});
  EXPECT_EQ(texts().front(), "there before the start");
  // Copies 0 to 24 are added. Keeping the 20 newest leaves "copy 24" down to "copy 5", because 24
  // − 19 = 5.
  for (int i = 0; i < 25; ++i) copy({{"text/plain", "copy " + std::to_string(i)}});
  ASSERT_EQ(history->items.size(), 20u);
  EXPECT_EQ(texts().front(), "copy 24");
  EXPECT_EQ(texts().back(), "copy 5");
  // Several copies between two polls leave the last one only.
  clipboard.copy({{"text/plain", "a"}});
  // No poll runs between the two writes, so "a" is never seen.
  clipboard.copy({{"text/plain", "b"}});
  scheduler.advance(1.0);
  EXPECT_EQ(texts()[0], "b");
  EXPECT_EQ(texts()[1], "copy 24");
  // While the tray shows the list it keeps still; the copy comes after.
  history->setHeld(true);
  copy({{"text/plain", "while the tray is open"}});
  EXPECT_EQ(texts()[0], "b");
  history->setHeld(false);
  // The poll after the release picks up the copy made while the list was held.
  scheduler.advance(1.0);
  EXPECT_EQ(texts()[0], "while the tray is open");
}

TEST_F(ClipboardFixture, WhatIsNotKept) {
  const std::string png = encoded(8, 8, "PNG");
  const std::string longText(5001, 'x');
  // 2500 repeats of a letter and its vowel sign give 5000 code points but 15000 UTF-8 bytes.
  // Because this case is kept, the 5000 limit is not counted in bytes.
  const std::string bangla5000 = [] {
    std::string s;
    for (int i = 0; i < 2500; ++i) s += "কি";
    return s;
  }();
  struct Case {
    std::string what;
    std::vector<Clipboard::Entry> entries;
    bool kept;
  };
  const Case cases[] = {
      {"a KeePassXC password", {{"text/plain", "hunter2"}, {"x-kde-passwordManagerHint", "secret"}}, false},
      {"a concealed marker with a picture", {{"image/png", png}, {"org.nspasteboard.ConcealedType", "1"}}, false},
      {"a transient marker", {{"text/plain", "x"}, {"org.nspasteboard.TransientType", ""}}, false},
      {"5001 characters, even with a picture", {{"text/plain", longText}, {"image/png", png}}, false},
      {"5000 Bangla letters with signs", {{"text/plain", bangla5000}}, true},
      {"only spaces and nothing else", {{"text/plain", "   \n"}}, false},
      {"a broken picture", {{"image/png", "\x89PNG\r\n\x1a\n garbage"}}, false},
      {"a picture of a type we do not keep", {{"image/gif", encoded(4, 4, "GIF")}}, false},
      {"a picture claiming 100000 × 100000 pixels",
       {{"image/png",
         [] {
           // A valid PNG header whose size fields were changed.
           std::string p = encoded(4, 4, "PNG");
           p[16] = p[20] = 0;
           p[17] = p[21] = 1;
           p[18] = p[22] = char(0x86);
           p[19] = p[23] = char(0xA0);
           return p;
         }()}},
       false},
  };
  // Each case may add one item or none, and the traced name says which case failed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = history->items.size();
    copy(c.entries);
    EXPECT_EQ(history->items.size(), before + (c.kept ? 1 : 0));
  }
  // Exclusion is checked at poll time, so this copy is dropped even though the clipboard really
  // changed.
  excluded = true;
  copy({{"text/plain", "typed in an excluded application"}});
  // The front is still the last kept text, so an inequality is enough here.
  EXPECT_NE(texts().front(), "typed in an excluded application");
}

TEST_F(ClipboardFixture, PicturesAreKeptAsBoundedThumbnailsWithTheirBytes) {
  const std::string png = encoded(1200, 600, "PNG"), tiff = encoded(10, 20, "TIFF");
  // The text is only blank and two pictures come with it. The expected "<picture image/png>" shows
  // the PNG is chosen over the TIFF and the blank text is ignored.
  copy({{"text/plain", "  "}, {"image/tiff", tiff}, {"image/png", png}});
  copy({{"image/tiff", tiff}});
  // Two identical TIFF copies become two items with different ids, unlike repeated text.
  copy({{"image/tiff", tiff}});
  ASSERT_EQ(texts(), (std::vector<std::string>{"<picture image/tiff>", "<picture image/tiff>", "<picture image/png>"}));
  // back() is the oldest item, which is the first copy.
  const auto& first = history->items.back();
  EXPECT_EQ(*first.imageData, png);
  // A 1200×600 picture is scaled so its longer side is thumbnailSide and the 2:1 shape stays, so
  // the height is half of that.
  EXPECT_EQ(first.image.width(), ClipboardHistory::thumbnailSide);
  EXPECT_EQ(first.image.height(), ClipboardHistory::thumbnailSide / 2);
  EXPECT_NE(history->items[0].id, history->items[1].id);
}

TEST_F(ClipboardFixture, APastedPictureIsPostedAndTheUserCopyComesBack) {
  copy({{"text/plain", "my copy"}});
  const std::string png = encoded(4, 4, "PNG");
  // A clipboard manager reads every new copy at once; that is no paste.
  clipboard.reads["image/png"] = 1;
  // The field takes pictures: its paste asks for the picture's bytes.
  keys.onPaste = [&] { ++clipboard.reads["image/png"]; };
  bool written = false;
  // The callback runs when the picture has been written, and it checks that the clipboard already
  // holds the PNG bytes at that moment.
  EXPECT_EQ(paste->pastePicture(png, PicturePaste::pngType, [&] { written = clipboard.data("image/png") == png; }),
            PicturePaste::Outcome::pasted);
  EXPECT_TRUE(written);
  // The picture alone: no file address a text field would type.
  EXPECT_EQ(clipboard.types(), std::vector<std::string>{"image/png"});
  // The key is posted between 0.04 and 0.06 seconds after the paste.
  scheduler.advance(0.04);
  EXPECT_EQ(keys.posted, 0);
  scheduler.advance(0.02);
  EXPECT_EQ(keys.posted, 1);
  // By about 1.56 seconds the earlier text is back, and it is the only type on the clipboard.
  scheduler.advance(1.5);
  EXPECT_EQ(*clipboard.text(), "my copy");
  EXPECT_EQ(clipboard.types(), (std::vector<std::string>{"text/plain"}));
  scheduler.advance(2);
  EXPECT_EQ(texts(), (std::vector<std::string>{"my copy"})) << "neither the picture nor the restore is recorded";
  EXPECT_TRUE(notes.empty());
}

TEST_F(ClipboardFixture, AFieldThatAsksForNoPictureLeavesItOnTheClipboardWithANote) {
  copy({{"text/plain", "my copy"}});
  const std::string png = encoded(4, 4, "PNG");
  struct Case {
    std::string what;
    std::function<void()> beforeKeys;
    std::function<void()> onPaste;
    bool kept;
  };
  const Case cases[] = {
      {"a text field asks for text only", [] {}, [&] { ++clipboard.reads["text/plain"]; }, true},
      {"a clipboard manager read it before the keys", [&] { clipboard.reads["image/png"] = 1; }, [] {}, true},
      {"a desktop that cannot tell is trusted with the paste", [&] { clipboard.countsReads = false; }, [] {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    copy({{"text/plain", "my copy"}});
    notes.clear();
    keys.onPaste = c.onPaste;
    // Reset on every round because the third case turns counting off.
    clipboard.countsReads = true;
    paste->pastePicture(png, PicturePaste::pngType);
    // Runs after the picture is written but before the scheduled key post.
    c.beforeKeys();
    scheduler.advance(2);
    if (c.kept) {
      EXPECT_EQ(clipboard.data("image/png"), png);
      EXPECT_EQ(notes, std::vector<std::string>{PicturePaste::notTakenNote});
    } else {
      EXPECT_EQ(*clipboard.text(), "my copy");
      EXPECT_TRUE(notes.empty());
    }
  }
  clipboard.countsReads = true;
}

TEST_F(ClipboardFixture, TheRestoreLeavesANewerCopyAndNeverWritesBackAConcealedOne) {
  const std::string png = encoded(4, 4, "PNG");
  // The clipboard still holds only the content present at start, which the history never recorded.
  paste->pastePicture(png, PicturePaste::pngType);
  // This copy arrives before the restore. The test expects the restore to leave it in place and
  // the history to record it.
  clipboard.copy({{"text/plain", "copied within the second"}});
  scheduler.advance(2);
  EXPECT_EQ(*clipboard.text(), "copied within the second");
  EXPECT_EQ(texts().front(), "copied within the second");

  // A copy that carries a password-manager marker is recorded by neither path. After the paste,
  // the picture stays and no text comes back.
  clipboard.copy({{"text/plain", "hunter2"}, {"x-kde-passwordManagerHint", "secret"}});
  scheduler.advance(1);
  paste->pastePicture(png, PicturePaste::pngType);
  scheduler.advance(2);
  EXPECT_EQ(clipboard.data("image/png"), png);
  EXPECT_FALSE(clipboard.text());

  // An empty clipboard before: the picture stays.
  clipboard.copy({});
  // The bytes are PNG, but they go in under the type passed in, which shows the type comes from
  // the argument and not from the bytes.
  paste->pastePicture(png, PicturePaste::gifType);
  scheduler.advance(2);
  EXPECT_EQ(clipboard.data("image/gif"), png);
}

TEST_F(ClipboardFixture, WithoutKeysTheNoteAsksToPasteAndFailuresLeaveTheClipboard) {
  // With key posting unavailable the outcome is copied. The picture stays and the note asks the
  // user to paste.
  keys.canPost = false;
  copy({{"text/plain", "mine"}});
  bool written = false;
  EXPECT_EQ(paste->pastePicture("bytes", PicturePaste::pngType, [&] { written = true; }),
            PicturePaste::Outcome::copied);
  EXPECT_TRUE(written);
  scheduler.advance(2);
  EXPECT_EQ(notes, std::vector<std::string>{PicturePaste::copiedNote});
  EXPECT_EQ(clipboard.data("image/png"), "bytes");

  struct Case {
    std::string what;
    std::vector<Clipboard::Entry> before;
    bool refuse;
    std::string note;
  };
  const Case cases[] = {
      {"a clipboard too large to set aside",
       {{"text/plain", std::string(PicturePaste::snapshotCap + 1, 'x')}},
       false,
       PicturePaste::tooLargeNote},
      {"a clipboard that refuses the write", {{"text/plain", "kept"}}, true, PicturePaste::refusedNote},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clipboard.copy(c.before);
    clipboard.refuseWrites = c.refuse;
    notes.clear();
    written = false;
    EXPECT_EQ(paste->pastePicture("bytes", PicturePaste::pngType, [&] { written = true; }),
              PicturePaste::Outcome::failed);
    EXPECT_FALSE(written);
    EXPECT_EQ(notes, std::vector<std::string>{c.note});
    // On failure the clipboard still equals what it held before, entry for entry.
    EXPECT_EQ(clipboard.contents, c.before);
    clipboard.refuseWrites = false;
  }
}

}  // namespace
}  // namespace zarvik::app

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
