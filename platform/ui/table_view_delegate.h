// Drawing of the table view: the cell delegate that runs the custom-draw handler, and the
// footer bar that shows the summaries under their columns and offers the footer menu.
#pragma once

#include <QStyledItemDelegate>
#include <QWidget>

namespace vorna::ui {

class TableView;

class TableViewDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit TableViewDelegate(TableView* view);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  TableView* view_;
};

class FooterBar : public QWidget {
  Q_OBJECT

 public:
  explicit FooterBar(TableView* view);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  TableView* view_;
};

}  // namespace vorna::ui
