// TF_Consulta_Nota_Saida_Detalhe: panels bound to the query screen's row, the line and
// receivable statements, and the incident-report and printout buttons.
#include "module/invoices/U_Consulta_Nota_Saida_Detalhe.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "module/invoices/U_Consulta_Nota_Saida_Boletim_Ocorrencia.h"
#include "module/invoices/U_Consulta_Nota_Saida_Impressao.h"
#include "module/invoices/consulta_nota_saida_detalhe_sql.h"
#include "module/session/rotinas.h"
#include "platform/ui/application.h"
#include "platform/ui/control.h"

namespace vorna::module {

namespace {

// Makes the navy title strip, 18 pixels high, that heads a grid. It takes the top of its parent,
// and the caller then gives the grid the client area, so the grid fills what the strip leaves. The
// white caption comes from the palette, since SetColor sets only the background.
ui::Panel* Cabecalho(QWidget* parent, const char* name, const char* caption) {
  auto* p = new ui::Panel(parent, QString::fromLatin1(name));
  p->SetCaption(QString::fromUtf8(caption));
  p->SetColor(ui::clNavy);
  p->setFixedHeight(18);
  QFont f = p->font();
  f.setBold(true);
  p->setFont(f);
  QPalette pal = p->palette();
  pal.setColor(QPalette::WindowText, Qt::white);
  p->setPalette(pal);
  p->SetAlign(ui::Align::Top);
  return p;
}

// Gives each column of `grid` at least its design width (`larguras`), and more where its
// heading or the text of one of its rows needs it; the fields in `so_titulo` are widened for
// their heading only (long descriptions keep their design width).
void AjustaColunas(ui::DBGrid* grid, const std::vector<int>& larguras,
                   const std::vector<QString>& so_titulo = {}) {
  // The heading of the current column is drawn in bold.
  QFont negrito = grid->horizontalHeader()->font();
  negrito.setBold(true);
  const QFontMetrics titulo(negrito);
  const QFontMetrics celula(grid->font());
  QStyle* st = grid->style();
  // Slack added to a measured heading: the style's margin on both sides plus 8 pixels. With a
  // header margin of 4 it is 2 * 4 + 8 = 16.
  const int folga_titulo = 2 * st->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid) + 8;
  // The same for cell text, from the style's focus frame margin. showGrid() counts as 0 or 1, so
  // visible grid lines add 2 pixels.
  const int folga_celula = 2 * (st->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) +
                           2 * grid->showGrid() + 6;
  // A copy of the column list is changed here and handed back at the end, so the grid itself is
  // untouched until every width is known.
  std::vector<ui::DBGridColumn> cols = grid->Columns();
  const QAbstractItemModel* m = grid->model();
  bool mudou = false;
  // Columns and design widths are paired by position, so `larguras` has to follow the grid's
  // column order. The loop ends at the shorter list, and columns beyond it keep their width.
  for (std::size_t c = 0; c < cols.size() && c < larguras.size(); ++c) {
    // Starts from the design width and not from the current one, so a column widened for one
    // invoice shrinks back when the next has shorter text. Example: design 40, heading 30 pixels,
    // slack 16 gives 46.
    int w = std::max(larguras[c], titulo.horizontalAdvance(cols[c].TitleCaption) + folga_titulo);
    const bool conteudo =
        std::find(so_titulo.begin(), so_titulo.end(), cols[c].FieldName) == so_titulo.end();
    const int coluna = static_cast<int>(c);
    // A column the model does not hold, or one listed in `so_titulo`, is sized by design width and
    // heading alone. For the others the text of every row in the model is measured, so the cost
    // grows with the row count.
    if (conteudo && coluna < m->columnCount())
      for (int r = 0; r < m->rowCount(); ++r)
        w = std::max(
            w, celula.horizontalAdvance(m->data(m->index(r, coluna)).toString()) + folga_celula);
    if (w != cols[c].Width) {
      cols[c].Width = w;
      mudou = true;
    }
  }
  // The columns are set again only when some width differs, which spares the grid a rebuild on a
  // repeated call with the same data.
  if (mudou) grid->SetColumns(cols);
}

}  // namespace

// Builds the whole screen and binds the header fields to the caller's source, but opens no query.
// The invoice is read from MainTable in FormShow, so the screen can be created once and shown for
// one row after another.
TF_Consulta_Nota_Saida_Detalhe::TF_Consulta_Nota_Saida_Detalhe(QWidget* owner,
                                                               db::DataSource* DataSource1)
    : TF_DetailGrid2(owner) {
  setObjectName(QStringLiteral("F_Consulta_Nota_Saida_Detalhe"));
  SetCaption(QStringLiteral("Detalhes da Nota Fiscal"));
  SetBorderIcons(ui::biSystemMenu | ui::biMinimize | ui::biMaximize);
  SetClientSize(1000, 680);
  setWindowState(Qt::WindowMaximized);

  // The screen only displays an invoice, so the inherited new and save commands are taken away,
  // both as buttons and as menu items; the menu items are disabled as well as hidden.
  B_Novo->SetVisible(false);
  B_Grava->SetVisible(false);
  Novo1->SetVisible(false);
  Novo1->SetEnabled(false);
  Grava1->SetVisible(false);
  Grava1->SetEnabled(false);

  B_BO = new ui::SpeedButton(ToolBar1, QStringLiteral("B_BO"),
                             QString::fromUtf8("&Boletim Ocorrência"));
  B_BO->SetSize(127, 26);
  B_BO->SetFlat(true);
  B_BO->SetFontStyle(true, ui::clNavy);
  B_BO->OnClick = [this](QObject* s) { B_BOClick(s); };
  B_Imprime =
      new ui::SpeedButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"));
  B_Imprime->SetHint(QStringLiteral("Imprime o relatório"));
  B_Imprime->SetSize(80, 26);
  B_Imprime->SetFlat(true);
  B_Imprime->SetFontStyle(true, ui::clNavy);
  B_Imprime->OnClick = [this](QObject* s) { Imprime(s); };
  Panel6 = new ui::Panel(ToolBar1, QStringLiteral("Panel6"));
  Panel6->SetColor(ui::clWhite);
  Panel6->SetBevelOuter(ui::PanelBevel::None);  // a spacer, not a box
  Panel6->resize(356, 26);
  Label11 = new ui::Label(ToolBar1, QStringLiteral("Label11"));
  Label11->SetAutoSize(false);
  Label11->SetAlignment(ui::Alignment::Center);
  Label11->resize(309, 30);
  QFont f11 = Label11->font();
  f11.setBold(true);
  f11.setPixelSize(24);
  Label11->setFont(f11);
  // At the toolbar's right edge whatever the window's width, never cut by it.
  Label11->SetAlign(ui::Align::Right);
  ToolBar1->Relayout();

  // Header of the invoice and of its customer or supplier.
  Panel3 = new ui::Panel(this, QStringLiteral("Panel3"));
  // Panel4 is placed at 400 before it too is aligned to the top, so this panel at 40 comes first
  // and the receivables lie under it.
  Panel3->move(0, 40);  // above the titles
  Panel3->SetAlign(ui::Align::Top);
  Panel3->setFixedHeight(150);
  auto* g3 = new QGridLayout(Panel3);
  g3->setContentsMargins(8, 6, 8, 6);
  g3->setVerticalSpacing(2);
  // One field to lay out: its caption and the query field it shows. A null caption means that the
  // label itself is read from the data, as for the customer or supplier name.
  struct Par {
    const char* caption;
    const char* field;
  };
  const Par esquerda[] = {{"Número Nota", "NOTA_SAIDA"},
                          {nullptr, "RAZAO_CLIENTE_FORNECEDOR"},
                          {"C.N.P.J.", "CGC_CLIENTE_FORNECEDOR"},
                          {"Endereço", "ENDERECO_CLIENTE_FORNECEDOR"},
                          {"Cidade", "CIDADE_UF_CLIENTE_FORNECEDOR"},
                          {"CEP", "CEP_CLIENTE_FORNECEDOR"},
                          {"Espécie Cobrança", "DESCRICAO_ESPECIE_COBRANCA"}};
  const Par meio[] = {{"Natureza Operação", "NATUREZA_OPERACAO"},
                      {"I.E.", "INSCRICAO_CLIENTE_FORNECEDOR"},
                      {"Bairro", "BAIRRO_CLIENTE_FORNECEDOR"},
                      {"Fone", "FONE_CLIENTE_FORNECEDOR"},
                      {"Agente", "AGENTE"}};
  const Par direita[] = {{"Data Emissão", "DATA_EMISSAO"},
                         {"Data Saída", "DATA_SAIDA"},
                         {"Pedido", "NUMERO_PEDIDO"},
                         {"Romaneio", "SEQUENCIAL_ROMANEIO"}};
  int row = 0;
  for (const Par& p : esquerda) {
    AddTexto(Panel3, p.caption ? QString::fromUtf8(p.caption) : QString(),
             QString::fromLatin1(p.field), row++, 0, p.caption == nullptr);
  }
  row = 1;
  AddTexto(Panel3, QString::fromUtf8(meio[0].caption), QString::fromLatin1(meio[0].field), 0, 2);
  // The middle column skips row 1, where the left column has the customer or supplier name. Entry
  // i goes to row i + 1, so I.E. (i = 1) stands in row 2 beside C.N.P.J., and Agente (i = 4) in
  // row 5 beside CEP.
  for (int i = 1; i < 5; ++i)
    AddTexto(Panel3, QString::fromUtf8(meio[i].caption), QString::fromLatin1(meio[i].field), i + 1,
             2);
  row = 0;
  for (const Par& p : direita)
    AddTexto(Panel3, QString::fromUtf8(p.caption), QString::fromLatin1(p.field), row++, 4);
  // AddTexto puts labels in columns 0, 2 and 4 and values in 1, 3 and 5. Only the value columns
  // stretch, in the ratio 3:2:1, so extra window width goes to the data.
  g3->setColumnStretch(1, 3);
  g3->setColumnStretch(3, 2);
  g3->setColumnStretch(5, 1);
  // Measured after all fields are in the layout; 150 is the least height, and a larger font makes
  // the panel taller.
  Panel3->setFixedHeight(std::max(150, Panel3->sizeHint().height()));
  // Texto finds only fields that AddTexto has already added, so this has to follow the loops
  // above, and NOTA_SAIDA has to remain among them because the result is used without a null
  // check.
  Texto(QStringLiteral("NOTA_SAIDA"))->SetFontStyle(true, ui::clMaroon);

  // Totals and carrier at the bottom.
  GroupBox2 = new ui::GroupBox(this, QStringLiteral("GroupBox2"),
                               QStringLiteral(" Transportador/Volumes Transportados "));
  GroupBox2->SetAlign(ui::Align::Bottom);
  GroupBox2->setFixedHeight(112);
  auto* g2 = new QGridLayout(GroupBox2);
  g2->setVerticalSpacing(2);
  const Par transporte[] = {{"Razão Social", "RAZAO_SOCIAL_TRANSPORTADORA"},
                            {"C.N.P.J.", "CGC_TRANPORTADORA"},
                            {"Endereço", "ENDERECO_TRANSPORTADORA"},
                            {"Cidade", "CIDADE_TRANSPORTADORA"},
                            {"Setor Entrega", "DESCRICAO_SETOR_ENTEGA"},
                            {"Placa Veículo", "PLACA_VEICULO"},
                            {"I.E.", "INSCRICAO_ESTADUAL_TRANSP"},
                            {"UF", "UF_TRANSPORTADORA"},
                            {"Motorista", "DESCRICAO_MOTORISTA"},
                            {"Marca", "MARCA"},
                            {"Espécie", "ESPECIE_VOLUMES"},
                            {"Quantidade", "QUANTIDADE_VOLUMES"},
                            {"Peso Bruto", "PESO_BRUTO"},
                            {"Peso Líquido", "PESO_LIQUIDO"}};
  int i = 0;
  for (const Par& p : transporte) {
    // Fourteen fields fill three blocks of 5, 4 and 5 rows. Index 7 (UF) gives column 2, row 2;
    // index 13 (Peso Líquido) gives column 4, row 4. Adding or moving an entry shifts the ones
    // after it, so the limits 5 and 9 go with the table's order.
    const int coluna = i < 5 ? 0 : (i < 9 ? 2 : 4);
    const int linha = i < 5 ? i : (i < 9 ? i - 5 : i - 9);
    AddTexto(GroupBox2, QString::fromUtf8(p.caption), QString::fromLatin1(p.field), linha, coluna);
    ++i;
  }
  g2->setColumnStretch(1, 3);
  g2->setColumnStretch(3, 2);
  g2->setColumnStretch(5, 1);
  // Tall enough for every row of fields in the current font.
  GroupBox2->setFixedHeight(std::max(112, GroupBox2->sizeHint().height()));

  GroupBox1 = new ui::GroupBox(this, QStringLiteral("GroupBox1"),
                               QString::fromUtf8(" Cálculo do Imposto "));
  GroupBox1->SetAlign(ui::Align::Bottom);
  GroupBox1->setFixedHeight(52);
  // The layout installs itself on the group box, which then owns it. It has to exist before the
  // loop below, since AddTexto fetches it through parent->layout().
  new QGridLayout(GroupBox1);
  const Par imposto[] = {{"Base ICMS", "BASE_ICMS"},
                         {"Valor ICMS", "IMPOSTO_ICMS"},
                         {"Total dos Produtos", "TOTAL_PRODUTOS"},
                         {"Valor do Frete", "FRETE"},
                         {"Total da Nota", "VALOR_TOTAL"}};
  i = 0;
  for (const Par& p : imposto) {
    // All five amounts share row 0, each taking a label and a value column: Base ICMS uses columns
    // 0 and 1, Total da Nota columns 8 and 9.
    ui::DBText* t =
        AddTexto(GroupBox1, QString::fromUtf8(p.caption), QString::fromLatin1(p.field), 0, 2 * i++);
    t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  GroupBox1->setFixedHeight(std::max(52, GroupBox1->sizeHint().height()));

  // Receivables.
  Panel4 = new ui::Panel(this, QStringLiteral("Panel4"));
  Panel4->move(0, 400);
  Panel4->SetAlign(ui::Align::Top);
  Panel4->setFixedHeight(130);
  Panel5 = Cabecalho(Panel4, "Panel5", "Títulos");
  DSTitulo = new db::DataSource(this);
  DSTitulo->setObjectName(QStringLiteral("DSTitulo"));
  Q_Titulo = new db::Query(this);
  Q_Titulo->setObjectName(QStringLiteral("Q_Titulo"));
  Q_Titulo->SetDatabaseName("Data_Base");
  Q_Titulo->SQL().SetText(kSqlDetalheTitulo);
  // Attached before any opening, so the display formats are applied again each time FormShow
  // reopens the query.
  Q_Titulo->AfterOpen = [this](db::Query& q) { Q_TituloAfterOpen(q); };
  DSTitulo->SetDataSet(Q_Titulo);
  DBGrid2 = new ui::DBGrid(Panel4, QStringLiteral("DBGrid2"));
  ui::SetAlign(DBGrid2, ui::Align::Client);
  DBGrid2->SetReadOnly(true);
  struct Col {
    const char* field;
    const char* caption;
    int width;
    ui::Alignment align;
  };
  const auto L = ui::Alignment::Left;
  const auto R = ui::Alignment::Right;
  const Col titulos[] = {{"NUMERO_TITULO", "Numero Titulo", 90, L},
                         {"CODIGO_ESPECIE", "Esp.", 40, L},
                         {"NUMERO_TITULO_BANCO", "Nº Titulo Banco", 100, L},
                         {"DESCRICAO_ESPECIE_COBRANCA", "Espécie Cobrança", 130, L},
                         {"NUMERO_REMESSA", "Nº Remessa", 70, R},
                         {"DATA_ENVIO_REMESSA", "Envio Rem.", 75, L},
                         {"DATA_EMISSAO", "Emissao", 75, L},
                         {"DATA_VENCIMENTO", "Vencimento", 75, L},
                         {"VALOR", "Valor", 85, R},
                         {"VALOR_ABERTO", "Valor Aberto", 85, R},
                         {"VALOR_RECEBIDO", "Valor Recebido", 90, R},
                         {"CODIGO_TIPO_BAIXA", "Tipo Baixa", 65, L},
                         {"DATA_BAIXA", "Liquidação", 75, L}};
  std::vector<ui::DBGridColumn> cols;
  for (const Col& c : titulos) {
    cols.push_back({QString::fromLatin1(c.field), QString::fromUtf8(c.caption), L, c.align, c.width,
                    true, true});
    // The design widths are kept in column order because AjustaColunas needs them again at every
    // showing, after the grid's own widths may have been changed.
    larguras_titulo_.push_back(c.width);
  }
  DBGrid2->SetColumns(cols);
  DBGrid2->SetDataSource(DSTitulo);
  // There are no rows yet, so this call fits the headings only; FormShow repeats it with the
  // invoice's rows loaded.
  AjustaColunas(DBGrid2, larguras_titulo_);

  // Lines.
  Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
  Panel1->SetAlign(ui::Align::Client);
  Panel2 = Cabecalho(Panel1, "Panel2", "Itens");
  DSItem_Nota = new db::DataSource(this);
  DSItem_Nota->setObjectName(QStringLiteral("DSItem_Nota"));
  Q_Item_Nota = new db::Query(this);
  Q_Item_Nota->setObjectName(QStringLiteral("Q_Item_Nota"));
  Q_Item_Nota->SetDatabaseName("Data_Base");
  Q_Item_Nota->SQL().SetText(kSqlDetalheItemNota);
  Q_Item_Nota->AfterOpen = [this](db::Query& q) { Q_Item_NotaAfterOpen(q); };
  DSItem_Nota->SetDataSet(Q_Item_Nota);
  DBGrid1 = new ui::DBGrid(Panel1, QStringLiteral("DBGrid1"));
  ui::SetAlign(DBGrid1, ui::Align::Client);
  DBGrid1->SetReadOnly(true);
  const Col itens[] = {
      {"CODIGO_PRODUTO", "Produto", 60, R},          {"NOME_PRODUTO", "Descrição", 330, L},
      {"CODIGO_SITUACAO_TRIBUTARIA", "S.T.", 35, L}, {"CODIGO_UNIDADE_MEDIDA", "Und.", 35, L},
      {"QUANTIDADE", "Quantidade", 75, R},           {"PESO", "Peso", 80, R},
      {"VALOR_UNITARIO", "Valor Unitário", 85, R},   {"DESCONTO", "Desconto", 65, R},
      {"VALOR_TOTAL_PRODUTO", "Valor Total", 90, R}, {"ALIQUOTA_ICMS", "% ICMS", 65, R},
      {"QTDE_ESTORNADA", "Qtde Estornada", 90, R}};
  // The vector still holds the receivables' columns; without this they would come ahead of the
  // line columns in DBGrid1.
  cols.clear();
  for (const Col& c : itens) {
    cols.push_back({QString::fromLatin1(c.field), QString::fromUtf8(c.caption), L, c.align, c.width,
                    true, true});
    larguras_item_.push_back(c.width);
  }
  DBGrid1->SetColumns(cols);
  DBGrid1->SetDataSource(DSItem_Nota);
  // The product name keeps its 330 pixels however long a description is, so it cannot push the
  // amounts out of view.
  AjustaColunas(DBGrid1, larguras_item_, {QStringLiteral("NOME_PRODUTO")});

  // Comes last because it walks textos_, which the AddTexto calls above have filled; a text added
  // later would stay unbound until the source is set again.
  SetDataSource1(DataSource1);
}

// Adds a label and its bound value in cells `column` and `column + 1` of `row`, and returns the
// value. The parent has to carry a QGridLayout already, as the cast is not checked. With
// captionIsField the `caption` argument is ignored and the label is a bound text too.
ui::DBText* TF_Consulta_Nota_Saida_Detalhe::AddTexto(QWidget* parent, const QString& caption,
                                                     const QString& field, int row, int column,
                                                     bool captionIsField) {
  auto* grid = static_cast<QGridLayout*>(parent->layout());
  if (captionIsField) {
    // The _L ending marks a label that is itself bound to data; Texto relies on it to tell labels
    // from values.
    auto* rotulo = new ui::DBText(parent, QStringLiteral("DBText_") + field + QStringLiteral("_L"));
    rotulo->SetDataField(QStringLiteral("LABEL_CLIENTE_FORNECEDOR"));
    grid->addWidget(rotulo, row, column);
    textos_.push_back(rotulo);
  } else {
    auto* rotulo = new ui::Label(parent, QStringLiteral("Label_") + field, caption);
    if (field == QLatin1String("NOTA_SAIDA")) rotulo->SetFontStyle(true, ui::clMaroon);
    grid->addWidget(rotulo, row, column);
  }
  auto* texto = new ui::DBText(parent, QStringLiteral("DBText_") + field);
  texto->SetDataField(field);
  texto->setFrameShape(QFrame::Panel);
  texto->setFrameShadow(QFrame::Sunken);
  // Without auto-fill the widget would not paint its own background, and the white set in the
  // palette below would not show.
  texto->setAutoFillBackground(true);
  QPalette pal = texto->palette();
  pal.setColor(QPalette::Window, Qt::white);
  texto->setPalette(pal);
  grid->addWidget(texto, row, column + 1);
  textos_.push_back(texto);
  return texto;
}

// Rebinds the header, carrier and tax texts, bound labels included. The two grids keep their own
// sources, and FormShow reads MainTable, so neither follows a change made here.
void TF_Consulta_Nota_Saida_Detalhe::SetDataSource1(db::DataSource* source) {
  data_source1_ = source;
  for (ui::DBText* t : textos_) t->SetDataSource(source);
}

// Looks a value text up by field name, ignoring case, and returns null when there is none. The
// first pass skips the _L labels, so LABEL_CLIENTE_FORNECEDOR finds nothing there and is answered
// by the second pass with the label widget itself.
ui::DBText* TF_Consulta_Nota_Saida_Detalhe::Texto(const QString& field) const {
  for (ui::DBText* t : textos_)
    if (t->DataField().compare(field, Qt::CaseInsensitive) == 0 &&
        !t->objectName().endsWith(QLatin1String("_L")))
      return t;
  if (field.compare(QLatin1String("LABEL_CLIENTE_FORNECEDOR"), Qt::CaseInsensitive) == 0)
    for (ui::DBText* t : textos_)
      if (t->objectName().endsWith(QLatin1String("_L"))) return t;
  return nullptr;
}

// Loads the invoice on MainTable's current row at every showing: formats, lines, receivables,
// column widths, then the state text. MainTable has to be open on the wanted row beforehand.
void TF_Consulta_Nota_Saida_Detalhe::FormShow(QObject* Sender) {
  // Set before the base FormShow runs, so that the base already finds the grid to start from.
  FirstTabField = DBGrid2;
  TF_DetailGrid2::FormShow(Sender);
  ui::CursorGuard cursor;
  FormataNotaSaida(*MainTable);
  const double nota = MainTable->FieldByName("sequencial_nota_saida").AsFloat();
  // Each query is closed before its parameters change and then reopened, so the rows of the
  // invoice shown before are replaced. The same key goes in under two names: sequencial_nota here,
  // sequencial_nota_saida for the receivables, which also take the order number.
  Q_Item_Nota->Close();
  Q_Item_Nota->ParamByName("sequencial_nota").SetAsFloat(nota);
  Q_Item_Nota->Open();
  Q_Titulo->Close();
  Q_Titulo->ParamByName("sequencial_pedido")
      .SetAsFloat(MainTable->FieldByName("sequencial_pedido").AsFloat());
  Q_Titulo->ParamByName("sequencial_nota_saida").SetAsFloat(nota);
  Q_Titulo->Open();
  // Has to follow both openings, because the widths are measured on the rows now in the grids.
  AjustaColunas(DBGrid2, larguras_titulo_);
  AjustaColunas(DBGrid1, larguras_item_, {QStringLiteral("NOME_PRODUTO")});
  // The incident-report button appears only when the setting is exactly "BO". It is read at each
  // showing, and the toolbar is laid out again because a button may have come or gone.
  B_BO->SetVisible(ValorConfiguracao("ENTRADA_DEVOLUCAO").AsString() == "BO");
  ToolBar1->Relayout();
  // The one-letter code picks only the colour: C maroon, R the same value as kCorDenegada of the
  // query screen, anything else navy. The wording comes separately from descricao_situacao, so a
  // code without its own colour still shows its text.
  const std::string situacao = MainTable->FieldByName("situacao").AsString();
  ui::TColor cor = ui::clNavy;
  if (situacao == "C")
    cor = ui::clMaroon;
  else if (situacao == "R")
    cor = 10853917;
  Label11->SetFontStyle(true, cor);
  const QString estado =
      QString::fromStdString(MainTable->FieldByName("descricao_situacao").AsString());
  Label11->SetCaption(estado);
  // Measured after SetFontStyle, since bold text is wider; 24 pixels are added so that the text
  // does not touch the edges.
  Label11->resize(Label11->fontMetrics().horizontalAdvance(estado) + 24, Label11->height());
}

// Sets formats on the fields of the query passed in, which FormShow gives as MainTable, so
// anything else showing those fields sees them too. Amounts and weights both get two decimals, and
// zero appears as 0.00.
void TF_Consulta_Nota_Saida_Detalhe::FormataNotaSaida(db::Query& q) {
  for (const char* f : {"VALOR_TOTAL", "TOTAL_PRODUTOS", "IMPOSTO_ICMS", "FRETE", "BASE_ICMS"})
    q.FieldByName(f).SetDisplayFormat("#,###,###,##0.00");
  for (const char* f : {"PESO_BRUTO", "PESO_LIQUIDO"})
    q.FieldByName(f).SetDisplayFormat("##,##0.00");
}

// Line weights get three decimals, unlike the two of the invoice's total weights, and the tax rate
// carries a percent sign. It changes only how values are displayed, not the values.
void TF_Consulta_Nota_Saida_Detalhe::Q_Item_NotaAfterOpen(db::Query& q) {
  for (const char* f : {"valor_unitario", "valor_total_produto", "quantidade", "desconto"})
    q.FieldByName(f).SetDisplayFormat(",0.00");
  q.FieldByName("aliquota_icms").SetDisplayFormat(",0.00 %");
  q.FieldByName("peso").SetDisplayFormat(",0.000");
}

void TF_Consulta_Nota_Saida_Detalhe::Q_TituloAfterOpen(db::Query& q) {
  for (const char* f : {"valor", "valor_aberto", "valor_recebido"})
    q.FieldByName(f).SetDisplayFormat(",0.00");
}

// Opens the incident reports of MainTable's current invoice in a modal window. The query is opened
// before ShowModal, so the list is already filled when the window appears.
void TF_Consulta_Nota_Saida_Detalhe::B_BOClick(QObject*) {
  auto* bo = ui::Form::Create<TF_Consulta_Nota_Saida_Boletim_Ocorrencia>(this);
  // Releases the window when the function is left, whether it was closed normally or the opening
  // threw; it is declared right after the creation so that no step in between can leak it.
  struct Libera {
    TF_Consulta_Nota_Saida_Boletim_Ocorrencia* f;
    ~Libera() { f->Release(); }
  } libera{bo};
  bo->Q_Boletim_Ocorrencia->Close();
  bo->Q_Boletim_Ocorrencia->ParamByName("SEQUENCIAL_NOTA_SAIDA")
      .SetAsFloat(MainTable->FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat());
  bo->Q_Boletim_Ocorrencia->Open();
  bo->ShowModal();
}

// Prepares the printout from the invoice and order keys of MainTable's current row, then shows it
// through the hook if one is set, or else with the report's own Mostra.
void TF_Consulta_Nota_Saida_Detalhe::Imprime(QObject*) {
  // The report is freed on every path, failures included.
  auto relatorio = std::make_unique<TF_Consulta_Nota_Saida_Impressao>();
  {
    // The inner block ends the wait cursor once the data is read, so the user does not have it
    // while looking at the report.
    ui::CursorGuard cursor;
    relatorio->AbreNota(MainTable->FieldByName("sequencial_nota_saida").AsFloat(),
                        MainTable->FieldByName("sequencial_pedido").AsFloat());
  }
  // The hook gets a reference to a report that is destroyed when this method returns, so it has to
  // finish with it inside the call and must not keep it.
  if (OnMostraImpressao)
    OnMostraImpressao(*relatorio);
  else
    relatorio->Mostra(this);
}

}  // namespace vorna::module
