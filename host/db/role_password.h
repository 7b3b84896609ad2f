// Salted password hashes of the database roles (PBKDF2-HMAC-SHA256), and the
// generation and reading of role passwords. A password is never printed or logged.
#pragma once

#include <string>

namespace vorna::hostdb {

struct RolePasswordHash {
  std::string salt_hex;  // 16 random bytes in hex
  int iterations = 0;
  std::string hash_hex;  // 32-byte derived key in hex
};

class RolePassword {
 public:
  static constexpr int kDefaultIterations = 20000;

  // Hashes password with a fresh random salt.
  static RolePasswordHash Hash(const std::string& password, int iterations = kDefaultIterations);
  // PBKDF2-HMAC-SHA256 of password and salt (raw bytes), dk_len bytes, as hex.
  static std::string DeriveHex(const std::string& password, const std::string& salt, int iterations,
                               int dk_len = 32);
  // Whether password matches; compares in constant time. A malformed hash gives false.
  static bool Verify(const std::string& password, const RolePasswordHash& hash);
  // Whether password can stand unquoted in "SET ROLE ... IDENTIFIED BY password": a letter,
  // then letters, digits, "_", "$" or "#".
  static bool Acceptable(const std::string& password);
  // A random password of `length` capital letters and digits, starting with a letter.
  static std::string Generate(int length = 29);
  // The first line of a password file, without trailing blanks or line ends. Throws
  // std::runtime_error (naming the file, never its content) when the file cannot be read
  // or its first line is empty.
  static std::string ReadFile(const std::string& path);
  // Writes password and a line feed to path, readable by the owner only. Throws
  // std::runtime_error when the file cannot be written.
  static void WriteFile(const std::string& path, const std::string& password);
};

}  // namespace vorna::hostdb
