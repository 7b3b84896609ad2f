// The table view: columns, model binding, current row, fitted widths, footer summaries and
// their menu, the empty-data text.
#include "platform/ui/table_view.h"

#include <QActionGroup>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <cmath>

#include "platform/core/format.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/grid_pack.h"
#include "platform/ui/grid_text.h"
#include "platform/ui/query_rows.h"
#include "platform/ui/table_view_delegate.h"

namespace vorna::ui {

// ---- columns

TableColumn::TableColumn(TableView* view, const QString& name) : QObject(view), view_(view) {
  // The view is the QObject parent and so owns the column. Only CreateColumn also enters it in the
  // view's column list.
  RegisterComponent(this, name);
}

void TableColumn::SetCaption(const QString& c) {
  caption_ = c;
  view_->ColumnsChanged();
}
void TableColumn::SetFieldName(const QString& f) {
  field_name_ = f;
  view_->ColumnsChanged();
}
void TableColumn::SetWidth(int w) {
  // A negative width becomes 0. Fitted widths then count 0 as 1, so a visible column still gets a
  // share.
  width_ = std::max(0, w);
  view_->ColumnsChanged();
}
void TableColumn::SetVisible(bool v) {
  visible_ = v;
  view_->ColumnsChanged();
}
void TableColumn::SetHeaderAlignment(Alignment a) {
  header_alignment_ = a;
  view_->ColumnsChanged();
}
void TableColumn::SetContentAlignment(Alignment a) {
  content_alignment_ = static_cast<int>(a);
  view_->ColumnsChanged();
}
void TableColumn::SetBand(int band) {
  band_ = band;
  view_->ColumnsChanged();
}

// An alignment that was set wins; a negative stored value means none was. Otherwise the field type
// decides: numbers, dates and times go right, other types left, and so does a column without a row
// source or a known field. The result can change with the source, so SetRowSource has to call
// ColumnsChanged.
Alignment TableColumn::ContentAlignment() const {
  if (content_alignment_ >= 0) return static_cast<Alignment>(content_alignment_);
  RowSource* s = view_->GetRowSource();
  const int f = s ? s->FieldIndex(field_name_) : -1;
  if (f < 0) return Alignment::Left;
  const core::FieldType k = s->FieldType(f);
  return core::IsNumeric(k) || k == core::FieldType::Date || k == core::FieldType::Time ||
                 k == core::FieldType::DateTime
             ? Alignment::Right
             : Alignment::Left;
}

int TableColumn::Index() const {
  for (int i = 0; i < view_->ColumnCount(); ++i)
    if (view_->Column(i) == this) return i;
  return -1;
}

QString CellViewInfo::DisplayText(int col) const {
  return view ? view->DisplayText(row, col) : QString();
}

// ---- the view

TableView::TableView(QWidget* parent, const QString& name) : QTableView(parent) {
  RegisterComponent(this, name);
  GridPack::GridCreated(this);
  model_ = new GridModel(this);
  setModel(model_);
  setItemDelegate(new TableViewDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setShowGrid(true);
  setWordWrap(false);
  verticalHeader()->setVisible(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setHighlightSections(false);
  footer_ = new FooterBar(this);
  footer_->hide();
  // A reset clears the view's current index, so the source's current row is applied again once the
  // columns are in place.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    InvalidateSummaries();
    ColumnsChanged();
    if (RowSource* s = GetRowSource()) FollowSource(s->CurrentRow());
  });
  connect(model_, &QAbstractItemModel::dataChanged, this, [this] { InvalidateSummaries(); });
  // Rows arriving in an empty view may be the first that can be made current; an existing current
  // row is left alone.
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
    InvalidateSummaries();
    if (!currentIndex().isValid())
      if (RowSource* s = GetRowSource()) FollowSource(s->CurrentRow());
  });
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    if (OnHeaderClick && section >= 0 && section < ColumnCount()) OnHeaderClick(this, section);
  });
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
    if (footer_visible_) footer_->update();
  });
  // The footer is a separate widget that does not scroll with the cells, so it is repainted when
  // they move sideways.
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer_, [this] { footer_->update(); });
}

TableView::~TableView() {
  GridPack::GridDestroyed(this);
  // The columns go with the QWidget part; they must not call back into a half-destroyed view.
  for (TableColumn* c : columns_) disconnect(c, nullptr, this, nullptr);
  columns_.clear();
  // Leaves the guard set, so a ColumnsChanged call during teardown returns at once.
  applying_ = true;
}

void TableView::SetDataSource(db::DataSource* source) {
  data_source_ = source;
  // The old rows are deleted last, after SetRowSource has disconnected them and handed the model
  // the new source. Deleting them earlier would leave the model pointing at a destroyed object. A
  // null source unbinds the view.
  RowSource* old = owned_rows_;
  owned_rows_ = source ? new QueryRows(source, this) : nullptr;
  SetRowSource(owned_rows_);
  delete old;
}

void TableView::SetRowSource(RowSource* source) {
  // Without this the old source would still move the current row, and setting the same source
  // twice would run FollowSource twice for each change.
  if (RowSource* old = GetRowSource()) disconnect(old, nullptr, this, nullptr);
  model_->SetSource(source);
  if (source)
    connect(source, &RowSource::CurrentChanged, this, [this](int row) { FollowSource(row); });
  ColumnsChanged();
  if (source) FollowSource(source->CurrentRow());
}

TableColumn* TableView::CreateColumn(const QString& name) {
  auto* c = new TableColumn(this, name);
  columns_.push_back(c);
  // A column deleted on its own takes itself off the list before ColumnsChanged walks it. The
  // signal comes from the QObject destructor, so the handler may compare the pointer but not use
  // the column.
  connect(c, &QObject::destroyed, this, [this, c] {
    columns_.erase(std::remove(columns_.begin(), columns_.end(), c), columns_.end());
    ColumnsChanged();
  });
  ColumnsChanged();
  return c;
}

// Ignores case and returns the first match in creation order, or null.
TableColumn* TableView::ColumnByFieldName(const QString& field) const {
  for (TableColumn* c : columns_)
    if (c->FieldName().compare(field, Qt::CaseInsensitive) == 0) return c;
  return nullptr;
}

// Brings the model and the header in line with the column list. The guard applying_ stops a nested
// call from starting over halfway. The model's columns are compared first and replaced only on a
// difference, so a change of width or visibility alone does not touch them.
void TableView::ColumnsChanged() {
  if (applying_) return;
  applying_ = true;
  std::vector<GridModel::Column> mc;
  for (TableColumn* c : columns_)
    mc.push_back({c->FieldName(), c->Caption(),
                  ToQtAlignment(static_cast<int>(c->ContentAlignment())),
                  ToQtAlignment(static_cast<int>(c->HeaderAlignment()))});
  bool same = model_->Columns().size() == mc.size();
  for (size_t i = 0; same && i < mc.size(); ++i)
    same = model_->Columns()[i].fieldName == mc[i].fieldName &&
           model_->Columns()[i].caption == mc[i].caption &&
           model_->Columns()[i].alignment == mc[i].alignment &&
           model_->Columns()[i].headerAlignment == mc[i].headerAlignment;
  if (!same) model_->SetColumns(mc);
  for (int i = 0; i < ColumnCount(); ++i) setColumnHidden(i, !Column(i)->Visible());
  // Released here because ApplyWidths returns at once while the guard is set.
  applying_ = false;
  ApplyWidths();
  InvalidateSummaries();
}

void TableView::ApplyWidths() {
  if (applying_) return;
  applying_ = true;
  const int n = ColumnCount();
  if (!auto_width_) {
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    for (int i = 0; i < n; ++i) setColumnWidth(i, Column(i)->Width());
  } else {
    // Fit: the visible columns share the viewport width in proportion to their widths.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int avail = viewport()->width();
    // The last visible column is remembered because it absorbs the rounding.
    int total = 0, last = -1;
    for (int i = 0; i < n; ++i)
      if (Column(i)->Visible()) {
        total += std::max(1, Column(i)->Width());
        last = i;
      }
    int used = 0;
    // With 300 pixels and widths of 100, 100 and 50 the columns get 120, 120 and 60. The last
    // visible one takes what remains instead of a rounded share: three equal columns in 100 pixels
    // get 33, 33 and 34, with no gap at the edge. The test on total avoids a division by zero when
    // no column is visible.
    for (int i = 0; i < n && total > 0; ++i) {
      if (!Column(i)->Visible()) continue;
      int w = i == last ? avail - used
                        : static_cast<int>(
                              std::lround(double(std::max(1, Column(i)->Width())) * avail / total));
      // Keeps a narrow column from vanishing; the raised width is counted in used, so the last
      // column gives up the difference.
      w = std::max(w, 8);
      setColumnWidth(i, w);
      used += w;
    }
  }
  applying_ = false;
}

void TableView::SetColumnAutoWidth(bool on) {
  auto_width_ = on;
  // Fitting switches the scroll bar off and ApplyWidths does not switch it back on, so that
  // happens here.
  if (!on) setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ApplyWidths();
}

void TableView::resizeEvent(QResizeEvent* e) {
  QTableView::resizeEvent(e);
  LayoutFooter();
  // Comes after the layout because the fitted widths are shares of the viewport's width.
  if (auto_width_) ApplyWidths();
}

void TableView::paintEvent(QPaintEvent* e) {
  QTableView::paintEvent(e);
  if (RowCount() > 0) {
    // A dotted frame round the focused row while the grid has the focus.
    const QModelIndex cur = currentIndex();
    if (!hasFocus() || !cur.isValid() || model_->columnCount() == 0) return;
    // Joins the rectangles of the row's first and last cells and cuts the result to the viewport.
    // A row scrolled out of sight leaves it empty, and then no frame is drawn.
    const QRect linha = visualRect(model_->index(cur.row(), 0))
                            .united(visualRect(model_->index(cur.row(), model_->columnCount() - 1)))
                            .intersected(viewport()->rect());
    if (linha.isEmpty()) return;
    QPainter p(viewport());
    QStyleOptionFocusRect o;
    o.initFrom(this);
    o.rect = linha.adjusted(0, 0, -1, -1);
    o.backgroundColor = palette().color(QPalette::Highlight);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
    return;
  }
  QPainter p(viewport());
  p.setPen(palette().color(QPalette::Text));
  const QRect area = viewport()->rect().adjusted(4, 8, -4, 0);
  p.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
             GridText(kGridNoDataInfoText));
}

void TableView::RefreshGridTexts() {
  viewport()->update();
  if (footer_visible_) footer_->update();
}

// The model maps the column to a field of the source. An unbound view or a column without a field
// gives an empty string here and Null in Value, which the footer sums skip.
QString TableView::DisplayText(int row, int column) const {
  RowSource* s = GetRowSource();
  const int f = model_->FieldOf(column);
  return s && f >= 0 ? s->DisplayText(row, f) : QString();
}

core::Variant TableView::Value(int row, int column) const {
  RowSource* s = GetRowSource();
  const int f = model_->FieldOf(column);
  return s && f >= 0 ? s->Value(row, f) : core::Variant::Null();
}

int TableView::RowCount() const { return model_->rowCount(); }

void TableView::SetSortIndicator(int column, bool descending) {
  sort_column_ = column;
  sort_descending_ = descending;
  QHeaderView* h = horizontalHeader();
  h->setSortIndicatorShown(column >= 0);
  if (column >= 0)
    h->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

int TableView::FocusedRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void TableView::SetFocusedRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  // Keeps the current column; without a current cell Qt reports -1, which is raised to 0 to get a
  // valid index.
  const int col = std::max(0, currentIndex().column());
  setCurrentIndex(model_->index(row, col));
}

bool TableView::IsRowSelected(int row) const {
  return selectionModel() && selectionModel()->isRowSelected(row, QModelIndex());
}

// Passes a row change on to the source, while FollowSource does the reverse. Each sets syncing_
// around its call, so the answering signal does not come back as another move. A move between
// cells of the same row tells the source nothing.
void TableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (!current.isValid() || syncing_ || !GetRowSource()) return;
  if (current.row() != previous.row()) {
    syncing_ = true;
    GetRowSource()->SetCurrentRow(current.row());
    syncing_ = false;
  }
}

void TableView::FollowSource(int row) {
  // A row outside the model, such as -1, leaves the current index as it was.
  if (syncing_ || row < 0 || row >= RowCount()) return;
  syncing_ = true;
  setCurrentIndex(model_->index(row, std::max(0, currentIndex().column())));
  syncing_ = false;
}

void TableView::focusInEvent(QFocusEvent* e) {
  QTableView::focusInEvent(e);
  DoEnter(this, e);
}

void TableView::focusOutEvent(QFocusEvent* e) {
  QTableView::focusOutEvent(e);
  DoExit(this, e);
}

void TableView::keyPressEvent(QKeyEvent* e) {
  // A key that DoKeyPress reports as handled does not reach the table's own navigation.
  if (!DoKeyPress(this, e)) QTableView::keyPressEvent(e);
}

void TableView::mouseDoubleClickEvent(QMouseEvent* e) {
  QTableView::mouseDoubleClickEvent(e);
  // Double clicks on the empty area beside or below the cells raise no event.
  if (indexAt(e->position().toPoint()).isValid()) DoNotify(this, OnDblClick);
}

// ---- footer

void TableView::SetFooterVisible(bool on) {
  footer_visible_ = on;
  LayoutFooter();
}

void TableView::AddFooterSummary(const FooterSummary& s) {
  summaries_.push_back(s);
  InvalidateSummaries();
}

void TableView::InvalidateSummaries() {
  // Only marks the cache as stale. The next FooterText call recalculates, so several changes in a
  // row cost one pass over the rows.
  footer_valid_ = false;
  if (footer_visible_) footer_->update();
}

// The first call after an invalidation fills the cache for all columns, and later calls read from
// it. For the values 4, null and 8, Count gives 3 because it takes the number of rows, Sum gives
// 12, and Average gives 6 because it divides by the two values used.
QString TableView::FooterText(int column) const {
  if (!footer_valid_) {
    footer_cache_.assign(static_cast<size_t>(ColumnCount()), QString());
    const int rows = RowCount();
    for (const FooterSummary& s : summaries_) {
      if (s.column < 0 || s.column >= ColumnCount()) continue;
      double acc = 0;
      int n = 0;
      if (s.kind == SummaryKind::Count) {
        acc = rows;
      } else {
        bool first = true;
        for (int r = 0; r < rows; ++r) {
          const core::Variant v = Value(r, s.column);
          if (v.IsNull() || v.IsEmpty()) continue;
          double x = 0;
          // A value that cannot be read as a number is skipped like a null, so one bad cell does
          // not cost the column its summary.
          try {
            x = v.AsFloat();
          } catch (const std::exception&) {
            continue;
          }
          ++n;
          // The first usable value seeds the minimum and maximum; starting from 0 would make 0 the
          // minimum of 5 and 7.
          if (s.kind == SummaryKind::Min)
            acc = first ? x : std::min(acc, x);
          else if (s.kind == SummaryKind::Max)
            acc = first ? x : std::max(acc, x);
          else
            acc += x;
          first = false;
        }
        if (s.kind == SummaryKind::Average) acc = n ? acc / n : 0;
      }
      QString text;
      // A column without usable values shows blank, not 0. Count is exempt, so an empty table
      // still shows its count of zero.
      if (s.kind != SummaryKind::Count && n == 0) {
        text.clear();
      } else if (!s.format.isEmpty()) {
        text = QString::fromStdString(core::FormatFloat(s.format.toStdString(), acc));
      } else {
        text = QString::fromStdString(core::FloatToStr(acc));
      }
      footer_cache_[static_cast<size_t>(s.column)] = text;
    }
    footer_valid_ = true;
  }
  return column >= 0 && static_cast<size_t>(column) < footer_cache_.size()
             ? footer_cache_[static_cast<size_t>(column)]
             : QString();
}

std::optional<SummaryKind> TableView::FooterSummaryKind(int column) const {
  for (const FooterSummary& s : summaries_)
    if (s.column == column) return s.kind;
  return std::nullopt;
}

// Leaves the column with at most one summary, and with none when no kind is given. The number
// format moves from the old summary to the new one, so a Sum with "0.00" keeps it as an Average.
// Count neither passes on a format nor receives one.
void TableView::SetFooterSummary(int column, std::optional<SummaryKind> kind) {
  QString format;
  for (auto it = summaries_.begin(); it != summaries_.end();) {
    if (it->column != column) {
      ++it;
      continue;
    }
    if (it->kind != SummaryKind::Count) format = it->format;
    it = summaries_.erase(it);
  }
  if (kind) summaries_.push_back({column, *kind, *kind == SummaryKind::Count ? QString() : format});
  InvalidateSummaries();
}

// The given parent owns the menu, and the menu owns its group and actions.
QMenu* TableView::CreateFooterMenu(int column, QWidget* parent) {
  auto* menu = new QMenu(parent);
  auto* group = new QActionGroup(menu);
  RowSource* s = GetRowSource();
  const int f =
      s && column >= 0 && column < ColumnCount() ? s->FieldIndex(Column(column)->FieldName()) : -1;
  const core::FieldType k = f >= 0 ? s->FieldType(f) : core::FieldType::Unknown;
  // Footer values are numbers: other fields can only be counted.
  const bool numeric = core::IsNumeric(k);
  const std::optional<SummaryKind> current = FooterSummaryKind(column);
  struct Entry {
    const GridTextResource& text;
    std::optional<SummaryKind> kind;
    bool enabled;
  };
  const Entry entries[] = {
      {kGridSummaryNone, std::nullopt, true},
      {kGridSummarySum, SummaryKind::Sum, numeric},
      {kGridSummaryMin, SummaryKind::Min, numeric},
      {kGridSummaryMax, SummaryKind::Max, numeric},
      {kGridSummaryCount, SummaryKind::Count, true},
      {kGridSummaryAverage, SummaryKind::Average, numeric},
  };
  // The menu may outlive the view, since the caller picks its parent, so each action tests this
  // pointer before using it.
  QPointer<TableView> guard(this);
  for (const Entry& e : entries) {
    QAction* a = menu->addAction(GridText(e.text));
    a->setCheckable(true);
    // Without a summary both sides are empty and compare equal, which checks the "none" entry.
    a->setChecked(current == e.kind);
    a->setEnabled(e.enabled);
    group->addAction(a);
    // The lambda takes this copy by value, because entries is gone by the time an action is
    // triggered.
    const std::optional<SummaryKind> kind = e.kind;
    connect(a, &QAction::triggered, menu, [guard, column, kind] {
      if (guard) Run(guard, [&] { guard->SetFooterSummary(column, kind); });
    });
  }
  return menu;
}

void TableView::LayoutFooter() { updateGeometries(); }

// Adds room for the extra top area and the footer to the margins Qt has just set for the headers.
// The base call must come first: it sets those margins afresh, so the extra does not add up over
// repeated calls. A header of 24 with an extra of 20 gives a top margin of 44 each time.
void TableView::updateGeometries() {
  QTableView::updateGeometries();  // sets the margins for the headers
  if (!footer_) return;            // still being built
  const QMargins m = viewportMargins();
  const int footer = footer_visible_ ? fontMetrics().height() + 8 : 0;
  const int extra = ExtraTopMargin();
  if (footer == 0 && extra == 0) {
    footer_->hide();
    return;
  }
  setViewportMargins(m.left(), m.top() + extra, m.right(), footer);
  const QRect vp = viewport()->geometry();
  QHeaderView* h = horizontalHeader();
  // The larger top margin moved the viewport down, so the header is set directly above it, which
  // leaves the extra space above the header.
  if (!h->isHidden()) h->setGeometry(vp.left(), vp.top() - h->height(), vp.width(), h->height());
  footer_->setVisible(footer_visible_);
  // QRect's bottom is the last pixel row inside the rectangle, so one more starts the footer just
  // below the cells, in the margin reserved for it.
  if (footer_visible_) footer_->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), footer);
  LayoutExtras();
}

}  // namespace vorna::ui
