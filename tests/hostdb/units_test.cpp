// Pieces of the demo database that need no database: the tool's text forms, error-text
// selection, role password hashing, document check digits and the statement-file parser.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "host/db/error_text.h"
#include "host/db/named_statements.h"
#include "host/db/pg_server.h"
#include "host/db/result_printer.h"
#include "host/db/role_password.h"
#include "host/db/schema.h"
#include "host/db/seed_generator.h"
#include "host/db/seed_random.h"

namespace vorna::hostdb {
namespace {

using core::Variant;

TEST(RedactedUrl, NoPieceOfThePasswordStays) {
  const std::pair<const char*, const char*> cases[] = {
      {"postgresql://ana:kq7zr8x@h/db", "postgresql://ana:********@h/db"},
      {"postgresql://ana:kq7@zr8x@/db?host=/s", "postgresql://ana:********@/db?host=/s"},
      {"postgresql://ana:kq7/zr8x@h/db", "postgresql://ana:********@h/db"},
      {"postgres://h/db?user=ana&Password=kq7&zr8x&sslmode=require",
       "postgres://h/db?user=ana&Password=********&sslmode=require"},
      {"postgresql://ana@h/db", "postgresql://ana@h/db"},
      {"postgresql:///db?host=/s&user=ana", "postgresql:///db?host=/s&user=ana"},
  };
  for (const auto& [url, redacted] : cases) EXPECT_EQ(RedactedUrl(url), redacted) << url;
}

TEST(FieldText, PrintsEachTypeInItsToolForm) {
  EXPECT_EQ(FieldText(Variant::Null()), "");
  EXPECT_EQ(FieldText(Variant(static_cast<std::int64_t>(-42))), "-42");
  EXPECT_EQ(FieldText(Variant(2.5)), "2.5");
  EXPECT_EQ(FieldText(Variant(0.1)), "0.1");
  EXPECT_EQ(FieldText(Variant(1234567.891)), "1234567.891");
  EXPECT_EQ(FieldText(Variant(3.0)), "3");
  EXPECT_EQ(FieldText(Variant(core::DateTime::FromParts({2026, 3, 4, 5, 6, 7, 0}))),
            "2026-03-04 05:06:07");
  EXPECT_EQ(FieldText(Variant(core::Bytes{0x42, 0x4d, 0x00, 0xff})), "424d00ff");
  EXPECT_EQ(FieldText(Variant("a\tb\r\nc\\d")), "a\\tb\\r\\nc\\\\d");
}

TEST(ParseParam, NameValueAndType) {
  struct Case {
    const char* text;
    const char* name;
    sql::StorageType type;
    Variant value;
  };
  const Case cases[] = {
      {"EMPRESA=12:integer", "EMPRESA", sql::StorageType::Integer, Variant(std::int64_t{12})},
      {":valor=2.75:float", "valor", sql::StorageType::Float, Variant(2.75)},
      {"D=2026-01-02 10:30:00:datetime", "D", sql::StorageType::DateTime,
       Variant(core::DateTime::FromParts({2026, 1, 2, 10, 30, 0, 0}))},
      {"H=10:30:00", "H", sql::StorageType::Unknown, Variant("10:30:00")},
      {"S=texto:string", "S", sql::StorageType::String, Variant("texto")},
      {"B=00ff:blob", "B", sql::StorageType::Blob, Variant(core::Bytes{0, 255})},
      {"N=null:integer", "N", sql::StorageType::Integer, Variant::Null()},
      {"N=null", "N", sql::StorageType::Unknown, Variant::Null()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const CommandParam p = ParseParam(c.text);
    EXPECT_EQ(p.name, c.name);
    EXPECT_EQ(p.type, c.type);
    EXPECT_TRUE(p.value == c.value);
  }
  for (const char* bad :
       {"noequals", "=1", "X=1.5:integer", "X=abc:float", "X=0f0:blob", "X=2026-13-01:datetime",
        "X=nan:float", "X=-inf:float", "X=a\xff", "X=\xc3\x28:string"}) {
    EXPECT_THROW(ParseParam(bad), std::invalid_argument) << bad;
  }
}

TEST(InvalidUtf8At, FindsTheFirstByteThatIsNotUtf8) {
  const std::pair<std::string, std::size_t> cases[] = {
      {"", std::string::npos}, {"ação €𝄞", std::string::npos},
      {"ab\xff", 2},           {"a\xc3", 1},  // cut short
      {"a\xc3\x28", 1},                       // not a continuation byte
      {"\xc0\xaf", 0},                        // overlong "/"
      {"x\xed\xa0\x80", 1},                   // a surrogate
      {"\xf4\x90\x80\x80", 0},                // past U+10FFFF
  };
  for (const auto& [text, at] : cases) EXPECT_EQ(InvalidUtf8At(text), at) << text;
}

TEST(ErrorText, ChoosesTheMostSpecificMessage) {
  const std::map<std::string, std::string> table = {
      {"ORA-00001", "duplicado"},
      {"VORNA_MAT.PK_NOTA_SAIDA", "nota duplicada"},
      {"PK_CLIENTE", "cliente duplicado"},
  };
  auto lookup = [&](const std::string& k) -> std::optional<std::string> {
    auto it = table.find(k);
    if (it == table.end()) return std::nullopt;
    return it->second;
  };
  EXPECT_EQ(ErrorText("ORA-00001: unique constraint (VORNA_MAT.PK_NOTA_SAIDA) violated", lookup),
            "nota duplicada");
  EXPECT_EQ(ErrorText("ORA-00001: unique constraint (VORNA_FIN.PK_CLIENTE) violated", lookup),
            "cliente duplicado");
  EXPECT_EQ(ErrorText("ORA-00001: unique constraint (X.Y) violated", lookup), "duplicado");
  EXPECT_EQ(ErrorText("ORA-20010: Cliente bloqueado\nORA-06512: at \"VORNA.X\", line 4", lookup),
            "Cliente bloqueado");
  EXPECT_EQ(ErrorText("  mensagem do sistema  ", lookup), "mensagem do sistema");
  EXPECT_EQ(ErrorText("ORA-01234: desconhecido", lookup), kDefaultErrorText);
  EXPECT_EQ(ErrorText("", lookup), kDefaultErrorText);
  auto with_default = [&](const std::string& k) -> std::optional<std::string> {
    if (k == "PADRAO") return std::string("padrão da tabela");
    return std::nullopt;
  };
  EXPECT_EQ(ErrorText("ORA-01234: desconhecido", with_default), "padrão da tabela");
}

TEST(RolePassword, Pbkdf2MatchesTheStandardVector) {
  // RFC 7914, section 11: PBKDF2-HMAC-SHA256, P = "passwd", S = "salt", c = 1, dkLen = 64.
  EXPECT_EQ(RolePassword::DeriveHex("passwd", "salt", 1, 64),
            "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
            "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
}

TEST(RolePassword, HashVerifiesOnlyItsPassword) {
  const std::string pw = RolePassword::Generate();
  ASSERT_EQ(pw.size(), 29u);
  for (char ch : pw) EXPECT_TRUE((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'));
  EXPECT_TRUE(pw[0] >= 'A' && pw[0] <= 'Z');
  const RolePasswordHash h = RolePassword::Hash(pw, 1000);
  EXPECT_TRUE(RolePassword::Verify(pw, h));
  EXPECT_FALSE(RolePassword::Verify(pw + "X", h));
  EXPECT_FALSE(RolePassword::Verify("", h));
  const RolePasswordHash other = RolePassword::Hash(pw, 1000);
  EXPECT_NE(h.salt_hex, other.salt_hex);  // salted: the same password hashes differently
  EXPECT_NE(h.hash_hex, other.hash_hex);
  EXPECT_EQ(h.hash_hex.find(pw), std::string::npos);
}

TEST(SeedRandom, DocumentsHaveValidCheckDigits) {
  EXPECT_TRUE(ValidCnpj("11222333000181"));
  EXPECT_FALSE(ValidCnpj("11222333000182"));
  EXPECT_TRUE(ValidCpf("52998224725"));
  EXPECT_FALSE(ValidCpf("52998224724"));
  SeedRandom r(99);
  for (int i = 0; i < 200; ++i) {
    EXPECT_TRUE(ValidCnpj(MakeCnpj(r, 1 + i % 3)));
    EXPECT_TRUE(ValidCpf(MakeCpf(r)));
  }
  SeedRandom a(5), b(5);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Next(), b.Next());
}

TEST(SeedGenerator, CasesSpreadOverDistinctInvoices) {
  for (std::int64_t n : {1, 10, 41, 240, 1000000}) {
    std::set<std::int64_t> seen;
    for (int k = 0; k < static_cast<int>(SeedCase::kCount); ++k) {
      const std::int64_t seq = SeedGenerator::CaseInvoice(static_cast<SeedCase>(k), n);
      if (k >= n) {
        EXPECT_EQ(seq, 0);
        continue;
      }
      EXPECT_GE(seq, 1);
      EXPECT_LE(seq, n);
      EXPECT_TRUE(seen.insert(seq).second) << n << " " << k;
    }
  }
}

TEST(NamedStatements, ParsesNamesAndBodies) {
  const auto all = ParseNamedStatements(
      "-- header\n-- name: A\nSELECT 1\r\n  FROM DUAL\n/\nignored\n-- name:  B \nBEGIN X; "
      "END;\n/\n");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].name, "A");
  EXPECT_EQ(all[0].text, "SELECT 1\n  FROM DUAL");
  EXPECT_EQ(all[1].name, "B");
  EXPECT_THROW(ParseNamedStatements("-- name: C\nSELECT 1\n"), std::runtime_error);
  EXPECT_NO_THROW(MirrorFormStatement("Q_Resumo"));
  EXPECT_THROW(MirrorFormStatement("Q_Nada"), std::out_of_range);
}

TEST(Schema, ScriptsAreEmbeddedInOrder) {
  const auto& s = SchemaScripts();
  ASSERT_GE(s.size(), 8u);
  for (size_t i = 1; i < s.size(); ++i) EXPECT_LT(s[i - 1].name, s[i].name);
  EXPECT_NE(SchemaScriptText("06_vorna_mat.sql").find("CREATE TABLE VORNA_MAT.NOTA_SAIDA"),
            std::string::npos);
}

}  // namespace
}  // namespace vorna::hostdb
