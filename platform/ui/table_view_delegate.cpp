// Cell and footer drawing of the table view; banded views; the grid and its level.
#include "platform/ui/table_view_delegate.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>

#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/table_view.h"

namespace vorna::ui {

// Paints a table view's cells, footer and band strip, and fits a view into its grid. A cell's font
// and colours start from the style option, pass through the view's custom-draw handler and then
// drive the default drawing. Footer and band strip store no column positions; each paint reads
// them from the horizontal header, so they follow its widths, hidden sections and scrolling.
TableViewDelegate::TableViewDelegate(TableView* view) : QStyledItemDelegate(view), view_(view) {}

void TableViewDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  const bool selected = option.state & QStyle::State_Selected;
  const QPalette& pal = option.palette;
  // The canvas is filled before the handler runs, so a handler that changes only the font colour
  // keeps the normal or selected background.
  CellCanvas canvas;
  canvas.font = option.font;
  canvas.fontColor = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
  canvas.brush = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
  CellViewInfo info;
  info.view = view_;
  info.row = index.row();
  info.column = index.column();
  info.selected = selected;
  info.bounds = option.rect;
  bool done = false;
  if (view_->OnCustomDrawCell)
    Run(view_, [&] { view_->OnCustomDrawCell(view_, canvas, info, done); });
  // With done set, nothing more is painted for the cell, not even its background.
  if (done) return;
  p->save();
  p->fillRect(option.rect, canvas.brush);
  p->setFont(canvas.font);
  p->setPen(canvas.fontColor);
  const QRect r = option.rect.adjusted(3, 0, -3, 0);
  const Qt::Alignment a = index.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
  // Measured with the canvas font, since the handler may have made it wider than the option's. A
  // 64-pixel cell leaves 58 for text.
  const QString text =
      QFontMetrics(canvas.font)
          .elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, r.width());
  p->drawText(r, static_cast<int>((a & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter), text);
  p->restore();
}

FooterBar::FooterBar(TableView* view) : QWidget(view), view_(view) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
}

void FooterBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::Dark));
  p.drawLine(0, 0, width() - 1, 0);
  p.setPen(palette().color(QPalette::WindowText));
  QHeaderView* h = view_->horizontalHeader();
  for (int c = 0; c < view_->ColumnCount(); ++c) {
    if (h->isSectionHidden(c)) continue;
    const QString t = view_->FooterText(c);
    if (t.isEmpty()) continue;
    // The section position already includes horizontal scrolling, so it is negative for a column
    // partly scrolled off to the left.
    const QRect cell(h->sectionViewportPosition(c), 2, h->sectionSize(c), height() - 3);
    const QRect inner = cell.adjusted(3, 1, -3, -1);
    p.setPen(palette().color(QPalette::Mid));
    // drawRect's outline reaches one pixel past the rectangle's width and height, hence -2: a
    // 64-pixel section at 0 gets a frame from 1 to 62.
    p.drawRect(cell.adjusted(1, 1, -2, -2));
    p.setPen(palette().color(QPalette::WindowText));
    const Alignment a = view_->Column(c)->ContentAlignment();
    const int flags = (a == Alignment::Right    ? Qt::AlignRight
                       : a == Alignment::Center ? Qt::AlignHCenter
                                                : Qt::AlignLeft) |
                      Qt::AlignVCenter;
    p.drawText(inner, flags, t);
  }
}

void FooterBar::contextMenuEvent(QContextMenuEvent* e) {
  const int column = view_->horizontalHeader()->logicalIndexAt(e->pos().x());
  // The index is -1 to the right of the last column, where there is no summary to change.
  if (column < 0) return;
  // The caller owns the menu; exec blocks until it closes, so it is freed only afterwards.
  std::unique_ptr<QMenu> menu(view_->CreateFooterMenu(column, this));
  menu->exec(e->globalPos());
}

// ---- banded view

namespace {
class BandHeader : public QWidget {
 public:
  explicit BandHeader(BandedTableView* view) : QWidget(view), view_(view) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QHeaderView* h = view_->horizontalHeader();
    for (int b = 0; b < view_->BandCount(); ++b) {
      // A band spans from its leftmost to its rightmost visible column: sections at 0 and 64, both
      // 64 wide, give 0 to 128. Without visible columns the start values stay, left exceeds right
      // and the band is skipped.
      int left = INT_MAX, right = INT_MIN;
      for (int c = 0; c < view_->ColumnCount(); ++c) {
        if (view_->Column(c)->Band() != b || h->isSectionHidden(c)) continue;
        left = std::min(left, h->sectionViewportPosition(c));
        right = std::max(right, h->sectionViewportPosition(c) + h->sectionSize(c));
      }
      if (left >= right) continue;
      const QRect r(left, 0, right - left, height());
      p.setPen(palette().color(QPalette::Mid));
      p.drawRect(r.adjusted(0, 0, -1, -1));
      p.setPen(palette().color(QPalette::ButtonText));
      p.drawText(r, Qt::AlignCenter, view_->BandCaption(b));
    }
  }

 private:
  BandedTableView* view_;
};
}  // namespace

BandedTableView::BandedTableView(QWidget* parent, const QString& name) : TableView(parent, name) {
  band_header_ = new BandHeader(this);
  connect(horizontalHeader(), &QHeaderView::sectionResized, band_header_,
          [this] { band_header_->update(); });
}

int BandedTableView::AddBand(const QString& caption) {
  bands_.push_back(caption);
  updateGeometries();
  // The new band's index, from 0, as paintEvent compares it with each column's Band().
  return BandCount() - 1;
}

int BandedTableView::ExtraTopMargin() const {
  return bands_.empty() ? 0 : horizontalHeader()->sizeHint().height();
}

void BandedTableView::LayoutExtras() {
  const int h = ExtraTopMargin();
  const QRect vp = viewport()->geometry();
  // The band strip sits above the column headers.
  band_header_->setGeometry(vp.left(), vp.top() - horizontalHeader()->height() - h, vp.width(), h);
  band_header_->setVisible(h > 0);
  band_header_->update();
}

// ---- grid and level

Grid::Grid(QWidget* parent, const QString& name) : QWidget(parent) {
  RegisterComponent(this, name);
}

void Grid::SetView(TableView* view) {
  view_ = view;
  if (!view) return;
  // setParent hides the widget and makes the grid its owner, so show() must follow.
  view->setParent(this);
  view->setGeometry(rect());
  view->show();
}

void Grid::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The QPointer turns null if the view is destroyed first.
  if (view_) view_->setGeometry(rect());
}

GridLevel::GridLevel(Grid* grid, const QString& name) : QObject(grid), grid_(grid) {
  RegisterComponent(this, name);
}

void GridLevel::SetGridView(TableView* view) {
  view_ = view;
  grid_->SetView(view);
}

}  // namespace vorna::ui
