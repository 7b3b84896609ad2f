// PBKDF2-HMAC-SHA256 (RFC 8018) on Qt's HMAC, with system-random salts and passwords.
#include "host/db/role_password.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <stdexcept>

namespace vorna::hostdb {

namespace {

// Derives, checks, generates and stores database role passwords. Hash and Verify both go through
// DeriveHex with the raw salt bytes, so a stored record verifies only if its salt decodes to the
// same bytes and its iteration count is unchanged. What Generate makes satisfies Acceptable, and
// ReadFile takes back the single line that WriteFile puts down.
std::string ToHex(const QByteArray& bytes) { return bytes.toHex().toStdString(); }

}  // namespace

std::string RolePassword::DeriveHex(const std::string& password, const std::string& salt,
                                    int iterations, int dk_len) {
  const QByteArray key = QByteArray::fromStdString(password);
  QByteArray out;
  // Blocks count from 1, and the number follows the salt as four big-endian bytes. Each block adds
  // 32 bytes: a dk_len of 40 takes two, and the 64 bytes are cut to 40 at the end.
  for (quint32 block = 1; out.size() < dk_len; ++block) {
    QByteArray msg = QByteArray::fromStdString(salt);
    msg.append(static_cast<char>((block >> 24) & 0xff));
    msg.append(static_cast<char>((block >> 16) & 0xff));
    msg.append(static_cast<char>((block >> 8) & 0xff));
    msg.append(static_cast<char>(block & 0xff));
    QByteArray u = QMessageAuthenticationCode::hash(msg, key, QCryptographicHash::Sha256);
    QByteArray t = u;
    // The first round is done above, so the loop adds iterations - 1 more. Each round hashes the
    // previous one, while t gathers the XOR of them all.
    for (int i = 1; i < iterations; ++i) {
      u = QMessageAuthenticationCode::hash(u, key, QCryptographicHash::Sha256);
      for (int j = 0; j < t.size(); ++j) t[j] = static_cast<char>(t[j] ^ u[j]);
    }
    out.append(t);
  }
  return ToHex(out.left(dk_len));
}

RolePasswordHash RolePassword::Hash(const std::string& password, int iterations) {
  QByteArray salt(16, '\0');
  for (auto& c : salt) c = static_cast<char>(QRandomGenerator::system()->bounded(256));
  RolePasswordHash h;
  h.salt_hex = ToHex(salt);
  h.iterations = iterations;
  h.hash_hex = DeriveHex(password, salt.toStdString(), iterations);
  return h;
}

bool RolePassword::Verify(const std::string& password, const RolePasswordHash& hash) {
  // The size check also guards the loop below: the derived text has 64 hex digits, and hash_hex is
  // indexed by the same i.
  if (hash.iterations <= 0 || hash.hash_hex.size() != 64) return false;
  const QByteArray salt = QByteArray::fromHex(QByteArray::fromStdString(hash.salt_hex));
  const std::string got = DeriveHex(password, salt.toStdString(), hash.iterations);
  unsigned diff = 0;
  for (size_t i = 0; i < got.size(); ++i) {
    diff |= static_cast<unsigned char>(got[i]) ^ static_cast<unsigned char>(hash.hash_hex[i]);
  }
  return diff == 0;
}

bool RolePassword::Acceptable(const std::string& password) {
  if (password.empty() || !std::isalpha(static_cast<unsigned char>(password[0]))) return false;
  for (unsigned char c : password)
    if (!(std::isalnum(c) || c == '_' || c == '$' || c == '#')) return false;
  return true;
}

std::string RolePassword::Generate(int length) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // The first character is a letter, so the password is a valid unquoted identifier in
  // "SET ROLE ... IDENTIFIED BY password".
  std::string s;
  for (int i = 0; i < length; ++i) {
    // The alphabet must keep its 26 letters ahead of the digits, since the bound of 26 is what
    // limits the first character to a letter.
    s.push_back(kAlphabet[QRandomGenerator::system()->bounded(i == 0 ? 26 : 36)]);
  }
  return s;
}

std::string RolePassword::ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) {
    throw std::runtime_error("cannot read the password file " + path);
  }
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
    line.pop_back();
  }
  if (line.empty()) throw std::runtime_error("the password file " + path + " is empty");
  return line;
}

void RolePassword::WriteFile(const std::string& path, const std::string& password) {
  {
    // Creates or empties the file first, so that the mode is changed while it holds no password;
    // the text goes in through the second stream.
    std::ofstream out(path, std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write the password file " + path);
  }
  ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
  std::ofstream out(path, std::ios::trunc);
  out << password << '\n';
  if (!out) throw std::runtime_error("cannot write the password file " + path);
}

}  // namespace vorna::hostdb
