// Deterministic randomness for the seed generator (SplitMix64; the same seed gives the
// same sequence on every machine) and the Brazilian data shapes it produces: CNPJ and
// CPF numbers with valid check digits, names, plates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorna::hostdb {

class SeedRandom {
 public:
  explicit SeedRandom(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}

  std::uint64_t Next();
  // Uniform integer in [lo, hi]; lo <= hi.
  std::int64_t Between(std::int64_t lo, std::int64_t hi);
  // True with probability percent / 100 (percent may have decimals).
  bool Chance(double percent);
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<size_t>(Between(0, static_cast<std::int64_t>(items.size()) - 1))];
  }
  std::string Digits(int count);

 private:
  std::uint64_t state_;
};

// 14 digits with valid check digits; branch is the 4-digit establishment number.
std::string MakeCnpj(SeedRandom& r, int branch = 1);
// 11 digits with valid check digits.
std::string MakeCpf(SeedRandom& r);
// Whether a CNPJ or CPF (digits only) has valid check digits.
bool ValidCnpj(const std::string& digits);
bool ValidCpf(const std::string& digits);
// Brazilian vehicle plate, Mercosul shape "ABC1D23".
std::string MakePlate(SeedRandom& r);

}  // namespace vorna::hostdb
