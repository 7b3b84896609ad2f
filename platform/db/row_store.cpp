// RowStore: row images in a chunked arena.
#include "platform/db/row_store.h"

#include <algorithm>
#include <cstring>

namespace vorna::db {

namespace {

// Allocate gives a row above a quarter of this (16,384 bytes) its own chunk, so moving on to a new
// shared chunk abandons less than that at the old one's tail.
constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kFirstChunk = 2 * 1024;

// The first byte of each encoded value. An image stores neither its column count nor its length,
// so a reader can only step from tag to tag; a new tag with a payload needs a case in EncodedSize,
// Encode, Skip and Read.
enum Tag : std::uint8_t {
  kNull = 0,
  kFalse = 1,
  kTrue = 2,
  kInt = 3,     // zig-zag varint
  kDouble = 4,  // 8 bytes
  kDate = 5,    // 8 bytes (days)
  kString = 6,  // varint length + bytes
  kBytes = 7,   // varint length + bytes
  kInt32 = 8,   // zig-zag varint, read back as Int32
};

// Seven bits go in each byte: 127 takes one byte, 128 two, the largest 64-bit value ten. Must
// agree with PutVarint.
std::size_t VarintSize(std::uint64_t v) {
  std::size_t n = 1;
  while (v >= 0x80) {
    v >>= 7;
    ++n;
  }
  return n;
}

// Writes the low seven bits first, with the high bit set while more bytes follow: 300 becomes AC
// 02 in hex.
std::uint8_t* PutVarint(std::uint8_t* p, std::uint64_t v) {
  while (v >= 0x80) {
    *p++ = static_cast<std::uint8_t>(v | 0x80);
    v >>= 7;
  }
  *p++ = static_cast<std::uint8_t>(v);
  return p;
}

const std::uint8_t* GetVarint(const std::uint8_t* p, std::uint64_t& v) {
  v = 0;
  int shift = 0;
  while (*p & 0x80) {
    v |= static_cast<std::uint64_t>(*p++ & 0x7f) << shift;
    shift += 7;
  }
  v |= static_cast<std::uint64_t>(*p++) << shift;
  return p;
}

// Interleaves the signs so that small negatives stay short: 0, -1, 1, -2 become 0, 1, 2, 3.
// Unmapped, -1 would take ten varint bytes.
std::uint64_t ZigZag(std::int64_t v) {
  return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
std::int64_t UnZigZag(std::uint64_t v) {
  return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

// Must equal the bytes Encode writes for the value, since Allocate reserves just their sum. A
// string of 200 bytes takes 1 + 2 + 200 = 203.
std::size_t EncodedSize(const core::Variant& v) {
  switch (v.Type()) {
    case core::VarType::Unassigned:
    case core::VarType::Null:
    case core::VarType::Boolean:
      return 1;
    case core::VarType::Int32:
    case core::VarType::Int64:
      return 1 + VarintSize(ZigZag(v.AsInt64()));
    case core::VarType::Double:
    case core::VarType::Date:
      return 9;
    case core::VarType::String: {
      const std::size_t len = v.AsString().size();
      return 1 + VarintSize(len) + len;
    }
    case core::VarType::Bytes: {
      const std::size_t len = v.AsBytes().size();
      return 1 + VarintSize(len) + len;
    }
  }
  return 1;
}

// Skips one value; returns the position after it.
const std::uint8_t* Skip(const std::uint8_t* p) {
  const std::uint8_t tag = *p++;
  std::uint64_t v;
  switch (tag) {
    case kInt:
    case kInt32:
      return GetVarint(p, v);
    case kDouble:
    case kDate:
      return p + 8;
    case kString:
    case kBytes:
      p = GetVarint(p, v);
      return p + v;
    // Null and the booleans are the tag byte alone.
    default:
      return p;
  }
}

core::Variant Read(const std::uint8_t* p) {
  const std::uint8_t tag = *p++;
  std::uint64_t u;
  switch (tag) {
    case kFalse:
      return core::Variant(false);
    case kTrue:
      return core::Variant(true);
    case kInt:
      GetVarint(p, u);
      return core::Variant(UnZigZag(u));
    case kInt32:
      GetVarint(p, u);
      return core::Variant(static_cast<std::int32_t>(UnZigZag(u)));
    case kDouble: {
      double d;
      // Values are packed without alignment, so the eight bytes are copied out rather than read
      // through a double pointer.
      std::memcpy(&d, p, 8);
      return core::Variant(d);
    }
    case kDate: {
      double d;
      std::memcpy(&d, p, 8);
      return core::Variant(core::DateTime(d));
    }
    case kString: {
      p = GetVarint(p, u);
      return core::Variant(std::string(reinterpret_cast<const char*>(p), u));
    }
    case kBytes: {
      p = GetVarint(p, u);
      return core::Variant(core::Bytes(p, p + u));
    }
    default:
      return core::Variant::Null();
  }
}

}  // namespace

std::uint8_t* RowStore::Allocate(std::size_t size) {
  // Chunks are left uninitialised: every byte handed out is written by Encode.
  if (size > kChunk / 4) {  // a large row gets a chunk of its own
    // The cursor and left_ stay as they are, so later small rows go on filling the current shared
    // chunk.
    chunks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(size));
    chunk_bytes_ += size;
    return chunks_.back().get();
  }
  if (size > left_) {
    // Small results (most of them: one invoice's rows) take small chunks; the chunk size
    // doubles up to kChunk as a result grows.
    const std::size_t chunk = std::max(std::min(kChunk, std::max(kFirstChunk, chunk_bytes_)), size);
    // An empty store taking small rows gets chunks of 2,048, 2,048, 4,096, 8,192 and so on. The
    // outer max covers a row larger than that step: 10,000 bytes in an empty store get a chunk of
    // 10,000.
    chunks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(chunk));
    chunk_bytes_ += chunk;
    cursor_ = chunks_.back().get();
    left_ = chunk;
  }
  std::uint8_t* p = cursor_;
  cursor_ += size;
  left_ -= size;
  return p;
}

// Measures all values first, then writes them into one contiguous block. Growing chunks_ moves
// only the owning pointers, so the returned address holds until Clear and can serve as the row's
// identity, as in Query's by_image_ map.
RowImage RowStore::Encode(std::span<const core::Variant> values) {
  std::size_t size = 0;
  for (const auto& v : values) size += EncodedSize(v);
  // With no bytes taken the cursor would not advance, and two rows without values would share one
  // address.
  if (size == 0) size = 1;
  std::uint8_t* start = Allocate(size);
  std::uint8_t* p = start;
  for (const auto& v : values) {
    switch (v.Type()) {
      // Unassigned is stored as Null and comes back as Null.
      case core::VarType::Unassigned:
      case core::VarType::Null:
        *p++ = kNull;
        break;
      case core::VarType::Boolean:
        *p++ = v.AsBoolean() ? kTrue : kFalse;
        break;
      case core::VarType::Int32:
        *p++ = kInt32;
        p = PutVarint(p, ZigZag(v.AsInt64()));
        break;
      case core::VarType::Int64:
        *p++ = kInt;
        p = PutVarint(p, ZigZag(v.AsInt64()));
        break;
      case core::VarType::Double: {
        *p++ = kDouble;
        const double d = v.AsFloat();
        std::memcpy(p, &d, 8);
        p += 8;
        break;
      }
      case core::VarType::Date: {
        *p++ = kDate;
        const double d = v.AsDateTime().Value();
        std::memcpy(p, &d, 8);
        p += 8;
        break;
      }
      case core::VarType::String: {
        const std::string s = v.AsString();
        *p++ = kString;
        p = PutVarint(p, s.size());
        std::memcpy(p, s.data(), s.size());
        p += s.size();
        break;
      }
      case core::VarType::Bytes: {
        const core::Bytes b = v.AsBytes();
        *p++ = kBytes;
        p = PutVarint(p, b.size());
        // An empty vector's data() may be null, which memcpy does not allow even for zero bytes.
        if (!b.empty()) std::memcpy(p, b.data(), b.size());
        p += b.size();
        break;
      }
    }
  }
  return start;
}

// Walks over every earlier value, so the cost grows with col, which must be below the number of
// values encoded. For repeated reads of one row, Locate finds all the starts in one pass.
core::Variant RowStore::Decode(RowImage row, std::size_t col) const {
  const std::uint8_t* p = row;
  for (std::size_t i = 0; i < col; ++i) p = Skip(p);
  return Read(p);
}

void RowStore::DecodeAll(RowImage row, std::vector<core::Variant>& out) const {
  out.clear();
  out.reserve(columns_);
  const std::uint8_t* p = row;
  for (std::size_t i = 0; i < columns_; ++i) {
    out.push_back(Read(p));
    p = Skip(p);
  }
}

// Each pointer lands on a value's tag byte, the position DecodeAt, NumberAt and TextAt expect. The
// row must hold at least columns_ values.
void RowStore::Locate(RowImage row, std::vector<RowImage>& out) const {
  out.resize(columns_);
  const std::uint8_t* p = row;
  for (std::size_t i = 0; i < columns_; ++i) {
    out[i] = p;
    p = Skip(p);
  }
}

core::Variant RowStore::DecodeAt(RowImage value) { return Read(value); }

// Reads Null as 0 and returns true, so the result does not tell Null from zero. Booleans, dates,
// text and bytes return false and leave number untouched.
bool RowStore::NumberAt(RowImage value, double& number) {
  std::uint64_t u;
  switch (*value) {
    case kNull:
      number = 0;
      return true;
    case kDouble:
      std::memcpy(&number, value + 1, 8);
      return true;
    case kInt:
      GetVarint(value + 1, u);
      number = static_cast<double>(UnZigZag(u));
      return true;
    case kInt32:
      GetVarint(value + 1, u);
      number = static_cast<std::int32_t>(UnZigZag(u));
      return true;
    default:
      return false;
  }
}

// The view points into the arena without a copy and dies with Clear. Null returns false, unlike in
// NumberAt.
bool RowStore::TextAt(RowImage value, std::string_view& text) {
  if (*value != kString) return false;
  std::uint64_t size;
  const std::uint8_t* p = GetVarint(value + 1, size);
  text = std::string_view(reinterpret_cast<const char*>(p), size);
  return true;
}

// Frees the arena, so every row image, located position and text view taken from it dangles
// afterwards.
void RowStore::Clear() {
  rows_.clear();
  rows_.shrink_to_fit();
  chunks_.clear();
  // Chunk sizes follow this total, so the next result starts small again.
  chunk_bytes_ = 0;
  // With left_ at zero, the next Allocate takes a new chunk instead of writing into freed memory.
  cursor_ = nullptr;
  left_ = 0;
}

// Counts whole chunks, including their unfilled tails, and vector capacity rather than rows in
// use.
std::size_t RowStore::MemoryUsage() const {
  return chunk_bytes_ + rows_.capacity() * sizeof(RowImage) +
         chunks_.capacity() * sizeof(std::unique_ptr<std::uint8_t[]>);
}

}  // namespace vorna::db
