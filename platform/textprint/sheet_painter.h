// Drawing a job's pages with QPainter, the way the form looks when printed: DejaVu Sans
// Mono squeezed or stretched to each style's pitch (12, 15, 17 or 20 cpi, expanded doubles
// the width), lines at 6 (or 8) per inch, columns at the default pitch. The sheet is the
// form itself: Settings().columns at the default pitch wide (170 columns at 20 cpi are
// 8.5") and Job::PageLines() lines high (72 lines at 6 lpi are 12"). Used for PDF files,
// printers and the preview window.
#pragma once

#include <QImage>
#include <QSizeF>
#include <string>

#include "platform/textprint/job.h"

class QPainter;
class QPrinter;

namespace vorna::textprint {

// Size of the sheet in inches; with `ruler`, the ruler's margins included.
QSizeF SheetSizeInches(const Job& job, bool ruler = false);

// Paints page `index` (from 0) with the form's top-left corner at the painter's origin, at
// `dotsPerInch` device pixels per inch. Paints no background. A QGuiApplication must exist.
// With `ruler`, the form moves right and down by the ruler's margins, which carry faint line
// numbers down the left and the number of every tenth column along the top.
void PaintPage(QPainter& painter, const Job& job, int index, double dotsPerInch,
               bool ruler = false);

// The page as a white image at `dotsPerInch`. Throws std::out_of_range for a bad index.
QImage RenderPageImage(const Job& job, int index, double dotsPerInch, bool ruler = false);

// Writes the job as a PDF whose pages have the sheet's size (with the ruler's margins when
// `ruler`). A job without pages gives one blank page. Throws TextPrintError when the file
// cannot be written.
void WritePdf(const Job& job, const std::string& path, bool ruler = false);

// Prints every page on `printer` from the paper's top-left corner at true size, scaled down
// to fit when the paper is smaller than the form. Throws TextPrintError when the printer
// cannot start.
void PrintOnPrinter(const Job& job, QPrinter& printer, int copies = 1);

}  // namespace vorna::textprint
