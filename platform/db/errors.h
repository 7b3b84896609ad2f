// Errors raised by the database and query components.
#pragma once

#include "platform/core/errors.h"

namespace vorna::db {

// A misuse of a data set or database (wrong state, missing field or parameter, a handle of
// another session...). Engine errors from the front end pass through as sql::OracleError.
class EDatabaseError : public core::Exception {
 public:
  using core::Exception::Exception;
};

}  // namespace vorna::db
