// Automatic answers for runs without a person (offscreen hosts, tests): while switched on,
// the module's modal windows are shown, recorded and closed with OK, and its message boxes
// are recorded and answered with their default button; input, save and print dialogs are
// recorded and cancelled. The record is one line per window or dialog.
#pragma once

#include <string>
#include <vector>

namespace vorna::module::bridge {

class AutoAnswer {
 public:
  // Switches the mode on (a fresh, empty record) or off.
  static void SetEnabled(bool on);
  static bool Enabled();
  // The record since the mode was last switched on, one entry a line.
  static std::string RecordText();
  static const std::vector<std::string>& Record();
};

}  // namespace vorna::module::bridge
