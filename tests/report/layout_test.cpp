// Layout of banded reports into display lists: band order and repetition across pages,
// options, page breaks, stretching, sub-details, running counts, groups and events.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/report/report_error.h"
#include "platform/report/text_measure.h"
#include "platform/report/units.h"
#include "tests/report/listing_fixture.h"

namespace vorna::report {
namespace {

using testing::kColumnHeader;
using testing::kDetail;
using testing::kFooter;
using testing::kHeader;
using testing::kMargin;
using testing::Listing;
using testing::RowsPerPage;

// Lays out banded reports and checks the resulting pages: which bands print, in what order, where
// they sit and what text their items show. Most tests build a Report from bands and items bound to
// in-memory data sets, call Layout(), and compare the returned Document with positions in
// millimetres. Event handlers run during Layout(), where they hide bands, change items or load the
// linked records that a sub-detail is about to read. A report can be laid out several times; its
// settings stay, while its counts start again.
int CountBands(const Page& page, const std::string& name) {
  const auto names = page.BandNames();
  return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// Data bands follow each other without gaps; the footer sits on the bottom margin.
void ExpectStacked(const Page& page, double page_height = 297.0) {
  double y = kMargin;
  for (const PlacedBand& b : page.bands) {
    // The footer is measured from the page's bottom edge and does not advance y, as it need not
    // touch the last data band.
    if (b.kind == BandKind::PageFooter) {
      EXPECT_NEAR(b.top, page_height - kMargin - b.height, 1e-9) << "page " << page.number;
      continue;
    }
    EXPECT_NEAR(b.top, y, 1e-9) << b.name << " on page " << page.number;
    y = b.top + b.height;
    // The footer's room stays reserved even when the page has few rows, so no data band may reach
    // into it.
    EXPECT_LE(y, page_height - kMargin - kFooter + 1e-9) << b.name << " runs into the footer";
  }
}

TEST(ReportLayout, BandsRepeatAcrossPagesInOrder) {
  Listing l(150);
  Band* summary = l.report.AddBand(BandKind::Summary, "SummaryBand1", 10.0);
  // The expression sits on the summary, which prints once, but its master is the detail band. It
  // therefore counts detail records and shows 150 instead of 1.
  summary->AddExpression("E_TOTAL", "COUNT", "Total: 0")->SetMaster(l.detail);
  const Document doc = l.report.Layout();

  const int per_page = RowsPerPage(kHeader + kColumnHeader);
  // Two full pages come first and the third takes what is left of the 150 records. The assertion
  // below makes sure that a third page is really needed.
  const int last_rows = 150 - 2 * per_page;
  ASSERT_GT(last_rows, 0);
  ASSERT_EQ(doc.pages.size(), 3u);
  for (const Page& p : doc.pages) {
    const auto names = p.BandNames();
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names.front(), "QRBand2") << "page header first on page " << p.number;
    EXPECT_EQ(names[1], "ColumnHeaderBand1");
    EXPECT_EQ(names.back(), "QRBand4") << "page footer last on page " << p.number;
    EXPECT_EQ(p.ItemText("QRSysData2"), std::to_string(p.number));
    ExpectStacked(p);
  }
  EXPECT_EQ(CountBands(doc.pages[0], "DetailBand1"), per_page);
  EXPECT_EQ(CountBands(doc.pages[1], "DetailBand1"), per_page);
  EXPECT_EQ(CountBands(doc.pages[2], "DetailBand1"), last_rows);
  EXPECT_EQ(CountBands(doc.pages[0], "SummaryBand1"), 0);
  const auto last = doc.pages[2].BandNames();
  // The footer closes the page, so the summary is the band just before it.
  EXPECT_EQ(last[last.size() - 2], "SummaryBand1");
  EXPECT_EQ(doc.pages[2].ItemText("E_TOTAL"), "Total: 150");
  // Records continue across the page break, with the data set's display format.
  EXPECT_EQ(doc.pages[1].ItemText("F_CODIGO"), std::to_string(per_page + 1));
  // Index 2 is the third record on the page, as ItemText counts an item's occurrences from 0.
  EXPECT_EQ(doc.pages[0].ItemText("F_VALOR", 2), "4,50");
  EXPECT_EQ(doc.pages[2].ItemText("F_NOME", last_rows - 1), "Cliente 150");
}

TEST(ReportLayout, PageHeaderAndFooterOptionsForFirstAndLastPage) {
  Listing l(100);
  l.report.SetPageHeaderOnFirstPage(false);
  l.report.SetPageFooterOnLastPage(false);
  const Document doc = l.report.Layout();
  // Without the page header, its height is free for records, so the first page holds the rows that
  // fit under the column header alone.
  const int first_rows = RowsPerPage(kColumnHeader);
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_EQ(doc.pages[0].BandNames().front(), "ColumnHeaderBand1");
  EXPECT_EQ(CountBands(doc.pages[0], "DetailBand1"), first_rows);
  EXPECT_EQ(CountBands(doc.pages[0], "QRBand4"), 1);
  EXPECT_EQ(doc.pages[1].BandNames().front(), "QRBand2");
  EXPECT_EQ(CountBands(doc.pages[1], "DetailBand1"), 100 - first_rows);
  EXPECT_EQ(CountBands(doc.pages[1], "QRBand4"), 0) << "no footer on the last page";
  // The page number belongs to the footer and disappears with it; ItemText gives an empty string
  // for an item that did not print.
  EXPECT_TRUE(doc.pages[1].ItemText("QRSysData2").empty());
}

TEST(ReportLayout, TitlePrintsOnceAfterThePageHeader) {
  Listing l(80);
  Band* title = l.report.AddBand(BandKind::Title, "Titulo", 8.0);
  title->AddLabel("L_TITULO", "Relação");
  const Document doc = l.report.Layout();
  ASSERT_EQ(doc.pages.size(), 2u);
  const auto names = doc.pages[0].BandNames();
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
            (std::vector<std::string>{"QRBand2", "Titulo", "ColumnHeaderBand1"}));
  EXPECT_EQ(CountBands(doc.pages[1], "Titulo"), 0);
  // The title's 8 mm come off the first page's room for records, while later pages do not lose
  // them.
  EXPECT_EQ(CountBands(doc.pages[0], "DetailBand1"), RowsPerPage(kHeader + 8.0 + kColumnHeader));
}

TEST(ReportLayout, BandThatDoesNotFitMovesWholeToTheNextPage) {
  const int per_page = RowsPerPage(kHeader + kColumnHeader);
  // Exactly as many records as one page takes, so nothing is left for the 10 mm summary.
  Listing l(per_page);  // the page is full
  Band* summary = l.report.AddBand(BandKind::Summary, "SummaryBand1", 10.0);
  summary->AddLabel("L_FIM", "Fim");
  const Document doc = l.report.Layout();
  ASSERT_EQ(doc.pages.size(), 2u);
  // The second page repeats the page header and the column header although no detail follows, and
  // the summary is not split to use up the rest of page 1.
  EXPECT_EQ(doc.pages[1].BandNames(),
            (std::vector<std::string>{"QRBand2", "ColumnHeaderBand1", "SummaryBand1", "QRBand4"}));
  EXPECT_EQ(doc.pages[1].ItemText("QRSysData2"), "2");
}

TEST(ReportLayout, ForceNewPageStartsABandOnAFreshPage) {
  Listing l(3);
  Band* summary = l.report.AddBand(BandKind::Summary, "SummaryBand1", 10.0);
  // Three records leave plenty of room on the first page, so the second page comes from this flag
  // alone.
  summary->SetForceNewPage(true);
  const Document doc = l.report.Layout();
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_EQ(CountBands(doc.pages[0], "DetailBand1"), 3);
  EXPECT_EQ(CountBands(doc.pages[1], "SummaryBand1"), 1);
}

const std::string kLongText = [] {
  std::string s;
  // The size counts bytes, and the accented letter takes two in UTF-8. Ten pieces of 24 bytes and
  // fourteen of 25 make 590, so the cut at 600 ends the text with "Conta 24 s".
  for (int i = 0; s.size() < 600; ++i) s += "Conta " + std::to_string(i) + " sem histórico; ";
  return s.substr(0, 600);
}();

// Two records, one long and one short, printed through a wrapping text column with a key column
// beside it. The tests change single settings of it before calling Layout().
struct WrapFixture {
  MemoryDataSet data;
  Report report;
  Band* detail;
  DataField* text;
  WrapFixture() {
    // The last value is the bottom margin: the page limits in the tests below are worked out from
    // 297 - 19.05.
    report.SetMargins(6.35, 6.35, 6.35, 19.05);
    data.AddField("DESCRICAO_ERRO", FieldType::String);
    data.AddField("CHAVE", FieldType::Integer);
    data.AppendRow({kLongText, 1});
    data.AppendRow({"curta", 2});
    // The report reads the set through this pointer during Layout(). The set is declared before
    // the report and so is destroyed after it.
    report.SetDataSet(&data);
    detail = report.AddBand(BandKind::Detail, "ppDetailBand1", 3.7);
    text = detail->AddDataField("DESCRICAO_ERRO", &data, "DESCRICAO_ERRO");
    text->SetBounds(108.0, 0.0, 85.5, 3.7);
    text->SetFont(FontSpec{"Arial", 8});
    // With auto-size off the box keeps its 85.5 mm, which is the width the lines are broken to.
    text->SetAutoSize(false);
    text->SetWordWrap(true);
    // Lets the text, and the band with it, grow past the design height of 3.7 mm. Without it a
    // single line prints.
    text->SetAutoStretch(true);
    detail->AddDataField("CHAVE", &data, "CHAVE")->SetBounds(31.0, 0, 17.5, 3.7);
  }
};

TEST(ReportLayout, WordWrapStretchesItsBand) {
  WrapFixture f;
  const Document doc = f.report.Layout();
  ASSERT_EQ(doc.pages.size(), 1u);
  const Page& page = doc.pages[0];
  ASSERT_EQ(page.bands.size(), 2u);
  // A wrapped text yields one element per printed line, so the list holds the lines of both
  // records in print order.
  const auto lines = page.ItemElements("DESCRICAO_ERRO");
  const double line_h = TextMeasure::LineHeight(FontSpec{"Arial", 8});
  ASSERT_GT(lines.size(), 4u) << "600 characters in 85.5 mm take several lines";
  // The first record's lines, then the short one.
  const std::size_t long_lines = lines.size() - 1;
  EXPECT_EQ(lines.back()->text, "curta");
  // The band is exactly as high as its lines, with no padding added, and the next band starts
  // right at its lower edge.
  EXPECT_NEAR(page.bands[0].height, long_lines * line_h, 1e-6);
  EXPECT_NEAR(page.bands[1].top, page.bands[0].top + page.bands[0].height, 1e-9);
  EXPECT_NEAR(page.bands[1].height, 3.7, 1e-9) << "a short text keeps the design height";
  std::string joined;
  for (std::size_t i = 0; i < long_lines; ++i) {
    const Element* e = lines[i];
    EXPECT_LE(TextMeasure::Width(e->font, e->text), 85.5 + 1e-9) << e->text;
    EXPECT_NEAR(e->rect.top(), page.bands[0].top + i * line_h, 1e-6);
    // Element positions are measured from the page's corner: left margin plus the item's place in
    // the band.
    EXPECT_NEAR(e->rect.left(), 6.35 + 108.0, 1e-9);
    // Line breaks fall on blanks and the blank is not printed, so it is put back between lines to
    // compare with the source text.
    joined += (i ? " " : "") + e->text;
  }
  // Breaking at blanks keeps every word: the text comes back with single blanks.
  std::string expected = kLongText;
  while (!expected.empty() && expected.back() == ' ') expected.pop_back();
  EXPECT_EQ(joined, expected);
  EXPECT_EQ(page.ItemText("DESCRICAO_ERRO"), page.ItemText("DESCRICAO_ERRO", 0));
}

// Items under a stretched text that shift with it keep their distance, in any column and in
// a chain; those that do not shift stay where they were designed.
TEST(ReportLayout, ItemsShiftBelowAStretchedText) {
  WrapFixture f;
  // Makes room for the labels: the lowest ones end at 8.0 + 3.7 = 11.7 mm, just inside the design
  // height.
  f.detail->SetHeight(12.0);
  // Adds a label of 20 by 3.7 mm whose text is its own name, so that each can be found again by
  // that name.
  auto rotulo = [&](const char* name, double left, double top, bool shift) {
    Label* l = f.detail->AddLabel(name, name);
    l->SetBounds(left, top, 20, 3.7);
    l->SetShiftWithStretch(shift);
    return l;
  };
  rotulo("Abaixo", 0, 4.0, true);  // another column, under the text
  rotulo("Depois", 0, 8.0, true);  // under the one above
  rotulo("Fixo", 30, 8.0, false);  // does not shift
  rotulo("AoLado", 0, 0.0, true);  // beside the text: nothing above it
  const Document doc = f.report.Layout();
  const Page& page = doc.pages[0];
  const double line_h = TextMeasure::LineHeight(FontSpec{"Arial", 8});
  const double lines = page.ItemElements("DESCRICAO_ERRO").size() - 1;  // of the first record
  // How far the text outgrows its 3.7 mm box. Ten lines of 3.2 mm, for instance, would push the
  // shifting labels down by 32 - 3.7 = 28.3 mm.
  const double growth = lines * line_h - 3.7;
  const double top = page.bands[0].top;
  // It has the shift flag too, but starts at the same height as the text, so the growth does not
  // move it.
  EXPECT_NEAR(page.ItemElements("AoLado")[0]->rect.top(), top, 1e-6);
  EXPECT_NEAR(page.ItemElements("Abaixo")[0]->rect.top(), top + 4.0 + growth, 1e-6);
  // The chain moves as one: this label goes down by the same growth as the one above it, which
  // keeps the designed 4 mm step between them.
  EXPECT_NEAR(page.ItemElements("Depois")[0]->rect.top(), top + 8.0 + growth, 1e-6);
  EXPECT_NEAR(page.ItemElements("Fixo")[0]->rect.top(), top + 8.0, 1e-6);
  // The stretched height ends at the bottom of the lowest shifted label. The 0.3 mm left under it
  // in the 12 mm design is not added.
  EXPECT_NEAR(page.bands[0].height, 8.0 + growth + 3.7, 1e-6);
  // The short record does not stretch: nothing moves.
  EXPECT_NEAR(page.ItemElements("Abaixo")[1]->rect.top(), page.bands[1].top + 4.0, 1e-6);
  EXPECT_NEAR(page.bands[1].height, 12.0, 1e-9);
}

TEST(ReportLayout, WordWrapWithoutStretchKeepsTheLinesThatFit) {
  WrapFixture f;
  f.text->SetAutoStretch(false);
  const Document doc = f.report.Layout();
  EXPECT_NEAR(doc.pages[0].bands[0].height, 3.7, 1e-9);
  // The 3.7 mm box has room for one line, so the rest of the long text is cut and each record
  // gives one element.
  EXPECT_EQ(doc.pages[0].ItemElements("DESCRICAO_ERRO").size(), 2u);  // one line per record
}

TEST(ReportLayout, StretchedBandThatDoesNotFitGoesToTheNextPage) {
  WrapFixture f;
  Band* header = f.report.AddBand(BandKind::PageHeader, "ppHeaderBand1", 38.1);
  (void)header;
  // A title of zero height still counts as a placed band, which puts the first detail at index 2
  // in the trial layout.
  Band* filler = f.report.AddBand(BandKind::Title, "Filler", 0);
  // Leave less room than the stretched band needs, more than its design height.
  const Document probe = f.report.Layout();
  const double stretched = probe.pages[0].bands[2].height;
  // What a page offers below its header: 297 - 6.35 - 19.05 - 38.1 = 233.5 mm.
  const double room = 297.0 - 6.35 - 19.05 - 38.1;
  // Leaves 1 mm less than the stretched band needs. If it needed 30 mm, the filler would take
  // 204.5 and leave 29, enough for the 3.7 mm design height but not for the real one.
  filler->SetHeight(room - stretched + 1.0);
  const Document doc = f.report.Layout();
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_EQ(doc.pages[0].BandNames(), (std::vector<std::string>{"ppHeaderBand1", "Filler"}));
  EXPECT_EQ(doc.pages[1].BandNames(),
            (std::vector<std::string>{"ppHeaderBand1", "ppDetailBand1", "ppDetailBand1"}));
  // The band moves whole with its full stretched height, since it does fit on an empty page.
  EXPECT_NEAR(doc.pages[1].bands[1].height, stretched, 1e-9);
}

TEST(ReportLayout, BandTallerThanAPageContinuesOnTheNextPage) {
  WrapFixture f;
  f.report.AddBand(BandKind::PageHeader, "ppHeaderBand1", 38.1);
  f.report.AddBand(BandKind::PageFooter, "ppFooterBand1", 5.0);
  std::string huge;
  for (int i = 0; huge.size() < 9000; ++i) huge += "linha" + std::to_string(i) + " ";
  // Drops the trailing blank, so that the lines joined with single blanks can equal the text
  // exactly.
  huge.pop_back();
  // Clearing removes the rows but keeps the fields, so new rows can follow at once.
  f.data.Clear();
  f.data.AppendRow({huge, 1});
  f.data.AppendRow({"depois", 2});
  const Document doc = f.report.Layout();
  ASSERT_GE(doc.pages.size(), 2u);
  // Lowest point a line may reach: above the bottom margin and the 5 mm footer, 272.95 mm.
  const double limit = 297.0 - 19.05 - 5.0;
  std::string joined;
  for (const Page& p : doc.pages) {
    for (const Element* e : p.ItemElements("DESCRICAO_ERRO")) {
      EXPECT_LE(e->rect.bottom(), limit + 1e-6) << "page " << p.number << ": " << e->text;
      // On continued pages too, the lines start below the repeated page header, at 44.45 mm or
      // lower.
      EXPECT_GE(e->rect.top(), 6.35 + 38.1 - 1e-6);
      // The second record's text is left out, because the comparison below is with the long text
      // alone.
      if (e->text != "depois") joined += (joined.empty() ? "" : " ") + e->text;
    }
    EXPECT_EQ(p.BandNames().front(), "ppHeaderBand1");
  }
  EXPECT_EQ(joined, huge) << "no line is lost or repeated across the cut";
  // The key prints once, with the first part; the next record follows the last part.
  int keys = 0;
  for (const Page& p : doc.pages) keys += static_cast<int>(p.ItemElements("CHAVE").size());
  EXPECT_EQ(keys, 2);
  const auto tail = doc.pages.back().ItemElements("DESCRICAO_ERRO");
  // Guards the index tail.size() - 2 below: the last page must hold the end of the long text as
  // well as the short record.
  ASSERT_GE(tail.size(), 2u);
  EXPECT_EQ(tail.back()->text, "depois");
  EXPECT_NEAR(tail.back()->rect.top(), tail[tail.size() - 2]->rect.bottom(), 1e-6);
}

// An invoice printout: the master prints a detail, then its items in a sub-detail with a
// header that restarts the item counter.
struct InvoiceFixture {
  MemoryDataSet notas, itens, titulos;
  Report report;
  Band* detail;
  Band* items;
  Band* items_header;
  Band* items_footer;
  Band* titles;
  ExpressionItem* counter;
  // Entry 0 belongs to invoice 1, entry 1 to invoice 2, and so on; the detail's handler looks the
  // products up by number.
  std::vector<std::vector<std::string>> items_of;  // per invoice

  InvoiceFixture() {
    notas.AddField("NOTA_SAIDA", FieldType::Float);
    itens.AddField("NOME_PRODUTO", FieldType::String);
    titulos.AddField("NUMERO_TITULO", FieldType::String);
    report.SetDataSet(&notas);
    detail = report.AddBand(BandKind::Detail, "QRBand1", 10);
    detail->AddDataField("NOTA", &notas, "NOTA_SAIDA");
    // Sub-details print in the order they are added, so the titles come before the items under
    // each invoice.
    titles = report.AddSubDetail("QRSubDetail3", 4, &titulos);
    titles->SetHeader(report.AddBand(BandKind::GroupHeader, "GroupHeaderBand2", 5));
    titles->SetFooter(report.AddBand(BandKind::GroupFooter, "GroupFooterBand1", 2));
    titles->AddDataField("NUMERO_TITULO", &titulos, "NUMERO_TITULO");
    items = report.AddSubDetail("QRSubDetail1", 4, &itens);
    items_header = report.AddBand(BandKind::GroupHeader, "GroupHeaderBand3", 5);
    items_footer = report.AddBand(BandKind::GroupFooter, "GroupFooterBand2", 2);
    // Ties the header and footer to this sub-detail. They then print around its records and are
    // left out with it when it is empty.
    items->SetHeader(items_header);
    items->SetFooter(items_footer);
    // With no master set, the count follows the items band it sits on. The mask shows it with two
    // digits, such as 01.
    counter = items->AddExpression("contador_item", "COUNT", "00");
    items->AddDataField("NOME_PRODUTO", &itens, "NOME_PRODUTO");
    // Runs as the header is about to print, before the first item is counted, so each invoice
    // starts at 01. The handler refers to this fixture, so the fixture must stay where it was
    // built.
    items_header->SetBeforePrint([this](Band&, bool&) { counter->Reset(); });
    // The master's detail loads the items of its invoice, as a linked query would.
    detail->SetBeforePrint([this](Band&, bool&) {
      const int n = notas.FieldValue("NOTA_SAIDA").AsInteger();
      // Without clearing, the previous invoice's items would still be there and print again.
      itens.Clear();
      // Invoice numbers start at 1 and the list at 0. The number must be one that AddInvoice gave
      // out, or the index runs past the list.
      for (const auto& name : items_of[static_cast<std::size_t>(n - 1)]) itens.AppendRow({name});
    });
  }
  void AddInvoice(std::vector<std::string> products) {
    // The products go in first, because the new size of the list becomes the invoice number: the
    // first call stores 1.
    items_of.push_back(std::move(products));
    notas.AppendRow({static_cast<double>(items_of.size())});
  }
};

// Collects what an item printed over all pages, in print order. An item that never printed gives
// an empty list.
std::vector<std::string> Texts(const Document& doc, const std::string& item) {
  std::vector<std::string> out;
  for (const Page& p : doc.pages) {
    for (const Element* e : p.ItemElements(item)) out.push_back(e->text);
  }
  return out;
}

TEST(ReportLayout, SubDetailWithItsHeaderAndFooterIsSkippedWhenEmpty) {
  // The titles set has no rows in this test, so the sub-detail added first is the one left out.
  InvoiceFixture f;
  f.AddInvoice({"Picanha", "Alcatra"});
  const Document doc = f.report.Layout();
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(doc.pages[0].BandNames(),
            (std::vector<std::string>{"QRBand1", "GroupHeaderBand3", "QRSubDetail1", "QRSubDetail1",
                                      "GroupFooterBand2"}));

  // Changes the setting on the same report and lays it out again; the titles still have no record,
  // so the header and footer stand alone.
  f.titles->SetPrintIfEmpty(true);
  const auto names = f.report.Layout().pages[0].BandNames();
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
            (std::vector<std::string>{"QRBand1", "GroupHeaderBand2", "GroupFooterBand1",
                                      "GroupHeaderBand3"}))
      << "print-if-empty keeps the header and footer";
}

TEST(ReportLayout, SubDetailRunsForEachMasterRecord) {
  InvoiceFixture f;
  // Nothing reloads the titles, so this one record prints under all three invoices: the sub-detail
  // starts its set again for each master record.
  f.titulos.AppendRow({"1234501"});
  f.AddInvoice({"Picanha"});
  // An invoice without items drops the items header and footer, but its titles still print.
  f.AddInvoice({});
  f.AddInvoice({"Alcatra", "Maminha"});
  const Document doc = f.report.Layout();
  EXPECT_EQ(doc.pages[0].BandNames(),
            (std::vector<std::string>{
                "QRBand1", "GroupHeaderBand2", "QRSubDetail3", "GroupFooterBand1",
                "GroupHeaderBand3", "QRSubDetail1", "GroupFooterBand2",             // invoice 1
                "QRBand1", "GroupHeaderBand2", "QRSubDetail3", "GroupFooterBand1",  // 2: no items
                "QRBand1", "GroupHeaderBand2", "QRSubDetail3", "GroupFooterBand1",
                "GroupHeaderBand3", "QRSubDetail1", "QRSubDetail1", "GroupFooterBand2"}));
  EXPECT_EQ(Texts(doc, "NOME_PRODUTO"),
            (std::vector<std::string>{"Picanha", "Alcatra", "Maminha"}));
}

TEST(ReportLayout, SubDetailsNestUnderTheirMaster) {
  MemoryDataSet pedidos, itens, lotes;
  pedidos.AddField("P", FieldType::Integer);
  itens.AddField("I", FieldType::String);
  lotes.AddField("L", FieldType::String);
  pedidos.AppendRow({1});
  pedidos.AppendRow({2});
  Report r;
  r.SetDataSet(&pedidos);
  r.AddBand(BandKind::Detail, "Pedido", 5)->AddDataField("P", &pedidos, "P");
  Band* item = r.AddSubDetail("Item", 4, &itens);
  item->AddDataField("I", &itens, "I");
  // The last argument makes the item band the master. Without it, the lots would run under the
  // order, beside the items, and not after each one.
  Band* lote = r.AddSubDetail("Lote", 4, &lotes, item);
  lote->AddDataField("L", &lotes, "L");
  // Each order has its items and each item its lots, loaded when the master prints.
  r.FindBand("Pedido")->SetBeforePrint([&](Band&, bool&) {
    const int p = pedidos.FieldValue("P").AsInteger();
    itens.Clear();
    itens.AppendRow({std::to_string(p) + "a"});
    // Only order 1 has a second item, which later gets no lots.
    if (p == 1) itens.AppendRow({"1b"});
  });
  // Runs for each item with the item's set on the current record, so the lots are renewed before
  // the nested band reads them.
  item->SetBeforePrint([&](Band&, bool&) {
    lotes.Clear();
    // "1b" leaves the lots empty, hence the two neighbouring entries Item and Pedido with no Lote
    // between them in the result.
    if (itens.FieldValue("I").AsString() != "1b") lotes.AppendRow({itens.FieldValue("I")});
  });
  const Document doc = r.Layout();
  EXPECT_EQ(doc.pages[0].BandNames(),
            (std::vector<std::string>{"Pedido", "Item", "Lote", "Item", "Pedido", "Item", "Lote"}));
  EXPECT_EQ(Texts(doc, "L"), (std::vector<std::string>{"1a", "2a"}));
}

TEST(ReportLayout, RunningCountRestartsWhereTheHeaderResetsIt) {
  InvoiceFixture f;
  std::vector<std::string> many;
  // Eleven items take the count past 9, where the two-digit mask no longer adds a zero.
  for (int i = 0; i < 11; ++i) many.push_back("P" + std::to_string(i));
  f.AddInvoice({"a", "b", "c"});
  f.AddInvoice(many);
  EXPECT_EQ(Texts(f.report.Layout(), "contador_item"),
            (std::vector<std::string>{"01", "02", "03", "01", "02", "03", "04", "05", "06", "07",
                                      "08", "09", "10", "11"}));

  f.items_header->SetBeforePrint(nullptr);  // without the restart the count runs on
  const auto running = Texts(f.report.Layout(), "contador_item");
  ASSERT_EQ(running.size(), 14u);
  // The second invoice starts at index 3 and goes on from the first one's three items; the last
  // count is 3 + 11 = 14.
  EXPECT_EQ(running[3], "04");
  EXPECT_EQ(running.back(), "14");
  // A new layout starts counting afresh.
  EXPECT_EQ(Texts(f.report.Layout(), "contador_item").front(), "01");
}

TEST(ReportLayout, GroupsPrintHeadersAndFootersOnChange) {
  MemoryDataSet d;
  d.AddField("UF", FieldType::String);
  d.AddField("CIDADE", FieldType::String);
  d.AddField("VALOR", FieldType::Float);
  d.AppendRow({"PR", "Curitiba", 10.0});
  d.AppendRow({"PR", "Londrina", 5.5});
  d.AppendRow({"SC", "Joinville", 1.0});
  Report r;
  r.SetDataSet(&d);
  // Header name, grouping expression and header height, then the footer's name and height. A new
  // header prints whenever the expression's value changes, so records of one group must be
  // adjacent in the set.
  Band* g = r.AddGroup("GH_UF", "UF", 5, "GF_UF", 5);
  g->AddDataField("UF_H", &d, "UF");
  g->Footer()->AddDataField("UF_F", &d, "UF");
  ExpressionItem* sum = g->Footer()->AddExpression("SOMA", "SUM(VALOR)", "0.00");
  // The sum sits on the group footer but must add up detail records, so the detail band is its
  // master.
  sum->SetMaster(r.AddBand(BandKind::Detail, "Detail", 4));
  // Clears the sum after each footer. PR shows 10 + 5.5 = 15.50 and SC starts from zero with 1.00;
  // without the reset SC would show 16.50.
  sum->SetResetAfterPrint(true);
  r.FindBand("Detail")->AddDataField("CIDADE", &d, "CIDADE");
  // The grand total has no reset and runs over both groups. It also shows an aggregate used as
  // part of a larger expression.
  r.AddBand(BandKind::Summary, "Summary", 5)
      ->AddExpression("GERAL", "SUM(VALOR) + 0", "0.00")
      ->SetMaster(r.FindBand("Detail"));
  const Document doc = r.Layout();
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(doc.pages[0].BandNames(),
            (std::vector<std::string>{"GH_UF", "Detail", "Detail", "GF_UF", "GH_UF", "Detail",
                                      "GF_UF", "Summary"}));
  EXPECT_EQ(Texts(doc, "UF_H"), (std::vector<std::string>{"PR", "SC"}));
  // A footer shows its own group's values even though the data set has moved on.
  EXPECT_EQ(Texts(doc, "UF_F"), (std::vector<std::string>{"PR", "SC"}));
  EXPECT_EQ(Texts(doc, "SOMA"), (std::vector<std::string>{"15,50", "1,00"}));
  EXPECT_EQ(Texts(doc, "GERAL"), (std::vector<std::string>{"16,50"}));
}

TEST(ReportLayout, BeforePrintEventsHideBandsAndChangeItems) {
  Listing l(5);
  // FindItem returns the general item type, so the cast relies on F_NOME having been added as a
  // data field.
  auto* name = static_cast<DataField*>(l.report.FindItem("F_NOME"));
  auto* title = static_cast<Label*>(l.report.FindItem("QRLabel1"));
  // Called for each record with the cursor already on it, before its band is placed, so the
  // record's values can decide what prints.
  l.detail->SetBeforePrint([&](Band&, bool& print) {
    const int code = l.data.FieldValue("CODIGO").AsInteger();
    print = code != 2;
    // Set anew for every record, not just switched off at 4; otherwise the name would stay hidden
    // for record 5 as well.
    name->SetEnabled(code != 4);
  });
  l.header->SetBeforePrint(
      [&](Band&, bool&) { title->SetCaption("Espelho da Nota Fiscal : 123"); });
  const Document doc = l.report.Layout();
  EXPECT_EQ(Texts(doc, "F_CODIGO"), (std::vector<std::string>{"1", "3", "4", "5"}));
  EXPECT_EQ(Texts(doc, "F_NOME"),
            (std::vector<std::string>{"Cliente 1", "Cliente 3", "Cliente 5"}));
  EXPECT_EQ(doc.pages[0].ItemText("QRLabel1"), "Espelho da Nota Fiscal : 123");

  int calls = 0;
  l.report.SetBeforePrint([&](Report& r, bool& print) {
    ++calls;
    // The report's own event runs before the page size is used, so the change of orientation takes
    // effect in the same layout.
    r.SetOrientation(Orientation::Landscape);
    // The counter is 1 in the first layout after this point and 2 in the next, which is then
    // cancelled and returns no pages.
    print = calls == 1;
  });
  const Document wide = l.report.Layout();
  ASSERT_EQ(wide.pages.size(), 1u);
  EXPECT_TRUE(wide.landscape);
  EXPECT_DOUBLE_EQ(wide.page_width, 297.0);
  // In landscape the height is 210 mm, and the footer moves up to stand on the new bottom margin.
  EXPECT_NEAR(wide.pages[0].bands.back().top, 210.0 - kMargin - kFooter, 1e-9);
  EXPECT_TRUE(l.report.Layout().pages.empty()) << "the report's event cancelled it";
}

TEST(ReportLayout, EmptyReportPrintsNothingUnlessAsked) {
  Listing l(0);
  l.report.AddBand(BandKind::Summary, "SummaryBand1", 5)->AddLabel("L", "Nada");
  // The summary and the headers do not make a page by themselves: without records the document has
  // no pages.
  EXPECT_TRUE(l.report.Layout().pages.empty());
  l.report.SetPrintIfEmpty(true);
  const Document doc = l.report.Layout();
  ASSERT_EQ(doc.pages.size(), 1u);
  // All the fixed bands print, with no detail among them.
  EXPECT_EQ(doc.pages[0].BandNames(),
            (std::vector<std::string>{"QRBand2", "ColumnHeaderBand1", "SummaryBand1", "QRBand4"}));
}

TEST(ReportLayout, WithoutADataSetTheDetailPrintsOnce) {
  Report r;
  r.AddBand(BandKind::PageHeader, "H", 10)->AddLabel("T", "Título");
  // With no records to step through, the detail runs a single time. The page has no footer because
  // none was added.
  r.AddBand(BandKind::Detail, "D", 4)->AddLabel("X", "x");
  const Document doc = r.Layout();
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(doc.pages[0].BandNames(), (std::vector<std::string>{"H", "D"}));
}

TEST(ReportLayout, SystemDataAndPageCount) {
  Listing l(150);
  // Fixes the clock, so the printed date and time can be compared exactly.
  core::Clock::Set([] { return core::DateTime::FromParts({2024, 4, 20, 14, 5, 9}); });
  // The total is known once the last page is laid out, yet it has to appear on every page, the
  // first included.
  SysData* count = l.footer->AddSysData("TOTAL_PAGINAS", SysDataKind::PageCount);
  count->SetText("de ");
  count->SetBounds(150, 5, 30, 4);
  count->SetAlignment(Alignment::Right);
  const Document doc = l.report.Layout();
  // The texts are already in the document. Restoring the clock before the assertions keeps it from
  // staying fixed for other tests if one of them ends this test early.
  core::Clock::Reset();
  ASSERT_EQ(doc.pages.size(), 3u);
  for (const Page& p : doc.pages) {
    EXPECT_EQ(p.ItemText("QRSysData1"), "20/04/2024 14:05:09");
    EXPECT_EQ(p.ItemText("TOTAL_PAGINAS"), "de 3");
    const Element* e = p.ItemElements("TOTAL_PAGINAS").front();
    // The box shrinks to its text from the left, so the right edge stays at 150 + 30 = 180 mm
    // inside the margin.
    EXPECT_NEAR(e->rect.right(), kMargin + 180.0, 1e-9) << "right edge kept by auto-size";
  }
}

TEST(ReportLayout, AutoSizeAlignmentAndAlignToBand) {
  Report r;
  Band* b = r.AddBand(BandKind::Detail, "D", 6);
  Label* right = b->AddLabel("R", "Página:");
  // Designed from 100 to 140 mm in the band. Auto-size narrows the box to the text, and right
  // alignment keeps the 140 mm edge.
  right->SetBounds(100, 0, 40, 4);
  right->SetAlignment(Alignment::Right);
  Label* fixed = b->AddLabel("F", "Um texto bem mais largo que a caixa");
  fixed->SetBounds(10, 0, 8, 4);
  fixed->SetAutoSize(false);
  Label* whole = b->AddLabel("W", " VORNA - Sistemas Corporativos");
  // Takes the full band as its box, 210 - 2 * 10 = 190 mm, so the text is centred between the
  // margins wherever the label was placed.
  whole->SetAlignToBand(true);
  whole->SetAlignment(Alignment::Center);
  const Page page = r.Layout().pages.at(0);
  const Element* er = page.ItemElements("R").front();
  EXPECT_NEAR(er->rect.right(), 10.0 + 140.0, 1e-9);
  EXPECT_LT(er->rect.width(), 40.0);
  EXPECT_NEAR(er->rect.width(), TextMeasure::Width(er->font, "Página:"), 0.1);
  const Element* ef = page.ItemElements("F").front();
  EXPECT_DOUBLE_EQ(ef->rect.width(), 8.0) << "no auto-size: the box stays, the text is clipped";
  const Element* ew = page.ItemElements("W").front();
  EXPECT_DOUBLE_EQ(ew->rect.left(), 10.0);
  EXPECT_DOUBLE_EQ(ew->rect.width(), 190.0);
  EXPECT_EQ(ew->align, Alignment::Center);
}

TEST(ReportLayout, ShapesImagesAndFrames) {
  Report r;
  Band* h = r.AddBand(BandKind::PageHeader, "QRBand2", 14.8);
  // A line across the whole band, 13 mm below its top. With 10 mm margins it runs from (10, 23) to
  // (200, 23) on the page.
  h->AddHorizontalLine("QRShape1", 13.0);
  Image* logo = h->AddImage("QRImage1");
  logo->SetBounds(0.5, 0.5, 38.6, 12.4);
  // The picture is 200 by 50 pixels, a ratio of 4 to 1, and the box about 3 to 1. Stretching fills
  // the box and gives up the picture's proportions.
  logo->SetStretch(true);
  Image* empty = h->AddImage("Vazia");
  empty->SetBounds(50, 0, 10, 10);
  QImage pic(200, 50, QImage::Format_RGB32);
  pic.fill(Qt::red);
  logo->SetPicture(pic);
  Band* f = r.AddBand(BandKind::PageFooter, "QRBand4", 9);
  // A band frame side becomes an ordinary line element, found below by its band, as it has no item
  // of its own.
  f->GetFrame().top = true;
  // Pictures load from the bytes of an image file; anything else leaves the box empty.
  Image* loaded = f->AddImage("Carregada");
  QByteArray png;
  QBuffer buffer(&png);
  // The buffer writes into the byte array and must be open before the picture is saved to it.
  buffer.open(QIODevice::WriteOnly);
  pic.save(&buffer, "PNG");
  EXPECT_TRUE(loaded->LoadPicture(std::vector<std::uint8_t>(png.begin(), png.end())));
  EXPECT_EQ(loaded->Picture().size(), QSize(200, 50));
  // Failure is reported by the return value, not by an exception, and the picture stays null.
  EXPECT_FALSE(empty->LoadPicture({'n', 'o', 'p', 'e'}));
  EXPECT_TRUE(empty->Picture().isNull());
  const Page page = r.Layout().pages.at(0);
  const Element* line = page.ItemElements("QRShape1").front();
  EXPECT_EQ(line->kind, ElementKind::Line);
  EXPECT_EQ(line->p1, QPointF(10.0, 23.0));
  EXPECT_EQ(line->p2, QPointF(200.0, 23.0));
  const Element* img = page.ItemElements("QRImage1").front();
  EXPECT_EQ(img->kind, ElementKind::Image);
  EXPECT_EQ(img->rect, QRectF(10.5, 10.5, 38.6, 12.4)) << "stretched to the box";
  EXPECT_TRUE(page.ItemElements("Vazia").empty()) << "an empty picture prints nothing";
  const auto frame = std::find_if(page.elements.begin(), page.elements.end(), [](const Element& e) {
    return e.band == "QRBand4" && e.kind == ElementKind::Line;
  });
  // Must hold before the iterator is read in the next check.
  ASSERT_NE(frame, page.elements.end());
  // The top edge of the footer: 297 - 10 - 9 = 278 mm.
  EXPECT_EQ(frame->p1, QPointF(10.0, 297.0 - 10.0 - 9.0));
}

TEST(ReportLayout, AddItemPlacesTenUnitsRightOfTheRightmostItem) {
  Report r;
  Band* b = r.AddBand(BandKind::ColumnHeader, "ColumnHeaderBand1", 4.8);
  Label* a = b->AddLabel("A", "Código");
  EXPECT_DOUBLE_EQ(a->Left(), ScreenToMm(kFirstItemLeftUnits));
  EXPECT_DOUBLE_EQ(a->Top(), 0.0);
  // Later items are placed from the current right edge, so the width has to be set before the next
  // one is added.
  a->SetWidth(ScreenToMm(300));
  Label* c = b->AddLabel("B", "Nome");
  EXPECT_NEAR(MmToScreen(c->Left()), kFirstItemLeftUnits + 300 + 10, 1e-9);
  c->SetWidth(ScreenToMm(100));
  // A column too wide for the band is dropped; the next one takes its place.
  DataField* wide = b->AddDataField("C");
  // Taken before the removal, so that the later check need not read the removed item.
  const double dropped_left = wide->Left();
  EXPECT_NEAR(MmToScreen(dropped_left), kFirstItemLeftUnits + 300 + 10 + 100 + 10, 1e-9);
  wide->SetWidth(ScreenToMm(5000));
  EXPECT_TRUE(b->RemoveItem(wide));
  // A second removal finds nothing and reports false, without an error.
  EXPECT_FALSE(b->RemoveItem(wide));
  EXPECT_EQ(b->FindItem("C"), nullptr);
  EXPECT_DOUBLE_EQ(b->AddLabel("D")->Left(), dropped_left);
  // The rightmost item counts, not the last one added.
  b->FindItem("D")->SetWidth(ScreenToMm(20));
  // A now ends at 600 + 300 = 900 units, further right than D, so the new item starts at 910.
  a->SetLeft(ScreenToMm(600));
  EXPECT_NEAR(MmToScreen(b->AddLabel("E")->Left()), 600 + 300 + 10, 1e-9);
}

TEST(ReportLayout, DumpListsBandsAndElements) {
  MemoryDataSet d;
  d.AddField("NOME", FieldType::String);
  d.AppendRow({"Ana"});
  Report r;
  r.SetTitle("Teste");
  r.SetDataSet(&d);
  Band* h = r.AddBand(BandKind::PageHeader, "H", 14.8);
  h->AddHorizontalLine("QRShape1", 13.0);
  Band* det = r.AddBand(BandKind::Detail, "D", 4);
  DataField* f = det->AddDataField("F", &d, "NOME");
  f->SetBounds(5, 0.5, 30, 4);
  // Keeps the width at 30.00 in the listing; the height printed is that of the text line, not the
  // 4 mm of the box.
  f->SetAutoSize(false);
  f->SetAlignment(Alignment::Right);
  FontSpec bold{"Arial", 9};
  bold.bold = true;
  f->SetFont(bold);
  const double lh = TextMeasure::LineHeight(bold);
  char height[16];
  // The line height comes from the font's metrics, so the expected text is built from the measured
  // value with the two decimals the listing uses.
  std::snprintf(height, sizeof height, "%.2f", lh);
  // The page's bands are listed first, then its elements, in page coordinates: 10 + 5 = 15 across
  // and 10 + 14.8 + 0.5 = 25.30 down.
  EXPECT_EQ(DumpDocument(r.Layout()),
            "document 210.00x297.00 portrait \"Teste\"\n"
            "page 1\n"
            "  band H PageHeader top 10.00 height 14.80\n"
            "  band D Detail top 24.80 height 4.00\n"
            "  line H/QRShape1 10.00,23.00 200.00,23.00\n"
            "  text D/F 15.00,25.30 30.00x" +
                std::string(height) + " right Arial 9.00 bold \"Ana\"\n");
}

// Columns built at run time from a grid, as the generic listing does: a column that passes
// the band's right edge turns the page to landscape once; one that still does not fit is
// dropped.
TEST(ReportLayout, RunTimeColumnsTurnThePageAndDropWhatDoesNotFit) {
  // Widths are in screen units; a portrait band has about 718 and a landscape one about 1047.
  // Three columns of 300 with gaps need 920 and turn the page. 300 + 10 + 800 = 1110 passes even
  // landscape, so that column goes, and the 200 after it fits.
  for (const auto& [widths, kept, landscape] :
       std::vector<std::tuple<std::vector<int>, std::vector<int>, bool>>{
           {{300, 300, 300}, {0, 1, 2}, true},
           {{300, 300}, {0, 1}, false},
           {{300, 800, 200}, {0, 2}, true}}) {
    Listing l(3);
    // Clears the designed columns, so that the first one added takes the starting position again.
    for (const char* n : {"L_CODIGO", "L_NOME"}) l.columns->RemoveItem(l.columns->FindItem(n));
    for (const char* n : {"F_CODIGO", "F_NOME", "F_VALOR"}) {
      l.detail->RemoveItem(l.detail->FindItem(n));
    }
    Item* page_no = l.report.FindItem("QRSysData2");
    const double page_no_left = page_no->Left();
    std::vector<std::pair<Label*, DataField*>> columns;
    bool turned = false;
    for (std::size_t i = 0; i < widths.size(); ++i) {
      Label* label = l.columns->AddLabel("C" + std::to_string(i), "Coluna");
      label->SetWidth(ScreenToMm(widths[i]));
      label->SetAutoSize(false);
      DataField* field = l.detail->AddDataField("D" + std::to_string(i), &l.data, "NOME");
      // The field copies its label's place and width, which keeps the value under its heading
      // whatever else the detail band holds.
      field->SetLeft(label->Left());
      field->SetWidth(label->Width());
      if (field->Right() > l.detail->Width() && !turned) {
        // The page turns once at most; this also keeps the page number from being moved a second
        // time.
        turned = true;
        l.report.SetOrientation(Orientation::Landscape);
        page_no->SetLeft(page_no->Left() + ScreenToMm(328));
      }
      // The band is wider after the turn, so its width is read again: a column is dropped only if
      // landscape does not hold it either.
      if (field->Right() > l.detail->Width()) {
        // Label and field go together. A label left behind would push the next column further
        // right, and a field left behind would print without a heading.
        l.columns->RemoveItem(label);
        l.detail->RemoveItem(field);
        continue;
      }
      columns.emplace_back(label, field);
    }
    std::vector<int> names;
    // The digits after "C" are the column's index in the widths, which shows which columns were
    // kept.
    for (const auto& c : columns) names.push_back(std::stoi(c.first->Name().substr(1)));
    EXPECT_EQ(names, kept);
    EXPECT_EQ(l.report.GetOrientation() == Orientation::Landscape, landscape);
    const Document doc = l.report.Layout();
    EXPECT_EQ(doc.landscape, landscape);
    EXPECT_NEAR(page_no->Left() - page_no_left, landscape ? ScreenToMm(328) : 0.0, 1e-9);
    // True for the last case alone: three widths and two columns left.
    if (kept.size() == 2 && widths.size() == 3) {
      // The narrow column took the dropped one's place, right after the first.
      EXPECT_NEAR(columns[1].first->Left(), columns[0].first->Right() + ScreenToMm(10), 1e-9);
    }
  }
}

TEST(ReportLayout, ScreenUnitsMatchTheListingGeometry) {
  Report r;
  EXPECT_NEAR(MmToScreen(r.PrintableWidth()), 718.0, 0.2);  // portrait band, 10 mm margins
  r.SetOrientation(Orientation::Landscape);
  // The orientation changes the printable width at once, without a layout: 297 - 2 * 10.
  EXPECT_DOUBLE_EQ(r.PrintableWidth(), 277.0);
  // The extra 87 mm are about 328.8 units, the distance by which the page number moves when the
  // page turns.
  EXPECT_NEAR(MmToScreen(277.0 - 190.0), 328.0, 1.0);
  EXPECT_DOUBLE_EQ(ScreenToMm(96), 25.4);
}

TEST(ReportLayout, ErrorsReachTheCaller) {
  Listing l(2);
  // The name is not checked when the item is added; the missing field comes to light during
  // Layout().
  l.detail->AddDataField("X", &l.data, "NAO_EXISTE");
  // The inner try checks the message and throws the same exception again, so that the outer check
  // still sees its type.
  EXPECT_THROW(
      {
        try {
          l.report.Layout();
        } catch (const EReportError& e) {
          EXPECT_STREQ(e.what(), "Field 'NAO_EXISTE' not found");
          throw;
        }
      },
      EReportError);
  // The listing already has its detail band, and a report accepts just one.
  EXPECT_THROW(l.report.AddBand(BandKind::Detail, "Outro", 3), EReportError);
  // The text is parsed while the item is being added, so a syntax error appears here and not at
  // Layout().
  EXPECT_THROW(l.detail->AddExpression("E", "SUM("), EReportError);
  EXPECT_EQ(l.detail->FindItem("E"), nullptr) << "a bad expression adds nothing";
}

TEST(ReportLayout, DataFieldFormatOfItsOwnOverridesTheDataSets) {
  Listing l(1);
  auto* valor = static_cast<DataField*>(l.report.FindItem("F_VALOR"));
  // Three decimals in place of the two the data set's format gives. The mask has no thousands
  // separator, so 1234.5 prints as 1234,500.
  valor->SetDisplayFormat("0.000");
  l.data.AppendRow({2, core::Variant::Null(), 1234.5});
  const Document doc = l.report.Layout();
  EXPECT_EQ(Texts(doc, "F_VALOR"), (std::vector<std::string>{"1,500", "1234,500"}));
  EXPECT_EQ(doc.pages[0].ItemText("F_NOME", 1), "") << "a Null prints nothing";
}

}  // namespace
}  // namespace vorna::report
