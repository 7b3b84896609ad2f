// DataSource: forwards a query's notifications to controls.
#include "platform/db/data_source.h"

namespace vorna::db {

void DataSource::SetDataSet(Query* q) {
  if (q == dataset_) return;
  // Disconnecting a link that was never made does nothing, so the first call needs no special
  // case.
  for (auto& c : links_) QObject::disconnect(c);
  dataset_ = q;
  if (q) {
    // Each relay reads enabled_ when the signal arrives, so SetEnabled can switch forwarding
    // without touching the connections.
    links_[0] = connect(q, &Query::Scrolled, this, [this] {
      if (enabled_) emit Scrolled();
    });
    links_[1] = connect(q, &Query::RecordChanged, this, [this](int f) {
      if (enabled_) emit DataChanged(f);
    });
    links_[2] = connect(q, &Query::StateChanged, this, [this] {
      if (enabled_) emit StateChanged();
    });
    links_[3] = connect(q, &Query::DataSetChanged, this, [this] {
      if (enabled_) emit DataSetChanged();
    });
    links_[4] = connect(q, &Query::RowsFetched, this, [this](int first, int last) {
      if (enabled_) emit RowsFetched(first, last);
    });
    links_[5] = connect(q, &Query::FetchFinished, this, [this] {
      if (enabled_) emit FetchFinished();
    });
  }
  // Sent even while disabled or with no query, so that controls drop what they showed from the
  // previous one.
  emit DataSetChanged();
  emit StateChanged();
}

void DataSource::SetEnabled(bool on) {
  if (on == enabled_) return;
  // The flag changes before the signals go out, so a listener that calls State() gets the new
  // answer.
  enabled_ = on;
  emit DataSetChanged();
  emit StateChanged();
}

DataSetState DataSource::State() const {
  if (!dataset_ || !enabled_) return DataSetState::Inactive;
  return dataset_->State();
}

}  // namespace vorna::db
