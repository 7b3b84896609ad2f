// The criterion of a filter read as tokens: a check that it stays inside its own parentheses,
// and its reading in words for a status line.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vorna::module {

struct TokenCriterio {
  enum class Tipo {
    Palavra,
    Identificador,
    Literal,
    Numero,
    Operador,
    Abre,
    Fecha,
    Virgula,
    Outro
  };
  Tipo tipo;
  QString texto;  // literals and identifiers without their quotes, quotes undoubled
};

// Splits a criterion into tokens. Returns false (with a reason in Portuguese) for what a
// criterion must not hold: an unterminated literal or quoted name, a comment, a ';'.
bool TokensCriterio(const QString& criterio, std::vector<TokenCriterio>& tokens, QString& motivo);

// True when the criterion can be placed between parentheses without reaching out of them:
// its tokens read, and its parentheses pair up without closing one it did not open.
bool CriterioBemFormado(const QString& criterio, QString& motivo);

// A criterion and an ordering list (the ORDER BY list of the filter) in words:
// "NOME contendo 'SILVA' e DATA entre 01/03/2024 e 31/03/2024; ordem: NOME, DATA (decrescente)".
// "Sem filtro" when both are empty.
QString DescreveFiltro(const QString& criterio, const QString& ordem);

}  // namespace vorna::module
