// The dictionary and spell checker pages in the real settings window, drawn
// off screen over the real stores and engine: empty and filled, light and
// dark, clicked, hovered and typed into. With ZARVIK_RENDER_DIR set it also
// writes the pictures there and one sheet of them all
// (docs/dictionary-and-spell-pages.png is made this way).
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "QuickItems.h"
#include "PageFixture.h"
#include "SettingsWindow.h"
#include "ZarvikStats.h"
#include "fakes/ManualScheduler.h"
#include "DictionaryPage.h"
#include "PageModels.h"
#include "SpellPage.h"
#include "ViewTesting.h"
#include "SettingsWindowRig.h"

namespace zarvik::app {
namespace {

using zarvik::testing::settle;

QStringList& viewWarnings() {
  static QStringList warnings;
  return warnings;
}

void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg && message.contains("qrc:/zarvik/settings")) viewWarnings() << message;
}

class PagesViewTest : public zarvik::testing::PageFixture, protected zarvik::testing::SettingsWindowRig {
 protected:
  void SetUp() override {
    Navigation::shared().setDictionaryTab(0);
    Navigation::shared().setIncomingText(std::nullopt);
    previous_ = qInstallMessageHandler(collectWarnings);
    viewWarnings().clear();
  }
  void TearDown() override {
    if (window && window->window()) window->close();
    settle();
    qInstallMessageHandler(previous_);
    EXPECT_TRUE(viewWarnings().isEmpty()) << viewWarnings().join("\n").toStdString();
  }

  SettingsWindow& open(ZarvikSection section) {
    stats = std::make_unique<ZarvikStats>(ZarvikStats::Context{tmp.path(), &defaults, &writer, &clock});
    auto context = windowContext(
        &defaults, nullptr, [] { return WindowTheme::light; }, [this] { return clock.now(); });
    context.services = [this] {
      PageServices s;
      s.settings = &settings;
      s.stats = stats.get();
      s.navigation = &Navigation::shared();
      s.engine = [] { return engine(); };
      s.spellChecker = [this] { return &checker; };
      return s;
    };
    showWindow(std::move(context), section);
    window->window()->resize(SettingsWindow::defaultWidth, SettingsWindow::defaultHeight);
    settle();
    return *window;
  }

  bool shown(const QString& name) {
    auto* item = find(name);
    return item && item->isVisible();
  }
  QPoint centre(QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); }
  void type(const QString& text) {
    for (QChar c : text) QTest::keyClick(window->window(), c.toLatin1());
    settle();
  }
  void key(Qt::Key k) {
    QTest::keyClick(window->window(), k);
    settle();
  }
  // Kept for the sheet of pictures when a folder is given.
  void picture(const QString& name) {
    settle();
    const QImage image = window->window()->grabWindow();
    ASSERT_FALSE(image.isNull());
    if (const char* folder = std::getenv("ZARVIK_RENDER_DIR")) {
      image.save(QString(folder) + "/" + name + ".png");
      pictures().push_back(image);
    }
  }
  void inBothAppearances(const QString& name) {
    window->applyAppearance(WindowTheme::light);
    picture(name + "-light");
    window->applyAppearance(WindowTheme::dark);
    picture(name + "-dark");
    window->applyAppearance(WindowTheme::light);
  }

 public:
  static std::vector<QImage>& pictures() {
    static std::vector<QImage> all;
    return all;
  }

 protected:
  platform::ManualClock clock;
  std::unique_ptr<ZarvikStats> stats;
  QtMessageHandler previous_ = nullptr;
};

TEST_F(PagesViewTest, TheDictionaryListsTheWordsAndEditsThemInItsSheet) {
  open(ZarvikSection::dictionary);
  auto* dictionary = pageModel<DictionaryPage>();
  ASSERT_NE(dictionary, nullptr);
  EXPECT_TRUE(shown("emptyState"));
  EXPECT_FALSE(shown("wordList"));
  inBothAppearances("dictionary-empty");

  // The first word through the sheet: typed, converted, saved with Return.
  click(find("addButton"));
  ASSERT_NE(dictionary->editor(), nullptr);
  EXPECT_TRUE(shown("romanField"));
  click(find("romanField"));
  type("tbn");
  click(find("sourceField"));
  type("tobarin");
  EXPECT_FALSE(find("preview")->property("text").toString().trimmed().isEmpty());
  picture("dictionary-word-editor");
  key(Qt::Key_Return);
  EXPECT_EQ(dictionary->editor(), nullptr);
  ASSERT_EQ(settings.userWords().size(), 1u);
  EXPECT_EQ(settings.userWords()[0].roman, "tbn");
  EXPECT_TRUE(shown("wordList"));
  EXPECT_FALSE(shown("emptyState"));

  // Escape closes a sheet without saving.
  click(find("addButton"));
  ASSERT_NE(dictionary->editor(), nullptr);
  key(Qt::Key_Escape);
  EXPECT_EQ(dictionary->editor(), nullptr);
  EXPECT_EQ(settings.userWords().size(), 1u);

  // 500 words; a row's buttons only while the pointer is over it; a double
  // click opens the row's word.
  std::vector<UserWord> many = settings.userWords();
  for (int i = 0; i < 498; ++i) many.push_back(UserWord::make("word" + std::to_string(i), "শব্দ " + std::to_string(i)));
  many.push_back(UserWord::make("<b>bold</b>", "<i>x</i>"));
  settings.setUserWords(many);
  settle();
  // Words are shown as typed, never as markup.
  EXPECT_EQ(find("rowSpelling")->property("textFormat").toInt(), 0 /* Text.PlainText */);
  auto* buttons = find("rowButtons");
  ASSERT_NE(buttons, nullptr);
  EXPECT_FALSE(buttons->isVisible());
  auto* row = buttons->parentItem()->parentItem();
  QTest::mouseMove(window->window(), centre(row));
  settle();
  EXPECT_TRUE(buttons->isVisible());
  inBothAppearances("dictionary-words");
  QTest::mouseDClick(window->window(), Qt::LeftButton, {}, centre(row));
  settle();
  ASSERT_NE(dictionary->editor(), nullptr);
  EXPECT_EQ(dictionary->editor()->title(), "Edit word");
  EXPECT_EQ(dictionary->editor()->roman(), "tbn");
  key(Qt::Key_Escape);
}

TEST_F(PagesViewTest, TheEnglishTabOpensByTheOpenCommandWithItsNotices) {
  // As "dictionary:english" leaves it.
  Navigation::shared().setDictionaryTab(1);
  open(ZarvikSection::dictionary);
  auto* dictionary = pageModel<DictionaryPage>();
  ASSERT_NE(dictionary, nullptr);
  EXPECT_FALSE(shown("wordList"));
  EXPECT_FALSE(shown("emptyState"));
  EXPECT_EQ(find("addButton")->property("text").toString(), "Add English word");
  EXPECT_TRUE(find("countLine")->property("text").toString().endsWith(" words"));
  EXPECT_FALSE(shown("englishOffNotice"));
  inBothAppearances("dictionary-english");

  // Nothing found: the notice spans the content column and wraps its
  // sentence rather than cutting it.
  click(find("searchField"));
  type("zzzzq");
  EXPECT_EQ(find("countLine")->property("text").toString(), "0 words");
  auto* notice = find("emptyNotice");
  ASSERT_TRUE(notice && notice->isVisible());
  EXPECT_EQ(notice->width(), find("emptyNotice")->parentItem()->width());
  EXPECT_EQ(zarvik::testing::findNamed(notice, "noticeTitle")->property("text").toString(), "No English word “zzzzq”");
  // A search text that looks like markup is shown as typed.
  dictionary->english()->setQuery("<b>x</b>");
  settle();
  EXPECT_EQ(zarvik::testing::findNamed(notice, "noticeTitle")->property("textFormat").toInt(), 0 /* Text.PlainText */);
  EXPECT_EQ(zarvik::testing::findNamed(notice, "noticeTitle")->property("text").toString(),
            "No English word “<b>x</b>”");
  dictionary->english()->setQuery("zzzzq");
  settings.setEnglishWords(false);
  settle();
  EXPECT_TRUE(shown("englishOffNotice"));
  window->window()->resize(SettingsWindow::minimumWidth, SettingsWindow::minimumHeight);
  settle();
  auto* detail = zarvik::testing::findNamed(find("englishOffNotice"), "noticeDetail");
  ASSERT_NE(detail, nullptr);
  EXPECT_GE(detail->width() + 1, detail->property("contentWidth").toDouble());
  window->window()->resize(SettingsWindow::defaultWidth, SettingsWindow::defaultHeight);
  inBothAppearances("dictionary-english-notices");

  // The control the notice names opens the English editor.
  click(find("addButton"));
  ASSERT_NE(dictionary->englishEditor(), nullptr);
  click(find("englishField"));
  type("thanks");
  EXPECT_TRUE(shown("duplicateWarning"));
  click(find("spellingField"));
  type("thyaNks");
  picture("english-editor");
  key(Qt::Key_Return);
  EXPECT_EQ(dictionary->englishEditor(), nullptr);
  ASSERT_EQ(settings.englishEdits().size(), 1u);
  EXPECT_EQ(settings.englishEdits()[0].en, "thanks");

  // Back to the user's words through the tab header.
  click(find("tab0"));
  EXPECT_EQ(Navigation::shared().dictionaryTab(), 0);
  EXPECT_TRUE(shown("emptyState"));
}

TEST_F(PagesViewTest, TheSpellCheckerShowsTheWordToFixAndTheAddedWords) {
  open(ZarvikSection::spell);
  auto* spell = pageModel<SpellPage>();
  ASSERT_NE(spell, nullptr);
  EXPECT_FALSE(shown("correctionPanel"));
  EXPECT_FALSE(shown("status"));
  EXPECT_FALSE(find("copyButton")->isEnabled());
  inBothAppearances("spell-empty");

  // A text handed over by the open command while the page is open.
  checker.add("জারভিক");
  Navigation::shared().setIncomingText(
      "প্রিয় রাফি, আশা করি ভালো আছ। আমাদের পরিক্ষা শেষ হয়েছে, এখন শিত পড়েছে। 😀 তোমার কবী বন্ধু জারভিক।");
  settle();
  EXPECT_FALSE(Navigation::shared().incomingText());
  EXPECT_EQ(pageModel<SpellPage>(), spell);
  EXPECT_FALSE(spell->text().isEmpty()) << spell->remaining();
  EXPECT_TRUE(shown("correctionPanel"));
  EXPECT_EQ(find("currentWord")->property("text").toString(), "পরিক্ষা");
  EXPECT_TRUE(find("status")->property("text").toString().endsWith(" to check"));
  EXPECT_EQ(find("spellText")->property("text").toString(), spell->text());
  EXPECT_EQ(shown("moreButton"), spell->offersMore());
  spell->removeWord("জারভিক");
  spell->addToDictionary();
  settle();
  EXPECT_TRUE(shown("addedWords"));
  EXPECT_TRUE(find("copyButton")->isEnabled());
  inBothAppearances("spell-checking");

  // Typing in the text view checks the new text.
  click(find("spellText"));
  QTest::keyClick(window->window(), Qt::Key_End, Qt::ControlModifier);
  type(" ok");
  EXPECT_TRUE(spell->text().endsWith(" ok"));
}

// Every picture the run took, on one sheet, two to a row at half size.
class SheetOfPictures : public ::testing::Environment {
 public:
  void TearDown() override {
    const char* folder = std::getenv("ZARVIK_RENDER_DIR");
    const auto& all = PagesViewTest::pictures();
    if (!folder || all.empty()) return;
    const QSize cell = all.front().size() / 2;
    const int rows = int((all.size() + 1) / 2);
    QImage sheet(cell.width() * 2 + 16, rows * (cell.height() + 16), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (size_t i = 0; i < all.size(); ++i)
      p.drawImage(QRect(QPoint(int(i % 2) * (cell.width() + 16), int(i / 2) * (cell.height() + 16)), cell), all[i]);
    p.end();
    sheet.save(QString(folder) + "/dictionary-and-spell-pages.png");
  }
};
const auto* sheetOfPictures = ::testing::AddGlobalTestEnvironment(new SheetOfPictures);

}  // namespace
}  // namespace zarvik::app
