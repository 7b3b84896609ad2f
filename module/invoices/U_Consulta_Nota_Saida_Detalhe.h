// TF_Consulta_Nota_Saida_Detalhe: one outgoing invoice in full, read-only. The header, tax and
// carrier panels follow the query screen's current row through its data source; the lines
// (Q_Item_Nota) and the receivables (Q_Titulo) are read again on every showing. From here the
// user opens the incident reports of the invoice and its printout.
#pragma once

#include <functional>
#include <vector>

#include "module/framework/C_DetailGrid2.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_text.h"
#include "platform/ui/panel.h"
#include "platform/ui/std_controls.h"

namespace vorna::module {

class TF_Consulta_Nota_Saida_Impressao;

class TF_Consulta_Nota_Saida_Detalhe : public TF_DetailGrid2 {
  Q_OBJECT

 public:
  // `DataSource1` is the query screen's data source over its invoice query (not owned); the
  // panels bind to it. It may also be given later with SetDataSource1.
  explicit TF_Consulta_Nota_Saida_Detalhe(QWidget* owner = nullptr,
                                          db::DataSource* DataSource1 = nullptr);

  void SetDataSource1(db::DataSource* source);
  db::DataSource* DataSource1() const { return data_source1_; }

  ui::SpeedButton* B_BO;
  ui::SpeedButton* B_Imprime;
  ui::Panel* Panel6;
  ui::Label* Label11;
  ui::Panel* Panel3;
  ui::GroupBox* GroupBox1;  // " Cálculo do Imposto "
  ui::GroupBox* GroupBox2;  // " Transportador/Volumes Transportados "
  ui::Panel* Panel4;
  ui::Panel* Panel5;  // heading "Títulos"
  ui::DBGrid* DBGrid2;
  ui::Panel* Panel1;
  ui::Panel* Panel2;  // heading "Itens"
  ui::DBGrid* DBGrid1;
  db::Query* Q_Item_Nota;
  db::Query* Q_Titulo;
  db::DataSource* DSItem_Nota;
  db::DataSource* DSTitulo;

  // The data-aware texts of the panels, by field name.
  ui::DBText* Texto(const QString& field) const;
  const std::vector<ui::DBText*>& Textos() const { return textos_; }

  // The display formats of the invoice row's figures that the panels show (the query screen
  // sets the same on its rows); FormShow applies them to MainTable, so the detail reads alike
  // whatever query of the screen's statement it is given.
  static void FormataNotaSaida(db::Query& DataSet);

  void FormShow(QObject* Sender) override;
  void Q_Item_NotaAfterOpen(db::Query& DataSet);
  void Q_TituloAfterOpen(db::Query& DataSet);
  void B_BOClick(QObject* Sender);
  void Imprime(QObject* Sender);

  // What Imprime does with the opened printout; the report's preview by default.
  std::function<void(TF_Consulta_Nota_Saida_Impressao& report)> OnMostraImpressao;

 private:
  ui::DBText* AddTexto(QWidget* parent, const QString& caption, const QString& field, int row,
                       int column, bool captionIsField = false);

  db::DataSource* data_source1_ = nullptr;
  std::vector<ui::DBText*> textos_;
  // Design widths of the grids' columns; showing widens them to their headings and texts.
  std::vector<int> larguras_titulo_;
  std::vector<int> larguras_item_;
};

}  // namespace vorna::module
