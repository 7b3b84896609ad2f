// The exception of the report engine: bad layouts, unknown fields, output that cannot be
// written. The message is fit to show to a user.
#pragma once

#include "platform/core/errors.h"

namespace vorna::report {

class EReportError : public core::Exception {
 public:
  using core::Exception::Exception;
};

}  // namespace vorna::report
