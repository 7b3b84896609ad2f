// The laid-out report: pages as display lists of positioned elements (text lines, lines,
// rectangles, ellipses, images), in millimetres from the paper's top-left corner. Layout
// produces it; the preview, the PDF writer and the printer paint it.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <string>
#include <vector>

#include "platform/report/band.h"
#include "platform/report/font_spec.h"
#include "platform/report/item.h"

namespace vorna::report {

enum class ElementKind { Text, Line, Rectangle, Ellipse, Image };

struct Element {
  ElementKind kind = ElementKind::Text;
  QRectF rect;     // text line box, shape box, image box
  QPointF p1, p2;  // lines
  // Text: one line, aligned in `rect` horizontally, at its top.
  std::string text;
  FontSpec font;
  Alignment align = Alignment::Left;
  bool clip = false;  // text of a fixed-width item is cut at the box's edges
  // Shapes and lines.
  double pen_width = 0.26;
  QColor pen_color = Qt::black;
  QColor brush_color;  // invalid: hollow
  // Images: drawn into `rect` (already fitted by layout).
  QImage image;
  // Where it came from: the item's and the band's names ("" for a band frame's line item).
  std::string item;
  std::string band;
  int print_id = 0;  // the lines of one printing of an item share it
};

struct PlacedBand {
  std::string name;
  BandKind kind;
  double top = 0;     // millimetres from the paper's top
  double height = 0;  // after stretching
};

struct Page {
  int number = 1;
  std::vector<Element> elements;
  std::vector<PlacedBand> bands;  // in printing order

  // Text elements of an item, in line order.
  std::vector<const Element*> ItemElements(const std::string& item) const;
  // The item's lines joined with '\n' ("" when the item is not on the page); the first
  // occurrence of the item on the page when `occurrence` is 0, the next with 1...
  std::string ItemText(const std::string& item, int occurrence = 0) const;
  // Names of the placed bands in order.
  std::vector<std::string> BandNames() const;
};

struct Document;
// A plain-text listing of the pages (bands, then elements, positions in millimetres with two
// decimals), stable enough to compare with a committed reference file.
std::string DumpDocument(const Document& doc);

struct Document {
  double page_width = 210.0;  // mm
  double page_height = 297.0;
  bool landscape = false;
  std::string title;
  std::vector<Page> pages;
};

}  // namespace vorna::report
