#include "ConverterPage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "Bijoy.h"
#include "FontLookup.h"
#include "Scheduler.h"
#include "linux/QtScheduler.h"

namespace zarvik::app {

ConverterPage::Context ConverterPage::Context::forProcess() {
  // Made on first use, on the window's thread; never destroyed, as work
  // queued on the thread may still run while the process ends.
  static auto* mainQueue = new platform::QtScheduler;
  static auto* worker = new platform::SerialQueue("com.tovarin.zarvik.converter");
  return {mainQueue, worker, fontFamilyInstalled,
          [](const std::string& text) { return Bijoy::convert(text).value_or(std::string()); }};
}

ConverterPage::ConverterPage(Context context, QObject* parent) : QObject(parent), context_(std::move(context)) {
  bijoyFont_ = context_.fontInstalled && context_.fontInstalled(bijoyFamily);
}

ConverterPage::~ConverterPage() { *alive_ = false; }

QString ConverterPage::note() const {
  return bijoyFont_ ? QStringLiteral("Shown in SutonnyMJ. Paste it into a document set in a Bijoy font.")
                    : QStringLiteral(
                          "Paste the copied text into a document and set its font to SutonnyMJ (or another Bijoy "
                          "font) to read it as Bangla.");
}

void ConverterPage::setUnicode(const QString& text) {
  // The editor hands back what it was given: that text is converted already.
  if (text == unicode_) return;
  unicode_ = text;
  emit unicodeChanged();
  const uint64_t generation = ++*latest_;
  std::string utf8 = text.toStdString();
  if (utf8.empty() || utf8.size() <= immediateBytes || !context_.worker || !context_.mainQueue) {
    converting_ = false;
    setOutput(QString::fromStdString(utf8.empty() || !context_.convert ? std::string() : context_.convert(utf8)));
    return;
  }
  converting_ = true;
  emit outputChanged();
  std::weak_ptr<bool> alive = alive_;
  context_.worker->async([this, alive, generation, latest = latest_, utf8 = std::move(utf8), convert = context_.convert,
                          mainQueue = context_.mainQueue] {
    // A newer text is waiting: this one's answer would never be shown.
    if (latest->load() != generation) return;
    auto result = std::make_shared<std::string>(convert ? convert(utf8) : std::string());
    mainQueue->post([this, alive, generation, result] {
      if (alive.expired() || latest_->load() != generation) return;
      converting_ = false;
      setOutput(QString::fromStdString(*result));
    });
  });
}

void ConverterPage::setOutput(const QString& output) {
  output_ = output;
  emit outputChanged();
  if (copyWhenReady_ && !converting_) {
    copyWhenReady_ = false;
    writeClipboard();
  }
}

void ConverterPage::paste() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasText()) return;
  setUnicode(data->text());
}

void ConverterPage::copy() {
  if (unicode_.isEmpty()) return;
  if (converting_) {
    copyWhenReady_ = true;
    return;
  }
  writeClipboard();
}

void ConverterPage::writeClipboard() {
  QGuiApplication::clipboard()->clear();
  QGuiApplication::clipboard()->setText(output_);
  copied_ = true;
  emit copiedChanged();
  // Every copy has its own reset; a reset never reaches a page that is gone.
  if (!context_.mainQueue) return;
  std::weak_ptr<bool> alive = alive_;
  context_.mainQueue->after(copiedSeconds, [this, alive] {
    if (alive.expired()) return;
    copied_ = false;
    emit copiedChanged();
  });
}

}  // namespace zarvik::app
