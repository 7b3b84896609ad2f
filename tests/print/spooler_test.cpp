// The spooler layer against the private spooler: queues as the spooler lists them, a raw job
// reaching the loopback printer byte for byte, copies, a cancel that cancels the spooler's
// job, and a text job on a raw and on a driver queue.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrinter>

#include "platform/print/cups_spooler.h"
#include "platform/report/output.h"
#include "platform/textprint/escp_render.h"
#include "platform/textprint/job.h"
#include "platform/textprint/printer_setup.h"
#include "platform/textprint/queue_printer.h"
#include "platform/textprint/rdprint.h"
#include "platform/textprint/style.h"
#include "tests/print/spooler_fixture.h"

namespace vorna::print_test {
namespace {

using namespace std::chrono_literals;

std::string Device(const ByteListener& l) {
  return "socket://127.0.0.1:" + std::to_string(l.Port());
}

// A driver queue's backend would otherwise ask the printer for its page count over SNMP and
// wait seconds for an answer that never comes.
std::string DriverDevice(const ByteListener& l) { return Device(l) + "/?snmp=false"; }

std::string Document() {
  std::string d;
  const std::string binary("\r\n\x1b\x45\xc7\x00\xff", 7);  // NUL and high bytes pass too
  for (int i = 0; i < 4000; ++i) d += "linha " + std::to_string(i) + binary;
  return d;
}

TEST(SpoolerTest, QueuesAreListedDefaultFirstAndRawQueuesAreKnown) {
  VORNA_REQUIRE_SPOOLER();
  ByteListener printer;
  Queue raw(QueueName("lista_raw"), Device(printer), true);
  Queue pdf(QueueName("lista_pdf"), DriverDevice(printer), false);
  ASSERT_EQ(RunTool("lpadmin", {"-d", pdf.Name()}).code, 0);

  const std::vector<print::QueueInfo> queues = print::ListQueues();
  ASSERT_FALSE(queues.empty());
  EXPECT_EQ(queues[0].name, pdf.Name());
  EXPECT_TRUE(queues[0].isDefault);
  const print::QueueInfo r = print::DescribeQueue(raw.Name());
  EXPECT_TRUE(r.raw);
  EXPECT_FALSE(r.isDefault);
  EXPECT_TRUE(r.accepting);
  EXPECT_FALSE(r.stopped);
  const print::QueueInfo d = print::DescribeQueue("");
  EXPECT_EQ(d.name, pdf.Name());
  EXPECT_FALSE(d.raw);
}

TEST(SpoolerTest, ARawJobArrivesByteForByteOnceAndCopiesReachTheSpooler) {
  VORNA_REQUIRE_SPOOLER();
  ByteListener printer;
  Queue raw(QueueName("bytes"), Device(printer), true);
  const std::string doc = Document();

  print::JobRequest request;
  request.queue = raw.Name();
  request.title = "teste";
  int queued = 0;
  request.onQueued = [&](int id) { queued = id; };
  const int id = print::PrintAndWait(request, doc);
  EXPECT_GT(id, 0);
  EXPECT_EQ(queued, id);
  // Completed means the printer has every byte.
  ASSERT_EQ(printer.Deliveries().size(), 1u);
  EXPECT_TRUE(printer.Deliveries()[0] == doc);

  request.copies = 2;
  print::PrintAndWait(request, doc);
  std::string all;
  for (const std::string& d : printer.Deliveries()) all += d;
  EXPECT_TRUE(all == doc + doc + doc) << all.size() << " bytes, expected " << 3 * doc.size();
}

TEST(SpoolerTest, CancelWhileThePrinterWorksCancelsTheSpoolersJob) {
  VORNA_REQUIRE_SPOOLER();
  ByteListener printer(/*hold=*/true);  // never says it has finished
  Queue raw(QueueName("cancela"), Device(printer), true);

  print::JobRequest request;
  request.queue = raw.Name();
  request.cancelled = [&] { return printer.Deliveries().size() == 1; };
  EXPECT_THROW(print::PrintAndWait(request, "uma página\f"), print::PrintCancelled);
  // Cancelled on the spooler: nothing stays queued to print later.
  for (int i = 0; i < 50 && !raw.PendingJobs().empty(); ++i) std::this_thread::sleep_for(100ms);
  EXPECT_EQ(raw.PendingJobs(), "");
}

TEST(SpoolerTest, ATextJobIsEscPOnARawQueueAndDrawnPagesElsewhere) {
  VORNA_REQUIRE_SPOOLER();
  int argc = 0;
  QApplication app(argc, nullptr);
  ByteListener printer;
  Queue raw(QueueName("texto_raw"), Device(printer), true);
  Queue pdf(QueueName("texto_pdf"), DriverDevice(printer), false);
  textprint::JobSettings settings;
  settings.title = "Espelho";
  textprint::Job job(settings);
  job.Print(3, 10, 0, "NOTA FISCAL 000123 AÇOUGUE SÃO JOÃO");
  job.NewPage();
  job.Print(1, 1, textprint::kBold, "SEGUNDA PAGINA");

  textprint::QueuePrintResult r = textprint::PrintOnQueue(job, raw.Name());
  EXPECT_TRUE(r.raw);
  EXPECT_EQ(r.queue, raw.Name());
  ASSERT_EQ(printer.Deliveries().size(), 1u);
  EXPECT_TRUE(printer.Deliveries()[0] == textprint::RenderEscP(job));

  r = textprint::PrintOnQueue(job, pdf.Name());
  EXPECT_FALSE(r.raw);
  ASSERT_EQ(printer.Deliveries().size(), 2u);
  const std::string text = PdfText(printer.Deliveries()[1]);
  EXPECT_NE(text.find("NOTA FISCAL 000123 AÇOUGUE SÃO JOÃO"), std::string::npos) << text;
  EXPECT_NE(text.find("SEGUNDA PAGINA"), std::string::npos) << text;
}

TEST(SpoolerTest, TheFormsTextPrinterKeepsTheDialogsPagesAndCopiesOnARawQueue) {
  VORNA_REQUIRE_SPOOLER();
  int argc = 0;
  QApplication app(argc, nullptr);
  ByteListener printer;
  Queue raw(QueueName("paginas"), Device(printer), true);
  textprint::PrintDestination chosen = textprint::PrintDestination::Printer(raw.Name(), 2);
  chosen.fromPage = 2;
  chosen.toPage = 3;
  textprint::PrinterSetup::Instance().SetCurrent(chosen);

  auto fill = [](textprint::RDprint& target, int from) {
    for (int p = from; p <= 4; ++p) {
      if (p > from) target.NewPage();
      target.PrintText(1, 1, "PAGINA " + std::to_string(p));
    }
  };
  textprint::RDprint rd;
  rd.OpcoesPreview.Preview = false;
  rd.BeginJob();
  fill(rd, 1);
  rd.EndJob();  // returns once the spooler completed the job
  textprint::PrinterSetup::Instance().SetCurrent(std::nullopt);

  // Pages 2 and 3 alone, as the printer would get them from a job of just those pages.
  textprint::RDprint expected;
  expected.OpcoesPreview.Preview = false;
  expected.HoldJob = true;
  expected.BeginJob();
  expected.PrintText(1, 1, "PAGINA 2");
  expected.NewPage();
  expected.PrintText(1, 1, "PAGINA 3");
  expected.EndJob();
  const std::string one = textprint::RenderEscP(*expected.LastJob());
  std::string all;
  for (const std::string& d : printer.Deliveries()) all += d;
  EXPECT_TRUE(all == one + one) << all.size() << " bytes, expected " << 2 * one.size();
}

int Count(const std::string& text, const std::string& needle) {
  int n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
    ++n;
  return n;
}

TEST(SpoolerTest, AReportOnAQueueSendsThePagesAndCopiesOfTheDialog) {
  VORNA_REQUIRE_SPOOLER();
  int argc = 0;
  QApplication app(argc, nullptr);
  ByteListener printer;
  Queue pdf(QueueName("relatorio"), DriverDevice(printer), false);
  report::Document doc;
  doc.title = "Listagem";
  for (int p = 1; p <= 3; ++p) {
    report::Page page;
    page.number = p;
    report::Element e;
    e.rect = QRectF(20, 20, 150, 8);
    e.text = "PAGINA NUMERO " + std::to_string(p);
    page.elements.push_back(e);
    doc.pages.push_back(page);
  }
  report::SetPrintDialogHandler([&](QPrinter& p, int pages) {
    EXPECT_EQ(pages, 3);
    p.setPrinterName(QString::fromStdString(pdf.Name()));
    p.setPrintRange(QPrinter::PageRange);
    p.setFromTo(2, 3);
    p.setCopyCount(2);
    return true;
  });
  const bool printed = report::PrintDocument(doc);
  report::SetPrintDialogHandler(nullptr);
  ASSERT_TRUE(printed);
  // The call returned after the spooler completed the job: the printer has it all.
  ASSERT_EQ(printer.Deliveries().size(), 1u);
  const std::string text = PdfText(printer.Deliveries()[0]);
  EXPECT_EQ(Count(text, "PAGINA NUMERO 1"), 0) << text;
  EXPECT_EQ(Count(text, "PAGINA NUMERO 2"), 2) << text;
  EXPECT_EQ(Count(text, "PAGINA NUMERO 3"), 2) << text;
}

}  // namespace
}  // namespace vorna::print_test
