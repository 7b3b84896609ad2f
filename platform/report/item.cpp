// Item behaviour that needs a data set.
#include "platform/report/item.h"

#include "platform/report/display_format.h"

namespace vorna::report {

// Turns a field into print text, by the item's own format when it has one, and image file bytes
// into a picture.
std::string DataField::CurrentText() const {
  if (!data_set_ || field_.empty()) return "";
  if (format_.empty()) return data_set_->DisplayText(field_);
  return FormatValue(data_set_->FieldValue(field_), data_set_->GetFieldType(field_), format_);
}

bool Image::LoadPicture(const std::vector<std::uint8_t>& data) {
  // Cleared first, so a failed load does not leave the previous picture.
  picture_ = QImage();
  if (data.empty()) return false;
  return picture_.loadFromData(data.data(), static_cast<int>(data.size())) && !picture_.isNull();
}

}  // namespace vorna::report
