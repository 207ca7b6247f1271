#pragma once
// A document layout that lays a paragraph out only when something needs it: drawing it, finding
// a point or the caret in it, or the end of a view that follows the text. A paragraph not laid
// out yet counts with an estimated height (its characters at the default font's average width,
// in lines of that font's height). A transcript takes in thousands of lines in a flood and shows
// the last few; the ones trimmed away before anyone scrolled to them are never laid out.
#include <QAbstractTextDocumentLayout>
#include <QPointer>
#include <cstddef>
#include <vector>

class QWidget;

namespace quilm {

class LazyDocumentLayout : public QAbstractTextDocumentLayout {
 public:
  // `view`: the widget that shows the document; while it is shown, the paragraphs at the end that
  // fill its height are laid out after every change, so that a view that follows the end lands
  // on their true height.
  LazyDocumentLayout(QTextDocument* doc, QWidget* view);

  void draw(QPainter* painter, const PaintContext& context) override;
  int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
  int pageCount() const override { return 1; }
  QSizeF documentSize() const override;
  QRectF frameBoundingRect(QTextFrame* frame) const override;
  QRectF blockBoundingRect(const QTextBlock& block) const override;

  // While held, changes leave the end to be laid out by LayOutEnd: a view that draws once a frame
  // lays out its end once a frame, not once a change.
  void setEndHeld(bool held) { endHeld_ = held; }
  // Lays out the paragraphs at the end that fill the view, once the view has been drawn: until
  // its first drawing a view shown in a window that is still taking its size (a maximized one
  // comes at its normal size first) would lay them out at each width on the way.
  void LayOutEnd();

  // Lays out every paragraph not laid out yet: once the view shows any of them, the user is
  // reading back, and the rest follow so that nothing moves under the reader from then on.
  void LayOutAll() const;

  // How many paragraphs have been laid out since the layout was made.
  long LayoutsForTests() const { return layouts_; }

 protected:
  void documentChanged(int from, int removed, int added) override;
  void resizeInlineObject(QTextInlineObject item, int posInDocument, const QTextFormat& format) override;
  void positionInlineObject(QTextInlineObject, int, const QTextFormat&) override {}
  void drawInlineObject(QPainter* painter, const QRectF& rect, QTextInlineObject object, int posInDocument,
                        const QTextFormat& format) override;

 private:
  double Margin() const;
  double LineWidth() const;
  double Estimate(const QTextBlock& block) const;
  // Lays the paragraph out unless it is already; its height is then exact.
  void Ensure(const QTextBlock& block, std::size_t index) const;
  void SetHeight(std::size_t index, double height) const;
  double Top(std::size_t index) const;
  // The paragraph at a height of the document (the last one below its end).
  std::size_t IndexAt(double y) const;
  void ReportSize() const;
  // Lays out the paragraphs at the end that fill the view and a half.
  void EnsureEnd() const;
  // Reports the size once the caller (placing the caret, painting) is over.
  void ReportSizeLater() const;

  QPointer<QWidget> view_;
  struct Paragraph {
    double height = 0;   // laid out, or estimated
    bool exact = false;  // laid out
  };
  mutable std::vector<Paragraph> paragraphs_;
  mutable std::vector<double> tops_;  // valid below topsValid_
  mutable std::size_t topsValid_ = 0;
  mutable double total_ = 0;
  mutable long layouts_ = 0;
  mutable bool sizeReportPending_ = false;
  bool endHeld_ = false;
  mutable QSizeF reportedSize_;
  double lineHeight_ = 1;
  double charWidth_ = 1;
  // The height of the last paragraph laid out in one line: the estimate of a line, since a
  // transcript's lines mostly share their fonts.
  mutable double seenLineHeight_ = 0;
  mutable bool layOutAllPending_ = false;
  // The view has drawn the document at least once.
  bool drawn_ = false;
};

}  // namespace quilm
