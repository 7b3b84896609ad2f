// BiffBuffer: BIFF8 records appended to a byte buffer (little-endian fields, record length
// patched when the record ends), with the string forms the records use.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vorna::gridexport {

class BiffBuffer {
 public:
  static constexpr std::size_t kMaxRecordData = 8224;

  std::vector<std::uint8_t>& Bytes() { return bytes_; }
  std::size_t Size() const { return bytes_.size(); }

  // Starts a record; End patches its length. Records do not nest.
  void Begin(std::uint16_t id) {
    record_start_ = bytes_.size();
    U16(id);
    U16(0);
  }
  void End() {
    const std::size_t len = bytes_.size() - record_start_ - 4;
    bytes_[record_start_ + 2] = static_cast<std::uint8_t>(len);
    bytes_[record_start_ + 3] = static_cast<std::uint8_t>(len >> 8);
  }
  std::size_t RecordStart() const { return record_start_; }
  std::size_t RecordLength() const { return bytes_.size() - record_start_ - 4; }

  void U8(std::uint8_t v) { bytes_.push_back(v); }
  void U16(std::uint16_t v) {
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void F64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  void Patch32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }

  // Characters of a string, one byte each when every unit fits (flag 0) or UTF-16LE (flag 1).
  static bool Compressible(const std::u16string& s) {
    for (char16_t c : s)
      if (c > 0xFF) return false;
    return true;
  }
  void Chars(const std::u16string& s, std::size_t from, std::size_t count, bool compressed) {
    for (std::size_t i = from; i < from + count; ++i) {
      if (compressed) {
        U8(static_cast<std::uint8_t>(s[i]));
      } else {
        U16(static_cast<std::uint16_t>(s[i]));
      }
    }
  }
  // XLUnicodeString: 16-bit length, flags, characters.
  void UnicodeString16(const std::u16string& s) {
    const bool c = Compressible(s);
    U16(static_cast<std::uint16_t>(s.size()));
    U8(c ? 0 : 1);
    Chars(s, 0, s.size(), c);
  }
  // ShortXLUnicodeString: 8-bit length, flags, characters.
  void UnicodeString8(const std::u16string& s) {
    const bool c = Compressible(s);
    U8(static_cast<std::uint8_t>(s.size()));
    U8(c ? 0 : 1);
    Chars(s, 0, s.size(), c);
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t record_start_ = 0;
};

}  // namespace vorna::gridexport
