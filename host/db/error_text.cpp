// Translation of raw database errors into user texts.
#include "host/db/error_text.h"

#include <cctype>
#include <regex>

namespace vorna::hostdb {

// Turns a raw database error into a text for the user by trying keys from the most specific to the
// most general. The caller supplies the lookup, so the order of the tests holds all the logic
// here. This text is the last resort, used when even the PADRAO key has no message.
const char* const kDefaultErrorText =
    "Não foi possível concluir a operação no banco de dados.\n"
    "Se o problema persistir, entre em contato com o suporte e informe a mensagem "
    "técnica (botão direito do mouse sobre esta mensagem).";

namespace {

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::string Default(const MessageLookup& lookup) {
  if (auto m = lookup("PADRAO")) return *m;
  return kDefaultErrorText;
}

}  // namespace

std::string ErrorText(const std::string& raw, const MessageLookup& lookup) {
  if (Trim(raw).empty()) return Default(lookup);

  // The first group takes no dot, so the name splits at its first one: "(A.B.C)" is looked up as
  // "A.B.C", then "B.C".
  static const std::regex constraint(R"(\(([A-Za-z0-9_$#]+)\.([A-Za-z0-9_$#.]+)\))");
  std::smatch m;
  if (std::regex_search(raw, m, constraint)) {
    if (auto t = lookup(m[1].str() + "." + m[2].str())) return *t;
    if (auto t = lookup(m[2].str())) return *t;
  }

  static const std::regex code(R"(ORA-(\d{5}))");
  std::smatch c;
  if (!std::regex_search(raw, c, code)) return Trim(raw);
  const std::string key = "ORA-" + c[1].str();
  if (auto t = lookup(key)) return *t;

  const int number = std::stoi(c[1].str());
  if (number >= 20000 && number <= 20999) {
    // From "ORA-20001: Saldo baixo ORA-06512: ..." this keeps "Saldo baixo": it skips the code and
    // colon, then stops at the next "ORA-".
    size_t start = static_cast<size_t>(c.position(0) + c.length(0));
    if (start < raw.size() && raw[start] == ':') ++start;
    size_t end = raw.find("ORA-", start);
    std::string text =
        Trim(raw.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (!text.empty()) return text;
  }
  return Default(lookup);
}

}  // namespace vorna::hostdb
