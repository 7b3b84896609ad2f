// Tokens of a filter criterion, its well-formedness check and its reading in words.
#include "module/dialogs/criterio_sql.h"

namespace vorna::module {

namespace {

using Tipo = TokenCriterio::Tipo;

// Reads a filter criterion as SQL-like tokens, checks that it can stand between parentheses, and
// puts it into Portuguese words. TokensCriterio does the scanning, with LeAspas for quoted runs
// and Letra for word characters. CriterioBemFormado counts parentheses over the tokens, so a
// parenthesis inside a literal does not count. DescreveFiltro turns the same tokens into text
// through Operador, Palavra and Semelhante, and falls back to the raw text when the scan fails. No
// state is kept between calls.
bool Letra(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$' || c == '#' || c == '.'; }

// Reads a quoted run starting at `i` (on the opening quote); false when it never closes.
bool LeAspas(const QString& s, int& i, QChar aspa, QString& out) {
  // On success `i` stands just past the closing quote, where the caller's scan goes on.
  const int n = static_cast<int>(s.size());
  for (++i; i < n; ++i) {
    if (s[i] == aspa) {
      // Two quotes in a row stand for one quote inside the run, so 'D''AVILA' is read as D'AVILA;
      // a quote followed by anything else closes it.
      if (i + 1 < n && s[i + 1] == aspa) {
        out += aspa;
        ++i;
        continue;
      }
      ++i;
      return true;
    }
    out += s[i];
  }
  return false;
}

// An operator without a wording, such as a lone "!", comes back as written.
QString Operador(const QString& op) {
  if (op == QLatin1String("=")) return QStringLiteral("igual a");
  if (op == QLatin1String("<>") || op == QLatin1String("!=")) return QStringLiteral("diferente de");
  if (op == QLatin1String("<")) return QStringLiteral("menor que");
  if (op == QLatin1String(">")) return QStringLiteral("maior que");
  if (op == QLatin1String("<=")) return QStringLiteral("menor ou igual a");
  if (op == QLatin1String(">=")) return QStringLiteral("maior ou igual a");
  return op;
}

// Keywords match in either case, while other words, such as field names, keep the case they were
// typed in.
QString Palavra(const QString& w) {
  const QString u = w.toUpper();
  if (u == QLatin1String("AND")) return QStringLiteral("e");
  if (u == QLatin1String("OR")) return QStringLiteral("ou");
  if (u == QLatin1String("NOT")) return QStringLiteral("não");
  if (u == QLatin1String("BETWEEN")) return QStringLiteral("entre");
  if (u == QLatin1String("IS")) return QStringLiteral("é");
  if (u == QLatin1String("NULL")) return QStringLiteral("vazio");
  if (u == QLatin1String("IN")) return QStringLiteral("em");
  return w;
}

QString Citado(const QString& v) { return '\'' + v + '\''; }

// A LIKE pattern in words: "iniciado por 'X'", "contendo 'X'", "finalizado por 'X'".
QString Semelhante(const QString& p) {
  const bool ini = p.startsWith('%'), fim = p.endsWith('%');
  // The size test keeps a lone "%" out of this branch, since that one character is both start and
  // end and mid would be asked for a length of -1. For "%SILVA%" the size is 7 and mid(1, 5) gives
  // SILVA.
  if (ini && fim && p.size() >= 2)
    return QStringLiteral("contendo ") + Citado(p.mid(1, p.size() - 2));
  if (fim) return QStringLiteral("iniciado por ") + Citado(p.chopped(1));
  if (ini) return QStringLiteral("finalizado por ") + Citado(p.mid(1));
  return QStringLiteral("semelhante a ") + Citado(p);
}

}  // namespace

// `tokens` is emptied first, and after a failure it holds what was read up to that point, so its
// content counts only when true comes back. `motivo` is written on failure and left alone on
// success.
bool TokensCriterio(const QString& s, std::vector<TokenCriterio>& tokens, QString& motivo) {
  tokens.clear();
  const int n = static_cast<int>(s.size());
  int i = 0;
  while (i < n) {
    const QChar c = s[i];
    if (c.isSpace()) {
      ++i;
    } else if (c == '\'' || c == '"') {
      QString v;
      if (!LeAspas(s, i, c, v)) {
        motivo = c == '\'' ? QStringLiteral("Texto entre aspas simples sem o fechamento.")
                           : QStringLiteral("Nome entre aspas duplas sem o fechamento.");
        return false;
      }
      // Single quotes give a value and double quotes a name. Because the whole run is consumed
      // here, a ';' or "--" inside quotes never reaches the tests below.
      tokens.push_back({c == '\'' ? Tipo::Literal : Tipo::Identificador, v});
    } else if ((c == '-' && i + 1 < n && s[i + 1] == '-') ||
               (c == '/' && i + 1 < n && s[i + 1] == '*')) {
      // Two characters are needed to get here; a single '-' or '/' is arithmetic and becomes an
      // Outro token.
      motivo = QStringLiteral("Comentários não são permitidos no critério.");
      return false;
    } else if (c == ';') {
      motivo = QStringLiteral("O critério não pode conter ';'.");
      return false;
    } else if (c.isDigit()) {
      // Digits are tested before Letra, which accepts them too; in the other order 10.5 would come
      // out as a Palavra. Digits after a letter stay in the word, as in CAMPO1.
      const int ini = i;
      while (i < n && (s[i].isDigit() || s[i] == '.')) ++i;
      tokens.push_back({Tipo::Numero, s.mid(ini, i - ini)});
    } else if (Letra(c)) {
      const int ini = i;
      while (i < n && Letra(s[i])) ++i;
      tokens.push_back({Tipo::Palavra, s.mid(ini, i - ini)});
    } else if (c == '<' || c == '>' || c == '=' || c == '!') {
      const int ini = i++;
      // A second character is taken for "<=", ">=", "<>" and "!=", so each reaches Operador as one
      // text.
      if (i < n && (s[i] == '=' || (c == '<' && s[i] == '>'))) ++i;
      tokens.push_back({Tipo::Operador, s.mid(ini, i - ini)});
    } else {
      ++i;
      tokens.push_back({c == '('   ? Tipo::Abre
                        : c == ')' ? Tipo::Fecha
                        : c == ',' ? Tipo::Virgula
                                   : Tipo::Outro,
                        QString(c)});
    }
  }
  return true;
}

bool CriterioBemFormado(const QString& criterio, QString& motivo) {
  std::vector<TokenCriterio> tokens;
  if (!TokensCriterio(criterio, tokens, motivo)) return false;
  int nivel = 0;
  for (const TokenCriterio& t : tokens) {
    if (t.tipo == Tipo::Abre) ++nivel;
    // The level is tested at each ')' and not just at the end: "A) OR (B" has as many of one as of
    // the other, yet it drops to -1 at the first ')' and would close the parenthesis put around
    // it.
    if (t.tipo == Tipo::Fecha && --nivel < 0) {
      motivo = QStringLiteral("Há um ')' sem o '(' correspondente.");
      return false;
    }
  }
  if (nivel > 0) {
    motivo = QStringLiteral("Há um '(' sem o ')' correspondente.");
    return false;
  }
  return true;
}

QString DescreveFiltro(const QString& criterio, const QString& ordem) {
  QStringList partes;
  std::vector<TokenCriterio> t;
  QString motivo;
  if (!criterio.trimmed().isEmpty()) {
    if (!TokensCriterio(criterio, t, motivo)) {
      // A criterion that cannot be read is still shown, with its runs of blanks reduced to one, so
      // the line never claims there is no filter.
      partes << criterio.simplified();
    } else {
      QStringList w;
      for (size_t i = 0; i < t.size(); ++i) {
        const TokenCriterio& k = t[i];
        // TO_DATE('dd/mm/yyyy', 'mask') reads as the date.
        if (k.tipo == Tipo::Palavra && k.texto.compare("TO_DATE", Qt::CaseInsensitive) == 0 &&
            i + 5 < t.size() && t[i + 1].tipo == Tipo::Abre && t[i + 2].tipo == Tipo::Literal &&
            t[i + 3].tipo == Tipo::Virgula && t[i + 5].tipo == Tipo::Fecha) {
          w << t[i + 2].texto;
          // The call spans six tokens, from TO_DATE at i to ')' at i + 5; the loop's own step
          // moves past the last one.
          i += 5;
        } else if (k.tipo == Tipo::Palavra && k.texto.compare("LIKE", Qt::CaseInsensitive) == 0 &&
                   i + 1 < t.size() && t[i + 1].tipo == Tipo::Literal) {
          // The increment consumes the pattern literal, which would otherwise be written a second
          // time on the next turn.
          w << Semelhante(t[++i].texto);
        } else if (k.tipo == Tipo::Literal) {
          w << Citado(k.texto);
        } else if (k.tipo == Tipo::Operador) {
          w << Operador(k.texto);
        } else if (k.tipo == Tipo::Palavra) {
          w << Palavra(k.texto);
        } else if (k.tipo == Tipo::Virgula && !w.isEmpty()) {
          // The comma joins the word before it so that no blank comes in front of it. IN (1, 2) is
          // joined as "em ( 1, 2 )" and the replacements below make it "em (1, 2)".
          w.last() += ',';
        } else {
          w << k.texto;
        }
      }
      partes << w.join(' ')
                    .replace(QStringLiteral("( "), QStringLiteral("("))
                    .replace(QStringLiteral(" )"), QStringLiteral(")"));
    }
  }
  if (!ordem.trimmed().isEmpty()) {
    std::vector<TokenCriterio> o;
    QStringList campos;
    if (TokensCriterio(ordem, o, motivo)) {
      for (const TokenCriterio& k : o) {
        // The direction follows its field, so it is added to the last name collected; "NOME, DATA
        // desc" gives "NOME, DATA (decrescente)". Ascending is the default order and is left
        // unsaid.
        if (k.tipo == Tipo::Palavra && k.texto.compare("desc", Qt::CaseInsensitive) == 0 &&
            !campos.isEmpty())
          campos.last() += QStringLiteral(" (decrescente)");
        else if (k.tipo == Tipo::Palavra && k.texto.compare("asc", Qt::CaseInsensitive) == 0)
          continue;
        else if (k.tipo == Tipo::Palavra || k.tipo == Tipo::Identificador)
          campos << k.texto;
      }
    } else {
      campos << ordem.simplified();
    }
    partes << QStringLiteral("ordem: ") + campos.join(QStringLiteral(", "));
  }
  return partes.isEmpty() ? QStringLiteral("Sem filtro") : partes.join(QStringLiteral("; "));
}

}  // namespace vorna::module
