// DataSource: the link between a query and the controls that show it. It passes on the
// query's notifications (scroll, data change, state change, data set change) while enabled.
#pragma once

#include <QObject>
#include <QPointer>

#include "platform/db/query.h"

namespace vorna::db {

class DataSource : public QObject {
  Q_OBJECT

 public:
  explicit DataSource(QObject* owner = nullptr) : QObject(owner) {}

  Query* DataSet() const { return dataset_; }
  // Links another query (or none); controls are told the data set changed.
  void SetDataSet(Query* q);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // The query's state; Inactive with no query or while disabled.
  DataSetState State() const;

 signals:
  void Scrolled();
  void DataChanged(int field);  // -1: the whole record
  void StateChanged();
  void DataSetChanged();
  void RowsFetched(int first, int last);
  void FetchFinished();

 private:
  QPointer<Query> dataset_;
  bool enabled_ = true;
  QMetaObject::Connection links_[6];
};

}  // namespace vorna::db
