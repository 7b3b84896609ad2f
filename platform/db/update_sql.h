// UpdateSQL: the update object of a query with cached updates. It holds the statements that
// write one cached change back: modify, insert and delete. In them ":OLD_name" is the value
// the field had when it was read and ":name" its current value.
#pragma once

#include <QObject>

#include "platform/db/strings.h"

namespace vorna::db {

enum class UpdateKind { Modify, Insert, Delete };

class UpdateSQL : public QObject {
  Q_OBJECT

 public:
  explicit UpdateSQL(QObject* owner = nullptr) : QObject(owner) {}

  Strings& ModifySQL() { return modify_; }
  Strings& InsertSQL() { return insert_; }
  Strings& DeleteSQL() { return delete_; }
  Strings& SQL(UpdateKind kind) {
    return kind == UpdateKind::Modify ? modify_ : kind == UpdateKind::Insert ? insert_ : delete_;
  }

 private:
  Strings modify_, insert_, delete_;
};

}  // namespace vorna::db
