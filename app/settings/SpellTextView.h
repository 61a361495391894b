// Keeps a Qt Quick text editor in line with the spell page: the page's text
// goes in (keeping the caret), typing comes out, misspelt ranges are
// underlined and the current one highlighted and scrolled to. The marks are
// layout formats only, so they never become part of the text or reach the
// clipboard.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <optional>
#include <vector>

class QTextDocument;

namespace zarvik::app {

class SpellMarksHighlighter;

class SpellTextView : public QObject {
  Q_OBJECT
  // A TextEdit or TextArea.
  Q_PROPERTY(QQuickItem* editor READ editor WRITE setEditor NOTIFY editorChanged)
  Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)

 public:
  struct Range {
    int start = 0, length = 0;
    bool operator==(const Range&) const = default;
  };

  explicit SpellTextView(QObject* parent = nullptr);
  ~SpellTextView() override;

  QQuickItem* editor() const { return editor_; }
  void setEditor(QQuickItem* editor);
  const QString& text() const { return text_; }
  // The page's text: put into the editor only when it differs in any code
  // unit, so the caret and the undo history survive typing.
  void setText(const QString& text);
  // The ranges to underline (in text order) and the one being corrected,
  // in UTF-16 code units.
  void setMarks(std::vector<Range> marks, std::optional<Range> current);
  bool dark() const { return dark_; }
  void setDark(bool dark);

  const std::vector<Range>& drawnMarks() const { return drawnMarks_; }
  std::optional<Range> drawnCurrent() const { return drawnCurrent_; }

 signals:
  void editorChanged();
  void darkChanged();
  // The editor was typed in; the page takes the text.
  void edited(const QString& text);
  // The view should bring this range into sight.
  void scrollRequested(int start, int end);

 private slots:
  void pullText();

 private:
  void pushText();
  // Marks that fit the editor's text, then the highlight and its scroll.
  void update();

  QPointer<QQuickItem> editor_;
  QPointer<QTextDocument> document_;
  SpellMarksHighlighter* highlighter_ = nullptr;
  QString text_;
  std::vector<Range> marks_;
  std::optional<Range> current_;
  std::optional<Range> shown_;
  std::vector<Range> drawnMarks_;
  std::optional<Range> drawnCurrent_;
  bool dark_ = false;
  bool pushing_ = false;
};

}  // namespace zarvik::app
