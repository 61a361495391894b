// The spell checker page over the real checker and settings store, and its
// text view's marks on a real Qt Quick text editor.
#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <nlohmann/json.hpp>

#include "PageFixture.h"
#include "SpellPage.h"
#include "SpellTextView.h"
#include "TextRules.h"

namespace zarvik::app {
namespace {

using nlohmann::json;

// Misspelt words the checker reports, and their fixes.
const QString kobi = QStringLiteral("কবী");         // কবি, কবে
const QString shit = QStringLiteral("শিত");         // শীত
const QString porikkha = QStringLiteral("পরিক্ষা");  // পরীক্ষা

class SpellPageTest : public zarvik::testing::PageFixture {
 protected:
  std::unique_ptr<SpellPage> page() { return std::make_unique<SpellPage>(checker, settings, navigation); }
};

TEST_F(SpellPageTest, ChecksOncePerChangeAndCountsWhatIsLeft) {
  auto p = page();
  EXPECT_TRUE(p->text().isEmpty());
  EXPECT_FALSE(p->hasCurrent());
  EXPECT_EQ(p->remaining(), 0);

  const int before = p->checks();
  p->setText("আমি " + kobi + " আর " + shit + " ও " + porikkha + "।");
  EXPECT_EQ(p->checks(), before + 1);
  EXPECT_EQ(p->remaining(), 3);
  EXPECT_EQ(p->marks().size(), 3);
  EXPECT_EQ(p->currentWord(), kobi);
  EXPECT_EQ(p->currentRange(), (SpellTextView::Range{4, 3}));
  EXPECT_EQ(p->changeTo().toStdString(), checker.suggestions(kobi.toStdString()).suggestions.at(0));
  // The same text again is no change and no check.
  p->setText(p->text());
  EXPECT_EQ(p->checks(), before + 1);
  // Paste, Clear and an incoming text check once, not twice.
  QGuiApplication::clipboard()->setText("আমি ভালো আছি।");
  p->paste();
  EXPECT_EQ(p->checks(), before + 2);
  EXPECT_EQ(p->remaining(), 0);
  EXPECT_FALSE(p->hasCurrent());
  EXPECT_TRUE(p->changeTo().isEmpty());
  p->clear();
  EXPECT_EQ(p->checks(), before + 3);
  EXPECT_TRUE(p->text().isEmpty());
}

TEST_F(SpellPageTest, IgnoreWalksOnAndIgnoreAllLastsUntilTheTextIsLoadedAgain) {
  auto p = page();
  const QString text = kobi + " " + shit + " " + kobi + " " + porikkha + " " + kobi;
  p->setText(text);
  ASSERT_EQ(p->remaining(), 5);
  p->setChangeTo("typed");
  // Passing over to another occurrence of the same word keeps what the
  // user typed; another word chooses afresh.
  p->ignore();
  EXPECT_EQ(p->currentWord(), shit);
  EXPECT_NE(p->changeTo(), "typed");
  p->ignoreAll();  // শিত, once
  EXPECT_EQ(p->remaining(), 4);
  EXPECT_EQ(p->currentWord(), kobi);
  p->setChangeTo("typed");
  p->ignore();
  EXPECT_EQ(p->currentWord(), porikkha);
  p->ignoreAll();
  p->ignore();
  // Everything passed over: no current word, but the words still count
  // and stay marked.
  EXPECT_FALSE(p->hasCurrent());
  EXPECT_EQ(p->remaining(), 3);
  EXPECT_EQ(p->marks().size(), 3);
  // Loading the text again starts from the first word with nothing ignored.
  QGuiApplication::clipboard()->clear();
  p->paste();
  EXPECT_EQ(p->text(), text);
  EXPECT_EQ(p->remaining(), 5);
  EXPECT_EQ(p->currentWord(), kobi);
}

TEST_F(SpellPageTest, ChangeReplacesTheCurrentWordAndMovesOnPastIt) {
  auto p = page();
  p->setText("😀" + kobi + " " + shit + " " + kobi);
  // Ranges count UTF-16 code units: the emoji takes two.
  EXPECT_EQ(p->currentRange(), (SpellTextView::Range{2, 3}));
  p->setChangeTo("");
  p->change();
  EXPECT_EQ(p->text(), "😀" + kobi + " " + shit + " " + kobi);
  // A replacement the checker rejects stays marked but is not offered
  // again.
  p->setChangeTo("কখগঘঙ");
  p->change();
  EXPECT_EQ(p->text(), "😀কখগঘঙ " + shit + " " + kobi);
  EXPECT_EQ(p->cursor(), 7);
  EXPECT_EQ(p->currentWord(), shit);
  EXPECT_EQ(p->remaining(), 3);
  // A double click on a suggestion applies it at once.
  p->applySuggestion("শীত");
  EXPECT_EQ(p->text(), "😀কখগঘঙ শীত " + kobi);
  EXPECT_EQ(p->currentWord(), kobi);
}

TEST_F(SpellPageTest, ChangeAllMovesByEachOccurrencesOwnLength) {
  auto p = page();
  // The same word written precomposed (ো) and decomposed (ে + া): equal
  // words of different lengths.
  const QString composed = QStringLiteral("কোবী");
  const QString decomposed = text::canonical(composed);
  ASSERT_NE(composed.size(), decomposed.size());
  p->setText(decomposed + " " + composed + " " + shit + " " + composed);
  ASSERT_EQ(p->remaining(), 4);
  p->ignore();  // passes over the decomposed one
  ASSERT_EQ(p->currentWord(), composed);
  p->setChangeTo("কবি");
  p->changeAll();
  EXPECT_EQ(p->text(), "কবি কবি " + shit + " কবি");
  // Past the replaced current word, before শিত.
  EXPECT_EQ(p->cursor(), 7);
  EXPECT_EQ(p->currentWord(), shit);
}

TEST_F(SpellPageTest, MoreShowsWheneverTheFullListIsLonger) {
  auto p = page();
  for (const QString& word : {kobi, shit, porikkha, QStringLiteral("কখগঘ")}) {
    SCOPED_TRACE(word.toStdString());
    p->setText(word);
    const auto answer = checker.suggestions(word.toStdString());
    const bool longer = answer.all.size() > answer.suggestions.size();
    EXPECT_EQ(p->offersMore(), longer);
    const auto& first = answer.suggestions.empty() ? answer.all : answer.suggestions;
    EXPECT_EQ(p->changeTo().toStdString(), first.empty() ? "" : first.front());
    p->showAll();
    EXPECT_FALSE(p->offersMore());
    EXPECT_EQ(p->shownSuggestions().size(), static_cast<qsizetype>(answer.all.size()));
  }
}

TEST_F(SpellPageTest, AddedWordsPassAndTheSwitchesCheckAgainAndAreSaved) {
  auto p = page();
  const QString text = "কখগঘ ২টি ঙ";
  p->setText(text);
  ASSERT_EQ(p->remaining(), 1);
  p->addToDictionary();
  EXPECT_EQ(p->myWords(), QStringList{"কখগঘ"});
  EXPECT_EQ(p->remaining(), 0);
  p->removeWord("কখগঘ");
  EXPECT_TRUE(p->myWords().isEmpty());
  EXPECT_EQ(p->remaining(), 1);

  QSignalSpy options(p.get(), &SpellPage::optionsChanged);
  const int before = p->checks();
  p->setIgnoreNumbers(false);
  EXPECT_EQ(p->checks(), before + 1);
  EXPECT_EQ(options.count(), 1);
  EXPECT_FALSE(p->ignoreNumbers());
  EXPECT_EQ(p->remaining(), 2);
  p->setIgnoreSingle(false);
  EXPECT_EQ(p->remaining(), 3);
  writer.flush();
  const auto saved = json::parse(zarvik::testing::readFile(tmp / "settings.json"));
  EXPECT_EQ(saved["spellIgnoreNumbers"], false);
  EXPECT_EQ(saved["spellIgnoreSingle"], false);
}

TEST_F(SpellPageTest, TakesTheIncomingTextOnceWhetherItCameBeforeOrWhileOpen) {
  navigation.setIncomingText("আগে " + kobi.toStdString());
  auto p = page();
  EXPECT_EQ(p->text(), "আগে " + kobi);
  EXPECT_FALSE(navigation.incomingText());
  p->ignoreAll();
  navigation.setIncomingText(shit.toStdString());
  EXPECT_EQ(p->text(), shit);
  EXPECT_FALSE(navigation.incomingText());
  EXPECT_EQ(p->currentWord(), shit);
  // A page that is gone leaves the next text for the next page.
  p.reset();
  navigation.setIncomingText("পরে");
  EXPECT_EQ(navigation.incomingText(), std::optional<std::string>("পরে"));
}

TEST_F(SpellPageTest, CopyShowsCopiedForAWhileAndTheResetDiesWithThePage) {
  auto p = page();
  p->copiedMilliseconds = 20;
  p->setText("আমি");
  p->copy();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "আমি");
  EXPECT_TRUE(p->copied());
  EXPECT_TRUE(waitFor([&] { return !p->copied(); }));
  p->copy();
  p.reset();
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 60) QCoreApplication::processEvents();
}

TEST_F(SpellPageTest, SurvivesLoneMarksEmojiMixedScriptsAndBrokenText) {
  auto p = page();
  const std::vector<QString> texts = {
      QStringLiteral("ি ্ ঁ"),
      QStringLiteral("্্্ক"),
      QStringLiteral("😀👍🏽 ") + kobi + QStringLiteral(" 🇧🇩"),
      QStringLiteral("Hello ") + kobi + QStringLiteral(" world ১২৩ abc") + shit,
      QString(QChar(0xD83D)) + kobi + QString(QChar(0xDE00)),  // lone surrogates
      QStringLiteral("\u200c\u200d") + shit + QStringLiteral("\u0000x"),
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t.toStdString());
    p->setText(t);
    for (const auto& m : p->marks()) EXPECT_TRUE(text::isScalarRange(p->text(), m.start, m.start + m.length));
    if (p->hasCurrent()) {
      p->setChangeTo("বদল");
      p->changeAll();
    }
    p->ignore();
    p->ignoreAll();
  }
}

TEST_F(SpellPageTest, TheEditorAndThePageStayInLine) {
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData("import QtQuick\nTextEdit { textFormat: TextEdit.PlainText }", {});
  std::unique_ptr<QQuickItem> editor(qobject_cast<QQuickItem*>(component.create()));
  auto p = page();
  p->textView()->setEditor(editor.get());
  // Typed: checked once, marked in the editor.
  QMetaObject::invokeMethod(editor.get(), "insert", Q_ARG(int, 0), Q_ARG(QString, "আমি " + kobi));
  EXPECT_EQ(p->text(), "আমি " + kobi);
  EXPECT_EQ(p->remaining(), 1);
  EXPECT_EQ(p->textView()->drawnMarks(), (std::vector<SpellTextView::Range>{{4, 3}}));
  EXPECT_EQ(p->textView()->drawnCurrent(), (SpellTextView::Range{4, 3}));
  // Changed by the page: the editor follows, and the marks with it.
  p->setChangeTo("কবি");
  p->change();
  EXPECT_EQ(editor->property("text").toString(), "আমি কবি");
  EXPECT_TRUE(p->textView()->drawnMarks().empty());
  EXPECT_FALSE(p->textView()->drawnCurrent());
}

TEST(TextRules, RangesMustFitTheTextAndKeepCharactersWhole) {
  const QString s = QStringLiteral("a😀b");  // a, a surrogate pair, b
  struct Case {
    qsizetype start, end;
    bool ok;
  };
  const std::vector<Case> cases = {{0, 1, true},  {1, 3, true},   {0, 4, true},  {4, 4, true}, {2, 3, false},
                                   {1, 2, false}, {-1, 1, false}, {3, 5, false}, {2, 1, false}};
  for (const auto& c : cases) EXPECT_EQ(text::isScalarRange(s, c.start, c.end), c.ok) << c.start << "," << c.end;
}

// The text view on a real TextEdit.
class SpellTextViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nTextEdit { width: 300; height: 100; textFormat: TextEdit.PlainText }", {});
    editor.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(editor);
    view.setEditor(editor.get());
  }
  QTextDocument* document() { return editor->property("textDocument").value<QQuickTextDocument*>()->textDocument(); }
  // The underlined code units of the first paragraph.
  std::vector<int> underlined() {
    std::vector<int> out;
    for (const auto& f : document()->firstBlock().layout()->formats())
      if (f.format.underlineStyle() == QTextCharFormat::SingleUnderline)
        for (int i = f.start; i < f.start + f.length; ++i) out.push_back(i);
    return out;
  }
  using Range = SpellTextView::Range;

  QQmlEngine engine;
  std::unique_ptr<QQuickItem> editor;
  SpellTextView view;
};

TEST_F(SpellTextViewTest, TypingComesOutAndThePagesTextGoesInKeepingTheCaret) {
  QSignalSpy edited(&view, &SpellTextView::edited);
  view.setText("abcdef");
  EXPECT_EQ(editor->property("text").toString(), "abcdef");
  EXPECT_EQ(edited.count(), 0);
  QMetaObject::invokeMethod(editor.get(), "insert", Q_ARG(int, 3), Q_ARG(QString, "X"));
  ASSERT_EQ(edited.count(), 1);
  EXPECT_EQ(edited.takeFirst()[0].toString(), "abcXdef");
  // The page's text coming back unchanged touches nothing.
  editor->setProperty("cursorPosition", 4);
  view.setText("abcXdef");
  EXPECT_EQ(editor->property("cursorPosition").toInt(), 4);
  // A change from the page keeps the caret's place, or the end when the
  // text got shorter; a canonically equal text is still put in.
  view.setText("abcYdef");
  EXPECT_EQ(editor->property("cursorPosition").toInt(), 4);
  view.setText("ab");
  EXPECT_EQ(editor->property("cursorPosition").toInt(), 2);
  view.setText(QStringLiteral("কো"));
  view.setText(text::canonical(QStringLiteral("কো")));
  EXPECT_EQ(editor->property("text").toString(), text::canonical(QStringLiteral("কো")));
  EXPECT_EQ(edited.count(), 0);
}

TEST_F(SpellTextViewTest, MarksThatFitAreUnderlinedAndStaleOnesSkipped) {
  view.setText("abc def");
  view.setMarks({{0, 3}, {4, 3}, {6, 4}}, std::nullopt);
  EXPECT_EQ(view.drawnMarks(), (std::vector<SpellTextView::Range>{{0, 3}, {4, 3}}));
  EXPECT_EQ(underlined(), (std::vector<int>{0, 1, 2, 4, 5, 6}));
  // The marks are the layout's only: the text stays plain.
  EXPECT_EQ(document()->toPlainText(), "abc def");
  view.setText("abc");
  EXPECT_EQ(view.drawnMarks(), (std::vector<SpellTextView::Range>{{0, 3}}));
  view.setMarks({{2, 4}}, std::nullopt);
  EXPECT_TRUE(view.drawnMarks().empty());
  EXPECT_TRUE(underlined().empty());
}

TEST_F(SpellTextViewTest, ScrollsToACurrentRangeOnceAndAgainWhenItReturns) {
  QSignalSpy scrolls(&view, &SpellTextView::scrollRequested);
  view.setText("abc def ghi");
  view.setMarks({}, Range{4, 3});
  view.setMarks({}, Range{4, 3});
  EXPECT_EQ(scrolls.count(), 1);
  EXPECT_EQ(view.drawnCurrent(), (SpellTextView::Range{4, 3}));
  view.setMarks({}, Range{8, 3});
  EXPECT_EQ(scrolls.count(), 2);
  // Gone, then back: scrolled to again.
  view.setMarks({}, std::nullopt);
  EXPECT_FALSE(view.drawnCurrent());
  view.setMarks({}, Range{8, 3});
  EXPECT_EQ(scrolls.count(), 3);
  // A range past the end is neither highlighted nor scrolled to.
  view.setMarks({}, Range{9, 11});
  EXPECT_FALSE(view.drawnCurrent());
  EXPECT_EQ(scrolls.count(), 3);
}

}  // namespace
}  // namespace zarvik::app
