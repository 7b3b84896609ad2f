// TF_Consulta_Nota_Saida_Legenda: the legend of the colours of the invoice query grid. Each
// state is a coloured square with its word; the query screen may give how many rows of its
// result are in each state, and learn which state the user chose (a click on an entry, or
// Enter on the focused entry).
#pragma once

#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "module/controls/Label3D.h"
#include "module/framework/C_Form.h"
#include "platform/ui/std_controls.h"

namespace vorna::module {

class TF_Consulta_Nota_Saida_Legenda : public TF_Single_Form {
  Q_OBJECT

 public:
  explicit TF_Consulta_Nota_Saida_Legenda(QWidget* owner = nullptr);

  TLabel3D* L_Titulo;
  QWidget* Shape1;    // red square
  ui::Label* Label1;  // "Notas Canceladas"
  QWidget* Shape2;    // teal square
  ui::Label* Label2;  // "Notas Denegadas"

  // Rows of the current result per state text ("Cancelada", "Denegada", "Impressa",
  // "Gerada", "Devolvida"...); shown beside each state. Empty: no counts shown.
  void SetContagens(const std::map<QString, int>& contagens);
  const std::map<QString, int>& Contagens() const { return contagens_; }
  // While true the counts read "calculando…" (the result is still being read).
  void SetCalculando(bool on);
  bool Calculando() const { return calculando_; }
  // The text shown for a state's entry ("Notas Canceladas (3)"); empty when it has none.
  QString TextoEstado(const QString& estado) const;

  // Called with the state text when the user chooses an entry; "" for "all states".
  std::function<void(const QString& estado)> OnEscolheEstado;
  // Chooses an entry as a click would: calls OnEscolheEstado and closes the window.
  void EscolheEstado(const QString& estado);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entrada {
    QString estado;
    QWidget* quadro;
    ui::Label* texto;
  };
  void Monta();
  std::map<QString, int> contagens_;
  bool calculando_ = false;
  std::vector<Entrada> entradas_;
};

}  // namespace vorna::module
