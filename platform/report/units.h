// Units of the report engine. Geometry is kept in millimetres; the screen layout of a report
// is counted in units of 96 per inch, and the two convert exactly.
#pragma once

namespace vorna::report {

inline constexpr double kMmPerInch = 25.4;
inline constexpr double kScreenUnitsPerInch = 96.0;

// Millimetres for a length in screen units (96 per inch): 96 units are 25.4 mm.
constexpr double ScreenToMm(double units) { return units * kMmPerInch / kScreenUnitsPerInch; }
// Screen units for a length in millimetres.
constexpr double MmToScreen(double mm) { return mm * kScreenUnitsPerInch / kMmPerInch; }
// Millimetres for a length in typographic points (72 per inch).
constexpr double PointsToMm(double pt) { return pt * kMmPerInch / 72.0; }

}  // namespace vorna::report
