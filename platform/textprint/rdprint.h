// RDprint, the character-grid text-printing component that a host form carries: a page of
// TamanhoQteLinhas lines by TamanhoQteColunas columns at FonteTamanhoPadrao characters per
// inch, six lines per inch, portrait (the sheet takes the grid's shape). A job is opened with
// BeginJob, filled with PrintText and PrintTextStyled (line and column from 1, any order within a
// page), broken into pages with NewPage and rendered by EndJob: to the preview window when
// OpcoesPreview.Preview is set, else to the printer chosen in the print dialog.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/textprint/job.h"
#include "platform/textprint/style.h"

class QWidget;

namespace vorna::textprint {

// Default pitches the component offers (characters per inch).
enum class FontPitch { S10cpp = 10, S12cpp = 12, S17cpp = 17, S20cpp = 20 };

class RDprint {
 public:
  // Settings, read when a job begins; changing them during a job has no effect on it.
  int TamanhoQteLinhas = 72;
  int TamanhoQteColunas = 170;
  FontPitch FonteTamanhoPadrao = FontPitch::S20cpp;
  int LinhasPorPolegada = 6;  // 6 or 8
  std::string Titulo;         // caption of the preview and title of files written
  struct {
    bool Preview = true;
    bool Regua = false;  // the preview shows line and column numbers in its margins
  } OpcoesPreview;
  // With preview off, EndJob keeps the finished job in LastJob() instead of sending it to the
  // printer: the owner sends it once it knows the run succeeded.
  bool HoldJob = false;

  // Window that parents the preview and the dialogs; may be null.
  QWidget* Parent = nullptr;

  // Opens a new, empty job with page 1 current. A job still open is discarded. Throws
  // TextPrintError, opening nothing, when a setting is out of range.
  void BeginJob();

  // Places `text` (UTF-8) on the current page with its first character at (line, column)
  // in the default style. Nothing is placed for an empty text, a line outside 1..999 or a
  // column outside 1..999 or past TamanhoQteColunas; characters past the last column are
  // cut off; lines past TamanhoQteLinhas continue on the same sheet. Throws TextPrintError
  // when no job is open.
  void PrintText(int line, int column, std::string_view text);

  // As PrintText, in the style given by the StyleFlag bits.
  void PrintTextStyled(int line, int column, unsigned style, std::string_view text);

  // Following prints go to a new page. Throws TextPrintError when no job is open.
  void NewPage();

  // Closes the job and renders it. A job without pages renders nothing. With preview on,
  // the preview window runs modally (PreviewWindow::Run). Otherwise the job goes to the
  // current printer of PrinterSetup; when none has been chosen the print dialog is asked,
  // and a cancel there drops the job. Does nothing when no job is open. The job is closed
  // before rendering, so a TextPrintError from a failing file or printer leaves the
  // component ready for the next job; LastJob() holds the job either way.
  void EndJob();

  bool JobOpen() const { return job_ != nullptr; }
  // The open job, or null.
  const Job* CurrentJob() const { return job_.get(); }
  // The job closed by the last EndJob, or null.
  std::shared_ptr<const Job> LastJob() const { return lastJob_; }

 private:
  Job& OpenJob();

  std::shared_ptr<Job> job_;
  std::shared_ptr<const Job> lastJob_;
};

}  // namespace vorna::textprint
