// A text editor of Qt 6 in a window titled "Zarvik Caret": after every
// change it prints one line, its caret's rectangle in the screen's pixels
// and its text (the same as caret_field.py for Qt 5 and GTK 3).
#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  FILE* out = std::fopen(argv[1], "w");
  if (!out) return 2;
  QPlainTextEdit edit;
  edit.setWindowTitle("Zarvik Caret");
  edit.resize(420, 220);
  auto changed = [&] {
    const QRect r = edit.cursorRect();
    const QPoint top = edit.viewport()->mapToGlobal(r.topLeft());
    const double k = edit.devicePixelRatio();
    const QString text = edit.toPlainText().replace("\n", "\\n");
    std::fprintf(out, "%ld %ld %ld %ld %s\n", std::lround(top.x() * k), std::lround(top.y() * k),
                 std::lround(r.width() * k), std::lround(r.height() * k), text.toUtf8().constData());
    std::fflush(out);
  };
  QObject::connect(&edit, &QPlainTextEdit::cursorPositionChanged, changed);
  QObject::connect(&edit, &QPlainTextEdit::textChanged, changed);
  edit.show();
  QTimer::singleShot(300, changed);
  return app.exec();
}
