#include "SpellTextView.h"

#include <QQuickTextDocument>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

namespace zarvik::app {

namespace {

using Range = SpellTextView::Range;

// What a paragraph was last drawn with, relative to its start: a change
// elsewhere in the text moves the marks but leaves these equal.
struct DrawnBlock : QTextBlockUserData {
  std::vector<Range> marks;
  std::optional<Range> current;
  bool dark = false;
  bool operator==(const DrawnBlock& o) const { return marks == o.marks && current == o.current && dark == o.dark; }
};

}  // namespace

// Underlines and the highlight as formats of the layout, re-applied by Qt
// to every paragraph it lays out again. Only paragraphs whose own marks
// changed are drawn again: on a long text one keystroke moves every later
// mark, and drawing them all again would cost far more than the check.
class SpellMarksHighlighter : public QSyntaxHighlighter {
 public:
  using QSyntaxHighlighter::QSyntaxHighlighter;

  void set(const std::vector<Range>& marks, std::optional<Range> current, bool dark) {
    marks_ = marks;
    current_ = current;
    dark_ = dark;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
      const auto* drawn = static_cast<const DrawnBlock*>(block.userData());
      if (!drawn || !(*drawn == wanted(block.position(), block.length()))) rehighlightBlock(block);
    }
  }

 protected:
  void highlightBlock(const QString& text) override {
    const int begin = currentBlock().position();
    auto drawn = std::make_unique<DrawnBlock>(wanted(begin, static_cast<int>(text.size()) + 1));
    // Qt Quick draws an underline solid and in the text's colour, so the
    // word takes the red too: a red underlined word.
    const QColor red = dark_ ? QColor(255, 69, 58) : QColor(215, 0, 21);
    QTextCharFormat underline;
    underline.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    underline.setUnderlineColor(red);
    underline.setForeground(red);
    for (const auto& m : drawn->marks) paint(m, static_cast<int>(text.size()), underline);
    if (drawn->current) {
      QTextCharFormat highlight;
      QColor yellow = dark_ ? QColor(255, 214, 10) : QColor(255, 204, 0);
      yellow.setAlphaF(0.35f);
      highlight.setBackground(yellow);
      paint(*drawn->current, static_cast<int>(text.size()), highlight);
    }
    setCurrentBlockUserData(drawn.release());
  }

 private:
  // The marks of the paragraph [begin, begin + length), clipped to it and
  // relative to its start.
  DrawnBlock wanted(int begin, int length) const {
    DrawnBlock out;
    out.dark = dark_;
    const int end = begin + length;
    const auto clip = [&](const Range& r) -> std::optional<Range> {
      const int from = std::max(r.start, begin), to = std::min(r.start + r.length, end);
      if (from >= to) return std::nullopt;
      return Range{from - begin, to - from};
    };
    // The marks come in text order: skip those that end before this block.
    auto it =
        std::partition_point(marks_.begin(), marks_.end(), [&](const Range& m) { return m.start + m.length <= begin; });
    for (; it != marks_.end() && it->start < end; ++it)
      if (auto r = clip(*it)) out.marks.push_back(*r);
    if (current_) out.current = clip(*current_);
    return out;
  }

  void paint(const Range& r, int length, const QTextCharFormat& add) {
    for (int i = r.start; i < std::min(r.start + r.length, length); ++i) {
      QTextCharFormat f = format(i);
      f.merge(add);
      setFormat(i, 1, f);
    }
  }

  std::vector<Range> marks_;
  std::optional<Range> current_;
  bool dark_ = false;
};

SpellTextView::SpellTextView(QObject* parent) : QObject(parent) {}

SpellTextView::~SpellTextView() = default;

void SpellTextView::setEditor(QQuickItem* editor) {
  if (editor == editor_) return;
  if (editor_) disconnect(editor_, nullptr, this, nullptr);
  delete highlighter_;
  highlighter_ = nullptr;
  editor_ = editor;
  document_ = nullptr;
  if (editor_) {
    if (auto* doc = editor_->property("textDocument").value<QQuickTextDocument*>()) {
      document_ = doc->textDocument();
      highlighter_ = new SpellMarksHighlighter(document_.data());
    }
    connect(editor_, SIGNAL(textChanged()), this, SLOT(pullText()));
  }
  emit editorChanged();
  pushText();
  update();
}

void SpellTextView::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  pushText();
  update();
}

void SpellTextView::pushText() {
  if (!editor_) return;
  const QString shown = editor_->property("text").toString();
  if (shown == text_) return;
  const int caret = editor_->property("selectionStart").toInt();
  pushing_ = true;
  editor_->setProperty("text", text_);
  pushing_ = false;
  editor_->setProperty("cursorPosition", std::min(caret, static_cast<int>(text_.size())));
}

void SpellTextView::pullText() {
  if (pushing_ || !editor_) return;
  const QString typed = editor_->property("text").toString();
  if (typed == text_) return;
  text_ = typed;
  emit edited(text_);
  update();
}

void SpellTextView::setMarks(std::vector<Range> marks, std::optional<Range> current) {
  marks_ = std::move(marks);
  current_ = current;
  update();
}

void SpellTextView::setDark(bool dark) {
  if (dark == dark_) return;
  dark_ = dark;
  emit darkChanged();
  if (highlighter_) highlighter_->set(drawnMarks_, drawnCurrent_, dark_);
}

void SpellTextView::update() {
  const int length = editor_ ? static_cast<int>(editor_->property("text").toString().size()) : 0;
  // A range left over from an older text is skipped, never clamped.
  const auto fits = [length](const Range& r) { return r.start >= 0 && r.length >= 0 && r.start + r.length <= length; };
  std::vector<Range> marks;
  for (const auto& m : marks_)
    if (fits(m)) marks.push_back(m);
  std::optional<Range> current = current_ && fits(*current_) ? current_ : std::nullopt;
  if (current && current != shown_) {
    shown_ = current;
    emit scrollRequested(current->start, current->start + current->length);
  }
  // Once nothing is being corrected, the same range coming back is news
  // again and is scrolled to.
  if (!current_) shown_.reset();
  if (marks == drawnMarks_ && current == drawnCurrent_) return;
  drawnMarks_ = std::move(marks);
  drawnCurrent_ = current;
  if (highlighter_) highlighter_->set(drawnMarks_, drawnCurrent_, dark_);
}

}  // namespace zarvik::app
