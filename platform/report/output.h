// Outputs of a laid-out report: painting a page on any Qt painter, rendering a page to an
// image, writing a PDF file, printing, and showing the preview. The dialogs these need (print
// dialog, file-save dialog) and the modal preview go through replaceable handlers so that
// tests and batch runs never block.
#pragma once

#include <QImage>
#include <functional>
#include <string>

#include "platform/report/document.h"

class QPainter;
class QPrinter;
class QWidget;

namespace vorna::report {

class PreviewWindow;

// Paints one page with `px_per_mm` device pixels per millimetre; the painter's device must
// use the matching resolution for fonts (points), as printers, PDF writers and the images of
// RenderPage do. Origin: the paper's top-left corner.
void PaintPage(QPainter& painter, const Page& page, double px_per_mm);
// The page on a white image at `dpi` dots per inch.
QImage RenderPage(const Document& doc, int page_index, double dpi);

// Writes every page to a PDF file (A4 or the document's paper, its orientation, its title)
// through a checked temporary file that replaces `path` only once complete. Throws
// EReportError "Cannot write PDF file 'path'" when painting cannot start, or with the reason
// when the file cannot be written (a full disk, a read-only file, a folder); a failure leaves
// an existing file as it was.
void WritePdf(const Document& doc, const std::string& path);

// Asks the print dialog handler for a printer and prints the chosen pages. A queue of the
// print spooler gets them as one PDF job in the copies asked for, and the call returns once
// the spooler reports the job completed. Returns false when the dialog is cancelled; throws
// EReportError "Printer is not ready" when painting cannot start, or with the spooler's reason
// when the queue refuses the job or the job fails.
bool PrintDocument(const Document& doc);
// Prints on a printer already set up (no dialog), honouring its page range.
void PrintDocument(const Document& doc, QPrinter& printer);

// Shows the preview window for `doc`: modal, maximised, fitted to the page; see
// SetPreviewHandler.
void ShowPreview(Document doc, QWidget* parent = nullptr);

// --- Replaceable handlers (nullptr restores the default).
// Print dialog: set up `printer` and return true to print, false to cancel. Default: Qt's
// print dialog with the page range 1..page_count.
using PrintDialogFn = std::function<bool(QPrinter& printer, int page_count)>;
void SetPrintDialogHandler(PrintDialogFn fn);
// File-save dialog of the preview: the chosen path, or "" when cancelled. Default: Qt's
// file dialog offering PDF files.
using SaveFileDialogFn =
    std::function<std::string(QWidget* parent, const std::string& suggested_name)>;
void SetSaveFileDialogHandler(SaveFileDialogFn fn);
// Modal preview: receives the built (not yet shown) window instead of running it. Default:
// the window's own modal loop.
using PreviewFn = std::function<void(PreviewWindow& window)>;
void SetPreviewHandler(PreviewFn fn);

// The current handlers, for the preview window.
bool RunPrintDialog(QPrinter& printer, int page_count);
std::string RunSaveFileDialog(QWidget* parent, const std::string& suggested_name);

}  // namespace vorna::report
