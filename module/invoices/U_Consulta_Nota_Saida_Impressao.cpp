// TF_Consulta_Nota_Saida_Impressao: statements, bands and print-time rules of the invoice
// printout.
#include "module/invoices/U_Consulta_Nota_Saida_Impressao.h"

#include <QPainter>

#include "module/invoices/consulta_nota_saida_impressao_sql.h"

#include "platform/report/output.h"
#include "platform/report/units.h"

namespace vorna::module {

using report::Alignment;
using report::BandKind;
using report::FontSpec;
using report::ScreenToMm;

namespace {

constexpr double kLinha = 4.5;  // mm between text lines of a band

// Adds a fixed text in 8 pt Arial. The height of 4.2 mm stays below the 4.5 mm line step, so
// labels on neighbouring lines do not overlap. The width is left alone here; Titulo sets it
// afterwards for column headings.
report::Label* Rotulo(report::Band* band, const std::string& name, const std::string& caption,
                      double left, double top, bool bold = false) {
  report::Label* l = band->AddLabel(name, caption);
  l->SetLeft(left);
  l->SetTop(top);
  l->SetHeight(4.2);
  if (bold)
    l->SetFont(FontSpec{"Arial", 8.0, true});
  else
    l->SetFont(FontSpec{"Arial", 8.0});
  return l;
}

// Adds a value bound to one field and names the item "QRDB" plus the field name.
// F_Relatorio_DefaultBeforePrint finds items by that name, so the prefix must stay as it is. Names
// are not unique over the whole report: DATA_EMISSAO, for example, is placed both on the invoice
// band and on the titles.
report::DataField* Campo(report::Band* band, report::DataSet* ds, const std::string& field,
                         double left, double top, double width, Alignment align = Alignment::Left) {
  report::DataField* f = band->AddDataField("QRDB" + field, ds, field);
  f->SetBounds(left, top, width, 4.2);
  // Without auto size the item keeps the width given by the caller, which is what makes a long
  // text wrap at its column.
  f->SetAutoSize(false);
  // Every character prints: a text wider than its column wraps and the band grows.
  f->SetWordWrap(true);
  f->SetAutoStretch(true);
  f->SetAlignment(align);
  f->SetFont(FontSpec{"Arial", 8.0});
  return f;
}

// A column heading over [left, left + width): as wide as its text, kept at the column's side
// (right-aligned headings end where their column ends).
report::Label* Titulo(report::Band* band, const std::string& name, const std::string& caption,
                      double left, double top, double width, Alignment align) {
  report::Label* h = Rotulo(band, name, caption, left, top, true);
  h->SetWidth(width);
  h->SetAlignment(align);
  return h;
}

// Rows under a wrapped value move down with it.
void DeslocaComTexto(report::Band* band) {
  // Walks only the items already on the band, so it has to be called after the last one has been
  // added.
  for (const auto& item : band->Items()) item->SetShiftWithStretch(true);
}

}  // namespace

TF_Consulta_Nota_Saida_Impressao::TF_Consulta_Nota_Saida_Impressao() {
  // Makes a query with its statement but does not open it, since the keys are only known in
  // AbreNota. The query gets no owner, so the destructor deletes it.
  auto nova = [](const char* name, const char* sql) {
    auto* q = new db::Query();
    q->setObjectName(QString::fromLatin1(name));
    q->SetDatabaseName("Data_Base");
    q->SQL().SetText(sql);
    return q;
  };
  Q_Nota_Saida = nova("Q_Nota_Saida", kSqlImpressaoNotaSaida);
  Q_Titulo = nova("Q_Titulo", kSqlImpressaoTitulo);
  Q_Item_Nota = nova("Q_Item_Nota", kSqlImpressaoItemNota);
  // The handlers are in place before the first Open, so every opening sets the display formats
  // again and, for the invoice, works out the mark.
  Q_Nota_Saida->AfterOpen = [this](db::Query& q) { Q_Nota_SaidaAfterOpen(q); };
  Q_Titulo->AfterOpen = [this](db::Query& q) { Q_TituloAfterOpen(q); };
  Q_Item_Nota->AfterOpen = [this](db::Query& q) { Q_Item_NotaAfterOpen(q); };
  ds_nota_ = std::make_unique<report::QueryDataSet>(*Q_Nota_Saida);
  ds_titulo_ = std::make_unique<report::QueryDataSet>(*Q_Titulo);
  ds_item_ = std::make_unique<report::QueryDataSet>(*Q_Item_Nota);
  // The invoice query drives the report itself; the titles and items run as sub-details with data
  // sets of their own.
  SetDataSet(ds_nota_.get());
  SetTitle("Espelho da Nota Fiscal");
  // Comes last because the bands take the data set pointers created above.
  MontaBandas();
}

TF_Consulta_Nota_Saida_Impressao::~TF_Consulta_Nota_Saida_Impressao() {
  delete Q_Item_Nota;
  delete Q_Titulo;
  delete Q_Nota_Saida;
}

// Builds all bands once, from the constructor. Each block keeps its captions, fields and positions
// in a small table and loops over it, so a field is added or moved by editing its table row. What
// depends on the invoice's data is left to the print-time handlers.
void TF_Consulta_Nota_Saida_Impressao::MontaBandas() {
  QRLabel1->SetCaption("Espelho da Nota Fiscal");
  QRLabel1->SetFont(FontSpec{"Arial", 14.0});
  QRLabel1->SetLeft(60.0);
  QRLabel1->SetWidth(130.0);
  QRBand2->SetBeforePrint([this](report::Band& b, bool& p) { QRBand2BeforePrint(b, p); });
  // The footer's date and time as wide as its text (the base's box cuts the seconds).
  QRSysData1->SetAutoSize(true);

  report::DataSet* nota = ds_nota_.get();
  // The invoice: two columns of caption and value.
  QRBand1 = AddBand(BandKind::Detail, "QRBand1", 9 * kLinha + 2);
  struct Par {
    const char* caption;
    const char* field;
  };
  // The left column has nine rows, the number the band height is counted from: 9 * 4.5 + 2 = 42.5
  // mm. The last row starts at 1 + 8 * 4.5 = 37 mm and ends at 41.2 mm; a tenth would start at
  // 41.5 mm and need a taller band.
  const Par esquerda[] = {{"Nota :", "NOTA_SAIDA"},
                          {nullptr, "RAZAO_CLIENTE_FORNECEDOR"},
                          {"C.N.P.J.", "CGC_CLIENTE_FORNECEDOR"},
                          {"Inscrição Estadual :", "INSCRICAO_CLIENTE_FORNECEDOR"},
                          {"Endereço :", "ENDERECO_CLIENTE_FORNECEDOR"},
                          {"Bairro :", "BAIRRO_CLIENTE_FORNECEDOR"},
                          {"CEP :", "CEP_CLIENTE_FORNECEDOR"},
                          {"Cidade :", "CIDADE_UF_CLIENTE_FORNECEDOR"},
                          {"Fone :", "FONE_CLIENTE_FORNECEDOR"}};
  const Par direita[] = {{"Natureza Operação :", "NATUREZA_OPERACAO"},
                         {"Data Emissão :", "DATA_EMISSAO"},
                         {"Data Saída :", "DATA_SAIDA"},
                         {"Pedido :", "NUMERO_PEDIDO"},
                         {"Romaneio :", "SEQUENCIAL_ROMANEIO"},
                         {"Agente :", "AGENTE"},
                         {"Espécie Cobrança :", "DESCRICAO_ESPECIE_COBRANCA"}};
  int n = 0;
  for (const Par& p : esquerda) {
    const double top = 1 + n * kLinha;
    if (p.caption != nullptr) {
      Rotulo(QRBand1, "QRLabelNota" + std::to_string(n), p.caption, 0, top, n == 0);
    } else {
      // A null caption in the table means that the label itself comes from the invoice row,
      // through LABEL_CLIENTE_FORNECEDOR, instead of being fixed text.
      Campo(QRBand1, nota, "LABEL_CLIENTE_FORNECEDOR", 0, top, 28)
          ->SetFont(FontSpec{"Arial", 8.0, true});
    }
    // The left values cover 29 to 97 mm, the right captions start at 99 mm and the right values
    // run from 128 to 190 mm, so the two columns stay apart inside the printable width.
    report::DataField* f = Campo(QRBand1, nota, p.field, 29, top, 68);
    if (n == 0) f->SetFont(FontSpec{"Arial", 8.0, true});
    ++n;
  }
  // Counting starts again so that the right column begins level with the left one.
  n = 0;
  for (const Par& p : direita) {
    const double top = 1 + n * kLinha;
    Rotulo(QRBand1, "QRLabelDir" + std::to_string(n), p.caption, 99, top);
    Campo(QRBand1, nota, p.field, 128, top, 62);
    ++n;
  }

  // Titles.
  report::DataSet* titulo = ds_titulo_.get();
  QRSubDetail3 = AddSubDetail("QRSubDetail3", kLinha, titulo);
  GroupHeaderBand2 = AddBand(BandKind::GroupHeader, "GroupHeaderBand2", kLinha + 3);
  GroupFooterBand1 = AddBand(BandKind::GroupFooter, "GroupFooterBand1", 2);
  QRSubDetail3->SetHeader(GroupHeaderBand2);
  QRSubDetail3->SetFooter(GroupFooterBand1);
  // One entry places both the heading and the value under it, so the two share left edge, width
  // and alignment.
  struct Coluna {
    const char* caption;
    const char* field;
    double left, width;
    Alignment align;
  };
  // Columns with a gap of 2 mm between them, within the 190 mm between the margins.
  const Coluna titulos[] = {
      {"Número Título", "NUMERO_TITULO", 0, 21, Alignment::Left},
      {"Esp.", "CODIGO_ESPECIE", 23, 8, Alignment::Left},
      {"Espécie Cobrança", "DESCRICAO_ESPECIE_COBRANCA", 33, 26, Alignment::Left},
      {"Emissão", "DATA_EMISSAO", 61, 15, Alignment::Left},
      {"Vencimento", "DATA_VENCIMENTO", 78, 16.5, Alignment::Left},
      {"Valor", "VALOR", 96.5, 17, Alignment::Right},
      {"Valor Aberto", "VALOR_ABERTO", 115.5, 17.5, Alignment::Right},
      {"Valor Recebido", "VALOR_RECEBIDO", 135, 21, Alignment::Right},
      {"Tipo Baixa", "CODIGO_TIPO_BAIXA", 158, 15, Alignment::Left},
      {"Liquidação", "DATA_BAIXA", 175, 15, Alignment::Left},
  };
  n = 0;
  for (const Coluna& c : titulos) {
    Titulo(GroupHeaderBand2, "QRLabelTit" + std::to_string(n++), c.caption, c.left, 2, c.width,
           c.align);
    Campo(QRSubDetail3, titulo, c.field, c.left, 0, c.width, c.align);
  }
  // The rule lies at 7 mm in a band of 7.5 mm, just under headings that end at 6.2 mm.
  GroupHeaderBand2->AddHorizontalLine("QRShapeTit", kLinha + 2.5);

  // Items.
  report::DataSet* item = ds_item_.get();
  QRSubDetail1 = AddSubDetail("QRSubDetail1", kLinha, item);
  GroupHeaderBand3 = AddBand(BandKind::GroupHeader, "GroupHeaderBand3", kLinha + 5);
  GroupFooterBand2 = AddBand(BandKind::GroupFooter, "GroupFooterBand2", 3);
  QRSubDetail1->SetHeader(GroupHeaderBand3);
  QRSubDetail1->SetFooter(GroupFooterBand2);
  GroupHeaderBand3->SetBeforePrint(
      [this](report::Band& b, bool& p) { GroupHeaderBand3BeforePrint(b, p); });
  // Screen positions as designed for the columns up to the quantity (the unit and quantity
  // move at print time); the figures after it in millimetres, 2 mm apart, so that no heading
  // touches its neighbour.
  const Coluna itens[] = {
      {"Item", nullptr, 0, 8, Alignment::Left},
      {"Produto", "CODIGO_PRODUTO", ScreenToMm(32), 12, Alignment::Left},
      {"Descrição", "NOME_PRODUTO", ScreenToMm(80), ScreenToMm(232), Alignment::Left},
      {"Unid.", "CODIGO_UNIDADE_MEDIDA", ScreenToMm(316), ScreenToMm(32), Alignment::Left},
      {"Quantidade", "QUANTIDADE", ScreenToMm(351), ScreenToMm(58), Alignment::Right},
      {"Peso", "PESO", 110.5, 13.5, Alignment::Right},
      {"Unitário", "VALOR_UNITARIO", 126, 15, Alignment::Right},
      {"Desconto", "DESCONTO", 143, 14, Alignment::Right},
      {"Total", "VALOR_TOTAL_PRODUTO", 159, 17, Alignment::Right},
      {"%Icms", "ALIQUOTA_ICMS", 178, 12, Alignment::Right},
  };
  for (const Coluna& c : itens) {
    // Headings are named after their field because F_Relatorio_DefaultBeforePrint looks up
    // QRLabelPESO and others by name. The entry with no field is the running number and takes the
    // name QRLabelItem.
    const std::string nome = c.field ? std::string("QRLabel") + c.field : "QRLabelItem";
    Titulo(GroupHeaderBand3, nome, c.caption, c.left, 3, c.width, c.align);
    if (c.field == nullptr) {
      // The item number is a count made while printing, not a stored field; the third line prints
      // as 03. GroupHeaderBand3BeforePrint sets it back.
      contador_item = QRSubDetail1->AddExpression("contador_item", "COUNT", "00");
      contador_item->SetBounds(c.left, 0, c.width, 4.2);
      contador_item->SetAutoSize(false);
      contador_item->SetFont(FontSpec{"Arial", 8.0});
    } else {
      Campo(QRSubDetail1, item, c.field, c.left, 0, c.width, c.align);
    }
  }
  GroupHeaderBand3->AddHorizontalLine("QRShapeItens", kLinha + 4.5);
  GroupFooterBand2->AddHorizontalLine("QRShape3", 1.0);

  // Summary: totals, carrier, volumes.
  SummaryBand1 = AddBand(BandKind::Summary, "SummaryBand1", 10 * kLinha);
  const Par totais[] = {{"Total do Produtos :", "TOTAL_PRODUTOS"},
                        {"Total da Nota :", "VALOR_TOTAL"},
                        {"Base ICMS :", "BASE_ICMS"},
                        {"Valor Frete :", "FRETE"},
                        {"Valor ICMS :", "IMPOSTO_ICMS"}};
  n = 0;
  for (const Par& p : totais) {
    // Totals run three to a line, 64 mm apart. The fifth entry, n = 4, lands at left 64 mm and top
    // 1 + 4.5 = 5.5 mm. The third column ends at 128 + 29 + 30 = 187 mm.
    const double left = (n % 3) * 64.0;
    const double top = 1 + (n / 3) * kLinha;
    Rotulo(SummaryBand1, "QRLabelTot" + std::to_string(n), p.caption, left, top, true);
    Campo(SummaryBand1, nota, p.field, left + 29, top, 30, Alignment::Right);
    ++n;
  }
  // At 10.5 mm the rule sits between the second line of totals, which ends at 9.7 mm, and the
  // carrier and volume rows, which start at 12 mm.
  SummaryBand1->AddHorizontalLine("QRShapeTot", 2 * kLinha + 1.5);
  const Par transporte[] = {{"Transportadora :", "RAZAO_SOCIAL_TRANSPORTADORA"},
                            {"Endereço :", "ENDERECO_TRANSPORTADORA"},
                            {"Cidade :", "CIDADE_UF_TRANSPORTADORA"},
                            {"C.N.P.J. :", "CGC_TRANPORTADORA"},
                            {"I.E. :", "INSCRICAO_ESTADUAL_TRANSP"},
                            {"Placa :", "PLACA_VEICULO"},
                            {"Setor Entrega :", "DESCRICAO_SETOR_ENTEGA"},
                            {"Motorista :", "DESCRICAO_MOTORISTA"}};
  const Par volumes[] = {{"Quantidade :", "QUANTIDADE_VOLUMES"},
                         {"Espécie :", "ESPECIE_VOLUMES"},
                         {"Marca :", "MARCA"},
                         {"Peso Bruto :", "PESO_BRUTO"},
                         {"Peso Líquido :", "PESO_LIQUIDO"}};
  n = 0;
  for (const Par& p : transporte) {
    const double top = 2 * kLinha + 3 + n * kLinha;
    Rotulo(SummaryBand1, "QRLabelTra" + std::to_string(n), p.caption, 0, top);
    Campo(SummaryBand1, nota, p.field, 26, top, 100);
    ++n;
  }
  n = 0;
  for (const Par& p : volumes) {
    const double top = 2 * kLinha + 3 + n * kLinha;
    Rotulo(SummaryBand1, "QRLabelVol" + std::to_string(n), p.caption, 135, top);
    // Entries 3 and 4 of the table are the two weights, aligned right as figures. The test goes by
    // position, so reordering the table means changing it too.
    Campo(SummaryBand1, nota, p.field, 157, top, 33, n >= 3 ? Alignment::Right : Alignment::Left);
    ++n;
  }
  // Only these two bands stack several rows, so only they need their lower rows pushed down when a
  // value wraps.
  DeslocaComTexto(QRBand1);
  DeslocaComTexto(SummaryBand1);
}

// Loads one invoice and must run before Documento, Mostra or GravaPdf. Each query is closed, given
// its keys and reopened, so the same object can be used for another invoice. The items depend on
// the invoice key alone, while the titles take the order key as well.
void TF_Consulta_Nota_Saida_Impressao::AbreNota(double sequencial_nota_saida,
                                                double sequencial_pedido) {
  Q_Nota_Saida->Close();
  Q_Nota_Saida->ParamByName("sequencial_nota_saida").SetAsFloat(sequencial_nota_saida);
  Q_Nota_Saida->Open();
  Q_Item_Nota->Close();
  Q_Item_Nota->ParamByName("sequencial_nota").SetAsFloat(sequencial_nota_saida);
  Q_Item_Nota->Open();
  Q_Titulo->Close();
  Q_Titulo->ParamByName("sequencial_pedido").SetAsFloat(sequencial_pedido);
  Q_Titulo->ParamByName("sequencial_nota_saida").SetAsFloat(sequencial_nota_saida);
  Q_Titulo->Open();
}

void TF_Consulta_Nota_Saida_Impressao::QRBand2BeforePrint(report::Band&, bool&) {
  // The logo is read the first time only (the image's tag marks it).
  if (QRImage1->Visible()) CarregaLogotipo();
  // Replaces the plain caption set in MontaBandas each time the band prints, reading the number
  // from the open invoice query.
  QRLabel1->SetCaption("Espelho da Nota Fiscal : " +
                       Q_Nota_Saida->FieldByName("NOTA_SAIDA").AsString());
}

void TF_Consulta_Nota_Saida_Impressao::GroupHeaderBand3BeforePrint(report::Band&, bool&) {
  // The header prints ahead of its rows, so the numbering starts afresh there and does not carry
  // on from an earlier count.
  contador_item->Reset();
}

// Fits the item columns to the opened invoice before layout. The weight column shows only if PESO
// is not zero on the item query's current row; the other rows are not examined. Both branches set
// every position and width they touch, so nothing is left over from a layout of another invoice.
void TF_Consulta_Nota_Saida_Impressao::F_Relatorio_DefaultBeforePrint(bool& print) {
  TF_Relatorio_Default::F_Relatorio_DefaultBeforePrint(print);
  // Moves a heading and its value together, taking the position in screen units. Both items must
  // exist under the names given in MontaBandas, as the lookup result is used directly.
  auto move = [this](const char* field, double left) {
    FindItem(std::string("QRLabel") + field)->SetLeft(ScreenToMm(left));
    FindItem(std::string("QRDB") + field)->SetLeft(ScreenToMm(left));
  };
  // The order of the tests matters: the field is read only once the query is known to be open and
  // to have a row.
  const bool com_peso = Q_Item_Nota->Active() && !Q_Item_Nota->IsEmpty() &&
                        Q_Item_Nota->FieldByName("PESO").AsFloat() != 0;
  FindItem("QRLabelPESO")->SetEnabled(com_peso);
  FindItem("QRDBPESO")->SetEnabled(com_peso);
  if (com_peso) {
    move("CODIGO_UNIDADE_MEDIDA", 316);
    move("QUANTIDADE", 351);
    FindItem("QRDBNOME_PRODUTO")->SetWidth(ScreenToMm(232));
  } else {
    // Without the weight, unit and quantity move right into the freed space and the description
    // widens from 232 to 250 screen units. It then ends at 80 + 250 = 330, still short of the unit
    // at 363; with the weight it ends at 312, short of 316.
    move("CODIGO_UNIDADE_MEDIDA", 363);
    move("QUANTIDADE", 397);
    FindItem("QRDBNOME_PRODUTO")->SetWidth(ScreenToMm(250));
  }
}

void TF_Consulta_Nota_Saida_Impressao::Q_Nota_SaidaAfterOpen(db::Query& q) {
  for (const char* f : {"VALOR_TOTAL", "TOTAL_PRODUTOS", "IMPOSTO_ICMS", "FRETE", "BASE_ICMS"})
    q.FieldByName(f).SetDisplayFormat("#,###,###,##0.00");
  for (const char* f : {"PESO_BRUTO", "PESO_LIQUIDO"})
    q.FieldByName(f).SetDisplayFormat("##,##0.00");
  // Cleared on every opening, so the mark of a previous invoice cannot remain. Only the codes C
  // and R set a word; any other value, or an empty result, leaves the printout unmarked.
  marca_.clear();
  if (!q.IsEmpty()) {
    const std::string situacao = q.FieldByName("SITUACAO").AsString();
    if (situacao == "C") marca_ = "CANCELADA";
    if (situacao == "R") marca_ = "DENEGADA";
  }
}

void TF_Consulta_Nota_Saida_Impressao::Q_Item_NotaAfterOpen(db::Query& q) {
  for (const char* f :
       {"VALOR_UNITARIO", "VALOR_TOTAL_PRODUTO", "ALIQUOTA_ICMS", "QUANTIDADE", "PESO", "DESCONTO"})
    q.FieldByName(f).SetDisplayFormat(",0.00");
}

void TF_Consulta_Nota_Saida_Impressao::Q_TituloAfterOpen(db::Query& q) {
  for (const char* f : {"VALOR", "VALOR_ABERTO", "VALOR_RECEBIDO"})
    q.FieldByName(f).SetDisplayFormat(",0.00");
}

// Lays the report out anew on each call and returns it as it is when there is no mark. Both Mostra
// and GravaPdf go through here, so preview and file carry the same mark.
report::Document TF_Consulta_Nota_Saida_Impressao::Documento() {
  report::Document doc = Layout();
  if (marca_.empty()) return doc;
  // The mark: a large diagonal word in translucent red over the whole page, drawn as a
  // picture so that every output (preview, PDF, printer) carries it.
  constexpr double kDpi = 100.0;
  // Turns the page size from millimetres into pixels at 100 dpi. A page of 210 x 297 mm gives 826
  // x 1169 pixels, and the letters are then 1169 / 11 = 106 pixels high.
  const int w = static_cast<int>(doc.page_width * kDpi / report::kMmPerInch);
  const int h = static_cast<int>(doc.page_height * kDpi / report::kMmPerInch);
  QImage marca(w, h, QImage::Format_ARGB32_Premultiplied);
  marca.fill(Qt::transparent);
  {
    // The inner block ends the painter before the picture is copied to the pages, so the drawing
    // is complete and the image is no longer being painted on.
    QPainter p(&marca);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(h / 11);
    p.setFont(font);
    p.setPen(QColor(200, 0, 0, 90));
    // Moving the origin to the middle first makes the rotation turn about the page centre. The
    // negative angle turns counter-clockwise, so the word rises from lower left to upper right.
    p.translate(w / 2.0, h / 2.0);
    p.rotate(-55.0);
    const QString texto = QString::fromStdString(marca_);
    // The box is centred on the new origin and twice the page height wide, which leaves the word
    // room along the diagonal; centred alignment then puts it in the middle of the page.
    const QRectF caixa(-h, -h / 8.0, 2.0 * h, h / 4.0);
    p.drawText(caixa, Qt::AlignCenter, texto);
  }
  // One picture serves all pages: QImage shares its pixels between copies, so a long invoice does
  // not multiply the memory. The element goes after those the layout produced.
  for (report::Page& page : doc.pages) {
    report::Element e;
    e.kind = report::ElementKind::Image;
    e.rect = QRectF(0, 0, doc.page_width, doc.page_height);
    e.image = marca;
    e.item = "Marca";
    page.elements.push_back(e);
  }
  return doc;
}

// Returns false and opens no preview when the layout has no pages. The document is handed over to
// the preview, so it must not be used here afterwards.
bool TF_Consulta_Nota_Saida_Impressao::Mostra(QWidget* parent) {
  report::Document doc = Documento();
  if (doc.pages.empty()) return false;
  report::ShowPreview(std::move(doc), parent);
  return true;
}

// Follows the same rule as Mostra: with no pages it returns false before anything is written to
// the path.
bool TF_Consulta_Nota_Saida_Impressao::GravaPdf(const std::string& path) {
  report::Document doc = Documento();
  if (doc.pages.empty()) return false;
  report::WritePdf(doc, path);
  return true;
}

}  // namespace vorna::module
