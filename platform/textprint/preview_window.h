// The preview window of the character-grid printer: the finished job page by page, with
// page navigation (first, previous, next, last; "Página n de N"), zoom, print and save as
// PDF. Keys: PgUp/PgDn previous/next page, Home/End (also with Ctrl) first/last page,
// + and - (also Ctrl++ and Ctrl+-, and Ctrl with the mouse wheel) zoom, Ctrl+P print,
// Ctrl+S save as PDF, Esc closes.
#pragma once

#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>

#include "platform/textprint/job.h"

class QAction;
class QLabel;
class QScrollArea;

namespace vorna::textprint {

class PreviewWindow : public QDialog {
 public:
  // With `ruler`, pages are shown (and saved as PDF) with line and column numbers in their
  // margins; printing leaves them out.
  explicit PreviewWindow(std::shared_ptr<const Job> job, QWidget* parent = nullptr,
                         bool ruler = false);

  int PageCount() const { return job_->PageCount(); }
  // Page shown, from 0 (0 also for a job without pages).
  int CurrentPage() const { return page_; }
  int ZoomPercent() const;
  QString PageLabelText() const;
  // The page as shown at the current zoom.
  const QImage& PageImage() const { return image_; }

  void GoFirst() { GoTo(0); }
  void GoPrevious() { GoTo(page_ - 1); }
  void GoNext() { GoTo(page_ + 1); }
  void GoLast() { GoTo(PageCount() - 1); }
  // Shows page `index` (from 0); an index out of range is clamped.
  void GoTo(int index);
  void ZoomIn();
  void ZoomOut();

  // Asks the print dialog (PrinterSetup's chooser) and prints the job there; failures are
  // shown through the chooser, never thrown. The accepted printer becomes the current one.
  void PrintJob();
  // Asks for a file name and writes the job as PDF; failures are shown, never thrown.
  void SaveAsPdf();

  // Runs the window modally: hands it to the modal hook when one is installed (the hook
  // drives the shown window and closes it), else QDialog::exec. Returns the dialog result.
  int Run();
  // Installs (or, with an empty function, removes) the process-wide modal hook.
  static void SetModalHook(std::function<void(PreviewWindow&)> hook);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Refresh();
  QAction* AddAction(const QString& text, const QList<QKeySequence>& keys,
                     std::function<void()> handler);

  std::shared_ptr<const Job> job_;
  bool ruler_ = false;
  int page_ = 0;
  int zoomIndex_;
  QImage image_;
  QLabel* pageView_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QLabel* pageLabel_ = nullptr;
  QLabel* zoomLabel_ = nullptr;
  QAction* first_ = nullptr;
  QAction* previous_ = nullptr;
  QAction* next_ = nullptr;
  QAction* last_ = nullptr;
  QAction* zoomIn_ = nullptr;
  QAction* zoomOut_ = nullptr;
  QAction* print_ = nullptr;
  QAction* save_ = nullptr;
};

}  // namespace vorna::textprint
