// GridSource: what a table view offers to the spreadsheet writers. The view implements it
// over its data: the columns as the user sees them configured and every record in display
// order. The writers only read it, from start to end, on the calling thread.
#pragma once

#include <string>

#include "platform/core/field_type.h"
#include "platform/core/variant.h"

namespace vorna::gridexport {

enum class Alignment {
  Default,  // the spreadsheet's own: numbers and dates right, text left
  Left,
  Center,
  Right,
};

struct GridColumn {
  std::string caption;                             // header text, UTF-8
  core::FieldType kind = core::FieldType::String;  // the field's type
  // Display format in the FormatFloat / FormatDateTime pattern language ("#,##0.00", ",0.00",
  // "0", "dd/mm/yyyy hh:nn"); empty for the field's default display.
  std::string display_format;
  int width_px = 64;                               // on-screen width in pixels
  Alignment alignment = Alignment::Default;        // cell content
  Alignment header_alignment = Alignment::Center;  // header text
  bool visible = true;                             // hidden columns are not exported
};

class GridSource {
 public:
  virtual ~GridSource() = default;

  // Columns in display order, visible and hidden alike.
  virtual int ColumnCount() const = 0;
  virtual GridColumn Column(int col) const = 0;

  // Every record of the view (not only the selected ones), in display order, with all groups
  // expanded. Value is the field's value: Null for a database NULL; strings are UTF-8;
  // dates are core::DateTime; numbers Int32, Int64 or Double; Boolean for a logical field.
  // Both may throw; the writers then abandon the file and let the exception through.
  virtual int RowCount() const = 0;
  virtual core::Variant Value(int row, int col) const = 0;
};

}  // namespace vorna::gridexport
