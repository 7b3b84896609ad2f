// The preview window.
#include "platform/textprint/preview_window.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <array>

#include "platform/textprint/printer_setup.h"
#include "platform/textprint/sheet_painter.h"

namespace vorna::textprint {

namespace {

// Shows a finished job page by page in a dialog, from which it can be printed or saved as PDF.
// Toolbar actions, shortcuts and Ctrl with the wheel change the page index or the zoom index, and
// Refresh then rebuilds labels, enabled states and the page image from those two values. Printing
// and saving read the job itself, so the zoom does not affect them. Run either hands the shown
// window to an installed hook or starts the normal modal loop.
constexpr std::array<int, 9> kZoomSteps = {25, 50, 75, 100, 125, 150, 200, 300, 400};
// A position in kZoomSteps, so it must move along when steps are inserted before 100.
constexpr int kDefaultZoomIndex = 3;  // 100%
constexpr double kScreenDpi = 96.0;

// The function-local static is built on first use and returned by reference, so SetModalHook and
// Run work on the same object.
std::function<void(PreviewWindow&)>& ModalHook() {
  static std::function<void(PreviewWindow&)> hook;
  return hook;
}

}  // namespace

void PreviewWindow::SetModalHook(std::function<void(PreviewWindow&)> hook) {
  ModalHook() = std::move(hook);
}

PreviewWindow::PreviewWindow(std::shared_ptr<const Job> job, QWidget* parent, bool ruler)
    : QDialog(parent), job_(std::move(job)), ruler_(ruler), zoomIndex_(kDefaultZoomIndex) {
  const std::string& title = job_->Settings().title;
  setWindowTitle(title.empty() ? QStringLiteral("Visualização da impressão")
                               : QStringLiteral("Visualização da impressão - ") +
                                     QString::fromStdString(title));
  setSizeGripEnabled(true);

  auto* toolbar = new QToolBar(this);
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  first_ = AddAction(QStringLiteral("Primeira"),
                     {QKeySequence(Qt::Key_Home), QKeySequence(Qt::CTRL | Qt::Key_Home)},
                     [this] { GoFirst(); });
  previous_ = AddAction(QStringLiteral("Anterior"), {QKeySequence(Qt::Key_PageUp)},
                        [this] { GoPrevious(); });
  next_ =
      AddAction(QStringLiteral("Próxima"), {QKeySequence(Qt::Key_PageDown)}, [this] { GoNext(); });
  last_ = AddAction(QStringLiteral("Última"),
                    {QKeySequence(Qt::Key_End), QKeySequence(Qt::CTRL | Qt::Key_End)},
                    [this] { GoLast(); });
  pageLabel_ = new QLabel(this);
  pageLabel_->setObjectName(QStringLiteral("PageLabel"));
  pageLabel_->setContentsMargins(8, 0, 8, 0);
  zoomOut_ =
      AddAction(QStringLiteral("Reduzir"),
                {QKeySequence(Qt::Key_Minus), QKeySequence(Qt::KeypadModifier | Qt::Key_Minus),
                 QKeySequence(QKeySequence::ZoomOut)},
                [this] { ZoomOut(); });
  zoomLabel_ = new QLabel(this);
  zoomLabel_->setObjectName(QStringLiteral("ZoomLabel"));
  zoomLabel_->setContentsMargins(8, 0, 8, 0);
  zoomIn_ = AddAction(
      QStringLiteral("Ampliar"),
      {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal),
       QKeySequence(Qt::KeypadModifier | Qt::Key_Plus), QKeySequence(QKeySequence::ZoomIn)},
      [this] { ZoomIn(); });
  print_ = AddAction(QStringLiteral("Imprimir"), {QKeySequence(Qt::CTRL | Qt::Key_P)},
                     [this] { PrintJob(); });
  save_ = AddAction(QStringLiteral("Salvar PDF"), {QKeySequence(Qt::CTRL | Qt::Key_S)},
                    [this] { SaveAsPdf(); });
  // No shortcut is given here because QDialog already maps Esc to reject().
  QAction* close = AddAction(QStringLiteral("Fechar"), {}, [this] { reject(); });

  toolbar->addAction(first_);
  toolbar->addAction(previous_);
  toolbar->addWidget(pageLabel_);
  toolbar->addAction(next_);
  toolbar->addAction(last_);
  toolbar->addSeparator();
  toolbar->addAction(zoomOut_);
  toolbar->addWidget(zoomLabel_);
  toolbar->addAction(zoomIn_);
  toolbar->addSeparator();
  toolbar->addAction(print_);
  toolbar->addAction(save_);
  toolbar->addSeparator();
  toolbar->addAction(close);

  pageView_ = new QLabel(this);
  pageView_->setObjectName(QStringLiteral("PageView"));
  pageView_->setAlignment(Qt::AlignCenter);
  scroll_ = new QScrollArea(this);
  scroll_->setWidget(pageView_);
  scroll_->setWidgetResizable(true);
  scroll_->setAlignment(Qt::AlignCenter);
  scroll_->setBackgroundRole(QPalette::Dark);
  scroll_->setFocusPolicy(Qt::NoFocus);
  // Wheel events reach the viewport first, so the filter has to sit there to see them before the
  // area scrolls.
  scroll_->viewport()->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolbar);
  layout->addWidget(scroll_, 1);
  resize(1000, 800);
  // Must come last: Refresh uses the labels, actions and page view created above without null
  // checks.
  Refresh();
}

QAction* PreviewWindow::AddAction(const QString& text, const QList<QKeySequence>& keys,
                                  std::function<void()> handler) {
  auto* action = new QAction(text, this);
  action->setShortcuts(keys);
  action->setShortcutContext(Qt::WindowShortcut);
  connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
  // Registers the action on the window itself, so its shortcuts work independently of the toolbar.
  addAction(action);
  return action;
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (wheel->modifiers() & Qt::ControlModifier) {
      const int delta = wheel->angleDelta().y();
      if (delta > 0) ZoomIn();
      if (delta < 0) ZoomOut();
      // Consumes the event so the page does not scroll while zooming; a purely horizontal movement
      // (delta 0) is swallowed without a zoom step.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

int PreviewWindow::ZoomPercent() const { return kZoomSteps[static_cast<std::size_t>(zoomIndex_)]; }

QString PreviewWindow::PageLabelText() const { return pageLabel_->text(); }

void PreviewWindow::GoTo(int index) {
  // With 5 pages, index 5 becomes 4 and -1 becomes 0. Without pages the upper bound is -1, and the
  // outer max still yields 0.
  const int clamped = std::max(0, std::min(index, PageCount() - 1));
  // Skips the costly redraw when the page is already shown; a null image means nothing has been
  // drawn, so that case goes on.
  if (clamped == page_ && !image_.isNull()) return;
  page_ = clamped;
  Refresh();
  // A newly shown page starts at its top; zooming calls Refresh directly and does not reset the
  // scroll position.
  scroll_->verticalScrollBar()->setValue(0);
}

void PreviewWindow::ZoomIn() {
  // Keeps zoomIndex_ inside kZoomSteps, which ZoomPercent indexes without a check.
  if (zoomIndex_ + 1 >= static_cast<int>(kZoomSteps.size())) return;
  ++zoomIndex_;
  Refresh();
}

void PreviewWindow::ZoomOut() {
  if (zoomIndex_ == 0) return;
  --zoomIndex_;
  Refresh();
}

void PreviewWindow::Refresh() {
  const int count = PageCount();
  // page_ counts from 0 and the label from 1; a job without pages reads "Página 0 de 0".
  pageLabel_->setText(QStringLiteral("Página %1 de %2").arg(count == 0 ? 0 : page_ + 1).arg(count));
  zoomLabel_->setText(QStringLiteral("%1%").arg(ZoomPercent()));
  first_->setEnabled(page_ > 0);
  previous_->setEnabled(page_ > 0);
  next_->setEnabled(page_ + 1 < count);
  last_->setEnabled(page_ + 1 < count);
  zoomIn_->setEnabled(zoomIndex_ + 1 < static_cast<int>(kZoomSteps.size()));
  zoomOut_->setEnabled(zoomIndex_ > 0);
  print_->setEnabled(count > 0);
  save_->setEnabled(count > 0);
  if (count == 0) {
    // Dropping the image keeps PageImage() from returning a stale page and avoids asking the
    // renderer for a page that does not exist.
    image_ = QImage();
    pageView_->setPixmap(QPixmap());
    return;
  }
  const double ratio = devicePixelRatioF();
  // Renders at physical pixels: 150% on a screen with ratio 2 gives 96 * 1.5 * 2 = 288 dpi.
  image_ = RenderPageImage(*job_, page_, kScreenDpi * ZoomPercent() / 100.0 * ratio, ruler_);
  QPixmap pixmap = QPixmap::fromImage(image_);
  // Tells Qt the pixmap is already scaled, so the label shows it at its logical size, sharp
  // instead of enlarged by the ratio.
  pixmap.setDevicePixelRatio(ratio);
  pageView_->setPixmap(pixmap);
}

void PreviewWindow::PrintJob() {
  if (PageCount() == 0) return;
  PrinterSetup& setup = PrinterSetup::Instance();
  PrinterChooser& chooser = setup.Chooser();
  std::optional<PrintDestination> destination = chooser.ChoosePrinter(this);
  if (!destination) return;
  // Stored before sending, so the choice stays current even when printing fails. A copy is passed
  // because destination is still needed below.
  setup.SetCurrent(destination);
  try {
    SendToDestination(*job_, *destination);
  } catch (const std::exception& e) {
    chooser.ShowError(this, e.what());
  }
}

void PreviewWindow::SaveAsPdf() {
  if (PageCount() == 0) return;
  PrinterChooser& chooser = PrinterSetup::Instance().Chooser();
  // The title names the suggested file; it must not point into another folder.
  std::string name = job_->Settings().title.empty() ? "impressao" : job_->Settings().title;
  // A title of "a/b" suggests "a-b.pdf".
  for (char& ch : name)
    if (ch == '/' || ch == '\\') ch = '-';
  std::optional<std::string> path = chooser.ChoosePdfFile(this, name + ".pdf");
  if (!path) return;
  try {
    WritePdf(*job_, *path, ruler_);
  } catch (const std::exception& e) {
    chooser.ShowError(this, e.what());
  }
}

int PreviewWindow::Run() {
  // The hook takes the place of exec(), so no nested event loop is started here.
  if (auto& hook = ModalHook()) {
    show();
    hook(*this);
    // A hook that leaves the window open counts as a cancel; one that closed it keeps the result
    // it set.
    if (isVisible()) reject();
    return result();
  }
  return exec();
}

}  // namespace vorna::textprint
