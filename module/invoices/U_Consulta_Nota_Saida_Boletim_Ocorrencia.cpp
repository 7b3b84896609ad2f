// TF_Consulta_Nota_Saida_Boletim_Ocorrencia: the incident reports of one invoice with their
// type in words and the discount and surcharge each type carries.
#include "module/invoices/U_Consulta_Nota_Saida_Boletim_Ocorrencia.h"

#include <QStyledItemDelegate>

#include "module/invoices/consulta_nota_saida_boletim_ocorrencia_sql.h"
#include "platform/ui/control.h"

namespace vorna::module {

namespace {

// Draws a column's cells in bold.
class NegritoDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  // Runs for each cell the delegate paints. The base call fills the option from the model, its
  // font included, so the bold flag has to be set after it; set before, it could be overwritten by
  // a font the model supplies.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->font.setBold(true);
  }
};

}  // namespace

// Builds the window and stores the statement, but opens nothing: the grid has no rows until a
// caller binds the invoice key and opens the query, as B_BOClick of the detail screen does.
TF_Consulta_Nota_Saida_Boletim_Ocorrencia::TF_Consulta_Nota_Saida_Boletim_Ocorrencia(QWidget* owner)
    : TF_Single_Form(owner) {
  setObjectName(QStringLiteral("F_Consulta_Nota_Saida_Boletim_Ocorrencia"));
  SetCaption(QString::fromUtf8("Boletim Ocorrência"));
  SetClientSize(951, 439);

  DS_Boletim_Ocorrencia = new db::DataSource(this);
  DS_Boletim_Ocorrencia->setObjectName(QStringLiteral("DS_Boletim_Ocorrencia"));
  Q_Boletim_Ocorrencia = new db::Query(this);
  Q_Boletim_Ocorrencia->setObjectName(QStringLiteral("Q_Boletim_Ocorrencia"));
  Q_Boletim_Ocorrencia->SetDatabaseName("Data_Base");
  Q_Boletim_Ocorrencia->SetCachedUpdates(true);
  Q_Boletim_Ocorrencia->SQL().SetText(kSqlBoletimOcorrencia);
  DS_Boletim_Ocorrencia->SetDataSet(Q_Boletim_Ocorrencia);

  DBGrid1 = new ui::DBGrid(this, QStringLiteral("DBGrid1"));
  ui::SetAlign(DBGrid1, ui::Align::Client);
  DBGrid1->SetReadOnly(true);
  // The order of this table is the order of the grid columns. DOCUMENTO has to stay first, because
  // the bold delegate is attached to column index 0 and not to the field name.
  const struct {
    const char* field;
    const char* caption;
    int width;
    ui::Alignment align;
  } colunas[] = {{"DOCUMENTO", "Documento", 90, ui::Alignment::Left},
                 {"SEQUENCIAL_ROMANEIO", "Romaneio", 70, ui::Alignment::Right},
                 {"DESCRICAO_TIPO", "Tipo", 150, ui::Alignment::Left},
                 {"DESCRICAO_HISTORICO", "Histórico", 200, ui::Alignment::Left},
                 {"VALOR_DESCONTO", "Descontos", 85, ui::Alignment::Right},
                 {"VALOR_ACRESCIMO", "Acréscimos", 85, ui::Alignment::Right},
                 {"OBSERVACAO", "Observação", 240, ui::Alignment::Left}};
  std::vector<ui::DBGridColumn> cols;
  // Captions hold accented letters, so they are decoded as UTF-8; field names are plain ASCII, for
  // which Latin-1 is enough. Headings are all centred, while c.align places the cell text.
  for (const auto& c : colunas)
    cols.push_back({QString::fromLatin1(c.field), QString::fromUtf8(c.caption),
                    ui::Alignment::Center, c.align, c.width, true, true});
  DBGrid1->SetColumns(cols);
  DBGrid1->SetDataSource(DS_Boletim_Ocorrencia);
  // The document column is bold.
  DBGrid1->setItemDelegateForColumn(0, new NegritoDelegate(DBGrid1));
}

}  // namespace vorna::module
