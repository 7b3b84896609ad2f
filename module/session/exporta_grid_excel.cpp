// Grid export to a spreadsheet through the dialog services and the spreadsheet writers.
#include "module/session/exporta_grid_excel.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/core/errors.h"
#include "platform/gridexport/spreadsheet_writer.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/table_view.h"

namespace vorna::module {

QString EscolheArquivoExcel(const QString& nome_sugerido) {
  ui::SaveDialogOptions options;
  options.initialDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The dialog is given a full path only when a name was suggested; otherwise the file name keeps
  // its default.
  if (!nome_sugerido.isEmpty()) options.fileName = QDir(options.initialDir).filePath(nome_sugerido);
  options.title = QStringLiteral("Exportar dados do grid");
  // Each entry is a label and a pattern separated by '|'. filterIndex 1 below picks the first
  // pair, XLSX.
  options.filter = QStringLiteral("Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS");
  options.defaultExt = QStringLiteral("Null");
  options.filterIndex = 1;
  ui::Dialogs& dialogs = ui::Dialogs::Current();
  // The options work in both directions: after the user accepts, options.fileName holds the chosen
  // name, which the code below checks and returns.
  if (!dialogs.SaveDialog(options)) return {};
  if (QFileInfo::exists(options.fileName)) {
    const int answer =
        dialogs.MessageBox(QStringLiteral("Arquivo já existe. Deseja substituí-lo?"),
                           QStringLiteral("Confirmação"), ui::MB_YESNO | ui::MB_ICONQUESTION);
    // Anything but an explicit Yes counts as a refusal, and callers see the same empty name as for
    // a cancelled dialog.
    if (answer != ui::IDYES) return {};
  }
  return options.fileName;
}

void GravaPlanilhaExcel(const QString& file_name,
                        const std::vector<gridexport::WorkbookSheet>& sheets) {
  // suffix() takes the part after the last dot, so "notas.2.xlsx" gives ".XLSX", while a name
  // without a dot gives just "." and ends in the exception below.
  const QString extension = QStringLiteral(".") + QFileInfo(file_name).suffix().toUpper();
  const std::string path = file_name.toStdString();
  if (extension == QStringLiteral(".XLS")) {
    gridexport::WriteXls(path, sheets);
  } else if (extension == QStringLiteral(".XLSX")) {
    gridexport::WriteXlsx(path, sheets);
  } else {
    throw core::Exception("Extensão de arquivo não suportada!");
  }
}

void ExportaGridExcel(ui::Grid& grid) {
  const QString file_name = EscolheArquivoExcel();
  if (file_name.isEmpty()) return;

  // Repeats the test GravaPlanilhaExcel makes, so that an unsupported extension is refused before
  // the grid's view is looked up and its export source created.
  const QString extension = QStringLiteral(".") + QFileInfo(file_name).suffix().toUpper();
  if (extension != QStringLiteral(".XLS") && extension != QStringLiteral(".XLSX"))
    throw core::Exception("Extensão de arquivo não suportada!");

  ui::TableView* view = grid.ActiveView();
  if (view == nullptr) throw core::Exception("A grade não tem uma visão ativa para exportar.");
  // `source` must stay alive until the writer returns, because the sheet below receives only the
  // raw pointer from source.get().
  const auto source = view->ExportSource();
  GravaPlanilhaExcel(file_name, {{{}, source.get(), false, false}});
  // Reached only when the writer did not throw, so the message always follows a completed write.
  ui::Dialogs::Current().MessageBox(QStringLiteral("Exportação do grid concluída."),
                                    QStringLiteral("Informação"),
                                    ui::MB_OK | ui::MB_ICONINFORMATION);
}

}  // namespace vorna::module
