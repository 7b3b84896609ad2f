// Exception types shared by every layer.
#pragma once

#include <stdexcept>
#include <string>

namespace vorna::core {

// Base of the module's exceptions; the message is what a user may see.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Conversion failures (bad number, bad date, impossible variant conversion).
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

class EVariantError : public Exception {
 public:
  using Exception::Exception;
};

// A silent abort: it ends an action and shows nothing.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
};

}  // namespace vorna::core
