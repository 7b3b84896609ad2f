// TF_Consulta_Nota_Saida_Legenda: coloured squares with the state words, their row counts
// and the choice of a state.
#include "module/invoices/U_Consulta_Nota_Saida_Legenda.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/ui/application.h"
#include "platform/ui/control.h"

namespace vorna::module {

namespace {

// Builds a small legend window from a fixed table of states, one square and one label per entry,
// and lets the user pick an entry. The table's order is the order on the window and decides which
// entries show without counts. New counts and the "calculando…" flag both go through SetContagens,
// which rewrites the captions, hides the entries without rows and stacks the rest. Clicks and keys
// on an entry arrive in eventFilter, which leads to EscolheEstado, the callback and the closing of
// the window.
struct Estado {
  const char* estado;  // the state text of the query's rows
  const char* texto;   // the legend's words
  QColor cor;
};

// The two coloured states first, as the grid paints them; the others follow when counted.
const Estado kEstados[] = {
    {"Cancelada", "Notas Canceladas", QColor(255, 0, 0)},
    {"Denegada", "Notas Denegadas", QColor(29, 158, 165)},
    {"Impressa", "Notas Impressas", QColor()},
    {"Devolvida", "Notas Devolvidas", QColor()},
    {"Gerada", "Notas Geradas", QColor()},
    {"Sem Situação", "Notas sem Situação", QColor()},
    {"", "Todas as Notas", QColor()},  // undoes a choice
};

// A filled square; a hollow frame for states drawn in the normal text colour.
QWidget* Quadro(QWidget* parent, const QString& name, const QColor& cor) {
  auto* q = new QFrame(parent);
  q->setObjectName(name);
  q->resize(11, 10);
  q->setAutoFillBackground(true);
  QPalette pal = q->palette();
  // A default QColor is invalid, so the uncoloured states get a white inside and only the box
  // frame is seen.
  pal.setColor(QPalette::Window, cor.isValid() ? cor : QColor(Qt::white));
  q->setPalette(pal);
  q->setFrameShape(QFrame::Box);
  return q;
}

}  // namespace

TF_Consulta_Nota_Saida_Legenda::TF_Consulta_Nota_Saida_Legenda(QWidget* owner)
    : TF_Single_Form(owner) {
  setObjectName(QStringLiteral("F_Consulta_Nota_Saida_Legenda"));
  SetCaption(QStringLiteral("Legenda"));
  SetClientSize(294, 163);

  L_Titulo = new TLabel3D(this, QStringLiteral("L_Titulo"));
  L_Titulo->SetStyle(lsLowered);
  L_Titulo->SetAutoSize(false);
  ui::SetAlign(L_Titulo, ui::Align::Client);
  Monta();
  // The first two entries of kEstados become the named members, so Monta must have run and the two
  // coloured states must stay first in the table.
  Shape1 = entradas_[0].quadro;
  Label1 = entradas_[0].texto;
  Shape2 = entradas_[1].quadro;
  Label2 = entradas_[1].texto;
}

void TF_Consulta_Nota_Saida_Legenda::Monta() {
  for (const Estado& e : kEstados) {
    // Counted before the push_back below, so the names run from Shape1 and Label1 up to Shape7 and
    // Label7.
    const int n = static_cast<int>(entradas_.size()) + 1;
    Entrada entrada;
    entrada.estado = QString::fromUtf8(e.estado);
    entrada.quadro = Quadro(L_Titulo, QStringLiteral("Shape%1").arg(n), e.cor);
    entrada.texto =
        new ui::Label(L_Titulo, QStringLiteral("Label%1").arg(n), QString::fromUtf8(e.texto));
    entrada.texto->SetTransparent(true);
    entrada.texto->setCursor(Qt::PointingHandCursor);
    entrada.quadro->setCursor(Qt::PointingHandCursor);
    entrada.texto->setFocusPolicy(Qt::StrongFocus);
    // The entry that has the focus shows it (Tab goes from entry to entry).
    entrada.texto->setStyleSheet(
        QStringLiteral("QLabel { border: 1px solid transparent; padding: 0 2px; }"
                       "QLabel:focus { border: 1px dotted palette(text); }"));
    // Both widgets are watched so that a click on the square counts like one on the words; only
    // the label takes the focus.
    entrada.texto->installEventFilter(this);
    entrada.quadro->installEventFilter(this);
    entradas_.push_back(entrada);
  }
  SetContagens({});
}

QString TF_Consulta_Nota_Saida_Legenda::TextoEstado(const QString& estado) const {
  for (const Entrada& e : entradas_) {
    if (e.estado != estado) continue;
    // The words are taken from the label's present caption, so an earlier suffix is cut off first.
    // "Notas Canceladas (3)" becomes "Notas Canceladas" and then, with five rows, "Notas
    // Canceladas (5)".
    QString texto = e.texto->Caption();
    const int parentese = texto.indexOf(QLatin1String(" ("));
    if (parentese >= 0) texto.truncate(parentese);
    if (calculando_) {
      texto += QStringLiteral(" (calculando…)");
    } else if (!contagens_.empty()) {
      // The empty state stands for all invoices and gets the sum of the counts; a state that is
      // not in the map shows 0.
      int n = 0;
      if (estado.isEmpty()) {
        for (const auto& [chave, quantas] : contagens_) n += quantas;
      } else if (auto it = contagens_.find(estado); it != contagens_.end()) {
        n = it->second;
      }
      texto += QStringLiteral(" (%1)").arg(n);
    }
    return texto;
  }
  return {};
}

void TF_Consulta_Nota_Saida_Legenda::SetCalculando(bool on) {
  calculando_ = on;
  // Passes the stored map back to itself only to redo captions and layout; the self-assignment
  // leaves the counts as they are.
  SetContagens(contagens_);
}

void TF_Consulta_Nota_Saida_Legenda::SetContagens(const std::map<QString, int>& contagens) {
  contagens_ = contagens;
  // Without counts only the two coloured states show; with them every state that has rows.
  int linha = 0;
  for (std::size_t i = 0; i < entradas_.size(); ++i) {
    Entrada& e = entradas_[i];
    auto it = contagens_.find(e.estado);
    // The "all" entry shows as soon as there are counts or they are being read, and the other
    // uncoloured states need at least one row.
    const bool visivel = i < 2 || (e.estado.isEmpty() ? !contagens_.empty() || calculando_
                                                      : it != contagens_.end() && it->second > 0);
    e.quadro->setVisible(visivel);
    e.texto->setVisible(visivel);
    if (!visivel) continue;
    e.texto->SetCaption(TextoEstado(e.estado));
    e.texto->adjustSize();
    // Only visible entries raise linha, so hidden ones leave no gap: the first three tops are 16,
    // 38 and 60.
    const int top = 16 + linha * 22;
    e.quadro->move(24, top + 3);
    e.texto->move(44, top);
    ++linha;
  }
  // Up to four entries fit the initial 163, while all seven need 42 + 154 + 30 = 226. The window
  // grows but does not shrink again when entries disappear.
  const int altura = std::max(163, 42 + linha * 22 + 30);
  if (height() < altura) SetClientSize(width(), altura);
}

void TF_Consulta_Nota_Saida_Legenda::EscolheEstado(const QString& estado) {
  if (OnEscolheEstado) OnEscolheEstado(estado);
  Close();
}

bool TF_Consulta_Nota_Saida_Legenda::eventFilter(QObject* watched, QEvent* event) {
  const bool clique = event->type() == QEvent::MouseButtonRelease &&
                      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
  const bool tecla = event->type() == QEvent::KeyPress &&
                     (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter ||
                      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space);
  // Without a callback the legend only informs, and clicks and keys take their normal way.
  if ((clique || tecla) && OnEscolheEstado) {
    for (const Entrada& e : entradas_) {
      if (watched == e.quadro || watched == e.texto) {
        // The state is copied and captured by value, so the call does not depend on the loop's
        // entry.
        const QString estado = e.estado;
        ui::Run(this, [this, estado] { EscolheEstado(estado); });
        return true;
      }
    }
  }
  return TF_Single_Form::eventFilter(watched, event);
}

}  // namespace vorna::module
