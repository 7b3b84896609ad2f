// The exception of the language layer: a localizer file that cannot be read or is not in the
// localizer's format. The message is fit to show to a user.
#pragma once

#include "platform/core/errors.h"

namespace vorna::lang {

class ELocalizerError : public core::Exception {
 public:
  using core::Exception::Exception;
};

}  // namespace vorna::lang
