// Report items: what a band prints. Label (fixed caption), DataField (a field of a data set),
// ExpressionItem (a formula with a mask, e.g. a running COUNT "00"), SysData (date and time
// of printing, page number, page count...), Image and Shape (lines, frames). Geometry is in
// millimetres from the band's top-left corner. Items belong to their band.
#pragma once

#include <QImage>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/report/dataset.h"
#include "platform/report/expression.h"
#include "platform/report/font_spec.h"

namespace vorna::report {

class Band;

enum class ItemKind { Label, DataField, Expression, SysData, Image, Shape };
enum class Alignment { Left, Right, Center };

class Item {
 public:
  virtual ~Item() = default;
  Item(const Item&) = delete;
  Item& operator=(const Item&) = delete;

  ItemKind Kind() const { return kind_; }
  Band* Parent() const { return band_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  double Left() const { return left_; }
  double Top() const { return top_; }
  double Width() const { return width_; }
  double Height() const { return height_; }
  double Right() const { return left_ + width_; }
  void SetLeft(double mm) { left_ = mm; }
  void SetTop(double mm) { top_ = mm; }
  void SetWidth(double mm) { width_ = mm; }
  void SetHeight(double mm) { height_ = mm; }
  void SetBounds(double left, double top, double width, double height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
  }

  // An item prints only when it is both enabled and visible.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  bool Visible() const { return visible_; }
  void SetVisible(bool on) { visible_ = on; }
  bool Printable() const { return enabled_ && visible_; }

  // Shift with stretch: the item moves down by as much as the stretched items above it grew
  // (those whose design bottom is at or above its top, in any column), so that the rows under
  // a wrapped text keep their distance from it instead of printing over it. Off by default.
  bool ShiftWithStretch() const { return shift_; }
  void SetShiftWithStretch(bool on) { shift_ = on; }

  // Free integer for the report's own bookkeeping (0 at creation).
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  // The item's font: its own when set, else its band's (which falls back to the report's).
  FontSpec Font() const;
  void SetFont(const FontSpec& font) { font_ = font; }
  bool HasOwnFont() const { return font_.has_value(); }
  void ResetFont() { font_.reset(); }

 protected:
  Item(ItemKind kind, Band* band, std::string name) : kind_(kind), band_(band), name_(name) {}

 private:
  ItemKind kind_;
  Band* band_;
  std::string name_;
  double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool enabled_ = true;
  bool visible_ = true;
  bool shift_ = false;
  int tag_ = 0;
  std::optional<FontSpec> font_;
};

// Common settings of the items that print text.
class TextItem : public Item {
 public:
  Alignment GetAlignment() const { return alignment_; }
  void SetAlignment(Alignment a) { alignment_ = a; }
  // Aligned to the band: the alignment places the text across the band's whole width.
  bool AlignToBand() const { return align_to_band_; }
  void SetAlignToBand(bool on) { align_to_band_ = on; }
  // Automatic sizing: the width follows the text (the right edge stays for right-aligned
  // items, the centre for centred ones). Off: the text is clipped to the width.
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool on) { auto_size_ = on; }
  // Word wrap breaks the text at blanks into lines that fit the width. With AutoStretch the
  // item grows to hold every line and its band grows with it; without, lines past the
  // item's height are not printed.
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool on) { word_wrap_ = on; }
  bool AutoStretch() const { return auto_stretch_; }
  void SetAutoStretch(bool on) { auto_stretch_ = on; }

 protected:
  using Item::Item;

 private:
  Alignment alignment_ = Alignment::Left;
  bool align_to_band_ = false;
  bool auto_size_ = true;
  bool word_wrap_ = false;
  bool auto_stretch_ = false;
};

class Label : public TextItem {
 public:
  Label(Band* band, std::string name) : TextItem(ItemKind::Label, band, std::move(name)) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { caption_ = std::move(caption); }

 private:
  std::string caption_;
};

class DataField : public TextItem {
 public:
  DataField(Band* band, std::string name) : TextItem(ItemKind::DataField, band, std::move(name)) {}
  DataSet* GetDataSet() const { return data_set_; }
  void SetDataSet(DataSet* ds) { data_set_ = ds; }
  const std::string& FieldName() const { return field_; }
  void SetFieldName(std::string field) { field_ = std::move(field); }
  // A display format of the item's own; empty uses the data set's display text.
  const std::string& DisplayFormat() const { return format_; }
  void SetDisplayFormat(std::string format) { format_ = std::move(format); }
  // Text of the field on the data set's current record: "" without a data set or field name.
  // Throws EReportError for an unknown field.
  std::string CurrentText() const;

 private:
  DataSet* data_set_ = nullptr;
  std::string field_;
  std::string format_;
};

class ExpressionItem : public TextItem {
 public:
  ExpressionItem(Band* band, std::string name)
      : TextItem(ItemKind::Expression, band, std::move(name)) {}
  const std::string& ExpressionText() const { return expr_.Text(); }
  // Parses the expression; EReportError on a syntax error (the old one stays).
  void SetExpression(const std::string& text) { expr_ = Expression(text); }
  // Number or date pattern for the value ("00" prints 1 as 01); empty prints it plainly.
  const std::string& Mask() const { return mask_; }
  void SetMask(std::string mask) { mask_ = std::move(mask); }
  // Data set the fields are read from; default: the data set of the item's band.
  DataSet* GetDataSet() const { return data_set_; }
  void SetDataSet(DataSet* ds) { data_set_ = ds; }
  // The band whose printing counts a record for the aggregates; default: the item's band.
  Band* Master() const { return master_; }
  void SetMaster(Band* band) { master_ = band; }
  // Restart the aggregates after each print of the item.
  bool ResetAfterPrint() const { return reset_after_print_; }
  void SetResetAfterPrint(bool on) { reset_after_print_ = on; }
  // Restarts COUNT, SUM... at zero (a band's before-print event calls it to renumber).
  void Reset() { expr_.Reset(); }

  Expression& Expr() { return expr_; }
  const Expression& Expr() const { return expr_; }

 private:
  Expression expr_;
  std::string mask_;
  DataSet* data_set_ = nullptr;
  Band* master_ = nullptr;
  bool reset_after_print_ = false;
};

enum class SysDataKind { Date, Time, DateTime, PageNumber, PageCount, ReportTitle, DetailNo };

class SysData : public TextItem {
 public:
  SysData(Band* band, std::string name) : TextItem(ItemKind::SysData, band, std::move(name)) {}
  SysDataKind Data() const { return data_; }
  void SetData(SysDataKind d) { data_ = d; }
  // Printed before the value ("Página " + 3).
  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

 private:
  SysDataKind data_ = SysDataKind::Date;
  std::string text_;
};

class Image : public Item {
 public:
  Image(Band* band, std::string name) : Item(ItemKind::Image, band, std::move(name)) {}
  const QImage& Picture() const { return picture_; }
  void SetPicture(const QImage& picture) { picture_ = picture; }
  void ClearPicture() { picture_ = QImage(); }
  // Loads a picture from the bytes of an image file (BMP, PNG, JPEG...). Returns false and
  // leaves the picture empty when the bytes are empty or not an image.
  bool LoadPicture(const std::vector<std::uint8_t>& data);
  // Stretch fills the box (keeping the aspect ratio when KeepAspect is set); otherwise the
  // picture prints at 96 pixels per inch from the top-left corner, or centred with Center.
  bool Stretch() const { return stretch_; }
  void SetStretch(bool on) { stretch_ = on; }
  bool KeepAspect() const { return keep_aspect_; }
  void SetKeepAspect(bool on) { keep_aspect_ = on; }
  bool Center() const { return center_; }
  void SetCenter(bool on) { center_ = on; }

 private:
  QImage picture_;
  bool stretch_ = false;
  bool keep_aspect_ = false;
  bool center_ = false;
};

enum class ShapeKind { HorizontalLine, VerticalLine, Rectangle, Ellipse };

class Shape : public Item {
 public:
  Shape(Band* band, std::string name) : Item(ItemKind::Shape, band, std::move(name)) {}
  ShapeKind GetShape() const { return shape_; }
  void SetShape(ShapeKind s) { shape_ = s; }
  // Line thickness in millimetres (default about one screen pixel).
  double PenWidth() const { return pen_width_; }
  void SetPenWidth(double mm) { pen_width_ = mm; }
  QColor PenColor() const { return pen_color_; }
  void SetPenColor(QColor c) { pen_color_ = c; }
  // Fill of rectangles and ellipses; an invalid colour leaves them hollow.
  QColor BrushColor() const { return brush_color_; }
  void SetBrushColor(QColor c) { brush_color_ = c; }

 private:
  ShapeKind shape_ = ShapeKind::HorizontalLine;
  double pen_width_ = 0.26;
  QColor pen_color_ = Qt::black;
  QColor brush_color_;
};

}  // namespace vorna::report
