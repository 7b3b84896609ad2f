// The password of the database role that carries the module's privileges. It is a setting,
// never built in: the environment variable VORNA_ROLE_PASSWORD, or the first line of the file
// named by VORNA_ROLE_PASSWORD_FILE. It never appears in a message.
#pragma once

#include <string>

namespace vorna::module {

// The password. Throws core::Exception when neither setting is present, the file cannot be
// read, or the value is empty or holds characters other than letters, digits, '_', '$' and
// '#' (it is written into the SET ROLE statement). Messages name the setting, never the value.
std::string SenhaPapelVorna();

}  // namespace vorna::module
