// The classic data grid.
#include "platform/ui/db_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <optional>

#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/grid_pack.h"
#include "platform/ui/query_rows.h"
#include "platform/ui/text_width.h"

namespace vorna::ui {

namespace {

// The row markers: a fixed-width column without text. Qt's own size hint measures up to 200
// sections after every reset, and the width is fixed anyway.
class RowMarkers : public QHeaderView {
 public:
  explicit RowMarkers(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
    setSectionsClickable(true);  // as the table view's own vertical header
    setHighlightSections(true);
  }
  // The minimum width is the one the grid fixes with setFixedWidth, so no section needs measuring.
  QSize sizeHint() const override { return {minimumWidth(), defaultSectionSize()}; }
};

// The title row. Only the height of its size hint is used, and Qt measures every title for
// it again after each reset; here it is measured again only when the titles, the hidden
// columns, the font or the style change.
class TitleRow : public QHeaderView {
 public:
  explicit TitleRow(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);  // as the table view's own horizontal header
    setHighlightSections(true);
  }
  QSize sizeHint() const override {
    QStringList titles;
    // The trailing bar keeps a visible column with an empty title ("|") distinct from a hidden one
    // (""), so hiding or showing a column changes the list and renews the hint.
    for (int i = 0; model() && i < count(); ++i)
      titles << (isSectionHidden(i) ? QString()
                                    : model()->headerData(i, Qt::Horizontal).toString() + '|');
    if (!hint_.isValid() || titles != titles_ || font() != font_ || style() != style_) {
      hint_ = QHeaderView::sizeHint();
      titles_ = std::move(titles);
      font_ = font();
      style_ = style();
    }
    return hint_;
  }

 private:
  mutable QSize hint_;
  mutable QStringList titles_;
  mutable QFont font_;
  // Only compared by address to notice a change of style, never dereferenced.
  mutable const QStyle* style_ = nullptr;
};

// The cells: the style draws background, selection and focus where there are any; the text
// is drawn on one line, shaped once, and elided when it does not fit (the style's own text
// drawing lays each cell out several times).
class CellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Takes the text out of the option and clears its display flag, so the style paints the
    // background, selection and focus but no text. The text is drawn further down.
    const QString text = std::exchange(opt.text, QString());
    opt.features &= ~QStyleOptionViewItem::HasDisplay;
    const QWidget* w = opt.widget;
    const QStyle* style = w ? w->style() : QApplication::style();
    // A plain cell has nothing for the style to draw: the viewport's base is behind it.
    const bool plain = !(opt.state & (QStyle::State_Selected | QStyle::State_HasFocus)) &&
                       opt.backgroundBrush.style() == Qt::NoBrush &&
                       !(opt.features & (QStyleOptionViewItem::Alternate |
                                         QStyleOptionViewItem::HasCheckIndicator |
                                         QStyleOptionViewItem::HasDecoration));
    if (!plain) style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
    if (text.isEmpty()) return;

    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    const QRect r = opt.rect.adjusted(margin, 0, -margin, 0);
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                            : QPalette::Inactive;
    // The measurements belong to one font and are kept between cells, so they are rebuilt only
    // when a cell arrives with another font.
    if (!widths_ || widths_->Font() != opt.font) widths_.emplace(opt.font);
    const QFontMetrics& fm = widths_->Metrics();
    const int width = widths_->Of(text);
    // Resolves the alignment for the layout direction: in a right-to-left layout, left and right
    // change places.
    const Qt::Alignment a = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
    p->save();
    p->setClipRect(opt.rect);
    p->setFont(opt.font);
    p->setPen(opt.palette.color(
        group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    if (width > r.width()) {
      p->drawText(r, static_cast<int>((a & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter),
                  fm.elidedText(text, Qt::ElideRight, r.width()));
    } else {
      // The text fits here, so x is its left edge: in a 100 pixel wide area a 30 pixel text starts
      // 70 pixels in when right-aligned and 35 when centred.
      int x = r.left();
      if (a & Qt::AlignRight)
        x = r.left() + r.width() - width;
      else if (a & Qt::AlignHCenter)
        x = r.left() + (r.width() - width) / 2;
      // This drawText overload takes the baseline, not the top. In a row 20 high with a font
      // height of 16 and an ascent of 13, it lies 2 + 13 = 15 pixels below the top.
      p->drawText(QPoint(x, r.top() + (r.height() - fm.height()) / 2 + fm.ascent()), text);
    }
    p->restore();
  }

 private:
  mutable std::optional<TextWidths> widths_;
};

}  // namespace

// Builds the model, then the headers and delegate, then attaches the model. The replacement
// headers have to be installed before the size and click settings below, which would otherwise go
// to the headers being replaced.
DBGrid::DBGrid(QWidget* parent, const QString& name) : QTableView(parent) {
  RegisterComponent(this, name);
  GridPack::GridCreated(this);
  // When destroyed is emitted the DBGrid part of the object no longer exists, so the QObject
  // pointer is taken now and serves only to identify the grid.
  connect(this, &QObject::destroyed,
          [self = static_cast<QObject*>(this)] { GridPack::GridDestroyed(self); });
  model_ = new GridModel(this);
  // Default columns follow the source's fields within the source's own reset.
  model_->SetColumnsOnReset([this] {
    RefreshDefaultColumns();
    return ModelColumns();
  });
  setHorizontalHeader(new TitleRow(this));
  setVerticalHeader(new RowMarkers(this));
  setItemDelegate(new CellDelegate(this));
  setWordWrap(false);  // one line per row
  setModel(model_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setFixedWidth(12);
  horizontalHeader()->setSectionsClickable(true);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    if (OnTitleClick) Run(this, [&] { OnTitleClick(this, section); });
  });
  // Connected after setModel, so the view's own reset handling, connected there, runs first. The
  // widths, hidden columns and current row are then applied to the new sections.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    if (default_columns_) Rebuild();
    if (RowSource* s = GetRowSource()) FollowSource(s->CurrentRow());
  });
}

// The new row source is installed before the old one is deleted, because SetRowSource still has to
// disconnect from the old one and the model still refers to it until then. A null source leaves
// the grid without rows.
void DBGrid::SetDataSource(db::DataSource* source) {
  data_source_ = source;
  RowSource* old = owned_rows_;
  owned_rows_ = source ? new QueryRows(source, this) : nullptr;
  SetRowSource(owned_rows_);
  delete old;
}

void DBGrid::SetRowSource(RowSource* source) {
  // Without this, a replaced source that lives on would keep moving the grid's current row.
  if (RowSource* old = GetRowSource()) disconnect(old, nullptr, this, nullptr);
  model_->SetSource(source);
  if (source) {
    connect(source, &RowSource::CurrentChanged, this, [this](int row) { FollowSource(row); });
  }
  Rebuild();
  if (source) FollowSource(source->CurrentRow());
}

void DBGrid::SetColumns(std::vector<DBGridColumn> columns) {
  columns_ = std::move(columns);
  // An empty list switches back to default columns, which Rebuild then takes from the source's
  // fields.
  default_columns_ = columns_.empty();
  Rebuild();
}

void DBGrid::AddColumn(const DBGridColumn& column) {
  // The first explicit column replaces the whole default set: a grid showing five fields has one
  // column after the first AddColumn.
  if (default_columns_) columns_.clear();
  default_columns_ = false;
  columns_.push_back(column);
  Rebuild();
}

void DBGrid::SetColumn(int index, const DBGridColumn& column) {
  if (index < 0 || index >= ColumnCount()) return;
  columns_[static_cast<size_t>(index)] = column;
  Rebuild();
}

// Does nothing once columns were set explicitly. Without a source, or with one that has no fields,
// the list ends up empty. Numeric fields are aligned right and all others left.
void DBGrid::RefreshDefaultColumns() {
  if (!default_columns_) return;
  RowSource* s = GetRowSource();
  columns_.clear();
  for (int i = 0; s && i < s->FieldCount(); ++i) {
    DBGridColumn c;
    c.FieldName = s->FieldName(i);
    c.ColumnAlignment = core::IsNumeric(s->FieldType(i)) ? Alignment::Right : Alignment::Left;
    columns_.push_back(c);
  }
}

// Makes one model column for each entry of columns_, hidden ones included and in the same order,
// so an index means the same column in both lists.
std::vector<GridModel::Column> DBGrid::ModelColumns() const {
  std::vector<GridModel::Column> mc;
  mc.reserve(columns_.size());
  for (const DBGridColumn& c : columns_)
    mc.push_back({c.FieldName, c.TitleCaption.isEmpty() ? c.FieldName : c.TitleCaption,
                  ToQtAlignment(static_cast<int>(c.ColumnAlignment)),
                  ToQtAlignment(static_cast<int>(c.TitleAlignment))});
  return mc;
}

// Brings the model and the view in line with columns_. The flag stops a second pass when setting
// the model's columns leads back here through modelReset.
void DBGrid::Rebuild() {
  if (rebuilding_) return;
  rebuilding_ = true;
  RowSource* s = GetRowSource();
  RefreshDefaultColumns();
  const std::vector<GridModel::Column> mc = ModelColumns();
  // The model's columns are replaced only when a name, caption or alignment differs. Width and
  // visibility are not compared, since they belong to the view and are applied below every time.
  bool same = model_->Columns().size() == mc.size();
  for (size_t i = 0; same && i < mc.size(); ++i)
    same = model_->Columns()[i].fieldName == mc[i].fieldName &&
           model_->Columns()[i].caption == mc[i].caption &&
           model_->Columns()[i].alignment == mc[i].alignment &&
           model_->Columns()[i].headerAlignment == mc[i].headerAlignment;
  if (!same) model_->SetColumns(mc);
  for (int i = 0; i < ColumnCount(); ++i) {
    const DBGridColumn& c = columns_[static_cast<size_t>(i)];
    setColumnWidth(i, c.Width);
    setColumnHidden(i, !c.Visible);
  }
  rebuilding_ = false;
  // A selection beyond the last column falls back to the first: with column 4 selected and three
  // columns left, it becomes 0.
  if (selected_ >= ColumnCount()) selected_ = 0;
  if (s) FollowSource(s->CurrentRow());
}

void DBGrid::SetSelectedIndex(int index) {
  if (index < 0 || index >= ColumnCount()) return;
  selected_ = index;
  // Stays on the view's current row, or takes the source's row when the view has none. With no row
  // at all only selected_ is kept, and FollowSource uses it once a row appears.
  const int row = currentIndex().isValid() ? currentIndex().row()
                                           : (GetRowSource() ? GetRowSource()->CurrentRow() : -1);
  if (row >= 0) setCurrentIndex(model_->index(row, index));
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // An invalid index leaves selected_ as it was, so the selected column outlives the loss of the
  // current cell.
  if (!current.isValid()) return;
  selected_ = current.column();
  // Only a change of row is passed to the source; moving sideways changes just selected_. While
  // syncing_ is set, the source's answering CurrentChanged is ignored by FollowSource, which
  // prevents a loop.
  if (!syncing_ && GetRowSource() && current.row() != previous.row()) {
    syncing_ = true;
    GetRowSource()->SetCurrentRow(current.row());
    syncing_ = false;
  }
}

// Moves the view to the source's row and keeps the selected column. With syncing_ set, the
// resulting currentChanged does not write the row back to the source. Rows outside the model are
// ignored.
void DBGrid::FollowSource(int row) {
  if (syncing_ || row < 0 || row >= model_->rowCount()) return;
  syncing_ = true;
  // The inner max keeps the upper bound at 0 when there are no columns, since std::clamp needs a
  // lower bound that is not above the upper one.
  setCurrentIndex(model_->index(row, std::clamp(selected_, 0, std::max(0, ColumnCount() - 1))));
  syncing_ = false;
}

}  // namespace vorna::ui
