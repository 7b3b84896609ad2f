// TF_ProcessarContabilizacaoInconsistencia.
#include "module/errors/U_ProcessarContabilizacaoInconsistencia.h"

#include <QPainter>
#include <QPixmap>

#include "module/errors/U_ProcessarContabilizacaoInconsistencia_sql.h"
#include "module/session/rotinas.h"
#include "platform/core/errors.h"
#include "platform/core/format.h"
#include "platform/report/report_error.h"
#include "platform/report/units.h"
#include "platform/ui/application.h"

namespace vorna::module {

namespace {

// The printer picture of the print button, to match the exit button beside it.
QIcon PrinterGlyph() {
  // Draws a 24 by 24 picture on a transparent ground. The shapes are painted back to front: the
  // sheet going in, then the body over its lower edge, then the sheet coming out over the body.
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
  p.setBrush(Qt::white);
  // With a one-pixel pen, an edge at 6.5 covers exactly the pixels from 6 to 7, so the half-pixel
  // offsets keep the outlines sharp under antialiasing.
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
  // The painter has to be finished with the pixmap before the icon takes its copy.
  p.end();
  return QIcon(pm);
}

using report::Alignment;
using report::FontSpec;

// Page of the report: A4 portrait, margins in millimetres.
constexpr double kPapelLargura = 210.079;
// All positions in the bands are millimetres too. The side margins leave 210.079 - 2 * 6.35 =
// 197.379 mm, so the rightmost items, which end at 196.9, still fit.
constexpr double kPapelAltura = 296.863;
constexpr double kMargem = 6.35;
constexpr double kMargemInferior = 19.05;

FontSpec Arial(double pt, bool bold = false, bool italic = false) {
  FontSpec f;
  f.family = "Arial";
  f.size_pt = pt;
  f.bold = bold;
  f.italic = italic;
  return f;
}

report::Label* Rotulo(report::Band* band, const std::string& name, const std::string& caption,
                      double left, double top, const FontSpec& font) {
  report::Label* l = band->AddLabel(name, caption);
  l->SetLeft(left);
  l->SetTop(top);
  l->SetHeight(report::PointsToMm(font.size_pt) * 1.2);
  l->SetWidth(0);
  l->SetFont(font);
  return l;
}

}  // namespace

// Builds the controls, the query and the report without reading any data. The list is opened later
// in FormCreate, so a database error can't leave the constructor half way.
TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* owner)
    : TF_Single_Form5(owner) {
  setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
  SetCaption(QStringLiteral("Inconsistências Contábeis"));
  SetClientSize(885, 560);
  SetBorderIcons(ui::biSystemMenu | ui::biMinimize | ui::biMaximize);

  // The grid and the report both read through this one data source, so they share the query's
  // current row. That is why printing has to put the row back.
  DS_Inconsistencia = new db::DataSource(this);
  ui::RegisterComponent(DS_Inconsistencia, QStringLiteral("DS_Inconsistencia"));
  Q_Inconsistencia = new db::Query(this);
  ui::RegisterComponent(Q_Inconsistencia, QStringLiteral("Q_Inconsistencia"));
  Q_Inconsistencia->SetDatabaseName("Data_Base");
  Q_Inconsistencia->SQL().SetText(kSqlInconsistencias);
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
  // Each entry holds the address of a member pointer, so one loop creates the column and stores it
  // in its member. The component name is the prefix plus the field, for example
  // cxGrid1DBTableView1DATA. The grid shows DESCRICAO, while the report prints DESCRICAO_ERRO.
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

  // Comes last because the report's pipeline is built on DS_Inconsistencia, which must exist by
  // then.
  MontaRelatorio();
}

// Builds the report once. The unique pointers own the pipeline and the report, and the public
// Q_Relatorio and Relatorio are plain views of them. relatorio_ is declared after pipeline_, so
// the report is destroyed before the pipeline it reads.
void TF_ProcessarContabilizacaoInconsistencia::MontaRelatorio() {
  pipeline_ = std::make_unique<report::DataSourcePipeline>(DS_Inconsistencia);
  Q_Relatorio = pipeline_.get();
  relatorio_ = std::make_unique<report::Report>();
  Relatorio = relatorio_.get();
  Relatorio->SetPaperSize(kPapelLargura, kPapelAltura);
  Relatorio->SetOrientation(report::Orientation::Portrait);
  Relatorio->SetMargins(kMargem, kMargem, kMargem, kMargemInferior);
  Relatorio->SetFont(Arial(8));
  Relatorio->SetTitle("Relação Inconsistências Contabilização");
  // An empty list still gives a page with header and footer, instead of no output.
  Relatorio->SetPrintIfEmpty(true);
  Relatorio->SetDataSet(Q_Relatorio);
  // The company and period are not known yet at this point, so their labels start as "-" and are
  // filled when a print begins. The handler ignores its sender, hence the nullptr.
  Relatorio->SetBeforePrint([this](report::Report&, bool&) { RelatorioBeforePrint(nullptr); });

  // Header: title, company and period, column captions between two lines.
  report::Band* cabecalho = Relatorio->AddBand(report::BandKind::PageHeader, "ppHeaderBand1", 38.1);
  report::Label* titulo = cabecalho->AddLabel("ppTitulo", "Relação Inconsistências Contabilização");
  // The right edge is 196.9, the same as that of the page number in the footer (195.0 + 1.9).
  // Right alignment needs the fixed width, so autosize is off.
  titulo->SetBounds(99.7, 3.0, 196.9 - 99.7, 6.4);
  titulo->SetAlignment(Alignment::Right);
  titulo->SetAutoSize(false);
  titulo->SetFont(Arial(14, true));
  cabecalho->AddHorizontalLine("ppLinhaTitulo", 11.0);
  Rotulo(cabecalho, "ppLbEmpresa", "Empresa:", 0.8, 14.0, Arial(9));
  // This name differs from that of the fixed caption before it in letter case alone. The member
  // pointer, not the name, is what RelatorioBeforePrint uses.
  pplbEmpresa = Rotulo(cabecalho, "pplbEmpresa", "-", 15.6, 14.0, Arial(9, false, true));
  Rotulo(cabecalho, "ppLbPeriodo", "Período:", 0.8, 19.0, Arial(9));
  pplbPeriodo = Rotulo(cabecalho, "pplbPeriodo", "-", 15.6, 19.0, Arial(9, false, true));
  cabecalho->AddHorizontalLine("ppLinhaColunas1", 31.5);
  const struct {
    const char* name;
    const char* caption;
    double left;
  } colunas[] = {{"ppColEmpresa", "Empresa", 0.8},      {"ppColData", "Data", 13.2},
                 {"ppColChave", "Chave", 40.2},         {"ppColEspecie", "Espécie", 49.5},
                 {"ppColDocumento", "Documento", 86.5}, {"ppColDescricao", "Descrição", 108.0}};
  for (const auto& c : colunas) Rotulo(cabecalho, c.name, c.caption, c.left, 32.4, Arial(8));
  cabecalho->AddHorizontalLine("ppLinhaColunas2", 36.6);

  // Detail: one record; the full description wraps at words and stretches the band.
  report::Band* detalhe = Relatorio->AddBand(report::BandKind::Detail, "ppDetailBand1", 3.7);
  // Each field ends before the next one starts: CHAVE runs from 31.0 to 48.5 and ESPECIE starts at
  // 49.2. A wider field needs its neighbours and the header captions in colunas moved as well.
  const struct {
    const char* field;
    double left, width;
    Alignment align;
  } campos[] = {{"CODIGO_EMPRESA", 0.5, 11.1, Alignment::Right},
                {"DATA", 13.2, 17.0, Alignment::Left},
                {"CHAVE", 31.0, 17.5, Alignment::Right},
                {"ESPECIE", 49.2, 36.8, Alignment::Left},
                {"DOCUMENTO", 86.5, 21.0, Alignment::Left},
                {"DESCRICAO_ERRO", 108.0, 85.5, Alignment::Left}};
  for (const auto& c : campos) {
    report::DataField* f =
        detalhe->AddDataField(std::string("ppDB") + c.field, Q_Relatorio, c.field);
    f->SetBounds(c.left, 0.2, c.width, 3.3);
    f->SetAutoSize(false);
    f->SetAlignment(c.align);
    f->SetFont(Arial(8));
  }
  // The lookup relies on the name built in the loop, "ppDB" plus the field, and the cast is
  // unchecked. Renaming the field in campos means changing this name too.
  auto* descricao = static_cast<report::DataField*>(detalhe->FindItem("ppDBDESCRICAO_ERRO"));
  descricao->SetWordWrap(true);
  descricao->SetAutoStretch(true);

  // Footer: a line, the system's name, the print date and the page number.
  report::Band* rodape = Relatorio->AddBand(report::BandKind::PageFooter, "ppFooterBand1", 5.0);
  rodape->AddHorizontalLine("ppLinhaRodape", 0.3);
  Rotulo(rodape, "ppLbSistema", "Vorna - Sistemas Corporativos - RB", 0.0, 1.0, Arial(9));
  Rotulo(rodape, "ppLbEmissao", "Emissão:", 138.4, 1.0, Arial(9));
  report::SysData* data = rodape->AddSysData("ppDataEmissao", report::SysDataKind::Date);
  data->SetBounds(153.7, 1.0, 0, report::PointsToMm(9) * 1.2);
  data->SetFont(Arial(9));
  Rotulo(rodape, "ppLbPagina", "Pag.:", 178.9, 1.0, Arial(9));
  report::SysData* pagina = rodape->AddSysData("ppPagina", report::SysDataKind::PageNumber);
  pagina->SetBounds(195.0, 1.0, 1.9, report::PointsToMm(9) * 1.2);
  pagina->SetAlignment(Alignment::Right);
  pagina->SetFont(Arial(9));
}

// FormCreate runs after construction because it is virtual and reads the database.
TF_ProcessarContabilizacaoInconsistencia* TF_ProcessarContabilizacaoInconsistencia::Criar() {
  auto* viewer = new TF_ProcessarContabilizacaoInconsistencia(nullptr);
  ui::Application::Instance().Adopt(viewer);
  try {
    viewer->FormCreate(viewer);
  } catch (...) {
    viewer->Free();
    // The bare rethrow keeps the original exception type for the caller.
    throw;
  }
  return viewer;
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject* Sender) {
  TF_Single_Form5::FormCreate(Sender);
  Q_Inconsistencia->Open();
  // The texts are kept in members and copied to the labels at print time. The period has the form
  // "dd/mm/yyyy a dd/mm/yyyy", with both ends taken from DataHoraServidor and not from the rows.
  sEmpresaContabil = QString::fromStdString(NomeDaEmpresa(EmpresaAtual().AsFloat()));
  sPeriodoContabil =
      QString::fromStdString(core::FormatDateTime("dd/mm/yyyy", DataHoraServidor()) + " a " +
                             core::FormatDateTime("dd/mm/yyyy", DataHoraServidor()));
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(QObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(QObject*) {
  pplbEmpresa->SetCaption(sEmpresaContabil.toStdString());
  pplbPeriodo->SetCaption(sPeriodoContabil.toStdString());
}

// The row is put back by a destructor, so it returns after a normal print, a cancelled dialog and
// an exception alike.
void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject*) {
  // The report walks the list from its first row; the grid's row comes back afterwards.
  struct VoltaLinha {
    db::Query* query;
    int recno;
    ~VoltaLinha() {
      // A closed query has no row to return to, and a record number of 0 or less means there was
      // no current row to remember.
      if (query->Active() && recno > 0) query->SetRecNo(recno);
    }
  } volta{Q_Inconsistencia, Q_Inconsistencia->RecNo()};
  try {
    Relatorio->Print();
  } catch (const report::EReportError& e) {
    // Report errors are reworded for the user with the cause on a second line. Other exceptions
    // pass through unchanged.
    throw core::Exception(
        std::string("Não foi possível imprimir o relatório de inconsistências.\n") + e.what());
  }
}

}  // namespace vorna::module
