// TF_ProcessarContabilizacaoInconsistencia.
#include "module/errors/U_ProcessarContabilizacaoInconsistencia.h"

#include <QPainter>
#include <QPixmap>

#include "module/session/rotinas.h"
#include "platform/core/errors.h"
#include "platform/core/format.h"

namespace vorna::module {

namespace {

// The printer picture of the print button, to match the exit button beside it.
QIcon PrinterGlyph() {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(6.5, 2.5, 11, 8));  // paper in
  p.setBrush(QColor(0x9A, 0xA4, 0xB4));
  p.drawRoundedRect(QRectF(2.5, 9.5, 19, 9), 2, 2);  // body
  p.setBrush(Qt::white);
  p.drawRect(QRectF(6.5, 15.5, 11, 6));  // paper out
  p.setPen(QPen(QColor(0x1F, 0x33, 0x6B), 1));
  p.drawLine(QPointF(8, 17.5), QPointF(16, 17.5));
  p.drawLine(QPointF(8, 19.5), QPointF(14, 19.5));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x20, 0xA0, 0x30));
  p.drawEllipse(QPointF(18.5, 12.5), 1, 1);
  p.end();
  return QIcon(pm);
}

}  // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* owner)
    : TF_Single_Form5(owner) {
  setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
  SetCaption(QStringLiteral("Inconsistências Contábeis"));
  SetClientSize(885, 560);
  SetBorderIcons(ui::biSystemMenu | ui::biMinimize | ui::biMaximize);

  DS_Inconsistencia = new db::DataSource(this);
  ui::RegisterComponent(DS_Inconsistencia, QStringLiteral("DS_Inconsistencia"));
  Q_Inconsistencia = new db::Query(this);
  ui::RegisterComponent(Q_Inconsistencia, QStringLiteral("Q_Inconsistencia"));
  Q_Inconsistencia->SetDatabaseName("Data_Base");
  Q_Inconsistencia->SQL().Add("select i.*,");
  Q_Inconsistencia->SQL().Add("       substr(i.descricao_erro, 1, 250) descricao");
  Q_Inconsistencia->SQL().Add("  from vorna_fis.inconsistencia_contabilizacao i");
  Q_Inconsistencia->SQL().Add("order by i.data,");
  Q_Inconsistencia->SQL().Add("         i.especie");
  Q_Inconsistencia->SQL().Add(" ");
  DS_Inconsistencia->SetDataSet(Q_Inconsistencia);

  ToolButton1 = new ui::ToolDivider(ToolBar1, QStringLiteral("ToolButton1"));
  B_Imprime =
      new ui::SpeedButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"));
  B_Imprime->SetHint(QStringLiteral("Imprimir o relatório"));
  B_Imprime->SetSize(65, 26);
  B_Imprime->SetFlat(true);
  B_Imprime->SetFontStyle(true, ui::clNavy);
  B_Imprime->SetGlyph(PrinterGlyph());
  B_Imprime->SetLayout(ui::GlyphLayout::Top);
  B_Imprime->OnClick = [this](QObject* s) { B_ImprimeClick(s); };

  cxGrid1 = new ui::Grid(this, QStringLiteral("cxGrid1"));
  cxGrid1->SetAlign(ui::Align::Client);
  cxGrid1DBTableView1 = new ui::TableView(cxGrid1, QStringLiteral("cxGrid1DBTableView1"));
  const struct {
    ui::TableColumn** column;
    const char* field;
    const char* caption;
    int width;
  } columns[] = {
      {&cxGrid1DBTableView1CODIGO_EMPRESA, "CODIGO_EMPRESA", "Empresa", 60},
      {&cxGrid1DBTableView1DATA, "DATA", "Data", 75},
      {&cxGrid1DBTableView1CHAVE, "CHAVE", "Chave", 60},
      {&cxGrid1DBTableView1ESPECIE, "ESPECIE", "Espécie", 140},
      {&cxGrid1DBTableView1DOCUMENTO, "DOCUMENTO", "Documento", 90},
      {&cxGrid1DBTableView1DESCRICAO, "DESCRICAO", "Descrição", 440},
  };
  for (const auto& c : columns) {
    *c.column = cxGrid1DBTableView1->CreateColumn(QStringLiteral("cxGrid1DBTableView1") + c.field);
    (*c.column)->SetCaption(QString::fromUtf8(c.caption));
    (*c.column)->SetFieldName(QString::fromUtf8(c.field));
    (*c.column)->SetWidth(c.width);
    (*c.column)->SetHeaderAlignment(ui::Alignment::Center);
  }
  cxGrid1DBTableView1->SetFooterVisible(true);
  cxGrid1DBTableView1->AddFooterSummary({0, ui::SummaryKind::Count, QStringLiteral("Total:,0")});
  cxGrid1Level1 = new ui::GridLevel(cxGrid1, QStringLiteral("cxGrid1Level1"));
  cxGrid1Level1->SetGridView(cxGrid1DBTableView1);
  cxGrid1DBTableView1->SetDataSource(DS_Inconsistencia);
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject* Sender) {
  TF_Single_Form5::FormCreate(Sender);
  Q_Inconsistencia->Open();
  sEmpresaContabil = QString::fromStdString(NomeDaEmpresa(EmpresaAtual().AsFloat()));
  sPeriodoContabil =
      QString::fromStdString(core::FormatDateTime("dd/mm/yyyy", DataHoraServidor()) + " a " +
                             core::FormatDateTime("dd/mm/yyyy", DataHoraServidor()));
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(QObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject*) {
  throw core::Exception(
      "A impressão do relatório de inconsistências contábeis não está disponível nesta versão "
      "do módulo.");
}

}  // namespace vorna::module
