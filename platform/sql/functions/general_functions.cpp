// NULL handling, DECODE, GREATEST/LEAST and the || operator.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sql/functions/function_args.h"

namespace vorna::sql::fn {
namespace {

// Picks, compares and joins values for the Oracle functions that treat NULL specially, and
// supplies two aggregates and a collation. The scalar functions decide NULL with IsNull, so an
// empty text counts as NULL, and they pass the chosen SQLite value on unchanged unless the result
// needs another type. The aggregates keep their state in SQLite's aggregate context: the step
// function copies values into it, and the final function gives the result and frees the copies.
// RegisterGeneralFunctions installs the collation and aggregates directly and the scalar functions
// through Register.
void ResultValue(sqlite3_context* ctx, sqlite3_value* v) {
  if (IsNull(v)) {
    sqlite3_result_null(ctx);
  } else {
    sqlite3_result_value(ctx, v);
  }
}

void Nvl(sqlite3_context* ctx, int, sqlite3_value** argv) {
  ResultValue(ctx, IsNull(argv[0]) ? argv[1] : argv[0]);
}

void Nvl2(sqlite3_context* ctx, int, sqlite3_value** argv) {
  ResultValue(ctx, IsNull(argv[0]) ? argv[2] : argv[1]);
}

void Coalesce(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i) {
    if (!IsNull(argv[i])) {
      sqlite3_result_value(ctx, argv[i]);
      return;
    }
  }
  sqlite3_result_null(ctx);
}

// Text comparison of DECODE: a date value met by plain text is compared in its text form
// (the default mask), as Oracle converts the date to the search value's type.
bool TextEqual(sqlite3_value* a, sqlite3_value* b) {
  const std::string ra = RawText(a), rb = RawText(b);
  // Two values of the same shape are compared byte for byte. In a mixed pair ArgText renders the
  // date by the mask: under DD.MM.YYYY, 2024-03-05 00:00:00 equals "05.03.2024". Neither argument
  // may be NULL, since the optionals are dereferenced.
  if (LooksLikeDate(ra) == LooksLikeDate(rb)) return ra == rb;
  return *ArgText(a) == *ArgText(b);
}

// NULLIF(a, b): NULL when a equals b (as numbers when both are numbers), else a.
void Nullif(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  if (!IsNull(argv[1])) {
    // A number met by text is compared as text, so 10 equals '10' but not '10.0'.
    const bool equal = IsNumberValue(argv[0]) && IsNumberValue(argv[1])
                           ? ArgNumber(argv[0])->Compare(*ArgNumber(argv[1])) == 0
                           : TextEqual(argv[0], argv[1]);
    if (equal) return sqlite3_result_null(ctx);
  }
  sqlite3_result_value(ctx, argv[0]);
}

// DECODE compares as numbers when the first non-NULL search value is a number, else as
// text; NULL matches NULL. The result takes the type of the first result.
void Decode(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc < 3) Raise("ORA-00938: not enough arguments for function");
  sqlite3_value* expr = argv[0];
  bool numeric = false;
  // Search values sit at odd positions, each followed by its result. The bound i + 1 < argc leaves
  // out a trailing default, which has no partner.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!IsNull(argv[i])) {
      numeric = IsNumberValue(argv[i]);
      break;
    }
  }
  sqlite3_value* chosen = nullptr;
  for (int i = 1; i + 1 < argc && !chosen; i += 2) {
    sqlite3_value* search = argv[i];
    const bool expr_null = IsNull(expr), search_null = IsNull(search);
    // NULLs are settled before any comparison, since the conversions below give nullopt for them
    // and are dereferenced. A NULL on one side only is no match.
    if (expr_null || search_null) {
      if (expr_null && search_null) chosen = argv[i + 1];
      continue;
    }
    if (numeric) {
      // Text that is not a number raises ORA-01722 here. The search stops at the first match, so
      // later search values are not converted.
      if (ArgNumber(expr)->Compare(*ArgNumber(search)) == 0) chosen = argv[i + 1];
    } else if (TextEqual(expr, search)) {
      chosen = argv[i + 1];
    }
  }
  // An even count means a default is present: with 6 arguments the pairs start at 1 and 3 and the
  // default is at 5.
  if (!chosen && argc % 2 == 0) chosen = argv[argc - 1];
  if (!chosen || IsNull(chosen)) {
    sqlite3_result_null(ctx);
    return;
  }
  // A NULL first result is not a number, so it selects the text branch: with results NULL and 5, a
  // match on the second gives '5'.
  if (IsNumberValue(argv[2])) {
    if (IsNumberValue(chosen)) {
      sqlite3_result_value(ctx, chosen);
    } else {
      ResultNumber(ctx, *ArgNumber(chosen));
    }
  } else if (IsNumberValue(chosen)) {
    ResultText(ctx, RawText(chosen));
  } else {
    sqlite3_result_value(ctx, chosen);
  }
}

// GREATEST/LEAST: NULL if any argument is NULL; numbers when the first is a number.
void Extreme(sqlite3_context* ctx, int argc, sqlite3_value** argv, int want) {
  // The want argument is 1 for the greatest and -1 for the least, and is matched against the sign
  // of a comparison. An equal value never replaces the current best, so the first of several
  // equals is returned.
  if (argc < 1) Raise("ORA-00938: not enough arguments for function");
  for (int i = 0; i < argc; ++i) {
    if (IsNull(argv[i])) {
      sqlite3_result_null(ctx);
      return;
    }
  }
  if (IsNumberValue(argv[0])) {
    int best = 0;
    OracleNumber best_value = *ArgNumber(argv[0]);
    for (int i = 1; i < argc; ++i) {
      OracleNumber v = *ArgNumber(argv[i]);
      if (v.Compare(best_value) == want) {
        best = i;
        best_value = v;
      }
    }
    // A winner that is already a number is returned as it was stored; numeric text is returned as
    // the number it converts to.
    if (IsNumberValue(argv[best])) {
      sqlite3_result_value(ctx, argv[best]);
    } else {
      ResultNumber(ctx, best_value);
    }
    return;
  }
  // Compares bytes, so '10' is less than '9'. Dates in storage form still order by time, because
  // their fields have fixed widths and run from year to second.
  std::string best = RawText(argv[0]);
  for (int i = 1; i < argc; ++i) {
    std::string v = RawText(argv[i]);
    const int c = v.compare(best);
    // std::string::compare promises only a sign, so it is reduced to -1, 0 or 1 before being
    // matched with want.
    if ((c > 0 ? 1 : (c < 0 ? -1 : 0)) == want) best = std::move(v);
  }
  ResultText(ctx, best);
}

void Greatest(sqlite3_context* ctx, int argc, sqlite3_value** argv) { Extreme(ctx, argc, argv, 1); }
void Least(sqlite3_context* ctx, int argc, sqlite3_value** argv) { Extreme(ctx, argc, argv, -1); }

void Concat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::string out;
  for (int i = 0; i < argc; ++i) {
    // NULLs add nothing to the text and do not make the result NULL. Dates are rendered by the
    // current mask.
    if (auto s = ArgText(argv[i])) out += *s;
  }
  ResultText(ctx, out);
}

}  // namespace

// ORA_ONE_ROW(v): the aggregate behind a scalar subquery: its one value, NULL without rows,
// ORA-01427 at a second row.
struct OneRow {
  // An owned copy of the first row's value, released in OneRowFinal.
  sqlite3_value* value;
  sqlite3_int64 rows;
};

void OneRowStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // SQLite zeroes this memory when it first allocates it, so rows starts at 0 and value at null.
  auto* st = static_cast<OneRow*>(sqlite3_aggregate_context(ctx, sizeof(OneRow)));
  if (!st) return sqlite3_result_error_nomem(ctx);
  // The count stays above 1 after the error, which OneRowFinal uses to tell this case from a
  // single row.
  if (++st->rows > 1) {
    sqlite3_result_error(ctx, "ORA-01427: single-row subquery returns more than one row", -1);
    return;
  }
  // Arguments are valid only during the step call, so the value must be duplicated to last until
  // the final call.
  st->value = sqlite3_value_dup(argv[0]);
}

void OneRowFinal(sqlite3_context* ctx) {
  // A size of 0 asks for existing state without allocating; null means that no row was stepped.
  auto* st = static_cast<OneRow*>(sqlite3_aggregate_context(ctx, 0));
  if (!st) return sqlite3_result_null(ctx);
  // SQLite calls the final function even after a step has failed, so the first row's copy is
  // released here.
  if (st->rows > 1) {
    sqlite3_value_free(st->value);
    sqlite3_result_error(ctx, "ORA-01427: single-row subquery returns more than one row", -1);
    return;
  }
  if (st->value) {
    // SQLite copies the value into the result, so it can be freed straight after.
    sqlite3_result_value(ctx, st->value);
    sqlite3_value_free(st->value);
  } else {
    sqlite3_result_null(ctx);
  }
}

// ORA_LISTAGG(value, separator, key1, flags1, key2, flags2, ...): the values (text, NULLs
// skipped) joined in the order of the keys; flags: 1 descending, 2 NULLs first. NULL when no
// value is left.
struct ListAgg {
  struct Row {
    std::string value;
    std::vector<sqlite3_value*> keys;
  };
  // The members are pointers because SQLite supplies plain zeroed memory and runs no constructors
  // or destructors. ListAggStep creates all three together, and ListAggFinal deletes them.
  std::vector<Row>* rows;
  std::string* separator;
  std::vector<int>* flags;
};

void ListAggStep(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* st = static_cast<ListAgg*>(sqlite3_aggregate_context(ctx, sizeof(ListAgg)));
  if (!st) return sqlite3_result_error_nomem(ctx);
  // Separator and flags are read from the first row only, and later rows cannot change them. This
  // runs before the NULL test below, so the lists exist even if no value is kept.
  if (!st->rows) {
    st->rows = new std::vector<ListAgg::Row>();
    st->separator = new std::string();
    st->flags = new std::vector<int>();
    if (argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL)
      *st->separator = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    for (int i = 3; i < argc; i += 2) st->flags->push_back(sqlite3_value_int(argv[i]));
  }
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
  ListAgg::Row row;
  row.value = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  // Keys sit at 2, 4, ... and their flags at 3, 5, ..., so keys[k] belongs to flags[k]. The copies
  // are owned by the row until ListAggFinal frees them.
  for (int i = 2; i < argc; i += 2) row.keys.push_back(sqlite3_value_dup(argv[i]));
  st->rows->push_back(std::move(row));
}

// SQLite's order of two values: NULL, numbers, text, blobs; text by bytes.
int CompareValues(sqlite3_value* a, sqlite3_value* b) {
  auto rank = [](int t) {
    return t == SQLITE_NULL                           ? 0
           : t == SQLITE_INTEGER || t == SQLITE_FLOAT ? 1
           : t == SQLITE_TEXT                         ? 2
                                                      : 3;
  };
  const int ra = rank(sqlite3_value_type(a)), rb = rank(sqlite3_value_type(b));
  // Values of different classes are ordered by class alone, so any number comes before any text.
  if (ra != rb) return ra < rb ? -1 : 1;
  if (ra == 1) {
    const double x = sqlite3_value_double(a), y = sqlite3_value_double(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  if (ra == 0) return 0;
  const int na = sqlite3_value_bytes(a), nb = sqlite3_value_bytes(b);
  const void* pa =
      ra == 2 ? static_cast<const void*>(sqlite3_value_text(a)) : sqlite3_value_blob(a);
  const void* pb =
      ra == 2 ? static_cast<const void*>(sqlite3_value_text(b)) : sqlite3_value_blob(b);
  const int common = na < nb ? na : nb;
  // The guard keeps memcmp away from the null pointer SQLite gives for an empty BLOB.
  if (common > 0)
    if (int c = std::memcmp(pa, pb, static_cast<std::size_t>(common)); c != 0)
      return c < 0 ? -1 : 1;
  // When one value is a prefix of the other the shorter comes first: "ab" before "abc".
  return na < nb ? -1 : na > nb ? 1 : 0;
}

void ListAggFinal(sqlite3_context* ctx) {
  auto* st = static_cast<ListAgg*>(sqlite3_aggregate_context(ctx, 0));
  if (!st || !st->rows) return sqlite3_result_null(ctx);
  auto& rows = *st->rows;
  const auto& flags = *st->flags;
  // A stable sort keeps rows with equal keys in the order they arrived, which also covers calls
  // without keys.
  std::stable_sort(rows.begin(), rows.end(), [&](const ListAgg::Row& x, const ListAgg::Row& y) {
    for (std::size_t k = 0; k < flags.size(); ++k) {
      const bool xn = sqlite3_value_type(x.keys[k]) == SQLITE_NULL;
      const bool yn = sqlite3_value_type(y.keys[k]) == SQLITE_NULL;
      const bool nulls_first = (flags[k] & 2) != 0;
      // The place of NULLs depends on flag 2 alone; descending order does not turn it round. Two
      // NULLs compare equal and the next key decides.
      if (xn != yn) return xn == nulls_first;
      int c = CompareValues(x.keys[k], y.keys[k]);
      // Negating the comparison reverses the order for this key only: 3 against 5 gives -1, turned
      // to 1, so 5 comes first.
      if (flags[k] & 1) c = -c;
      if (c) return c < 0;
    }
    return false;
  });
  std::string out;
  // The separator goes before each value but the first, so a single value carries none.
  for (std::size_t i = 0; i < rows.size(); ++i) out += (i ? *st->separator : "") + rows[i].value;
  if (rows.empty())
    sqlite3_result_null(ctx);
  else
    sqlite3_result_text(ctx, out.c_str(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
  // The key copies were needed by the sort, so they are freed only now; the rows that hold them
  // are deleted next.
  for (auto& r : rows)
    for (auto* v : r.keys) sqlite3_value_free(v);
  delete st->rows;
  delete st->separator;
  delete st->flags;
}

// Collation ORA_CHAR: Oracle's blank-padded comparison of two CHAR values, binary otherwise:
// the shorter value is compared as if padded with blanks to the longer one's length.
int BlankPadded(void*, int na, const void* a, int nb, const void* b) {
  // Bytes are compared as unsigned, so those above 127 sort after the blank.
  const auto* pa = static_cast<const unsigned char*>(a);
  const auto* pb = static_cast<const unsigned char*>(b);
  const int common = na < nb ? na : nb;
  if (common > 0) {
    if (int c = std::memcmp(pa, pb, static_cast<std::size_t>(common)); c != 0) return c;
  }
  // The common part is equal here, so the longer value's tail is compared with blanks. "ab" equals
  // "ab  ", while "ab" followed by a tab sorts before "ab", since a tab is less than a blank.
  // Equal lengths skip the loop.
  const unsigned char* rest = na > nb ? pa : pb;
  const int sign = na > nb ? 1 : -1;
  for (int i = common; i < (na > nb ? na : nb); ++i)
    if (rest[i] != ' ') return rest[i] < ' ' ? -sign : sign;
  return 0;
}

int RegisterGeneralFunctions(sqlite3* db, Context* context) {
  if (int rc =
          sqlite3_create_collation_v2(db, "ORA_CHAR", SQLITE_UTF8, nullptr, BlankPadded, nullptr);
      rc != SQLITE_OK)
    return rc;
  // The aggregates get no context, so their step and final functions must not call ContextOf. They
  // also run without Guarded, so no NLS scope is opened for them.
  if (int rc = sqlite3_create_function_v2(db, "ORA_ONE_ROW", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                          nullptr, nullptr, OneRowStep, OneRowFinal, nullptr);
      rc != SQLITE_OK)
    return rc;
  if (int rc = sqlite3_create_function_v2(db, "ORA_LISTAGG", -1, SQLITE_UTF8, nullptr, nullptr,
                                          ListAggStep, ListAggFinal, nullptr);
      rc != SQLITE_OK)
    return rc;
  const FunctionDef defs[] = {
      {"ORA_NVL", 2, 2, Guarded<Nvl>},
      {"ORA_NVL2", 3, 3, Guarded<Nvl2>},
      {"ORA_COALESCE", -1, -1, Guarded<Coalesce>},
      {"ORA_NULLIF", 2, 2, Guarded<Nullif>},
      {"ORA_DECODE", -1, -1, Guarded<Decode>},
      {"ORA_GREATEST", -1, -1, Guarded<Greatest>},
      {"ORA_LEAST", -1, -1, Guarded<Least>},
      {"ORA_CONCAT", -1, -1, Guarded<Concat>},
  };
  for (const FunctionDef& def : defs) {
    // Stops at the first failure and returns its code; whatever was registered before it stays on
    // the connection.
    if (int rc = Register(db, def, context); rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace vorna::sql::fn
