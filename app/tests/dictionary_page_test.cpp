// The dictionary page over the real settings store and engine: the user's
// words and their editor, the English words tab and the English editor.
#include <QGuiApplication>
#include <nlohmann/json.hpp>

#include "DictionaryPage.h"
#include "EnglishWords.h"
#include "PageFixture.h"
#include "TextRules.h"

namespace zarvik::app {
namespace {

using nlohmann::json;
using zarvik::testing::readFile;

class DictionaryPageTest : public zarvik::testing::PageFixture {
 protected:
  std::unique_ptr<DictionaryPage> page() { return std::make_unique<DictionaryPage>(settings, navigation, engine()); }

  // Adds a word through the editor, as a person would.
  static void add(DictionaryPage& p, const QString& roman, const QString& source, bool phonetic = false) {
    p.addWord();
    ASSERT_NE(p.editor(), nullptr);
    p.editor()->setRoman(roman);
    p.editor()->setPhonetic(phonetic);
    p.editor()->setSource(source);
    ASSERT_TRUE(p.editor()->save());
  }

  static std::vector<std::string> romans(const DictionaryPage& p) {
    std::vector<std::string> out;
    for (const auto& w : p.words()) out.push_back(w.toMap()["roman"].toString().toStdString());
    return out;
  }
  static std::vector<bool> lasts(const DictionaryPage& p) {
    std::vector<bool> out;
    for (const auto& w : p.words()) out.push_back(w.toMap()["last"].toBool());
    return out;
  }
};

TEST_F(DictionaryPageTest, AddsEditsAndDeletesWordsInTheirStoredOrder) {
  auto p = page();
  EXPECT_TRUE(p->words().isEmpty());

  p->addWord();
  WordEditor* editor = p->editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->title(), "Add a word");
  EXPECT_TRUE(editor->phonetic());
  EXPECT_EQ(editor->sourcePlaceholder(), "Type it the Zidi way, e.g. tobarin");
  EXPECT_FALSE(editor->canSave());
  editor->setRoman(" ami\t");
  editor->setSource("ami");
  EXPECT_EQ(editor->preview(), "আমি");
  ASSERT_TRUE(editor->save());
  EXPECT_FALSE(editor->save());  // the sheet hands its word over once
  QCoreApplication::processEvents();
  EXPECT_EQ(p->editor(), nullptr);
  EXPECT_EQ(romans(*p), std::vector<std::string>{"ami"});
  EXPECT_EQ(lasts(*p), std::vector<bool>{true});

  // A new word goes last whatever its spelling; the same spelling twice is
  // listed twice, and the engine takes the later one.
  add(*p, "zz", "জেড");
  add(*p, "ami", "আমরা");
  EXPECT_EQ(romans(*p), (std::vector<std::string>{"ami", "zz", "ami"}));
  EXPECT_EQ(lasts(*p), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(settings.userDictionary().at("ami"), "আমরা");

  // Editing keeps the word's place and identity; an existing word opens
  // with its text and conversion off.
  const QString firstId = p->words()[0].toMap()["id"].toString();
  p->editWord(firstId);
  ASSERT_NE(p->editor(), nullptr);
  EXPECT_EQ(p->editor()->title(), "Edit word");
  EXPECT_FALSE(p->editor()->phonetic());
  EXPECT_EQ(p->editor()->source(), "আমি");
  p->editor()->setRoman("amii");
  p->editor()->setRoman("");
  EXPECT_EQ(p->editor()->title(), "Edit word");
  EXPECT_FALSE(p->editor()->canSave());
  p->editor()->setRoman("amii");
  ASSERT_TRUE(p->editor()->save());
  EXPECT_EQ(romans(*p), (std::vector<std::string>{"amii", "zz", "ami"}));
  EXPECT_EQ(p->words()[0].toMap()["id"].toString(), firstId);

  // Cancelling a new word stores nothing.
  p->addWord();
  p->editor()->setRoman("x");
  p->editor()->cancel();
  EXPECT_EQ(p->words().size(), 3);

  // Deleting the last word makes the one before it last; the file and the
  // engine follow every change.
  p->deleteWord(p->words()[2].toMap()["id"].toString());
  EXPECT_EQ(lasts(*p), (std::vector<bool>{false, true}));
  writer.flush();
  const auto file = json::parse(readFile(tmp / "user-dictionary.json"));
  ASSERT_EQ(file.size(), 2u);
  EXPECT_EQ(file[0]["roman"], "amii");
  EXPECT_EQ(settings.userDictionary().count("ami"), 0u);
  p->deleteWord(p->words()[0].toMap()["id"].toString());
  p->deleteWord(p->words()[0].toMap()["id"].toString());
  EXPECT_TRUE(p->words().isEmpty());
}

TEST_F(DictionaryPageTest, TheEditorSavesOnlyWhatIsThereTrimmedOfBlanks) {
  struct Case {
    QString roman, source;
    bool phonetic, canSave;
    std::string savedRoman, savedText;
  };
  const std::vector<Case> cases = {
      {"  ", "আমি", false, false, "", ""},
      {"ami", " \t", false, false, "", ""},
      {"ami", "", true, false, "", ""},
      {" tbn ", " তোবারিন\t", false, true, "tbn", "তোবারিন"},
      // Line breaks and inner spaces stay; letter case is the user's.
      {"S S", "সালাম ও শুভেচ্ছা\n", false, true, "S S", "সালাম ও শুভেচ্ছা\n"},
      // Typed with conversion on, saved with it off: the Latin text itself.
      {"x", "tobarin", false, true, "x", "tobarin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.roman.toStdString() + "|" + c.source.toStdString());
    std::optional<UserWord> saved;
    WordEditor editor(UserWord::make("", ""), engine(), [&](const UserWord& w) { saved = w; });
    editor.setRoman(c.roman);
    editor.setSource(c.source);
    editor.setPhonetic(c.phonetic);
    EXPECT_EQ(editor.canSave(), c.canSave);
    EXPECT_EQ(editor.save(), c.canSave);
    EXPECT_EQ(saved.has_value(), c.canSave);
    if (saved) {
      EXPECT_EQ(saved->roman, c.savedRoman);
      EXPECT_EQ(saved->text, c.savedText);
    }
  }
}

TEST_F(DictionaryPageTest, TheTabFollowsTheNavigationAndTheOpenCommand) {
  auto p = page();
  EXPECT_EQ(p->tab(), 0);
  int changes = 0;
  QObject::connect(p.get(), &DictionaryPage::tabChanged, [&] { ++changes; });
  p->setTab(1);
  EXPECT_EQ(navigation.dictionaryTab(), 1);
  navigation.setDictionaryTab(0);
  EXPECT_EQ(p->tab(), 0);
  EXPECT_EQ(changes, 2);
  // A page that is gone hears nothing more.
  p.reset();
  navigation.setDictionaryTab(1);
}

// The English list as the engine holds it, with the user's edits.
class EnglishTabTest : public DictionaryPageTest {
 protected:
  // The tab reads the list again once the event loop runs.
  static void settle() { QCoreApplication::processEvents(); }
  std::vector<std::string> shownEnglish(const EnglishWordsTab& tab) {
    std::vector<std::string> out;
    for (const auto& r : tab.shownRows()) out.push_back(r.toMap()["en"].toString().toStdString());
    return out;
  }
};

TEST(KeyedRowList, ChangesOnlyTheRowsThatDiffer) {
  KeyedRowList list;
  std::vector<std::string> log;
  QObject::connect(&list, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) {
    log.push_back("+" + std::to_string(first) + ".." + std::to_string(last));
  });
  QObject::connect(&list, &QAbstractItemModel::rowsRemoved, [&](const QModelIndex&, int first, int last) {
    log.push_back("-" + std::to_string(first) + ".." + std::to_string(last));
  });
  QObject::connect(&list, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex&) {
    log.push_back("~" + std::to_string(from.row()));
  });
  auto rows = [](std::initializer_list<std::pair<size_t, const char*>> keys) {
    std::vector<KeyedRowList::Row> out;
    for (auto [key, text] : keys) out.emplace_back(key, QVariantMap{{"en", text}});
    return out;
  };
  const struct {
    std::vector<KeyedRowList::Row> next;
    std::vector<std::string> changes;
  } steps[] = {
      {rows({{1, "a"}, {2, "b"}, {3, "c"}, {5, "e"}}), {"+0..3"}},
      // Narrowed: only removals, the rows that stay are kept as they are.
      {rows({{2, "b"}, {5, "e"}}), {"-0..0", "-1..1"}},
      // Widened again, one kept row with new data.
      {rows({{1, "a"}, {2, "B"}, {3, "c"}, {5, "e"}, {7, "g"}}), {"+0..0", "~1", "+2..2", "+4..4"}},
      {rows({}), {"-0..4"}},
  };
  for (const auto& step : steps) {
    log.clear();
    list.show(step.next);
    EXPECT_EQ(log, step.changes);
    ASSERT_EQ(list.rowCount(), int(step.next.size()));
    for (int i = 0; i < list.rowCount(); ++i)
      EXPECT_EQ(list.data(list.index(i), Qt::UserRole), step.next[size_t(i)].second);
  }
  EXPECT_EQ(list.roleNames().value(Qt::UserRole), "modelData");

  // With a budget a change is made a few rows at a time, from the top; the
  // rest follow as the event loop turns, and a newer change takes over.
  std::vector<KeyedRowList::Row> many, others;
  for (size_t k = 0; k < 30; ++k) many.emplace_back(k, QVariantMap{{"en", int(k)}});
  for (size_t k = 0; k < 30; k += 2) others.emplace_back(k, QVariantMap{{"en", int(k)}});
  list.show(many, 12);
  EXPECT_EQ(list.rowCount(), 12);
  EXPECT_TRUE(list.settling());
  list.show(others, 12);  // drops 6 of the 12, makes 6 more
  EXPECT_EQ(list.rowCount(), 12);
  ASSERT_TRUE(zarvik::testing::waitUntil([&] { return !list.settling(); }));
  ASSERT_EQ(list.rowCount(), int(others.size()));
  for (int i = 0; i < list.rowCount(); ++i) EXPECT_EQ(list.data(list.index(i), Qt::UserRole), others[size_t(i)].second);
}

TEST_F(EnglishTabTest, SearchesWholeCharactersFromTheStartOfEitherSpelling) {
  auto p = page();
  EnglishWordsTab& tab = *p->english();
  tab.load();
  const int all = tab.matchCount();
  ASSERT_GT(all, 1000);
  EXPECT_EQ(tab.shownRows().size(), EnglishWordsTab::firstPage);
  EXPECT_TRUE(tab.shownRows().back().toMap()["last"].toBool());
  EXPECT_TRUE(tab.offersMore());
  tab.showMore();
  EXPECT_EQ(tab.shownRows().size(), EnglishWordsTab::firstPage + EnglishWordsTab::morePage);
  // A changed search text starts from the first page again.
  tab.setQuery(" ");
  EXPECT_EQ(tab.matchCount(), all);
  EXPECT_EQ(tab.shownRows().size(), EnglishWordsTab::firstPage);

  tab.setQuery("THANK");
  ASSERT_GT(tab.matchCount(), 0);
  for (const auto& en : shownEnglish(tab)) EXPECT_TRUE(en.starts_with("thank")) << en;

  // A Bangla search finds a word by its Bangla spelling.
  tab.setQuery("");
  const auto row = tab.shownRow(0);
  ASSERT_FALSE(row.word.bn.empty());
  tab.setQuery(QString::fromStdString(row.word.bn.front()));
  EXPECT_EQ(shownEnglish(tab).front(), row.word.en);

  tab.setQuery("zzzzqx");
  EXPECT_EQ(tab.matchCount(), 0);
  EXPECT_EQ(tab.countLine(), "0 words");
  EXPECT_EQ(tab.emptyTitle(), "No English word “zzzzqx”");
  tab.setQuery("");
  EXPECT_EQ(tab.emptyTitle(), "No words here");
}

TEST_F(EnglishTabTest, RowActionsGoThroughTheSettingsAndTheListFollows) {
  auto p = page();
  EnglishWordsTab& tab = *p->english();
  tab.load();
  tab.setQuery("thanks");
  ASSERT_EQ(tab.countLine(), "1 word");
  ASSERT_EQ(shownEnglish(tab), std::vector<std::string>{"thanks"});
  const EnglishWord shipped = tab.shownRow(0).word;

  // Checking a compiled-in word keeps it "shipped": no tag, not among
  // the user's own, and gone from "Not checked".
  tab.setFilter(static_cast<int>(EnglishWordsTab::Filter::unchecked));
  ASSERT_EQ(tab.matchCount(), shipped.checked ? 0 : 1);
  if (!shipped.checked) tab.toggleChecked(0);
  settle();
  EXPECT_EQ(tab.matchCount(), 0);

  // Removing: gone from "All", listed under "Added or changed" with its tag
  // and no edit; bringing it back restores it.
  tab.setFilter(static_cast<int>(EnglishWordsTab::Filter::all));
  tab.toggleRemoved(0);
  settle();
  EXPECT_EQ(tab.matchCount(), 0);
  tab.setFilter(static_cast<int>(EnglishWordsTab::Filter::yours));
  ASSERT_EQ(tab.matchCount(), 1);
  const auto removed = tab.shownRows()[0].toMap();
  EXPECT_EQ(removed["tag"], "Removed");
  EXPECT_TRUE(removed["removed"].toBool());
  tab.edit(0);
  EXPECT_EQ(p->englishEditor(), nullptr);
  tab.toggleRemoved(0);
  settle();
  EXPECT_EQ(tab.matchCount(), 0);
  tab.setFilter(static_cast<int>(EnglishWordsTab::Filter::all));
  EXPECT_EQ(tab.matchCount(), 1);

  // A row's edit opens the English editor for that word.
  tab.edit(0);
  ASSERT_NE(p->englishEditor(), nullptr);
  EXPECT_FALSE(p->englishEditor()->isNew());
  EXPECT_EQ(p->englishEditor()->title(), "Edit “thanks”");

  // The English words switch shows as the notice's condition at once.
  int notices = 0;
  QObject::connect(&tab, &EnglishWordsTab::settingsChanged, [&] { ++notices; });
  settings.setEnglishWords(false);
  EXPECT_FALSE(tab.englishWordsOn());
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(EnglishWordsTab::filterNamed("Not checked"), EnglishWordsTab::Filter::unchecked);
  EXPECT_EQ(EnglishWordsTab::filterNamed("not checked"), std::nullopt);
}

TEST_F(EnglishTabTest, AnAddedWordCarriesItsTagsAndShowsItsOtherSpellings) {
  auto p = page();
  EnglishWordsTab& tab = *p->english();
  tab.load();
  settings.saveEnglishWord({"zarvikword", {"জারভিক", "জার্ভিক"}, true, false, false});
  settings.saveEnglishWord({"zorvik", {"জারভিক"}, false, false, false});
  settle();
  tab.setQuery("zarvikword");
  ASSERT_EQ(tab.matchCount(), 1);
  const auto row = tab.shownRows()[0].toMap();
  EXPECT_EQ(row["first"], "জারভিক");
  EXPECT_EQ(row["others"], "জার্ভিক");
  EXPECT_EQ(row["tag"], "Added by you");
  EXPECT_TRUE(row["banglaFirst"].toBool());
  // Any spelling is found by its beginning, whole characters at a time:
  // the consonant alone does not find জা.
  const auto found = [&](const QString& query, const std::string& en) {
    tab.setQuery(query);
    while (tab.offersMore()) tab.showMore();
    const auto all = shownEnglish(tab);
    return std::find(all.begin(), all.end(), en) != all.end();
  };
  EXPECT_TRUE(found("জার্ভিক", "zarvikword"));
  EXPECT_FALSE(found("জার্ভিক", "zorvik"));
  EXPECT_TRUE(found("জা", "zorvik"));
  EXPECT_FALSE(found("জ", "zorvik"));
}

TEST(EnglishKey, KeepsTheLowerCaseAsciiLetters) {
  const std::vector<std::pair<QString, QString>> cases = {
      {"Thanks", "thanks"}, {"Thank-You!", "thankyou"}, {"e-mail 2", "email"}, {"café", "caf"}, {"123", ""}, {"কখ", ""},
  };
  for (const auto& [in, key] : cases) EXPECT_EQ(EnglishEditor::keyOf(in), key) << in.toStdString();
}

TEST_F(EnglishTabTest, TheEnglishEditorBuildsTheRecordItSaves) {
  auto p = page();
  p->addEnglishWord();
  EnglishEditor* editor = p->englishEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isNew());
  EXPECT_EQ(editor->title(), "Add an English word");
  EXPECT_EQ(editor->sources(), QStringList{""});
  EXPECT_TRUE(editor->phonetic());
  EXPECT_FALSE(editor->canSave());

  // "thanks" is in the list: the warning names the reduced key.
  editor->setEnglish("Thanks!");
  EXPECT_EQ(editor->englishKey(), "thanks");
  EXPECT_TRUE(editor->isDuplicate());
  editor->setSource(0, "thyaNks");
  const QString converted = editor->previews()[0];
  EXPECT_FALSE(converted.trimmed().isEmpty());
  editor->addSpelling();
  editor->setSource(1, " \t");
  editor->addSpelling();
  editor->setSource(2, "thyaNks");
  EXPECT_EQ(editor->banglaSpellings(), (QStringList{converted, converted}));
  editor->removeSpelling(1);
  EXPECT_EQ(editor->sources().size(), 2);
  ASSERT_TRUE(editor->canSave());
  ASSERT_TRUE(editor->save());
  // The page's save action merged it into the user's edits.
  ASSERT_EQ(settings.englishEdits().size(), 1u);
  const EnglishWord& sent = settings.englishEdits()[0];
  EXPECT_EQ(sent.en, "thanks");
  EXPECT_EQ(sent.bn.front(), converted.toStdString());
  EXPECT_TRUE(sent.checked);
  EXPECT_FALSE(sent.removed);
  writer.flush();
  EXPECT_NE(readFile(tmp / "english-words.json").find("thanks"), std::string::npos);
}

TEST_F(EnglishTabTest, EditingKeepsTheHeldSpellingAndBringsARemovedWordBack) {
  settings.saveEnglishWord({"zarvikcap", {"জার"}, false, false, false});
  ASSERT_EQ(settings.englishEdits().size(), 1u);
  // As an older file may hold it: with a capital letter, unchecked and
  // removed.
  std::optional<EnglishWord> sent;
  EnglishEditor editor({"Zarvikcap", {"জার"}, false, false, true}, engine(), [&](const EnglishWord& w) {
    sent = w;
    settings.saveEnglishWord(w);
  });
  EXPECT_FALSE(editor.isNew());
  EXPECT_EQ(editor.title(), "Edit “Zarvikcap”");
  EXPECT_FALSE(editor.phonetic());
  EXPECT_FALSE(editor.isDuplicate());
  ASSERT_TRUE(editor.save());
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->en, "Zarvikcap");
  EXPECT_TRUE(sent->checked);
  EXPECT_FALSE(sent->removed);
  // Still one entry for the word.
  ASSERT_EQ(settings.englishEdits().size(), 1u);
  EXPECT_TRUE(settings.englishEdits()[0].checked);
}

TEST_F(EnglishTabTest, TheKeepFirstBoxFollowsTheHintUntilClickedAndTheHintIsAskedOncePerChange) {
  EnglishEditor editor(EnglishWord{}, engine(), nullptr);
  // "hate" is also how হাতে is typed.
  editor.setEnglish("hate");
  const int asked = editor.hintQueries();
  EXPECT_FALSE(editor.hint().isEmpty());
  EXPECT_TRUE(editor.banglaFirst());
  EXPECT_TRUE(editor.explanation().contains(editor.hint()));
  // Nothing that changes the key or the spellings asks again.
  editor.setEnglish("Hate");
  editor.setEnglish("hate!");
  EXPECT_EQ(editor.hintQueries(), asked);
  // The hint word typed as a spelling takes the hint away, and the box
  // follows it.
  editor.setPhonetic(false);
  editor.setSource(0, editor.hint());
  EXPECT_TRUE(editor.hint().isEmpty());
  EXPECT_FALSE(editor.banglaFirst());
  EXPECT_EQ(editor.explanation(), "Turn on when the English spelling is also a Bangla word people type (hate → হাতে).");
  // Once clicked, the box keeps the user's value.
  editor.setBanglaFirst(true);
  editor.setSource(0, "");
  editor.setEnglish("hat");
  EXPECT_TRUE(editor.banglaFirst());
  // Without ASCII letters nothing is asked and nothing can be saved.
  const int now = editor.hintQueries();
  editor.setEnglish("১২৩");
  EXPECT_EQ(editor.hintQueries(), now);
  EXPECT_FALSE(editor.canSave());
}

}  // namespace
}  // namespace zarvik::app
