// LinhasPorSituacao.
#include "module/invoices/consulta_nota_saida_linhas.h"

#include <algorithm>

namespace vorna::module {

// Stands between the invoice query and its grid and shows either all rows or those of one state.
// With a state chosen, rows_ holds the query row numbers that match, in ascending order; without
// one it stays empty and row numbers pass through unchanged. Base and Shown translate between the
// two numberings for reads, the current row and the signals of the wrapped source.
LinhasPorSituacao::LinhasPorSituacao(db::DataSource* source, QObject* parent)
    : ui::RowSource(parent), base_(new ui::QueryRows(source, this)) {
  connect(base_, &ui::RowSource::Reset, this, [this] {
    Rebuild();
    emit Reset();
  });
  connect(base_, &ui::RowSource::RowsChanged, this, [this](int first, int last) {
    if (situacao_.isEmpty()) {
      emit RowsChanged(first, last);
    } else {
      // A changed row may enter or leave the chosen state and shift the rows after it, so the
      // whole list is rebuilt and reset.
      Rebuild();
      emit Reset();
    }
  });
  connect(base_, &ui::RowSource::RowsAppended, this, [this](int first, int last) {
    if (situacao_.isEmpty()) {
      emit RowsAppended(first, last);
      return;
    }
    // New matches go to the end of rows_. With 4 rows shown and 2 matches among the new ones, the
    // grid is told of rows 4 to 5; with no match it is told nothing.
    const int antes = static_cast<int>(rows_.size());
    Collect(first, last);
    if (static_cast<int>(rows_.size()) > antes)
      emit RowsAppended(antes, static_cast<int>(rows_.size()) - 1);
  });
  connect(base_, &ui::RowSource::CurrentChanged, this,
          [this](int row) { emit CurrentChanged(Shown(row)); });
}

void LinhasPorSituacao::SetSituacao(const QString& situacao) {
  situacao_ = situacao;
  Rebuild();
  emit Reset();
  // The current row of the query moves to the first row shown.
  if (!situacao_.isEmpty() && !rows_.empty() && Shown(base_->CurrentRow()) < 0)
    base_->SetCurrentRow(rows_.front());
}

void LinhasPorSituacao::Rebuild() {
  rows_.clear();
  if (situacao_.isEmpty()) return;
  // An empty query gives the range 0 to -1, and Collect then adds nothing.
  Collect(0, base_->RowCount() - 1);
}

bool LinhasPorSituacao::Matches(int base_row, int campo) const {
  const QString texto = base_->DisplayText(base_row, campo);
  return situacao_ == QString::fromUtf8(kSemSituacao) ? texto.isEmpty() : texto == situacao_;
}

void LinhasPorSituacao::Collect(int first, int last) {
  const int campo = base_->FieldIndex(QStringLiteral("DESCRICAO_SITUACAO"));
  // Without the state column no row can match, so a chosen state shows an empty list.
  if (campo < 0) return;
  for (int i = first; i <= last; ++i)
    if (Matches(i, campo)) rows_.push_back(i);
}

int LinhasPorSituacao::RowCount() const {
  return situacao_.isEmpty() ? base_->RowCount() : static_cast<int>(rows_.size());
}

int LinhasPorSituacao::Base(int row) const {
  if (situacao_.isEmpty()) return row;
  return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(row)] : -1;
}

int LinhasPorSituacao::Shown(int base_row) const {
  if (situacao_.isEmpty() || base_row < 0) return base_row;
  // The binary search needs rows_ in ascending order, which Collect keeps. With rows_ 2, 5, 9,
  // query row 5 is shown row 1 and query row 6 gives -1.
  const auto it = std::lower_bound(rows_.begin(), rows_.end(), base_row);
  return it != rows_.end() && *it == base_row ? static_cast<int>(it - rows_.begin()) : -1;
}

core::Variant LinhasPorSituacao::Value(int row, int field) const {
  const int b = Base(row);
  return b < 0 ? core::Variant() : base_->Value(b, field);
}

QString LinhasPorSituacao::DisplayText(int row, int field) const {
  const int b = Base(row);
  return b < 0 ? QString() : base_->DisplayText(b, field);
}

int LinhasPorSituacao::CurrentRow() const { return Shown(base_->CurrentRow()); }

void LinhasPorSituacao::SetCurrentRow(int row) {
  const int b = Base(row);
  if (b >= 0) base_->SetCurrentRow(b);
}

}  // namespace vorna::module
