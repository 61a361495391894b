// The spell checker page on a text of 5,000 words: what one edit costs, from
// the changed text to the new marks, with and without the text view that
// draws them.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <filesystem>
#include <memory>

#include "Files.h"
#include "Navigation.h"
#include "SpellPage.h"
#include "UserDefaults.h"
#include "ZarvikSettings.h"
#include "text_files.h"

namespace fs = std::filesystem;
using namespace zarvik;

namespace {

// The everyday running text, repeated to 5,000 words, with a few misspelt
// words in every paragraph so the marks are many.
QString fiveThousandWords() {
  const auto lines = bench::lines(bench::slurp(ZARVIK_SOURCE_DIR "/bench/data/spell-running-text.txt"));
  QString text;
  int words = 0;
  while (words < 5000) {
    for (const auto& line : lines) {
      if (line.empty() || line[0] == '#') continue;
      const QString l = QString::fromStdString(line);
      text += l + QStringLiteral(" কবী শিত\n");
      words += static_cast<int>(l.split(' ', Qt::SkipEmptyParts).size()) + 2;
      if (words >= 5000) break;
    }
  }
  return text;
}

struct Stores {
  fs::path folder = fs::temp_directory_path() / ("zarvik-pages-bench-" + std::to_string(::getpid()));
  platform::MemoryUserDefaults defaults;
  platform::files::FileWriter writer;
  std::shared_ptr<SuggestionEngine> engine = SuggestionEngine::create(std::make_shared<SelectionMemory>(std::nullopt));
  std::unique_ptr<app::ZarvikSettings> settings;
  std::unique_ptr<SpellChecker> checker;
  app::Navigation navigation;
  Stores() {
    fs::create_directories(folder);
    settings = std::make_unique<app::ZarvikSettings>(
        app::ZarvikSettings::Context{folder, &defaults, &writer, [this] { return engine; }, {}, {}});
    checker = std::make_unique<SpellChecker>(engine, folder / "spelling-words.json");
  }
  ~Stores() {
    writer.flush();
    fs::remove_all(folder);
  }
};

Stores& stores() {
  static Stores s;
  return s;
}

// One keystroke in the middle of the text, then taken back: two edits.
struct Keystroke {
  std::function<void(qsizetype at, const QString& letter)> type;
  std::function<void(qsizetype at)> erase;
};

void edits(benchmark::State& state, app::SpellPage& page, const Keystroke& key) {
  const QString text = fiveThousandWords();
  page.setText(text);
  const qsizetype middle = text.size() / 2;
  for (auto _ : state) {
    key.type(middle, QStringLiteral("ক"));
    key.erase(middle);
  }
  state.SetItemsProcessed(state.iterations() * 2);
  state.counters["marks"] = static_cast<double>(page.remaining());
}

void BM_SpellPageEdit(benchmark::State& state) {
  auto& s = stores();
  app::SpellPage page(*s.checker, *s.settings, s.navigation);
  edits(state, page,
        {[&](qsizetype at, const QString& letter) { page.setText(QString(page.text()).insert(at, letter)); },
         [&](qsizetype at) { page.setText(QString(page.text()).remove(at, 1)); }});
}
BENCHMARK(BM_SpellPageEdit)->Unit(benchmark::kMillisecond);

// The same edits typed into a real text editor: the page checks, and the
// view draws the new marks.
void BM_SpellPageEditWithTextView(benchmark::State& state) {
  auto& s = stores();
  app::SpellPage page(*s.checker, *s.settings, s.navigation);
  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData("import QtQuick\nTextEdit { width: 600; wrapMode: TextEdit.Wrap }", {});
  std::unique_ptr<QQuickItem> editor(qobject_cast<QQuickItem*>(component.create()));
  page.textView()->setEditor(editor.get());
  edits(state, page,
        {[&](qsizetype at, const QString& letter) {
           QMetaObject::invokeMethod(editor.get(), "insert", Q_ARG(int, int(at)), Q_ARG(QString, letter));
         },
         [&](qsizetype at) {
           QMetaObject::invokeMethod(editor.get(), "remove", Q_ARG(int, int(at)), Q_ARG(int, int(at) + 1));
         }});
}
BENCHMARK(BM_SpellPageEditWithTextView)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ::setenv("ZARVIK_DICTIONARY_SYNC_DISABLED", "1", 1);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
