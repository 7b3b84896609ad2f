// TO_CHAR, TO_DATE and TO_NUMBER. The typed TO_CHAR forms also accept a value of the other
// kind (a date value reaching ORA_TO_CHAR_NUM is formatted as a date, and the reverse), so a
// statement whose argument type was unknown to the translator still answers as Oracle would.
#include "platform/core/errors.h"
#include "platform/sql/functions/date_format.h"
#include "platform/sql/functions/function_args.h"
#include "platform/sql/functions/number_format.h"
#include "platform/sql/functions/oracle_functions.h"
#include "platform/sql/functions/utf8_text.h"

namespace vorna::sql::fn {
namespace {

bool IsDateValue(sqlite3_value* v) {
  return sqlite3_value_type(v) == SQLITE_TEXT && LooksLikeDate(RawText(v));
}

void FormatDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const std::string mask = argc > 1 ? RawText(argv[1]) : DateMask();
  ResultText(ctx, OracleFormatDate(*ArgDate(argv[0]), mask));
}

void FormatNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const OracleNumber n = *ArgNumber(argv[0]);
  const OracleNls& nls = CurrentNls();
  ResultText(ctx, argc > 1 ? FormatNumberMask(n, RawText(argv[1]), nls.decimal, nls.group)
                           : NumberText(n));
}

void ToCharNum(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1]))) return sqlite3_result_null(ctx);
  if (IsDateValue(argv[0])) return FormatDate(ctx, argc, argv);
  // TO_CHAR of character data is the data itself; with a mask it must read as a number.
  if (!IsNumberValue(argv[0]) && argc == 1) return ResultText(ctx, RawText(argv[0]));
  FormatNumber(ctx, argc, argv);
}

void ToCharDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1]))) return sqlite3_result_null(ctx);
  if (IsNumberValue(argv[0])) return FormatNumber(ctx, argc, argv);
  FormatDate(ctx, argc, argv);
}

// TO_DATE(text [, mask]). A number is read as its digits (TO_DATE(20240105, 'YYYYMMDD')).
// A date value (the storage form) that the mask cannot read goes through the default mask,
// as Oracle converts a DATE argument to text first.
void ToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1]))) return sqlite3_result_null(ctx);
  const std::string text = RawText(argv[0]);
  const std::string mask = argc > 1 ? RawText(argv[1]) : DateMask();
  const core::DateTime now = ContextOf(ctx).Now();
  try {
    return ResultDate(ctx, OracleParseDateAt(text, mask, now));
  } catch (const core::EConvertError&) {
    if (!IsDateValue(argv[0])) throw;
  }
  const std::string as_text = OracleFormatDate(core::DateTime::ParseIso(text), DateMask());
  ResultDate(ctx, OracleParseDateAt(as_text, mask, now));
}

// ORA_CAST_CHAR(x, n, pad): CAST(x AS VARCHAR2(n)) or, with pad, AS CHAR(n). Text longer
// than n is cut; a number or date whose text does not fit is ORA-25137.
void CastChar(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  const auto width = static_cast<std::size_t>(*ArgInteger(argv[1]));
  const bool pad = *ArgInteger(argv[2]) != 0;
  std::u32string text;
  if (IsNumberValue(argv[0])) {
    text = utf8::Decode(NumberText(*ArgNumber(argv[0])));
    if (text.size() > width) Raise("ORA-25137: Data value out of range");
  } else if (IsDateValue(argv[0])) {
    text = utf8::Decode(OracleFormatDate(*ArgDate(argv[0]), DateMask()));
    if (text.size() > width) Raise("ORA-25137: Data value out of range");
  } else {
    text = utf8::Decode(RawText(argv[0]));
    if (text.size() > width) text.resize(width);
  }
  if (pad && text.size() < width) text.append(width - text.size(), U' ');
  ResultText(ctx, utf8::Encode(text));
}

// The number x as NUMBER(p, s) holds it: rounded to s places; more than p - s integer digits
// is ORA-01438. p = 0 means NUMBER without precision.
OracleNumber FitNumber(const OracleNumber& n, int precision, int scale) {
  if (precision == 0) return n;
  OracleNumber r = n.Rounded(scale);
  if (!r.IsZero() && r.Point() > precision - scale)
    Raise("ORA-01438: value larger than specified precision allowed for this column");
  return r;
}

void CastNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  std::optional<OracleNumber> n =
      IsNumberValue(argv[0]) ? ArgNumber(argv[0]) : ParseNumberText(RawText(argv[0]));
  if (!n) Raise("ORA-01722: invalid number");
  ResultNumber(ctx, FitNumber(*n, static_cast<int>(*ArgInteger(argv[1])),
                              static_cast<int>(*ArgInteger(argv[2]))));
}

// The column checks of INSERT and UPDATE; the last argument is the column as Oracle names it
// ("SCHEMA"."TABLE"."COLUMN").

// ORA_STORE_TEXT(v, n, pad, column): VARCHAR2(n) / CHAR(n) (pad) in characters; longer is
// ORA-12899; the empty text is NULL.
void StoreText(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  const auto width = static_cast<std::size_t>(*ArgInteger(argv[1]));
  std::string raw = IsNumberValue(argv[0]) ? NumberText(*ArgNumber(argv[0]))
                    : IsDateValue(argv[0]) ? OracleFormatDate(*ArgDate(argv[0]), DateMask())
                                           : RawText(argv[0]);
  if (raw.empty()) return sqlite3_result_null(ctx);
  std::u32string text = utf8::Decode(raw);
  if (text.size() > width) {
    const std::string msg = "ORA-12899: value too large for column " + RawText(argv[3]) +
                            " (actual: " + std::to_string(text.size()) +
                            ", maximum: " + std::to_string(width) + ")";
    Raise(msg.c_str());
  }
  if (*ArgInteger(argv[2]) != 0 && text.size() < width) {
    text.append(width - text.size(), U' ');
    return ResultText(ctx, utf8::Encode(text));
  }
  if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) return sqlite3_result_value(ctx, argv[0]);
  ResultText(ctx, raw);
}

// ORA_STORE_NUMBER(v, p, s, column): NUMBER(p,s); p = 0 for NUMBER without precision.
void StoreNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  const int precision = static_cast<int>(*ArgInteger(argv[1]));
  if (precision == 0 && IsNumberValue(argv[0])) return sqlite3_result_value(ctx, argv[0]);
  if (IsDateValue(argv[0])) Raise("ORA-00932: inconsistent datatypes: expected NUMBER got DATE");
  std::optional<OracleNumber> n =
      IsNumberValue(argv[0]) ? ArgNumber(argv[0]) : ParseNumberText(RawText(argv[0]));
  if (!n) Raise("ORA-01722: invalid number");
  ResultNumber(ctx, FitNumber(*n, precision, static_cast<int>(*ArgInteger(argv[2]))));
}

// ORA_STORE_DATE(v, column): a date, or text in the session's date format.
void StoreDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  if (IsDateValue(argv[0])) return sqlite3_result_value(ctx, argv[0]);
  if (IsNumberValue(argv[0])) Raise("ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
  const std::string text = RawText(argv[0]);
  if (text.empty()) return sqlite3_result_null(ctx);
  ResultDate(ctx, OracleParseDateAt(text, DateMask(), ContextOf(ctx).Now()));
}

void ToNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1]))) return sqlite3_result_null(ctx);
  if (IsNumberValue(argv[0])) return sqlite3_result_value(ctx, argv[0]);
  const std::string text = RawText(argv[0]);
  if (argc > 1) {
    const OracleNls& nls = CurrentNls();
    return ResultNumber(ctx, ParseNumberMask(text, RawText(argv[1]), nls.decimal, nls.group));
  }
  auto n = ParseNumberText(text);
  if (!n) Raise("ORA-01722: invalid number");
  ResultNumber(ctx, *n);
}

}  // namespace

int RegisterConversionFunctions(sqlite3* db, Context* context) {
  const FunctionDef defs[] = {
      {"ORA_TO_CHAR_NUM", 1, 2, Guarded<ToCharNum>},
      {"ORA_TO_CHAR_DATE", 1, 2, Guarded<ToCharDate>},
      {"ORA_TO_CHAR", 1, 2, Guarded<ToCharNum>},  // argument type unknown: by its value
      {"ORA_TO_DATE", 1, 2, Guarded<ToDate>},
      {"ORA_TO_NUMBER", 1, 2, Guarded<ToNumber>},
      {"ORA_CAST_CHAR", 3, 3, Guarded<CastChar>},
      {"ORA_CAST_NUMBER", 3, 3, Guarded<CastNumber>},
      {"ORA_STORE_TEXT", 4, 4, Guarded<StoreText>},
      {"ORA_STORE_NUMBER", 4, 4, Guarded<StoreNumber>},
      {"ORA_STORE_DATE", 2, 2, Guarded<StoreDate>},
  };
  for (const FunctionDef& def : defs) {
    if (int rc = Register(db, def, context); rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace vorna::sql::fn
