// The preview window.
#include "platform/report/preview_window.h"

#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "platform/report/output.h"
#include "platform/report/units.h"

namespace vorna::report {

namespace {
// Shows one page at a time as an image in a label and drives paging, zooming, printing and saving
// from tool bar actions. The state is page_, zoom_ and mode_: the paging and zooming methods
// change it and finish in Refresh, which renders the page again and updates the status text and
// buttons. In the two fit modes ApplyMode first works out zoom_ from the viewport, so show and
// resize events pass through it, while Free keeps the zoom that was set.
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 8.0;
constexpr int kViewMargin = 24;  // pixels around the page inside the scroll area
}  // namespace

PreviewWindow::PreviewWindow(Document doc, QWidget* parent)
    : QDialog(parent), doc_(std::move(doc)) {
  setWindowTitle(doc_.title.empty() ? QStringLiteral("Visualização")
                                    : QString::fromStdString(doc_.title));
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
  resize(900, 700);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QToolBar(this);
  layout->addWidget(bar);

  first_ = bar->addAction(QStringLiteral("|<"), this, [this] { FirstPage(); });
  first_->setToolTip(QStringLiteral("Primeira página"));
  first_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home));
  prior_ = bar->addAction(QStringLiteral("<"), this, [this] { PriorPage(); });
  prior_->setToolTip(QStringLiteral("Página anterior"));
  prior_->setShortcut(QKeySequence(Qt::Key_PageUp));
  next_ = bar->addAction(QStringLiteral(">"), this, [this] { NextPage(); });
  next_->setToolTip(QStringLiteral("Próxima página"));
  next_->setShortcut(QKeySequence(Qt::Key_PageDown));
  last_ = bar->addAction(QStringLiteral(">|"), this, [this] { LastPage(); });
  last_->setToolTip(QStringLiteral("Última página"));
  last_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_End));
  bar->addSeparator();
  bar->addAction(QStringLiteral("Página inteira"), this, [this] { FitToPage(); });
  bar->addAction(QStringLiteral("Largura da página"), this, [this] { FitToWidth(); });
  bar->addAction(QStringLiteral("100%"), this, [this] { SetZoom(1.0); });
  QAction* in = bar->addAction(QStringLiteral("+"), this, [this] { SetZoom(zoom_ * 1.25); });
  in->setToolTip(QStringLiteral("Ampliar"));
  in->setShortcut(QKeySequence::ZoomIn);
  QAction* out = bar->addAction(QStringLiteral("-"), this, [this] { SetZoom(zoom_ / 1.25); });
  out->setToolTip(QStringLiteral("Reduzir"));
  out->setShortcut(QKeySequence::ZoomOut);
  bar->addSeparator();
  // Printing and saving can throw, so their actions run inside Guarded; code that calls
  // PrintReport or SaveAsPdf directly still receives the exception.
  QAction* print = bar->addAction(QStringLiteral("Imprimir"), this,
                                  [this] { Guarded([this] { PrintReport(); }); });
  print->setShortcut(QKeySequence::Print);
  QAction* save = bar->addAction(QStringLiteral("Salvar PDF"), this,
                                 [this] { Guarded([this] { SaveAsPdf(); }); });
  save->setShortcut(QKeySequence::Save);
  bar->addSeparator();
  bar->addAction(QStringLiteral("Fechar"), this, [this] { reject(); });

  scroll_ = new QScrollArea(this);
  scroll_->setAlignment(Qt::AlignCenter);
  scroll_->setBackgroundRole(QPalette::Dark);
  // The label is created without a parent because setWidget makes the scroll area its owner.
  view_ = new QLabel;
  view_->setAlignment(Qt::AlignCenter);
  scroll_->setWidget(view_);
  scroll_->setWidgetResizable(false);
  layout->addWidget(scroll_, 1);
  status_ = new QLabel(this);
  status_->setContentsMargins(8, 3, 8, 3);
  layout->addWidget(status_);

  // Renders once now, so a preview handler that never shows the window still finds an image. The
  // viewport has no final size yet; showEvent fits again.
  ApplyMode();
}

template <typename Fn>
void PreviewWindow::Guarded(Fn fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    QMessageBox::critical(this, windowTitle(), QString::fromUtf8(e.what()));
  }
}

// The inner max keeps the clamp's bounds in order when the document has no page. In a five-page
// document, 9 leads to index 4 and 0 to index 0.
void PreviewWindow::GoToPage(int n) {
  const int target = std::clamp(n, 1, std::max(1, PageCount())) - 1;
  // Staying on the same page skips the costly render, unless no image exists yet.
  if (target == page_ && !shown_.isNull()) return;
  page_ = target;
  Refresh();
}

// Any explicit zoom leaves the fit modes, so later resizing no longer changes it. The clamp also
// stops repeated 1.25 steps at the limits.
void PreviewWindow::SetZoom(double zoom) {
  mode_ = ZoomMode::Free;
  zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
  Refresh();
}

void PreviewWindow::FitToPage() {
  mode_ = ZoomMode::FitPage;
  ApplyMode();
}

void PreviewWindow::FitToWidth() {
  mode_ = ZoomMode::FitWidth;
  ApplyMode();
}

void PreviewWindow::ApplyMode() {
  if (mode_ != ZoomMode::Free) {
    const QSize room = scroll_->viewport()->size() - QSize(kViewMargin, kViewMargin);
    const double page_w = MmToScreen(doc_.page_width);
    const double page_h = MmToScreen(doc_.page_height);
    const double zw = room.width() / page_w;
    const double zh = room.height() / page_h;
    // With a viewport of 1000 x 800 the room is 976 x 776. A4 at 96 units per inch measures about
    // 794 x 1123, so the ratios are 1.23 and 0.69: fitting the page takes the smaller, fitting the
    // width takes 1.23. A viewport smaller than the margin ends at the lower limit.
    zoom_ = std::clamp(mode_ == ZoomMode::FitPage ? std::min(zw, zh) : zw, kMinZoom, kMaxZoom);
  }
  Refresh();
}

void PreviewWindow::Refresh() {
  // Renders in physical pixels: at zoom 1.5 on a screen with ratio 2 this asks for 288 dpi.
  // Setting the same ratio on the pixmap brings it back to its logical size, so the page is sharp
  // but not doubled.
  shown_ = RenderPage(doc_, page_, kScreenUnitsPerInch * zoom_ * devicePixelRatioF());
  QPixmap pm = QPixmap::fromImage(shown_);
  pm.setDevicePixelRatio(devicePixelRatioF());
  view_->setPixmap(pm);
  // The scroll area does not resize its widget, so the label must be sized here for the scroll
  // bars to match. The centred page gets 12 pixels on each side.
  view_->resize(pm.deviceIndependentSize().toSize() + QSize(kViewMargin, kViewMargin));
  status_->setText(PageText() + QStringLiteral("   ") +
                   QString::number(static_cast<int>(zoom_ * 100 + 0.5)) + QStringLiteral("%"));
  first_->setEnabled(page_ > 0);
  prior_->setEnabled(page_ > 0);
  next_->setEnabled(page_ + 1 < PageCount());
  last_->setEnabled(page_ + 1 < PageCount());
}

QString PreviewWindow::PageText() const {
  return QStringLiteral("Página %1 de %2").arg(CurrentPage()).arg(PageCount());
}

bool PreviewWindow::SaveAsPdf() {
  std::string suggested = doc_.title.empty() ? "relatorio" : doc_.title;
  // Path separators and colons in a title would be read as folders or drives: "Vendas 01/02" is
  // suggested as "Vendas 01_02.pdf".
  for (char& c : suggested) {
    if (c == '/' || c == '\\' || c == ':') c = '_';
  }
  std::string path = RunSaveFileDialog(this, suggested + ".pdf");
  if (path.empty()) return false;
  // Only a name without any suffix gets one: "vendas" becomes "vendas.pdf", while "vendas.txt"
  // stays as typed.
  if (QFileInfo(QString::fromStdString(path)).suffix().isEmpty()) path += ".pdf";
  WritePdf(doc_, path);
  return true;
}

bool PreviewWindow::PrintReport() { return PrintDocument(doc_); }

void PreviewWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (mode_ != ZoomMode::Free) ApplyMode();
}

void PreviewWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // By now the layout has given the viewport its real size, so the fit made in the constructor is
  // replaced.
  if (mode_ != ZoomMode::Free) ApplyMode();
}

}  // namespace vorna::report
