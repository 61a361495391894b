// The typing pages' numbers and models over real stores and a real engine:
// the keyboard diagram's geometry, the on-screen keys and where a press
// goes, the converter, and the Keyboard, Layouts and Appearance pages.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <cmath>
#include <limits>

#include "AppearancePage.h"
#include "Bijoy.h"
#include "ConverterPage.h"
#include "ControllerRig.h"
#include "Files.h"
#include "FontLookup.h"
#include "HistoryModel.h"
#include "KeyboardDiagram.h"
#include "KeyboardPage.h"
#include "LayoutsPage.h"
#include "Look.h"
#include "Navigation.h"
#include "OnscreenKeyboard.h"
#include "OnscreenKeys.h"
#include "TempFolder.h"
#include "TestEngine.h"
#include "UserDefaults.h"
#include "ZarvikSettings.h"
#include "ZarvikStats.h"
#include "fakes/ManualScheduler.h"
#include "ZarvikInputController.h"
#include "linux/QtScheduler.h"

namespace zarvik::app {
namespace {

// --- keyboard diagram ------------------------------------------------------

TEST(KeyboardDiagram, EveryRowWithItsGapsStaysInsideTheWidth) {
  // Each width runs the same checks, from one narrower than the page (300) to a wide window
  // (1400), so the layout holds at both ends of the range.
  for (double width : {300.0, 560.0, 640.0, 900.0, 1400.0}) {
    // The key unit is the width of one plain key at this diagram width; every other expected
    // number below is a multiple of it plus a fixed gap of 6.
    const double u = diagram::keyUnit(width);
    const auto frames = diagram::capFrames(width);
    ASSERT_EQ(frames.size(), 4u);
    double widest = 0;
    // The widest row is found by taking the right edge of the last cap in each row, since rows end
    // at different points.
    for (const auto& row : frames) widest = std::max(widest, row.back().x + row.back().width);
    // The Q row (half a key in, thirteen keys) is the widest and fills the width.
    EXPECT_LE(widest, width + 1e-9) << width;
    // Besides never spilling over, the widest row must reach the full width, so the unit is sized
    // to fill the space and not just to fit inside it.
    EXPECT_NEAR(widest, width, 1e-9) << width;
    // Rows start a gap after their indent.
    EXPECT_NEAR(frames[0][0].x, 6, 1e-9);
    EXPECT_NEAR(frames[1][0].x, 6 + 0.5 * u, 1e-9);
    EXPECT_NEAR(frames[2][0].x, 6 + 0.75 * u, 1e-9);
    EXPECT_NEAR(frames[3][0].x, 6 + 1.25 * u, 1e-9);
    // Caps are a little taller than wide, at 1.05 units, and the first row's height stands for all
    // of them.
    EXPECT_NEAR(frames[0][0].height, 1.05 * u, 1e-9);
    // At the page's widths four rows of keys fit the frame's height at its
    // aspect ratio.
    if (width >= 560) { EXPECT_LE(frames[3][0].y + frames[3][0].height, diagram::heightFor(width + 28) - 28) << width; }
  }
  // A zero width gives a unit of zero.
  EXPECT_EQ(diagram::keyUnit(0), 0);
  // At 40 the gaps alone take more than the width, and the unit stays at zero instead of going
  // negative.
  EXPECT_EQ(diagram::keyUnit(40), 0);  // narrower than its gaps
  // A NaN width also gives zero, so a diagram that has not been laid out yet draws no keys of
  // nonsense size.
  EXPECT_EQ(diagram::keyUnit(std::nan("")), 0);

  // The four rows together hold 47 keys, the same count the drawn diagram is checked for in the
  // views test.
  size_t keys = 0;
  for (const auto& row : diagram::rows()) keys += row.size();
  EXPECT_EQ(keys, 47u);
  // The keys are identified by their platform names: the top row starts with OEM3, and the Q row
  // ends with OEM5, which is labelled with a backslash.
  EXPECT_EQ(diagram::rows()[0].front().name, "OEM3");
  EXPECT_EQ(diagram::rows()[1].back().name, "OEM5");
  EXPECT_EQ(diagram::rows()[1].back().label, "\\");
}

TEST(KeyboardDiagram, LegendsAndTheirFonts) {
  // No output and an empty output both show nothing. A lone zero-width joiner or non-joiner is
  // shown by its name. A combining sign is shown on a dotted circle (U+25CC) so it has something
  // to sit on. Letters and conjuncts are shown as they are, and two joiners together are left
  // unchanged.
  const std::pair<std::optional<std::string>, std::string> texts[] = {
      {std::nullopt, ""},         {"", ""},   {"\u200C", "ZWNJ"}, {"\u200D", "ZWJ"},
      {"\u09BE", "\u25CC\u09BE"},  // a vowel sign on a dotted circle
      {"\u0981", "\u25CC\u0981"}, {"ক", "ক"}, {"ক্ষ", "ক্ষ"},       {"\u200C\u200D", "\u200C\u200D"},
  };
  for (const auto& [output, shown] : texts) EXPECT_EQ(diagram::legendText(output), shown) << shown;

  // Counting is by user-perceived characters, not code points: a conjunct with its vowel sign
  // counts as one, while the three-letter name "ZWJ" counts as three.
  EXPECT_EQ(diagram::graphemeCount("ক্ষি"), 1);
  EXPECT_EQ(diagram::graphemeCount("ZWJ"), 3);
  // At size 10 the three-letter name keeps the Bangla font, while the four-letter "ZWNJ" gets a
  // non-Bangla font at 4.5.
  EXPECT_TRUE(diagram::legendFont("ZWJ", 10).bangla);
  const auto name = diagram::legendFont("ZWNJ", 10);
  EXPECT_FALSE(name.bangla);
  EXPECT_NEAR(name.size, 4.5, 1e-12);

  // Each key maps to four optional outputs. Q has one output missing, and A mixes joiners, a vowel
  // sign and a missing output.
  KeyboardLayout layout;
  layout.keys["Q"] = {"ক", "খ", std::nullopt, "\u200D"};
  layout.keys["A"] = {"\u200C", "\u200D", "\u09BE", std::nullopt};
  const auto caps = diagram::caps(layout);
  // Row 1 of the caps begins with Q, and its label is the Latin letter.
  const auto& q = caps[1][0];
  EXPECT_EQ(q.label, "Q");
  // Legends are not in output order. Legend 0 is output 1, legend 1 is output 3, legend 2 is
  // output 0 and legend 3 is output 2: for Q, {ক, খ, none, ZWJ} becomes {খ, ZWJ, ক, ""}, and the
  // missing output becomes an empty legend.
  EXPECT_EQ(q.legends, (std::array<std::string, 4>{"খ", "ZWJ", "ক", ""}));
  // A follows the same reordering, and each legend also goes through legendText: the non-joiner
  // shows as "ZWNJ" and the vowel sign sits on a dotted circle.
  EXPECT_EQ(caps[2][0].legends, (std::array<std::string, 4>{"ZWJ", "", "ZWNJ", "\u25CC\u09BE"}));
  // A key the layout has no entry for still gets a cap, with four empty legends.
  EXPECT_EQ(caps[0][1].legends, (std::array<std::string, 4>{}));  // no entry: an empty cap
}

// --- on-screen keyboard ----------------------------------------------------

TEST(OnscreenKeys, HelpTextsWidthsAndFonts) {
  // The help text lists one U+ code per code point, with at least four hex digits: the conjunct
  // splits into its three parts, and a code point beyond the basic plane keeps all five digits.
  EXPECT_EQ(keyHelpText("ক্ষ"), (std::vector<std::string>{"U+0995", "U+09CD", "U+09B7"}));
  EXPECT_EQ(keyHelpText("\U0001F642"), std::vector<std::string>{"U+1F642"});
  // For a sign shown on a dotted circle, the tooltip describes what the key types (the sign
  // alone), not the circle that is drawn. A named key such as Tab uses its label as its tooltip.
  EXPECT_EQ(keyTooltip({"\u25CC\u09BE", "\u09BE", std::nullopt, 1}), "U+09BE");
  EXPECT_EQ(keyTooltip({"Tab", "", "tab", 1.5}), "Tab");
  // The expected widths match units × 36 plus 5 for each unit past the first, as if a wider key
  // also spans the gaps it covers: 1.5 gives 54 + 2.5 = 56.5, 2 gives 72 + 5 = 77 and 5 gives 180
  // + 20 = 200.
  const std::pair<double, double> widths[] = {{1, 36}, {1.5, 56.5}, {2, 77}, {5, 200}};
  for (const auto& [units, points] : widths) EXPECT_DOUBLE_EQ(keyWidthPoints(36, units), points);
  // Latin key names keep the interface font, while Bangla letters, including a sign on a dotted
  // circle, get the Bangla font.
  EXPECT_FALSE(labelUsesBanglaFont("Backspace"));
  EXPECT_TRUE(labelUsesBanglaFont("ক"));
  EXPECT_TRUE(labelUsesBanglaFont("\u25CC\u09BE"));
  // Section titles are shown upper-cased.
  EXPECT_EQ(upperCased("Vowels and vowel signs"), "VOWELS AND VOWEL SIGNS");
}

TEST(OnscreenKeys, TheEnginesGroupsInTheirColumns) {
  // The model gets every group the engine defines and an empty typist, since this test only reads
  // the layout of the model.
  OnscreenKeysModel model(OnscreenGroup::all(), {});
  // Each section is a map, and its "id" tells which group it came from.
  auto ids = [](const QVariantList& sections) {
    QStringList out;
    for (const auto& s : sections) out << s.toMap()["id"].toString();
    return out;
  };
  // Consonants and conjuncts fill the left column, and vowels, digits and extra keys fill the
  // right column, in that order.
  EXPECT_EQ(ids(model.leftColumn()), (QStringList{"consonants", "conjuncts"}));
  EXPECT_EQ(ids(model.rightColumn()), (QStringList{"vowels", "digits", "extra"}));
  // Titles come through upperCased.
  EXPECT_EQ(model.rightColumn()[0].toMap()["title"].toString(), "VOWELS AND VOWEL SIGNS");
  QStringList editing;
  for (const auto& k : model.editingRow())
    editing << k.toMap()["label"].toString() + "=" + QString::number(k.toMap()["width"].toDouble());
  // The editing keys take their widths from keyWidthPoints with a 36-point unit: Tab and Enter 1.5
  // units, Backspace 2 and Space 5.
  EXPECT_EQ(editing, (QStringList{"Tab=56.5", "Space=200", "Backspace=77", "Enter=56.5"}));
  // The first key of the first row of the consonants section is ক, with its code as its tooltip.
  const auto first = model.leftColumn()[0].toMap()["rows"].toList()[0].toList()[0].toMap();
  EXPECT_EQ(first["text"].toString(), "ক");
  EXPECT_EQ(first["tooltip"].toString(), "U+0995");

  // Missing groups leave their sections out; an unknown group never shows.
  OnscreenKeysModel none({}, {});
  // With no groups given, both columns and the editing row are empty.
  EXPECT_TRUE(none.leftColumn().isEmpty() && none.rightColumn().isEmpty() && none.editingRow().isEmpty());
  // A group whose id belongs to neither column is dropped, even though it has keys.
  OnscreenKeysModel other({OnscreenGroup{"emoji", "Emoji", {{{"x", "x", std::nullopt, 1}}}}}, {});
  EXPECT_TRUE(other.leftColumn().isEmpty() && other.rightColumn().isEmpty());
}

TEST(OnscreenKeys, ThePanelStandsCentredAboveTheBottomOfTheMainScreen) {
  // There are two screens. The first is at the origin, 1920 × 1080, with a visible area starting
  // 50 up and 1000 tall. The second sits to its right.
  const std::vector<platform::Screens::Screen> screens = {{{0, 0, 1920, 1080}, {0, 50, 1920, 1000}},
                                                          {{1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}}};
  // The panel is 700 × 400.
  const auto frame = initialPanelFrame(screens, 700, 400);
  ASSERT_TRUE(frame);
  // The panel is centred on the first screen only: (1920 − 700) / 2 = 610. The second screen plays
  // no part.
  EXPECT_DOUBLE_EQ(frame->x, 610);
  // The expected 90 is the visible area's lower edge at 50 plus a margin of 40, so y here counts
  // up from the bottom of the screen.
  EXPECT_DOUBLE_EQ(frame->y, 90);
  // With no screens there is no frame to give.
  EXPECT_FALSE(initialPanelFrame({}, 700, 400));
}

// A press goes through the input controller of the field in use, as a typed
// key does: what a password field or an app kept out of History gets is
// what typing gives it.
class OnscreenPress : public ::testing::Test, protected ControllerRig {
 protected:
  // The typist the application gives the panel: the active controller.
  OnscreenKeysModel::Typist typist() {
    // With no active controller the typist answers nothing, and the model takes that as "no field
    // uses the input method".
    return [this](const std::string& text, const std::string& key) -> std::optional<bool> {
      if (!active) return std::nullopt;
      // Otherwise the press goes to the controller as a remote key. A controller that has no
      // client also leaves noTarget set, as the test's second press shows.
      return controller->typeRemoteKey(text, key);
    };
  }
  // The history recorder is flushed first, so records it still holds reach the store before they
  // are counted.
  int64_t recorded() {
    history->recorder().flush();
    return history->store()->count();
  }

  // The client stands in for the text field that the controller types into.
  FakeClient client;
  // This stands for whether the application has an active controller to hand out. The typist reads
  // it on every press.
  bool active = false;
};

TEST_F(OnscreenPress, KeysTypeIntoTheFieldInUseOrShowTheHint) {
  OnscreenKeysModel keys(OnscreenGroup::all(), typist());
  // The first press comes while no controller is active.
  keys.press("ক", "");
  EXPECT_TRUE(keys.noTarget());  // no field uses the input method

  active = true;
  keys.press("ক", "");  // a controller without a client
  EXPECT_TRUE(keys.noTarget());

  // From here, presses reach a field.
  controller->activate(&client);
  // Backspace takes a whole character: the letter with its vowel sign.
  for (const auto& [text, key] : std::vector<std::pair<QString, QString>>{{"ক", ""},
                                                                          {"\u09BE", ""},
                                                                          {"", "space"},
                                                                          {"", "backspace"},
                                                                          {"", "backspace"},
                                                                          {"আ", ""},
                                                                          {"", "enter"},
                                                                          {"", "tab"}})
    keys.press(text, key);
  EXPECT_FALSE(keys.noTarget());
  // Trace: ক and the sign give কা, then space adds " ". The first backspace removes the space and
  // the second removes the whole কা. Then আ, Enter and Tab leave "আ\n\t".
  EXPECT_EQ(client.utf8(), "আ\n\t");
  // The space ended a word, so the press counted in the stats and reached History as typed keys
  // do.
  EXPECT_GT(stats->totalWords(), 0);
  EXPECT_GT(recorded(), 0);
}

TEST_F(OnscreenPress, PasswordFieldsAndExcludedAppsKeepNothing) {
  OnscreenKeysModel keys(OnscreenGroup::all(), typist());
  active = true;
  // A secret client stands for a password field.
  client.secret = true;
  controller->activate(&client);
  keys.press("আমি", "");
  keys.press("", "space");
  // Neither stats nor History keep anything from a password field.
  EXPECT_EQ(stats->totalWords(), 0);
  EXPECT_EQ(recorded(), 0);

  // A fresh client that is not secret. Its id is the one put on the excluded list next.
  client = FakeClient{};
  settings->setExcludedApps({client.id});
  controller->activate(&client);
  keys.press("আমি", "");
  keys.press("", "space");
  // An excluded app still gets the text typed into it; only History keeps nothing.
  EXPECT_EQ(client.utf8(), "আমি ");
  EXPECT_EQ(recorded(), 0);
}

// --- converter -------------------------------------------------------------

struct ConverterFixture : ::testing::Test {
  // With a manual clock and scheduler, timers and main-queue work run only when the test says, so
  // each step is checked in a known order.
  platform::ManualClock clock;
  platform::ManualScheduler mainQueue{clock};
  // The worker queue is where long conversions run.
  platform::SerialQueue worker{"test.converter"};
  // What the worker has done reaches the page through the main queue.
  void settle() {
    // The worker is drained before the main queue runs, because the worker's answers are posted to
    // the main queue. In the other order, answers would wait until the next settle.
    worker.drain();
    mainQueue.runPending();
  }
  // By default no font is reported installed.
  std::function<bool(const std::string&)> fonts = [](const std::string&) { return false; };
  std::function<std::string(const std::string&)> convert = [](const std::string& t) {
    // The conversion is the Bijoy converter itself, with empty output when it gives no answer. The
    // same function is used to compute expected outputs.
    return Bijoy::convert(t).value_or("");
  };
  std::unique_ptr<ConverterPage> make() {
    // make reads fonts and convert when it is called, so a test can swap them between pages.
    return std::make_unique<ConverterPage>(ConverterPage::Context{&mainQueue, &worker, fonts, convert});
  }
};

TEST_F(ConverterFixture, ConvertsAsTypedAndLongTextsOffTheWindowsThread) {
  auto page = make();
  EXPECT_EQ(page->output(), "");
  page->setUnicode("আমি বাংলায় গান গাই।");
  // A short text converts on the calling thread, without needing settle.
  EXPECT_EQ(page->output(), "Avwg evsjvq Mvb MvB|");  // at once, without a button

  // A long paste: the window's thread only hands it over.
  std::string big;
  while (big.size() < 400 * 1024) big += "আমার সোনার বাংলা, আমি তোমায় ভালোবাসি।\n";
  // More than 400 KiB of text is only handed to the worker, and converting stays true until its
  // answer is delivered.
  page->setUnicode(QString::fromStdString(big));
  EXPECT_TRUE(page->converting());
  settle();
  EXPECT_FALSE(page->converting());
  // The output equals a direct conversion of the same text.
  EXPECT_EQ(page->output().toStdString(), convert(big));

  // Only the latest text's answer is shown.
  page->setUnicode(QString::fromStdString(big + "ক"));
  page->setUnicode(QString::fromStdString(big));
  page->setUnicode("গাই");
  EXPECT_FALSE(page->converting());
  settle();  // the two long answers come, and are not shown
  // The two long answers arrive after the short one and are dropped, so the latest text's output
  // stays.
  EXPECT_EQ(page->output(), "MvB");

  // A page that goes while its text converts is never written to.
  page->setUnicode(QString::fromStdString(big));
  // The page is destroyed while the worker still holds its text. settle then delivers the answer,
  // and the test passes only if that touches nothing.
  page.reset();
  settle();
}

TEST_F(ConverterFixture, PasteCopyAndTheCopiedLabel) {
  auto page = make();
  // Paste replaces the current input with the clipboard text.
  QGuiApplication::clipboard()->setText("আমি");
  page->setUnicode("গান");
  page->paste();
  EXPECT_EQ(page->unicode(), "আমি");
  // When the clipboard holds only an image, paste leaves the input as it was. The clipboard takes
  // ownership of the mime data.
  auto* image = new QMimeData;
  image->setImageData(QImage(2, 2, QImage::Format_ARGB32));
  QGuiApplication::clipboard()->setMimeData(image);
  page->paste();
  EXPECT_EQ(page->unicode(), "আমি");

  page->copy();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Avwg");  // the conversion, not the input
  EXPECT_TRUE(page->copied());
  // The copied flag holds for copiedSeconds: 0.1 s before the end it is still set, and it clears
  // exactly at copiedSeconds.
  mainQueue.advance(ConverterPage::copiedSeconds - 0.1);
  EXPECT_TRUE(page->copied());
  mainQueue.advance(0.1);
  EXPECT_FALSE(page->copied());

  // Copying a long text still converting puts its answer there once ready.
  std::string big;
  while (big.size() < 100 * 1024) big += "গান ";
  // 100 KiB of text converts on the worker, so copy cannot put anything on the clipboard yet.
  page->setUnicode(QString::fromStdString(big));
  page->copy();
  // The flag waits for the answer.
  EXPECT_FALSE(page->copied());
  settle();
  EXPECT_TRUE(page->copied());
  // Once settled, the clipboard gets the finished conversion and the label shows.
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), convert(big));

  // The reset of a page that is gone runs into nothing.
  page.reset();
  // Advancing past the label's reset after the page is gone runs the scheduled reset with no page
  // to write to.
  mainQueue.advance(ConverterPage::copiedSeconds);
}

TEST_F(ConverterFixture, TheBijoyFontIsLookedUpByItsExactName) {
  // A family installed here, and names fontconfig would only stand in for.
  EXPECT_TRUE(fontFamilyInstalled("Noto Sans Bengali"));
  // A family is found only by its full name: a prefix, an unknown name or an empty name give
  // false, even where fontconfig would offer a substitute.
  EXPECT_FALSE(fontFamilyInstalled("Noto Sans Beng"));
  EXPECT_FALSE(fontFamilyInstalled("Zarvik No Such Family"));
  EXPECT_FALSE(fontFamilyInstalled(""));

  std::vector<std::string> asked;
  // The fake lookup records each family it is asked for and says yes to all of them.
  fonts = [&](const std::string& family) {
    asked.push_back(family);
    return true;
  };
  EXPECT_TRUE(make()->bijoyFont());
  // The page asks only for SutonnyMJ.
  EXPECT_EQ(asked, std::vector<std::string>{"SutonnyMJ"});
  // With the font present, the note says the output is shown in it.
  EXPECT_EQ(make()->note(), "Shown in SutonnyMJ. Paste it into a document set in a Bijoy font.");
  // Without the font, the note tells the user how to read the output elsewhere.
  fonts = [](const std::string&) { return false; };
  EXPECT_FALSE(make()->bijoyFont());
  EXPECT_EQ(make()->note(),
            "Paste the copied text into a document and set its font to SutonnyMJ (or another Bijoy font) to read it "
            "as Bangla.");
}

// --- Keyboard page ---------------------------------------------------------

TEST(KeyboardPageTexts, CountsAndTheStepper) {
  // Singular appears only at 1, and the largest 32-bit unsigned count is printed in full, without
  // digit grouping.
  const std::pair<int64_t, std::string> picks[] = {{0, "Zarvik remembers 0 picks."},
                                                   {1, "Zarvik remembers 1 pick."},
                                                   {2, "Zarvik remembers 2 picks."},
                                                   {4294967295, "Zarvik remembers 4294967295 picks."}};
  for (const auto& [n, text] : picks) EXPECT_EQ(picksText(n), text);
  // No words used gives "Nothing yet." whatever the second count is. The second number is how many
  // words are new to the dictionary.
  EXPECT_EQ(learnedText({0, 5}), "Nothing yet.");
  EXPECT_EQ(learnedText({1, 0}), "1 words you use, 0 of them new to Zarvik's dictionary.");

  // The extreme 64-bit values check that stepping does not overflow.
  constexpr int64_t big = std::numeric_limits<int64_t>::max(), small = std::numeric_limits<int64_t>::min();
  // Inside 3…9 a step moves by one and stops at the ends. A stored value outside the range goes to
  // the nearest end on the first step, whatever the direction: 1 goes to 3 and 15 goes to 9.
  const std::tuple<int64_t, int, int64_t> steps[] = {{7, 1, 8},
                                                     {7, -1, 6},
                                                     {9, 1, 9},
                                                     {3, -1, 3},
                                                     // A stored value outside 3…9: the first step lands inside.
                                                     {1, 1, 3},
                                                     {1, -1, 3},
                                                     {0, 1, 3},
                                                     {15, -1, 9},
                                                     {15, 1, 9},
                                                     {big, 1, 9},
                                                     {small, -1, 3}};
  for (const auto& [from, direction, to] : steps) EXPECT_EQ(stepSuggestionRows(from, direction), to) << from;
}

TEST(KeyboardPageModel, ClearsWhatTheEngineRemembers) {
  zarvik::testing::TempFolder tmp;
  // The memory keeps its picks in a JSON file in the temp folder.
  auto memory = std::make_shared<SelectionMemory>(tmp / "selections.json");
  auto engine = SuggestionEngine::create(memory);
  // One pick is recorded.
  engine->recordSelection("আমি", "ami");
  // The seed text gives the engine learned words.
  engine->seed({"আমি ভাত খাই আমি ভাত খাই"});
  // The page gets no settings and reads the engine through a getter on each use.
  KeyboardPage page(nullptr, [&] { return engine; });
  EXPECT_TRUE(page.hasPicks());
  EXPECT_EQ(page.picksText(), "Zarvik remembers 1 pick.");
  EXPECT_TRUE(page.hasLearned());

  // Clearing picks leaves the learned words, and clearing learned words is checked separately
  // after it.
  page.clearPicks();
  EXPECT_EQ(page.picksText(), "Zarvik remembers 0 picks.");
  EXPECT_FALSE(page.hasPicks());
  page.clearLearnedWords();
  EXPECT_EQ(page.learnedText(), "Nothing yet.");
  EXPECT_FALSE(page.hasLearned());

  // Gone engine: zero counts, nothing to clear, nothing breaks.
  KeyboardPage orphan(nullptr, [] { return std::shared_ptr<SuggestionEngine>(); });
  orphan.clearPicks();
  orphan.clearLearnedWords();
  EXPECT_EQ(orphan.learnedText(), "Nothing yet.");
}

// --- Layouts page ----------------------------------------------------------

TEST(LayoutsPageModel, CardsTheShownLayoutAndChoosing) {
  // Each test layout uses its id as its name too.
  auto layout = [](std::string id, std::string developer, std::string comment) {
    KeyboardLayout l;
    l.id = l.name = std::move(id);
    l.developer = std::move(developer);
    l.comment = std::move(comment);
    return l;
  };
  const std::vector<KeyboardLayout> layouts = {layout("a", "Dev", "Note"), layout("b", "", "Only note"),
                                               layout("c", "", "")};
  // Developer and comment are joined by a middle dot (U+00B7). Either one alone stands by itself,
  // and with neither the detail is empty.
  EXPECT_EQ(layoutDetail(layouts[0]), "Dev \u00B7 Note");
  EXPECT_EQ(layoutDetail(layouts[1]), "Only note");
  EXPECT_EQ(layoutDetail(layouts[2]), "");

  // Each row gives the stored layout, the layout being viewed and the expected index. "phonetic"
  // shows index 0, stored "b" shows 1, and viewing "c" shows 2 whatever is stored. An unknown
  // stored id gives 0, and an unknown viewed id also gives 0, not the stored "b".
  const std::tuple<std::string, std::optional<std::string>, size_t> shown[] = {{"phonetic", std::nullopt, 0},
                                                                               {"b", std::nullopt, 1},
                                                                               {"b", "c", 2},
                                                                               {"gone", std::nullopt, 0},
                                                                               {"b", "gone", 0}};
  for (const auto& [stored, viewing, index] : shown) EXPECT_EQ(viewingLayoutIndex(layouts, stored, viewing), index);
  // With no layouts at all there is no index.
  EXPECT_FALSE(viewingLayoutIndex({}, "a", std::nullopt));

  zarvik::testing::TempFolder tmp;
  platform::MemoryUserDefaults defaults;
  platform::files::FileWriter writer;
  // These settings are over the temp folder and in-memory defaults, with no engine getter.
  ZarvikSettings settings({tmp.path(), &defaults, &writer, {}, {}, {}});
  int opened = 0;
  // The callback counts how many times the on-screen keyboard is asked for.
  LayoutsPage page(&settings, layouts, [&] { ++opened; });
  // There is one more card than there are layouts, and the first card is "phonetic".
  EXPECT_EQ(page.cards().size(), 4);
  EXPECT_EQ(page.cards()[0].toMap()["id"].toString(), "phonetic");
  // With nothing viewed and "phonetic" stored, the diagram shows layout a, index 0 from the table
  // above.
  EXPECT_EQ(page.shownLayout("phonetic")["id"].toString(), "a");
  page.viewLayout("c");
  EXPECT_EQ(page.shownLayout("phonetic")["id"].toString(), "c");
  EXPECT_EQ(settings.keyboardLayout(), "phonetic");  // looking changes no setting
  // Choosing writes the setting and drops the viewed layout, so the diagram shows the choice.
  page.choose("b");
  EXPECT_EQ(settings.keyboardLayout(), "b");
  EXPECT_EQ(page.shownLayout("b")["id"].toString(), "b");  // the diagram follows the choice again
  page.showOnscreenKeyboard();
  page.showOnscreenKeyboard();
  // Each call asks again; the page does not suppress a repeat.
  EXPECT_EQ(opened, 2);

  // The engine's own layouts give full caps.
  LayoutsPage real(&settings, KeyboardLayout::all(), {});
  ASSERT_FALSE(KeyboardLayout::all().empty());
  const auto caps = real.caps(QString::fromStdString(KeyboardLayout::all().front().id));
  ASSERT_EQ(caps.size(), 4);
  // Row 1 is the Q row, with 13 caps.
  EXPECT_EQ(caps[1].toList().size(), 13);
  // An id the page does not know gives no caps.
  EXPECT_TRUE(real.caps("gone").isEmpty());
}

// --- Appearance page -------------------------------------------------------

TEST(AppearanceNumbers, OffsetsSizesAndScales) {
  // The guided style has no offset. The perched style at size 28 lifts the preview by 124.8.
  EXPECT_DOUBLE_EQ(previewOffset(CandidateStyle::guided, 13), 0);
  EXPECT_NEAR(previewOffset(CandidateStyle::perched, 28), 124.8, 1e-9);
  // The size is shown cut down, not rounded (18.7 shows 18). NaN and infinity show the default 18,
  // very large sizes stop at 48, and negative sizes show 9.
  const std::pair<double, std::string> sizes[] = {{18.7, "18"},         {13, "13"},
                                                  {std::nan(""), "18"}, {std::numeric_limits<double>::infinity(), "18"},
                                                  {1e300, "48"},        {-5, "9"}};
  for (const auto& [size, shown] : sizes)
    EXPECT_EQ(textSizeDetail(size), shown + " pt \u00B7 for fonts in other apps, see Bangla fonts") << size;
  // Even a NaN size gives a finite offset.
  EXPECT_TRUE(std::isfinite(previewOffset(CandidateStyle::guided, std::nan(""))));

  // Each row gives the room's width and height, the preview's natural width and height, and the
  // expected scale. When the preview fits, the scale stays at 1 and is never enlarged. A natural
  // width of 400 in 212 of room gives 0.5. A zero or negative natural size gives 1, and room of 5
  // × 5 gives 0.
  const std::tuple<double, double, double, double, double> fits[] = {
      {300, 250, 200, 100, 1},  // fits with room: full size
      {212, 250, 400, 100, 0.5},
      {300, 250, 0, 100, 1},
      {300, 250, 100, -1, 1},
      {5, 5, 100, 100, 0}};
  for (const auto& [w, h, nw, nh, scale] : fits) EXPECT_DOUBLE_EQ(scaleToFit(w, h, nw, nh), scale);

  Suggestions nine;
  for (int i = 0; i < 9; ++i) nine.candidates.push_back(std::to_string(i));
  // Nine candidates, with the seventh selected and the third marked not standard.
  nine.selectedIndex = 6;
  nine.notStandard = {2};
  const auto whisper = cardSuggestions(nine, CandidateStyle::whisper);
  // Whisper keeps 4 candidates, selects the first and drops the marks.
  EXPECT_EQ(whisper.candidates.size(), 4u);
  EXPECT_EQ(whisper.selectedIndex, 0);
  EXPECT_TRUE(whisper.notStandard.empty());
  // The cards style passes the suggestions through unchanged.
  EXPECT_EQ(cardSuggestions(nine, CandidateStyle::cards), nine);
}

TEST(AppearancePageModel, TheLiveSampleFollowsTheTypingSettings) {
  zarvik::testing::TempFolder tmp;
  platform::MemoryUserDefaults defaults;
  platform::files::FileWriter writer;
  // These settings carry the test engine, because the live sample follows the suggestion count the
  // settings hold.
  ZarvikSettings settings({tmp.path(), &defaults, &writer, [] { return zarvik::testing::testEngine(); }, {}, {}});
  AppearancePage page(&settings, [] { return zarvik::testing::testEngine(); });
  EXPECT_GT(page.liveSuggestions().candidates.size(), 1u);
  // The live sample follows a new count at once.
  settings.setMaxSuggestions(1);
  EXPECT_EQ(page.liveSuggestions().candidates.size(), 1u);
  // With no engine getter the sample is empty.
  AppearancePage noEngine(&settings, {});
  EXPECT_TRUE(noEngine.liveSuggestions().candidates.empty());
}

}  // namespace
}  // namespace zarvik::app

int main(int argc, char** argv) {
  // The offscreen platform is set before the QGuiApplication is made, so the tests need no display
  // but still have a clipboard.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
