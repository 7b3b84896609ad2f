// A finished job on a queue of the print spooler. A raw queue (a dot-matrix printer behind it)
// gets the job's ESC/P stream, byte for byte what an ESC/P file holds, so the printer prints in
// its own font and pitch and the grid lines up with the form; any other queue gets the pages
// as drawn (PDF, the spooler's filters do the rest). The call returns once the spooler reports
// the job completed.
#pragma once

#include <functional>
#include <string>

#include "platform/textprint/job.h"

namespace vorna::textprint {

struct QueuePrintResult {
  std::string queue;  // the queue's name (the default queue's, when none was named)
  bool raw = false;   // the ESC/P stream was sent; else the drawn pages
  int jobId = 0;
};

// Prints `job` on `queue` (empty: the spooler's default queue) in `copies` copies, only pages
// fromPage..toPage (from 1; 0 for all, a toPage of 0 or past the end for the last). Throws
// TextPrintError with the spooler's reason when the queue is unknown, stopped or refusing
// jobs, the spooler does not answer, or the job fails; the job is then cancelled on the
// spooler. `cancelled` is asked while the job is sent and followed; a cancel throws
// TextPrintError too.
QueuePrintResult PrintOnQueue(const Job& job, const std::string& queue, int copies = 1,
                              int fromPage = 0, int toPage = 0,
                              std::function<bool()> cancelled = {});

}  // namespace vorna::textprint
