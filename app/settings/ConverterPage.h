// The Bijoy converter page: Unicode Bangla in, the Bijoy encoding out, and
// a copy of the result. Short texts convert as they are typed; a long
// pasted one converts on a thread of its own, and only the latest text's
// answer is shown, so the window never waits on it.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zarvik::platform {
class Scheduler;
class SerialQueue;
}  // namespace zarvik::platform

namespace zarvik::app {

class ConverterPage : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString unicode READ unicode WRITE setUnicode NOTIFY unicodeChanged)
  Q_PROPERTY(QString output READ output NOTIFY outputChanged)
  Q_PROPERTY(bool converting READ converting NOTIFY outputChanged)
  Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
  Q_PROPERTY(bool bijoyFont READ bijoyFont CONSTANT)
  Q_PROPERTY(QString note READ note CONSTANT)
 public:
  struct Context {
    platform::Scheduler* mainQueue = nullptr;
    platform::SerialQueue* worker = nullptr;
    std::function<bool(const std::string& family)> fontInstalled;
    // Unicode Bangla to Bijoy; empty when the engine gives no answer.
    std::function<std::string(const std::string&)> convert;

    // The process's main queue, a converting thread of its own, fontconfig
    // and the engine's converter.
    static Context forProcess();
  };
  static constexpr const char* bijoyFamily = "SutonnyMJ";
  // Texts up to this many bytes convert at once, as they are typed.
  static constexpr size_t immediateBytes = 16 * 1024;
  static constexpr double copiedSeconds = 1.5;

  explicit ConverterPage(Context context, QObject* parent = nullptr);
  ~ConverterPage() override;

  QString unicode() const { return unicode_; }
  void setUnicode(const QString& text);
  QString output() const { return output_; }
  bool converting() const { return converting_; }
  bool copied() const { return copied_; }
  bool bijoyFont() const { return bijoyFont_; }
  QString note() const;

  // Replaces the input with the clipboard's text, when it holds one.
  Q_INVOKABLE void paste();
  Q_INVOKABLE void clear() { setUnicode({}); }
  // Puts the input's conversion on the clipboard (once it is ready).
  Q_INVOKABLE void copy();

 signals:
  void unicodeChanged();
  void outputChanged();
  void copiedChanged();

 private:
  void setOutput(const QString& output);
  void writeClipboard();

  Context context_;
  QString unicode_, output_;
  bool converting_ = false;
  bool copied_ = false;
  bool copyWhenReady_ = false;
  bool bijoyFont_ = false;
  std::shared_ptr<std::atomic<uint64_t>> latest_ = std::make_shared<std::atomic<uint64_t>>(0);
  // Work queued on other threads and delayed resets check this before
  // they touch the page.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zarvik::app
