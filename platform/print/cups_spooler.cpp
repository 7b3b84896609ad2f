// The spooler through libcups: IPP requests for queues and job states, the streaming job
// calls (create, start document, write, finish) and cancel.
#include "platform/print/cups_spooler.h"

#include <cups/cups.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

namespace vorna::print {
namespace {

// Finds print queues through libcups, sends jobs to them and watches each job to its end.
// PrintAndWait connects, resolves and checks the queue, creates the job, streams the document with
// Send and polls with Follow, all on one connection. If anything throws once the job exists, it is
// cancelled over a second connection. libcups remembers the status of the last request; Failed,
// LastReason and ThrowIfUnreachable read it, so they must run before another request replaces it.
struct HttpCloser {
  void operator()(http_t* http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpCloser>;

// cupsDoRequest frees the request it is given, which is why callers pass release() and not get();
// otherwise it would be freed twice. Responses belong to the caller and are freed here.
struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Falls back to the standard text of the status code when the library has no message of its own.
std::string LastReason() {
  const char* text = cupsLastErrorString();
  return text && *text ? text : ippErrorString(cupsLastError());
}

// The successful IPP codes end at this one, so an answer such as "ok, some attributes ignored" is
// not a failure.
bool Failed() { return cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE; }

Http Connect() {
  const std::string server = SpoolerAddress();
  // Cleared so that a value left by an earlier call is not reported as the cause. If it is still
  // zero after a failure, the library's own reason is used.
  errno = 0;
  http_t* http = httpConnect2(server.c_str(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              5000, nullptr);
  if (!http) {
    int error = errno;
    struct stat st {};
    // For a socket path, the error from stat is more telling than the one from connecting, for
    // instance when the socket file does not exist.
    if (!server.empty() && server[0] == '/' && ::stat(server.c_str(), &st) != 0) error = errno;
    std::string reason = error ? std::strerror(error) : LastReason();
    throw PrintError("O serviço de impressão (CUPS) não está respondendo em " + server + ": " +
                     reason + ".");
  }
  return Http(http);
}

// The URI only names the queue inside the request; the open connection decides which server
// answers, so localhost holds for a remote spooler too. The assembling call escapes the name,
// turning a blank into %20.
std::string PrinterUri(const std::string& name) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                   "/printers/%s", name.c_str());
  return uri;
}

std::string JobUri(int jobId) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d",
                   jobId);
  return uri;
}

const char* const kPrinterAttributes[] = {"printer-name",
                                          "printer-state",
                                          "printer-state-message",
                                          "printer-state-reasons",
                                          "printer-is-accepting-jobs",
                                          "printer-make-and-model"};

// Joins the values with commas and drops the keyword none, so an empty result means that no reason
// was given and callers can test for that.
std::string Keywords(ipp_attribute_t* attr) {
  std::string out;
  for (int i = 0; i < ippGetCount(attr); ++i) {
    const char* v = ippGetString(attr, i, nullptr);
    if (!v || std::strcmp(v, "none") == 0) continue;
    if (!out.empty()) out += ", ";
    out += v;
  }
  return out;
}

// Reads the printer attributes of the group starting at `attr`; returns the first attribute
// of the next group (or null).
ipp_attribute_t* ReadQueue(ipp_t* response, ipp_attribute_t* attr, QueueInfo& queue) {
  // Skips what precedes the printer group, such as the operation attributes that open a response.
  for (; attr && ippGetGroupTag(attr) != IPP_TAG_PRINTER; attr = ippNextAttribute(response)) {
  }
  for (; attr && ippGetGroupTag(attr) == IPP_TAG_PRINTER; attr = ippNextAttribute(response)) {
    const char* name = ippGetName(attr);
    // An attribute without a name is a separator between groups, so it ends this queue as well.
    if (!name) break;
    const std::string n = name;
    if (n == "printer-name") {
      queue.name = ippGetString(attr, 0, nullptr);
    } else if (n == "printer-state") {
      queue.stopped = ippGetInteger(attr, 0) == IPP_PSTATE_STOPPED;
    } else if (n == "printer-state-message") {
      const char* v = ippGetString(attr, 0, nullptr);
      queue.stateMessage = v ? v : "";
    } else if (n == "printer-state-reasons") {
      queue.stateReasons = Keywords(attr);
    } else if (n == "printer-is-accepting-jobs") {
      queue.accepting = ippGetBoolean(attr, 0) != 0;
    } else if (n == "printer-make-and-model") {
      const char* v = ippGetString(attr, 0, nullptr);
      queue.makeAndModel = v ? v : "";
    }
  }
  // The spooler names a queue without a driver so.
  queue.raw = queue.makeAndModel == "Local Raw Printer";
  return attr;
}

// Returns an empty name both when there is no default queue and when the request failed. A caller
// that must tell them apart calls ThrowIfUnreachable right afterwards.
std::string DefaultQueueName(http_t* http) {
  Ipp request(ippNewRequest(IPP_OP_CUPS_GET_DEFAULT));
  const char* attrs[] = {"printer-name"};
  ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1,
                nullptr, attrs);
  Ipp response(cupsDoRequest(http, request.release(), "/"));
  if (!response || Failed()) return {};
  ipp_attribute_t* attr = ippFindAttribute(response.get(), "printer-name", IPP_TAG_NAME);
  const char* name = attr ? ippGetString(attr, 0, nullptr) : nullptr;
  return name ? name : "";
}

// The spooler's reason for a failure while connected: the transport's when the connection
// broke, else the IPP status text.
void ThrowIfUnreachable(http_t* http) {
  // The second test needs a broken connection and a status from the server-error range upwards. A
  // plain refusal such as "not found" lies below that range and is left to the caller, which has a
  // better message for it.
  if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ||
      (httpError(http) != 0 && cupsLastError() >= IPP_STATUS_ERROR_INTERNAL))
    throw PrintError("O serviço de impressão (CUPS) não está respondendo em " + SpoolerAddress() +
                     ": " + LastReason() + ".");
}

QueueInfo Describe(http_t* http, const std::string& requested) {
  std::string name = requested;
  if (name.empty()) {
    name = DefaultQueueName(http);
    // Has to come before the test for an empty name, or a dead connection would be reported as
    // having no printer installed.
    ThrowIfUnreachable(http);
    if (name.empty()) throw PrintError("Nenhuma impressora está instalada.");
  }
  Ipp request(ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES));
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               PrinterUri(name).c_str());
  ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(kPrinterAttributes)), nullptr, kPrinterAttributes);
  Ipp response(cupsDoRequest(http, request.release(), "/"));
  // Checked first so that a lost connection is not described as the spooler refusing the query.
  ThrowIfUnreachable(http);
  if (!response || Failed()) {
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
      throw PrintError("A fila de impressão " + Quoted(name) +
                       " não existe no serviço de impressão (" + LastReason() + ").");
    throw PrintError("O serviço de impressão recusou a consulta à fila " + Quoted(name) + ": " +
                     LastReason() + ".");
  }
  QueueInfo queue;
  ReadQueue(response.get(), ippFirstAttribute(response.get()), queue);
  if (queue.name.empty()) queue.name = name;
  // An empty request was resolved to the default queue above, so the extra query is made only for
  // a named queue. That query replaces the last status, which is no longer needed here.
  queue.isDefault = requested.empty() || queue.name == DefaultQueueName(http);
  return queue;
}

// Prefers the readable message to the keywords, and always returns some text because callers put
// it after a colon or in brackets.
std::string QueueReason(const QueueInfo& q) {
  if (!q.stateMessage.empty()) return q.stateMessage;
  if (!q.stateReasons.empty()) return q.stateReasons;
  return "sem motivo informado";
}

// A queue that both rejects jobs and is stopped is reported as not accepting, since that test
// comes first.
void CheckQueueTakesJobs(const QueueInfo& q) {
  if (!q.accepting)
    throw PrintError("A fila de impressão " + Quoted(q.name) +
                     " não está aceitando trabalhos: " + QueueReason(q) + ".");
  if (q.stopped)
    throw PrintError("A fila de impressão " + Quoted(q.name) + " está parada: " + QueueReason(q) +
                     ".");
}

struct JobState {
  // Stays pending when a response carries no job-state, which makes Follow ask again instead of
  // ending.
  ipp_jstate_t state = IPP_JSTATE_PENDING;
  std::string message;  // what the backend or filters last said
  std::string reasons;
};

JobState ReadJob(http_t* http, int jobId) {
  Ipp request(ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES));
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr,
               JobUri(jobId).c_str());
  const char* attrs[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
  ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3,
                nullptr, attrs);
  Ipp response(cupsDoRequest(http, request.release(), "/"));
  ThrowIfUnreachable(http);
  if (!response || Failed())
    throw PrintError("O serviço de impressão não informou o estado do trabalho " +
                     std::to_string(jobId) + ": " + LastReason() + ".");
  JobState s;
  if (ipp_attribute_t* a = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM))
    s.state = static_cast<ipp_jstate_t>(ippGetInteger(a, 0));
  if (ipp_attribute_t* a = ippFindAttribute(response.get(), "job-state-reasons", IPP_TAG_KEYWORD))
    s.reasons = Keywords(a);
  if (ipp_attribute_t* a =
          ippFindAttribute(response.get(), "job-printer-state-message", IPP_TAG_TEXT)) {
    const char* v = ippGetString(a, 0, nullptr);
    s.message = v ? v : "";
  }
  return s;
}

// Cancels the job on a fresh connection (the one in use may be mid-request); never throws.
void CancelQuietly(const std::string& queue, int jobId) noexcept {
  try {
    Http http = Connect();
    // The final 0 asks for a cancel without purging the job's record from the spooler.
    cupsCancelJob2(http.get(), queue.c_str(), jobId, 0);
  } catch (...) {
  }
}

const char* FormatName(DocumentFormat f) {
  return f == DocumentFormat::Raw ? CUPS_FORMAT_RAW : CUPS_FORMAT_PDF;
}

// The three calls form one request on the connection: start, any number of writes, finish. No
// other request may use the connection in between.
void Send(http_t* http, const JobRequest& r, int jobId, const DocumentProducer& produce) {
  const std::string title = r.title.empty() ? "vorna" : r.title;
  // The closing 1 marks this as the job's last document, so the spooler does not wait for another.
  if (cupsStartDocument(http, r.queue.c_str(), jobId, title.c_str(), FormatName(r.format), 1) !=
      HTTP_STATUS_CONTINUE)
    throw PrintError("O serviço de impressão não aceitou o documento na fila " + Quoted(r.queue) +
                     ": " + LastReason() + ".");
  constexpr std::size_t kChunk = 64 * 1024;
  produce([&](std::string_view piece) {
    // Splitting the piece gives cancellation a chance between blocks: 150000 bytes go out as
    // 65536, 65536 and 18928. An empty piece writes nothing and does not ask.
    for (std::size_t at = 0; at < piece.size(); at += kChunk) {
      if (r.cancelled && r.cancelled()) throw PrintCancelled("A impressão foi cancelada.");
      const std::size_t n = std::min(kChunk, piece.size() - at);
      // This exception and the cancellation travel out through the producer, which must let them
      // pass. If it swallowed them, Send would go on to finish the document.
      if (cupsWriteRequestData(http, piece.data() + at, n) != HTTP_STATUS_CONTINUE)
        throw PrintError(
            "A conexão com o serviço de impressão caiu durante o envio: " + LastReason() + ".");
    }
  });
  if (cupsFinishDocument(http, r.queue.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE)
    throw PrintError("O serviço de impressão recusou o documento na fila " + Quoted(r.queue) +
                     ": " + LastReason() + ".");
}

// Polls until the job completes, ends badly, is stuck on a stopped queue, is cancelled by the
// caller, or a query fails. There is no time limit, so a long job is simply waited for.
void Follow(http_t* http, const JobRequest& r, int jobId) {
  auto pause = std::chrono::milliseconds(5);
  const std::string job = "O trabalho " + std::to_string(jobId) + " da fila " + Quoted(r.queue);
  for (;;) {
    const JobState s = ReadJob(http, jobId);
    const std::string why = !s.message.empty()   ? s.message
                            : !s.reasons.empty() ? s.reasons
                                                 : "sem motivo informado";
    switch (s.state) {
      case IPP_JSTATE_COMPLETED:
        return;
      case IPP_JSTATE_ABORTED:
        throw PrintError(job + " falhou: " + why + ".");
      case IPP_JSTATE_CANCELED:
        throw PrintError(job + " foi cancelado no serviço de impressão: " + why + ".");
      case IPP_JSTATE_HELD:  // would wait for someone to release it
        throw PrintError(job + " ficou retido na fila: " + why + ".");
      case IPP_JSTATE_STOPPED:
        throw PrintError(job + " parou: " + why + ".");
      default:
        break;
    }
    // A pending job on a stopped queue would never change state, so the queue is asked as well.
    // While the job is processing, that second request is spared.
    if (s.state != IPP_JSTATE_PROCESSING) {
      // A queue that stopped (its backend failed, or someone stopped it) keeps the job.
      const QueueInfo q = Describe(http, r.queue);
      if (q.stopped)
        throw PrintError(job + " não foi impresso: a fila parou (" + QueueReason(q) + ").");
    }
    // Asked after the state was read, so a job that has already completed counts as printed even
    // if the caller wants to cancel by now.
    if (r.cancelled && r.cancelled()) throw PrintCancelled("A impressão foi cancelada.");
    std::this_thread::sleep_for(pause);
    // The waits are 5, 10 and then 20 ms each: short jobs return quickly, and long ones do not
    // flood the spooler.
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

}  // namespace

std::string SpoolerAddress() {
  const char* server = cupsServer();
  return server ? server : "";
}

std::vector<QueueInfo> ListQueues() {
  Http http = Connect();
  Ipp request(ippNewRequest(IPP_OP_CUPS_GET_PRINTERS));
  ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(kPrinterAttributes)), nullptr, kPrinterAttributes);
  Ipp response(cupsDoRequest(http.get(), request.release(), "/"));
  ThrowIfUnreachable(http.get());
  std::vector<QueueInfo> queues;
  if (!response || Failed()) {
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) return queues;  // no queues at all
    throw PrintError("O serviço de impressão não listou as filas: " + LastReason() + ".");
  }
  ipp_attribute_t* attr = ippFirstAttribute(response.get());
  while (attr) {
    QueueInfo q;
    attr = ReadQueue(response.get(), attr, q);
    if (!q.name.empty()) queues.push_back(std::move(q));
    // Steps past the attribute ReadQueue stopped at. A nameless one is returned unconsumed, so
    // without this step the loop could be handed the same attribute forever.
    if (attr) attr = ippNextAttribute(response.get());
  }
  const std::string def = DefaultQueueName(http.get());
  // With no default queue def is empty and marks none, because queues without a name were dropped
  // above.
  for (QueueInfo& q : queues) q.isDefault = q.name == def;
  std::stable_sort(queues.begin(), queues.end(), [](const QueueInfo& a, const QueueInfo& b) {
    if (a.isDefault != b.isDefault) return a.isDefault;
    return a.name < b.name;
  });
  return queues;
}

QueueInfo DescribeQueue(const std::string& name) {
  Http http = Connect();
  return Describe(http.get(), name);
}

// The answer holds only for the moment of the call; PrintAndWait therefore checks again before it
// creates a job.
QueueInfo CheckQueue(const std::string& name) {
  QueueInfo queue = DescribeQueue(name);
  CheckQueueTakesJobs(queue);
  return queue;
}

// Wraps the document as a producer with a single write. Only the view is captured, so the bytes
// must stay alive until this call returns.
int PrintAndWait(const JobRequest& request, std::string_view document) {
  return PrintAndWait(
      request, [document](const std::function<void(std::string_view)>& write) { write(document); });
}

int PrintAndWait(const JobRequest& request, const DocumentProducer& produce) {
  Http http = Connect();
  const QueueInfo queue = Describe(http.get(), request.queue);
  CheckQueueTakesJobs(queue);
  JobRequest r = request;
  // Replaces an empty name with the queue it resolved to. The later calls need a real name, and a
  // change of the default meanwhile cannot split the job between two queues.
  r.queue = queue.name;

  cups_option_t* options = nullptr;
  int count = 0;
  // One copy or fewer sends no option at all, which leaves the number to the queue's own default.
  if (r.copies > 1)
    count = cupsAddOption("copies", std::to_string(r.copies).c_str(), count, &options);
  if (!r.pageRanges.empty())
    count = cupsAddOption("page-ranges", r.pageRanges.c_str(), count, &options);
  const std::string title = r.title.empty() ? "vorna" : r.title;
  const int jobId = cupsCreateJob(http.get(), r.queue.c_str(), title.c_str(), count, options);
  cupsFreeOptions(count, options);
  // Job numbers start at 1; zero means that no job was created, so there is nothing to cancel yet.
  if (jobId == 0) {
    ThrowIfUnreachable(http.get());
    throw PrintError("A fila de impressão " + Quoted(r.queue) +
                     " recusou o trabalho: " + LastReason() + ".");
  }
  // From here on the job exists, and whatever throws must cancel it, including the producer and
  // the onQueued callback.
  try {
    Send(http.get(), r, jobId, produce);
    if (r.onQueued) r.onQueued(jobId);
    Follow(http.get(), r, jobId);
  } catch (...) {
    // The exception already holds its text, so the requests made for the cancel cannot alter the
    // reason shown to the user.
    CancelQuietly(r.queue, jobId);
    throw;
  }
  return jobId;
}

}  // namespace vorna::print
