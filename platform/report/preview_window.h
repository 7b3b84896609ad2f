// PreviewWindow: the on-screen preview of a laid-out report. A tool bar pages through it
// (first, previous, next, last), zooms (whole page, page width, 100 %, in, out), prints it and
// saves it as PDF; the page shows in a scroll area. It opens fitted to the page.
#pragma once

#include <QDialog>
#include <QImage>
#include <string>

#include "platform/report/document.h"

class QAction;
class QLabel;
class QScrollArea;

namespace vorna::report {

class PreviewWindow : public QDialog {
 public:
  enum class ZoomMode { FitPage, FitWidth, Free };

  explicit PreviewWindow(Document doc, QWidget* parent = nullptr);

  const Document& GetDocument() const { return doc_; }
  int PageCount() const { return static_cast<int>(doc_.pages.size()); }
  int CurrentPage() const { return page_ + 1; }  // 1-based
  // Shows page `n` (1-based), clamped to the document.
  void GoToPage(int n);
  void FirstPage() { GoToPage(1); }
  void PriorPage() { GoToPage(CurrentPage() - 1); }
  void NextPage() { GoToPage(CurrentPage() + 1); }
  void LastPage() { GoToPage(PageCount()); }

  // 1.0 shows the page at its size on a 96-dpi screen; clamped to 0.1 .. 8.
  double Zoom() const { return zoom_; }
  ZoomMode GetZoomMode() const { return mode_; }
  void SetZoom(double zoom);
  void FitToPage();
  void FitToWidth();

  // Asks for a file name (PDF by default) and writes the report there; false when cancelled.
  // EReportError when the file cannot be written.
  bool SaveAsPdf();
  // Prints through the print dialog handler; false when cancelled.
  bool PrintReport();

  // The page image as shown now.
  QImage ShownImage() const { return shown_; }
  QString PageText() const;  // "Página 2 de 5"

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Refresh();
  void ApplyMode();
  // Runs `fn`; an error becomes a message box instead of escaping to the event loop.
  template <typename Fn>
  void Guarded(Fn fn);

  Document doc_;
  int page_ = 0;
  double zoom_ = 1.0;
  ZoomMode mode_ = ZoomMode::FitPage;
  QImage shown_;
  QScrollArea* scroll_ = nullptr;
  QLabel* view_ = nullptr;
  QLabel* status_ = nullptr;
  QAction* first_ = nullptr;
  QAction* prior_ = nullptr;
  QAction* next_ = nullptr;
  QAction* last_ = nullptr;
};

}  // namespace vorna::report
