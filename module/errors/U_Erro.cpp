// TF_Erro.
#include "module/errors/U_Erro.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <memory>
#include <string>

#include "module/errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "module/errors/U_Erro_sql.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/shortcut.h"

namespace vorna::module {

namespace {

// Shows an error to the user in a borderless dialog whose frame and icon are painted at run time.
// Translate picks the path from the exception text: messages with the accounting mark go to a
// viewer of inconsistencies, the others are turned into a readable message by a query and shown in
// Memo1. The raw text stays in sMensagemTecnica, from where the pop-up menu can copy it together
// with the displayed one. The database work here runs on the alias below.
constexpr const char* kAlias = "Data_Base";

// Runs a one-statement block on a query of its own, freed on every path.
void RunBlock(const std::string& block) {
  db::Query q;
  q.SetDatabaseName(kAlias);
  q.SQL().Add(block);
  q.ExecSQL();
}

}  // namespace

// The drawing uses fixed coordinates that match the controls placed in the TF_Erro constructor, so
// moving a control there means moving its background here.
QPixmap ErrorFramePicture() {
  QPixmap pm(479, 209);
  pm.fill(Qt::white);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor navy(0x1F, 0x33, 0x6B);
  // Left band with a soft gradient, where the icon sits above it.
  QLinearGradient band(0, 0, 150, 0);
  band.setColorAt(0, QColor(0x2B, 0x4C, 0x8C));
  band.setColorAt(1, QColor(0x7E, 0x9C, 0xCF));
  QPainterPath left;
  left.addRoundedRect(QRectF(4, 4, 145, 201), 10, 10);
  p.fillPath(left, band);
  // Text area: light panel with a thin border.
  p.setPen(QPen(QColor(0xC5, 0xD0, 0xE6), 1));
  p.setBrush(QColor(0xF7, 0xF9, 0xFD));
  // This panel lies behind Memo1, which covers 159 to 464 across and 71 to 161 down; the panel
  // runs from 154.5 to 469.5 and from 66.5 to 165.5, which leaves a margin of about 5 pixels.
  p.drawRoundedRect(QRectF(154.5, 66.5, 315, 99), 6, 6);
  // Title in the band.
  p.setPen(Qt::white);
  QFont f(QStringLiteral("Sans Serif"));
  f.setPointSize(13);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRectF(4, 70, 145, 30), Qt::AlignCenter, QStringLiteral("Atenção"));
  f.setPointSize(8);
  f.setBold(false);
  p.setFont(f);
  p.drawText(QRectF(4, 100, 145, 40), Qt::AlignCenter | Qt::TextWordWrap,
             QStringLiteral("A operação não pôde\nser concluída"));
  // Outer frame.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(navy, 2));
  // The pen is 2 pixels wide and centred on the path, so an inset of 1 keeps the whole stroke
  // inside the 479 by 209 picture.
  p.drawRoundedRect(QRectF(1, 1, 477, 207), 12, 12);
  // Heading line next to the icon.
  p.setPen(QPen(navy, 1));
  // The line starts at 220 to clear the icon, which Image2 places from 164 to 212.
  p.drawLine(QPointF(220, 50.5), QPointF(464, 50.5));
  f.setPointSize(11);
  f.setBold(true);
  p.setFont(f);
  p.setPen(navy);
  p.drawText(QRectF(220, 18, 244, 30), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Mensagem do sistema"));
  // The painter has to let go of the pixmap before it is returned, as a pixmap should not be
  // copied while it is being painted on.
  p.end();
  return pm;
}

QPixmap ErrorIconPicture() {
  QPixmap pm(48, 49);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The gradient's centre lies up and to the left of the disc's centre at (24, 24.5), which gives
  // the disc a lit side.
  QRadialGradient g(QPointF(18, 16), 30);
  g.setColorAt(0, QColor(0xF2, 0x6B, 0x5B));
  g.setColorAt(1, QColor(0xB3, 0x1B, 0x1B));
  p.setPen(QPen(QColor(0x80, 0x10, 0x10), 1.5));
  p.setBrush(g);
  p.drawEllipse(QRectF(2, 2.5, 44, 44));
  p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(16, 16.5), QPointF(32, 32.5));
  p.drawLine(QPointF(32, 16.5), QPointF(16, 32.5));
  p.end();
  return pm;
}

TF_Erro::TF_Erro(QWidget* owner) : ui::Form(owner) {
  setObjectName(QStringLiteral("F_Erro"));
  SetCaption(QStringLiteral("Mensagem"));
  SetBorderStyle(ui::BorderStyle::None);
  SetClientSize(479, 208);
  SetColor(ui::clWhite);
  SetPosition(ui::Position::ScreenCenter);

  Image1 = new ui::Image(this, QStringLiteral("Image1"));
  Image1->setGeometry(0, 0, 479, 208);
  Image1->SetTransparent(true);
  Image1->SetPicture(ErrorFramePicture());

  SpeedButton1 = new ui::SpeedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("&OK"));
  SpeedButton1->setGeometry(270, 169, 100, 25);
  SpeedButton1->SetFontStyle(true, ui::clNavy);
  SpeedButton1->setCursor(Qt::PointingHandCursor);
  // Without focus on the button, a click leaves the keyboard with Memo1, the active control set at
  // the end.
  SpeedButton1->setFocusPolicy(Qt::NoFocus);
  SpeedButton1->OnClick = [this](QObject* s) { SpeedButton1Click(s); };

  Image2 = new ui::Image(this, QStringLiteral("Image2"));
  Image2->setGeometry(164, 14, 48, 49);
  Image2->SetTransparent(true);
  Image2->SetPicture(ErrorIconPicture());

  Memo1 = new ui::Memo(this, QStringLiteral("Memo1"));
  Memo1->setGeometry(159, 71, 305, 90);
  Memo1->SetBorder(false);
  Memo1->SetReadOnly(true);
  Memo1->SetWordWrap(true);
  {
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Text, ui::ToQColor(ui::clNavy));
    // The same colour fills the panel in ErrorFramePicture, so the borderless memo shows no edge
    // against it; change both together.
    pal.setColor(QPalette::Base, QColor(0xF7, 0xF9, 0xFD));
    Memo1->setPalette(pal);
  }

  PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
  Copiarinformaestcnicas1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Copiarinformaestcnicas1"),
                                             QStringLiteral("Copiar informações técnicas"));
  Copiarinformaestcnicas1->OnClick = [this](QObject* s) { Copiarinformaestcnicas1Click(s); };
  // The Enter shortcut gives the keyboard the same way out as the button, which cannot take the
  // focus.
  Fechar1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Fechar1"), QStringLiteral("Fechar"),
                             ui::VK_RETURN);
  Fechar1->OnClick = [this](QObject* s) { SpeedButton1Click(s); };
  ui::SetPopupMenu(Memo1, PopupMenu1);

  SetActiveControl(Memo1);
}

void TF_Erro::Translate(QObject*, const std::exception& E) {
  const QString message = QString::fromUtf8(E.what());
  // The match is case-sensitive and looks anywhere in the text, so a message that merely quotes
  // this mark also takes the accounting path.
  if (message.contains(QLatin1String("CTB_ONLINE"), Qt::CaseSensitive))
    ShowAccountingInconsistencies();
  else
    ShowTranslated(message);
}

void TF_Erro::ShowTranslated(const QString& message) {
  // Kept apart from the text in Memo1, because the query's answer replaces the wording and the
  // copy command needs the original.
  sMensagemTecnica = message;
  {
    // Owned by the dialog, and freed on every path by the pointer.
    std::unique_ptr<db::Query> q = std::make_unique<db::Query>(this);
    q->SetDatabaseName(kAlias);
    q->SQL().Add(kSqlMensagemErro);
    // Bound as a parameter, the message may hold quotes or line breaks without affecting the
    // statement.
    q->ParamByName("1").SetAsString(message.toStdString());
    q->Open();
    Memo1->SetText(QString::fromStdString(q->FieldByName("mensagem").AsString()));
  }
  // An error raised while the dialog is already up refills it in place.
  if (IsModal()) return;
  ShowModal();
}

// The order is fixed: the first block runs before the viewer reads its rows, and the closing block
// runs after the viewer is done. If the first block throws, nothing else runs.
void TF_Erro::ShowAccountingInconsistencies() {
  RunBlock(kSqlGravaInconsistencias);
  // The guarded pointer turns null if the viewer is destroyed while it is shown, so `finish` does
  // not call Release on a dead object. It is also null when Criar fails.
  QPointer<TF_ProcessarContabilizacaoInconsistencia> viewer;
  auto finish = [&viewer] {
    if (viewer) viewer->Release();
    RunBlock(kSqlZeraInconsistencias);
  };
  try {
    viewer = TF_ProcessarContabilizacaoInconsistencia::Criar();
    // Closing first makes Open run the query again, so rows written by the block above are read
    // even if the query was already open.
    viewer->Q_Inconsistencia->Close();
    viewer->Q_Inconsistencia->Open();
    // With no rows the viewer is not shown, but it is still released and the closing block still
    // runs.
    if (!viewer->Q_Inconsistencia->IsEmpty()) viewer->ShowModal();
  } catch (...) {
    finish();
    // The original exception goes on to the caller once the cleanup has run.
    throw;
  }
  finish();
}

void TF_Erro::SpeedButton1Click(QObject*) { SetModalResult(ui::mrOk); }

// Each entry ends with CR LF, the last one too, and the empty entry gives the blank line between
// the displayed message and the technical one.
void TF_Erro::Copiarinformaestcnicas1Click(QObject*) {
  const QString crlf = QStringLiteral("\r\n");
  const QStringList lista = {QStringLiteral("****** Mensagem Exibida ******"), Memo1->LinesText(),
                             QString(), QStringLiteral("****** Mensagem Técnica ******"),
                             sMensagemTecnica};
  QString text;
  for (const QString& entry : lista) text += entry + crlf;
  ui::Dialogs::Current().SetClipboardText(text);
}

}  // namespace vorna::module
