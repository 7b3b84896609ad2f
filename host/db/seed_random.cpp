// SplitMix64 and the Brazilian document numbers of the seed.
#include "host/db/seed_random.h"

namespace vorna::hostdb {

// Produces a repeatable stream of 64-bit numbers and builds ranges, chances, digit strings,
// document numbers and plates from it. Each call of Next adds a fixed step to state_ and mixes the
// result, so the order of calls decides every value: one draw added or removed shifts those after
// it.
std::uint64_t SeedRandom::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::int64_t SeedRandom::Between(std::int64_t lo, std::int64_t hi) {
  // Both ends count: Between(1, 3) has a span of 3, so the remainder 0 to 2 is added to 1.
  const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
  return lo + static_cast<std::int64_t>(Next() % span);
}

bool SeedRandom::Chance(double percent) {
  // Works in steps of one ten-thousandth of a percent: 15 percent is true for remainders below
  // 150000 of 1000000.
  return static_cast<double>(Next() % 1000000) < percent * 10000.0;
}

std::string SeedRandom::Digits(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s.push_back(static_cast<char>('0' + Between(0, 9)));
  return s;
}

namespace {

// Reads as many digits as there are weights, so a complete number can be passed when checking. A
// sum of 145 leaves 2 and gives 9; remainders 0 and 1 give 0.
int CheckDigit(const std::string& digits, const std::vector<int>& weights) {
  int sum = 0;
  for (size_t i = 0; i < weights.size(); ++i) sum += (digits[i] - '0') * weights[i];
  const int rest = sum % 11;
  return rest < 2 ? 0 : 11 - rest;
}

const std::vector<int> kCnpj1 = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
const std::vector<int> kCnpj2 = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
const std::vector<int> kCpf1 = {10, 9, 8, 7, 6, 5, 4, 3, 2};
const std::vector<int> kCpf2 = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};

}  // namespace

std::string MakeCnpj(SeedRandom& r, int branch) {
  std::string d = r.Digits(8);
  std::string b = std::to_string(branch);
  d += std::string(4 - b.size(), '0') + b;
  d.push_back(static_cast<char>('0' + CheckDigit(d, kCnpj1)));
  // The second check digit also covers the first, which must already be appended.
  d.push_back(static_cast<char>('0' + CheckDigit(d, kCnpj2)));
  return d;
}

std::string MakeCpf(SeedRandom& r) {
  std::string d = r.Digits(9);
  d.push_back(static_cast<char>('0' + CheckDigit(d, kCpf1)));
  d.push_back(static_cast<char>('0' + CheckDigit(d, kCpf2)));
  return d;
}

bool ValidCnpj(const std::string& digits) {
  if (digits.size() != 14) return false;
  return digits[12] - '0' == CheckDigit(digits, kCnpj1) &&
         digits[13] - '0' == CheckDigit(digits, kCnpj2);
}

bool ValidCpf(const std::string& digits) {
  if (digits.size() != 11) return false;
  return digits[9] - '0' == CheckDigit(digits, kCpf1) &&
         digits[10] - '0' == CheckDigit(digits, kCpf2);
}

std::string MakePlate(SeedRandom& r) {
  std::string p;
  for (int i = 0; i < 3; ++i) p.push_back(static_cast<char>('A' + r.Between(0, 25)));
  p.push_back(static_cast<char>('0' + r.Between(0, 9)));
  p.push_back(static_cast<char>('A' + r.Between(0, 9)));
  p += r.Digits(2);
  return p;
}

}  // namespace vorna::hostdb
