// The rows of the invoice query as its grid reads them: every row of the query, or only those
// whose state text (DESCRICAO_SITUACAO) is the chosen one. The current row follows the query.
#pragma once

#include <QString>
#include <vector>

#include "platform/ui/query_rows.h"

namespace vorna::module {

// The choice of the rows whose state text is empty (no state); no state is written so.
inline constexpr const char* kSemSituacao = "Sem Situação";

class LinhasPorSituacao : public ui::RowSource {
  Q_OBJECT

 public:
  LinhasPorSituacao(db::DataSource* source, QObject* parent);

  // Shows only the rows in this state (exact text); empty shows every row.
  void SetSituacao(const QString& situacao);
  QString Situacao() const { return situacao_; }

  int FieldCount() const override { return base_->FieldCount(); }
  QString FieldName(int field) const override { return base_->FieldName(field); }
  core::FieldType FieldType(int field) const override { return base_->FieldType(field); }
  QString DisplayFormat(int field) const override { return base_->DisplayFormat(field); }
  int RowCount() const override;
  core::Variant Value(int row, int field) const override;
  QString DisplayText(int row, int field) const override;
  int CurrentRow() const override;
  void SetCurrentRow(int row) override;

 private:
  // The query's row behind a row shown (-1 outside).
  int Base(int row) const;
  // The row shown for a query's row (-1 when it is filtered out).
  int Shown(int base_row) const;
  void Rebuild();
  // Adds the query's rows first..last that are in the chosen state.
  void Collect(int first, int last);
  bool Matches(int base_row, int campo) const;

  ui::QueryRows* base_;
  QString situacao_;
  std::vector<int> rows_;
};

}  // namespace vorna::module
