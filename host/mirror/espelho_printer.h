// The host form's text printer and print dialog (platform/textprint components) seen through
// the contract's EspelhoTextPrinter and EspelhoPrintDialog.
#pragma once

#include <functional>

#include "module/contract/espelho_form.h"
#include "platform/textprint/print_dialog.h"
#include "platform/textprint/rdprint.h"

namespace vorna::host {

class EspelhoPrinterAdapter : public contract::EspelhoTextPrinter {
 public:
  explicit EspelhoPrinterAdapter(textprint::RDprint& printer) : printer_(printer) {}

  void BeginJob() override;
  void PrintText(int line, int column, std::string_view text) override;
  void PrintTextStyled(int line, int column, unsigned style, std::string_view text) override;
  void NewPage() override;
  void EndJob() override;

  bool Preview() const override { return printer_.OpcoesPreview.Preview; }
  int PageLines() const override { return printer_.TamanhoQteLinhas; }
  int PageColumns() const override { return printer_.TamanhoQteColunas; }
  int DefaultPitch() const override { return static_cast<int>(printer_.FonteTamanhoPadrao); }

  // Called with the number of the page just begun (1 at BeginJob) and at EndJob with 0.
  std::function<void(int page)> OnPage;

 private:
  textprint::RDprint& printer_;
  int page_ = 0;
};

class EspelhoPrintDialogAdapter : public contract::EspelhoPrintDialog {
 public:
  explicit EspelhoPrintDialogAdapter(textprint::PrintDialog& dialog, QWidget* parent = nullptr)
      : dialog_(dialog), parent_(parent) {}
  bool Execute() override { return dialog_.Execute(parent_); }

 private:
  textprint::PrintDialog& dialog_;
  QWidget* parent_;
};

}  // namespace vorna::host
