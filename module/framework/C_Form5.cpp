// TF_Single_Form5.
#include "module/framework/C_Form5.h"

#include <QPainter>
#include <QPixmap>

#include "module/framework/enter_key.h"
#include "platform/ui/application.h"

namespace vorna::module {

// Draws the exit picture in code and builds the window that uses it. Esc and the button share one
// path: Sair1Click presses B_Sair, and B_SairClick closes the form itself, since the base has no
// such handler. The other handlers run the base's version first.
QIcon ExitGlyph() {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // A door frame with an arrow leaving it.
  p.setPen(QPen(QColor(0x60, 0x40, 0x20), 1.5));
  p.setBrush(QColor(0xC8, 0x9B, 0x5E));
  p.drawRect(QRectF(3.5, 2.5, 10, 19));
  p.setBrush(QColor(0x30, 0x30, 0x30));
  p.drawEllipse(QPointF(11, 12.5), 1, 1);
  p.setPen(QPen(QColor(0xC0, 0x10, 0x10), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(QPointF(12, 12), QPointF(21, 12));
  p.drawLine(QPointF(17.5, 8.5), QPointF(21, 12));
  p.drawLine(QPointF(17.5, 15.5), QPointF(21, 12));
  // Painting must be finished before the pixmap is copied into the icon; the painter would
  // otherwise still be active on it.
  p.end();
  return QIcon(pm);
}

TF_Single_Form5::TF_Single_Form5(QWidget* owner) : TF_Global_Form5(owner) {
  setObjectName(QStringLiteral("F_Single_Form5"));
  SetBorderStyle(ui::BorderStyle::Sizeable);
  SetBorderIcons(ui::biSystemMenu | ui::biMinimize);
  SetKeyPreview(true);
  // The base constructor has just set a white form font, so this has to come after it to take
  // effect.
  SetFontColor(ui::clBlack);

  B_Sair = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"));
  B_Sair->SetHint(QStringLiteral("Fechar a tela"));
  B_Sair->SetSize(65, 26);
  B_Sair->SetFlat(true);
  B_Sair->SetFontStyle(true, ui::clNavy);
  B_Sair->SetGlyph(ExitGlyph());
  B_Sair->SetLayout(ui::GlyphLayout::Top);
  // The click is resolved through the virtual B_SairClick, so a derived screen can extend the
  // closing by overriding it.
  B_Sair->OnClick = [this](QObject* s) { B_SairClick(s); };

  PopupMenu3 = new ui::PopupMenu(this, QStringLiteral("PopupMenu3"));
  Sair1 =
      new ui::MenuItem(PopupMenu3, QStringLiteral("Sair1"), QStringLiteral("&Sair"), ui::VK_ESCAPE);
  Sair1->OnClick = [this](QObject* s) { Sair1Click(s); };
  SetPopupMenu(PopupMenu3);
}

void TF_Single_Form5::B_SairClick(QObject*) { Close(); }
void TF_Single_Form5::Sair1Click(QObject*) { B_Sair->Click(); }
void TF_Single_Form5::FormCreate(QObject* Sender) {
  TF_Global_Form5::FormCreate(Sender);
  ui::Application::Instance().ProcessMessages();
}
void TF_Single_Form5::FormShow(QObject* Sender) { TF_Global_Form5::FormShow(Sender); }
void TF_Single_Form5::FormKeyPress(QObject* Sender, QChar& Key) {
  TF_Global_Form5::FormKeyPress(Sender, Key);
  // The true leaves Enter to a focused multi-line text control, where it breaks the line.
  EnterAsTab(*this, Key, true);
}
void TF_Single_Form5::FormDestroy(QObject* Sender) { TF_Global_Form5::FormDestroy(Sender); }

}  // namespace vorna::module
