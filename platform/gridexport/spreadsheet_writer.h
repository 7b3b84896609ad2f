// The two spreadsheet writers of the grid export, and the choice between them by the file
// name's extension.
//
// Both write every record of the source under a header row of the visible columns'
// captions (bold), with the column widths of the screen; numbers stay numbers with the
// column's display format, dates become date cells ("dd/mm/yyyy", or "dd/mm/yyyy hh:mm:ss"
// for a value with a time of day, or the column's own date format), text stays text and
// NULL gives an empty cell. Hidden columns are left out. Records beyond a sheet's capacity
// (1,048,575 in XLSX, 65,535 in XLS, below the header) continue on further sheets
// "Planilha2", "Planilha3"..., each with its own header row.
//
// Failure: the file is written beside the target and renamed over it only when complete.
// Any failure throws ExportError (a core::Exception) whose message is for the user:
//   "Não foi possível criar o arquivo "<path>": <reason>."  (missing folder, no permission)
//   "Não foi possível gravar o arquivo "<path>": <reason>." (disk full, rename refused)
//   "A grade tem N colunas visíveis, e o formato XLS aceita no máximo 256."
// and leaves the target as it was. An exception thrown by the source passes through
// unchanged, with the same guarantee.
//
// A workbook may hold several grids, one after the other, each under its own sheet name
// and with its own header options (a frozen header row, filter buttons on the header).
#pragma once

#include <string>
#include <vector>

#include "platform/gridexport/grid_source.h"

namespace vorna::gridexport {

struct WorkbookSheet {
  // The sheet's name; empty for "Planilha1", "Planilha2"... by position. A grid too large
  // for one sheet continues on "<name> (2)", "<name> (3)"...
  std::string name;
  const GridSource* source = nullptr;
  bool freeze_header = false;  // the header row stays in view while the rows scroll
  bool autofilter = false;     // filter buttons over the header row (XLSX only)
};

// Office Open XML workbook (.xlsx), written with libxlsxwriter in constant-memory mode.
void WriteXlsx(const std::string& path, const GridSource& source);
void WriteXlsx(const std::string& path, const std::vector<WorkbookSheet>& sheets);

// Legacy Excel workbook (.xls): BIFF8 records in an OLE2 compound file. Filter buttons are
// not written in this format.
void WriteXls(const std::string& path, const GridSource& source);
void WriteXls(const std::string& path, const std::vector<WorkbookSheet>& sheets);

enum class SpreadsheetFormat { Unsupported, Xlsx, Xls };

// By the extension of `path`, in any capitalisation: ".xlsx" → Xlsx, ".xls" → Xls,
// anything else (no extension included) → Unsupported.
SpreadsheetFormat FormatForPath(const std::string& path);

}  // namespace vorna::gridexport
