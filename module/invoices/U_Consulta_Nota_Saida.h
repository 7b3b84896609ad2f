// TF_Consulta_Nota_Saida: the outgoing-invoice query screen. It lists the company's invoices
// that count for the fiscal book, filtered by company, emission period, customer or invoice
// number (optional blocks of the stored statement, switched before every opening), shows each
// invoice's state in words and colour, and opens the detail, the colour legend and the
// spreadsheet export. Under the grid a footer shows the row count and the sum of the totals.
#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <map>

#include "module/invoices/consulta_nota_saida_sql.h"
#include "module/listbase/C_EntryGrid2.h"
#include "platform/core/datetime.h"
#include "platform/gridexport/memory_source.h"
#include "platform/ui/currency_edit.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/table_view.h"

namespace vorna::db {
class DataSource;
class Query;
}  // namespace vorna::db

namespace vorna::module {

class TNumEdit;
class TF_Consulta_Nota_Saida_Detalhe;
class LinhasPorSituacao;

// kSqlConsultaNotaSaida: the stored statement of Q_Nota_Saida (all four optional blocks on).

// The state texts that colour a row, and their colours.
inline constexpr const char* kSituacaoCancelada = "Cancelada";
inline constexpr const char* kSituacaoDenegada = "Denegada";
inline constexpr ui::TColor kCorDenegada = 10853917;
// The font colour of a row by its state text (exact comparison); clWindowText for others.
ui::TColor CorDaSituacao(const QString& situacao);

class TF_Consulta_Nota_Saida : public TF_EntryGrid2 {
  Q_OBJECT

 public:
  explicit TF_Consulta_Nota_Saida(QWidget* owner = nullptr);

  db::DataSource* DataSource1;
  db::Query* Q_Nota_Saida;
  ui::SpeedButton* B_Legenda;
  ui::Panel* Panel1;
  ui::Label* Label1;
  ui::SpeedButton* b_empresa;
  ui::Label* L_Empresa;
  ui::Label* L1;
  ui::Label* L2;
  ui::SpeedButton* b_executa;
  ui::CurrencyEdit* edEmpresa;
  ui::CurrencyEdit* SpinEdit1;
  ui::ToolDivider* ToolButton1;
  ui::DateEdit* DataInicialEd;
  ui::DateEdit* DataFinalEd;
  TNumEdit* nEdit1;
  ui::Label* Label2;
  ui::SpeedButton* b_Cliente;
  ui::Label* Label3;
  ui::TableView* cxGrid1DBTableView1;
  ui::GridLevel* cxGrid1Level1;
  ui::Grid* cxGrid1;
  ui::TableColumn* cxGrid1DBTableView1Column1;
  ui::TableColumn* cxGrid1DBTableView1Column2;
  ui::TableColumn* cxGrid1DBTableView1Column3;
  ui::TableColumn* cxGrid1DBTableView1Column4;
  ui::TableColumn* cxGrid1DBTableView1Column5;
  ui::TableColumn* cxGrid1DBTableView1Column6;
  ui::TableColumn* cxGrid1DBTableView1Column7;
  ui::TableColumn* cxGrid1DBTableView1Column8;
  ui::TableColumn* cxGrid1DBTableView1Column9;
  ui::TableColumn* cxGrid1DBTableView1Column10;
  ui::TableColumn* cxGrid1DBTableView1Column11;
  ui::Panel* pmlbuttonsSaida;
  ui::SpeedButton* btnExportaExcel;
  // Stops the search being read (Esc does the same); shown while rows are being read.
  ui::SpeedButton* B_Parar;
  ui::MenuItem* Legenda1;
  // The footer under the grid: rows shown and the sum of their totals.
  ui::Label* L_Rodape;

  // The detail screen, owned by this screen for its whole life.
  QPointer<TF_Consulta_Nota_Saida_Detalhe> F_Detalhe;

  void FormCreate(QObject* Sender) override;
  void FormShow(QObject* Sender) override;
  void FormDestroy(QObject* Sender) override;
  void B_NovoClick(QObject* Sender);
  void B_LegendaClick(QObject* Sender);
  void Legenda1Click(QObject* Sender);
  void b_empresaClick(QObject* Sender);
  void edEmpresaExit(QObject* Sender);
  void edEmpresaKeyDown(QObject* Sender, int& Key, ui::ShiftState Shift);
  void b_executaClick(QObject* Sender);
  void b_ClienteClick(QObject* Sender);
  void nEdit1Exit(QObject* Sender);
  void nEdit1KeyDown(QObject* Sender, int& Key, ui::ShiftState Shift);
  void Q_Nota_SaidaBeforeOpen(db::Query& DataSet);
  void Q_Nota_SaidaAfterOpen(db::Query& DataSet);
  void cxGrid1DBTableView1CustomDrawCell(ui::TableView* Sender, ui::CellCanvas& ACanvas,
                                         const ui::CellViewInfo& AViewInfo, bool& ADone);
  void cxGrid1DBTableView1DblClick(QObject* Sender);
  void btnExportaExcelClick(QObject* Sender);

  // The search is still reading rows (the grid shows those read so far).
  bool Buscando() const;
  // Stops the search being read: the rows read so far stay, and the footer, the legend and the
  // status line speak of them as a stopped search.
  void ParaBusca();
  // Orders the grid by a view column: ascending, or reversed when it is already the order.
  // A result read to its end is sorted here; one still being read is searched again in the
  // new order (by the column's position in the statement, never by a text).
  void OrdenaPorColuna(int coluna);
  // Shows only the rows in the state `situacao` (exact text; kSemSituacao for rows without a
  // state; empty: every row). The legend's choice lands here; a new opening shows every row
  // again.
  void FiltraSituacao(const QString& situacao);
  QString SituacaoFiltrada() const;
  // Rows of the current result by state text (every row of the query, whatever is shown);
  // rows without a state count under kSemSituacao. Complete once the search is read.
  std::map<QString, int> ContagemPorSituacao() const;
  // The footer's text: rows shown, the sum of their totals ("calculando…" while reading),
  // and the state shown.
  QString TextoRodape() const;
  // The status line's text: the filter, then what the search is doing or the rows shown.
  QString TextoStatus() const;

  // Writes the rows shown to `arquivo` (.xlsx or .xls), under a frozen header row with filter
  // buttons, followed by the sheet "Filtro" (PlanilhaFiltro at this moment).
  void ExportaPlanilha(const QString& arquivo) const;
  // The "Filtro" sheet: the company, period, customer and invoice number the last opening
  // asked for, the state chosen in the legend, the rows shown and the time `exportado_em`.
  gridexport::MemorySource PlanilhaFiltro(core::DateTime exportado_em) const;

 private:
  void AtualizaRodape();
  void AtualizaStatusBusca();
  // Adds the query's rows first..last to the counts and sums per state.
  void ContaLinhas(int first, int last);
  void ZeraContagem();
  void FimDaBusca();
  // Reads the rest of the search with progress on the status line; false when stopped.
  bool LeTudo();
  // Keeps the window painting while one step of the statement runs long; true to stop.
  bool EsperaBusca();
  LinhasPorSituacao* linhas_ = nullptr;
  struct Soma {
    int notas = 0;
    double valor = 0;
  };
  std::map<QString, Soma> por_situacao_;
  int contadas_ = 0;  // rows of the query counted in por_situacao_
  bool parar_ = false;
  bool reordenando_ = false;
  int ordem_coluna_ = -1;
  int ordem_posicao_ = 0;  // select-list position of the ORDER BY; 0: none
  bool ordem_decrescente_ = false;
  QPointer<class TF_Consulta_Nota_Saida_Legenda> legenda_;
  QObject* teclas_ = nullptr;  // catches Esc while a search is read
  // The filter values bound at the last opening (the controls may have changed since).
  struct FiltroAplicado {
    long long empresa = 0;
    core::DateTime data_inicial, data_final;
    double cliente = 0;
    double nota = 0;
  } filtro_;
};

}  // namespace vorna::module
