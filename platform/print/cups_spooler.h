// The print spooler (CUPS) as the rest of the system sees it: its queues, and jobs that are
// sent and then followed until the spooler says they completed. The spooler is the one the
// client library finds (CUPS_SERVER, client.conf, else the system's socket). Every call opens
// its own connection. Failures are PrintError with a Portuguese message that carries the
// spooler's own reason; a job that fails after it was created is cancelled first, so a queue
// that is resumed later never prints it behind the user's back.
#pragma once

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorna::print {

class PrintError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct QueueInfo {
  std::string name;
  bool isDefault = false;
  bool raw = false;       // no driver: the bytes reach the device as they are sent
  bool accepting = true;  // takes new jobs
  bool stopped = false;   // holds its jobs until it is resumed
  std::string makeAndModel;
  std::string stateMessage;  // the spooler's last word on the queue (may be empty)
  std::string stateReasons;  // keywords, comma-separated; empty for "none"
};

enum class DocumentFormat { Raw, Pdf };

struct JobRequest {
  std::string queue;
  std::string title;
  DocumentFormat format = DocumentFormat::Raw;
  int copies = 1;
  std::string pageRanges;  // "1-3,5"; empty for every page
  // Asked while the document is sent and while the job is followed; true cancels the job
  // and PrintAndWait throws PrintCancelled.
  std::function<bool()> cancelled;
  // Called with the job's number once the spooler has taken the whole document.
  std::function<void(int jobId)> onQueued;
};

class PrintCancelled : public PrintError {
 public:
  using PrintError::PrintError;
};

// Where the spooler is looked for (a socket path or a host name).
std::string SpoolerAddress();

// Every queue of the spooler, the default one first, then by name. Throws PrintError when
// the spooler does not answer.
std::vector<QueueInfo> ListQueues();

// One queue; an empty name is the spooler's default queue. Throws PrintError when the queue
// does not exist, there is no default queue, or the spooler does not answer.
QueueInfo DescribeQueue(const std::string& name);

// DescribeQueue, and throws PrintError with the spooler's reason unless the queue takes jobs
// now (it accepts them and is not stopped). For a caller that checks before long work.
QueueInfo CheckQueue(const std::string& name);

// Checks the queue (it must exist, accept jobs and not be stopped), sends `document` as one
// job and waits until the spooler reports it completed. Returns the job's number. Throws
// PrintError with the spooler's reason when the queue refuses the job or the job is aborted,
// cancelled by someone else, held, or stuck on a queue that stopped; PrintCancelled when
// request.cancelled asked for it. The job is cancelled on the spooler before any throw.
int PrintAndWait(const JobRequest& request, std::string_view document);

// As above, with the document written piece by piece by `produce`, which calls `write` for
// each piece while the spooler already takes the earlier ones. An exception from `produce`
// cancels the job and is passed on.
using DocumentProducer = std::function<void(const std::function<void(std::string_view)>& write)>;
int PrintAndWait(const JobRequest& request, const DocumentProducer& produce);

}  // namespace vorna::print
