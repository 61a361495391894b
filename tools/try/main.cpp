// A plain text window of a real toolkit, for trying the input method:
// scripts/run opens it connected to a private ibus-daemon. With --echo it
// also prints its text after every change (what the end-to-end test reads).
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <cstdio>

class Echo : public QObject {
  Q_OBJECT
 public:
  explicit Echo(bool on) : on_(on) {}
  Q_INVOKABLE void print(const QString& text) const {
    if (!on_) return;
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
  }

 private:
  bool on_;
};

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  Echo echo(app.arguments().contains("--echo"));
  QQmlApplicationEngine engine;
  engine.rootContext()->setContextProperty("echo", &echo);
  engine.load(QUrl(QStringLiteral("qrc:/try/TryWindow.qml")));
  if (engine.rootObjects().isEmpty()) return 1;
  return app.exec();
}

#include "main.moc"
