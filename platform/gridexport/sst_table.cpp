// Shared-string table with record continuation: a string's header never splits, its
// characters may continue in the next record behind a repeated flags byte, and a surrogate
// pair stays in one record.
#include "platform/gridexport/sst_table.h"

#include <algorithm>

#include "platform/gridexport/text_encoding.h"

namespace vorna::gridexport {
namespace {
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kExtSst = 0x00FF;
}  // namespace

std::uint32_t SstTable::Add(const std::string& utf8) {
  ++references_;
  auto it = index_.find(utf8);
  if (it != index_.end()) return it->second;
  const auto index = static_cast<std::uint32_t>(strings_.size());
  strings_.push_back(ToUtf16(utf8));
  index_.emplace(utf8, index);
  return index;
}

void SstTable::Write(BiffBuffer& out) const {
  const std::size_t limit = BiffBuffer::kMaxRecordData;
  const std::size_t unique = strings_.size();
  const std::size_t per_bucket = std::max<std::size_t>(8, (unique + 127) / 128);
  struct Bucket {
    std::uint32_t stream_pos;
    std::uint16_t record_offset;
  };
  std::vector<Bucket> buckets;

  out.Begin(kSst);
  out.U32(references_);
  out.U32(static_cast<std::uint32_t>(unique));
  for (std::size_t i = 0; i < unique; ++i) {
    const std::u16string& s = strings_[i];
    const bool compressed = BiffBuffer::Compressible(s);
    const std::size_t unit = compressed ? 1 : 2;
    // Header (length and flags) and the first character stay together.
    if (out.RecordLength() + 3 + (s.empty() ? 0 : unit) > limit) {
      out.End();
      out.Begin(kContinue);
    }
    if (i % per_bucket == 0) {
      buckets.push_back({static_cast<std::uint32_t>(out.Size()),
                         static_cast<std::uint16_t>(out.Size() - out.RecordStart())});
    }
    out.U16(static_cast<std::uint16_t>(s.size()));
    out.U8(compressed ? 0 : 1);
    std::size_t done = 0;
    while (done < s.size()) {
      std::size_t take = std::min((limit - out.RecordLength()) / unit, s.size() - done);
      if (take > 0 && done + take < s.size() && s[done + take - 1] >= 0xD800 &&
          s[done + take - 1] <= 0xDBFF)
        --take;  // keep the pair together
      if (take == 0) {
        out.End();
        out.Begin(kContinue);
        out.U8(compressed ? 0 : 1);
        continue;
      }
      out.Chars(s, done, take, compressed);
      done += take;
    }
  }
  out.End();

  out.Begin(kExtSst);
  out.U16(static_cast<std::uint16_t>(per_bucket));
  for (const Bucket& b : buckets) {
    out.U32(b.stream_pos);
    out.U16(b.record_offset);
    out.U16(0);
  }
  out.End();
}

}  // namespace vorna::gridexport
