// OLE2 compound file with one regular stream.
#include "platform/gridexport/compound_file.h"

#include <algorithm>
#include <cstring>

namespace vorna::gridexport {
namespace {

// Lays one stream out as a compound file and appends it to the output in a single pass. All sector
// counts are settled first, because the header and the allocation tables refer to sectors that are
// written later. Sector numbers do not count the header, so sector 0 starts at byte 512 and holds
// the start of the stream.
constexpr std::uint32_t kSectorSize = 512;
constexpr std::uint32_t kIdsPerSector = kSectorSize / 4;  // FAT entries per sector
constexpr std::uint32_t kHeaderDifatSlots = 109;
constexpr std::uint32_t kFreeSect = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFatSect = 0xFFFFFFFD;
constexpr std::uint32_t kDifSect = 0xFFFFFFFC;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
constexpr std::uint32_t kMiniStreamCutoff = 4096;

void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A 128-byte directory entry.
void DirEntry(std::uint8_t* e, const std::u16string& name, std::uint8_t type, std::uint32_t child,
              std::uint32_t start, std::uint32_t size) {
  std::memset(e, 0, 128);
  // The name field has 64 bytes; 31 units leave room for the terminating zero, which the memset
  // has already put there.
  const size_t n = std::min<size_t>(name.size(), 31);
  for (size_t i = 0; i < n; ++i) Put16(e + 2 * i, static_cast<std::uint16_t>(name[i]));
  // The length is in bytes and includes the terminator: "Root Entry" has 10 units and gives 22. An
  // unused entry has length 0.
  Put16(e + 64, static_cast<std::uint16_t>(n ? (n + 1) * 2 : 0));
  e[66] = type;
  e[67] = 1;                 // black
  Put32(e + 68, kNoStream);  // left sibling
  Put32(e + 72, kNoStream);  // right sibling
  Put32(e + 76, child);
  Put32(e + 116, start);
  Put32(e + 120, size);
}

}  // namespace

bool WriteCompoundFile(core::AtomicFile& out, const std::u16string& stream_name,
                       std::vector<std::uint8_t>& data) {
  if (data.size() < kMiniStreamCutoff) data.resize(kMiniStreamCutoff, 0);
  // The size is taken after the padding to the cutoff but before the padding to whole sectors. A
  // stream of 100 bytes is recorded as 4096; one of 5000 stays 5000 and fills 10 sectors, 5120
  // bytes.
  const auto stream_size = static_cast<std::uint32_t>(data.size());
  const std::uint32_t stream_sectors = (stream_size + kSectorSize - 1) / kSectorSize;
  data.resize(static_cast<size_t>(stream_sectors) * kSectorSize, 0);

  // Sector layout: stream, directory, FAT, DIFAT. The FAT covers every sector, itself too.
  std::uint32_t fat_sectors = 0, difat_sectors = 0;
  // FAT and DIFAT sectors need FAT entries themselves, so the counts are recomputed until they
  // stop changing. With 8 stream sectors the first round sees 9 sectors and asks for 1 FAT sector;
  // the second sees 10, still asks for 1, and the loop ends.
  for (;;) {
    const std::uint32_t total = stream_sectors + 1 + fat_sectors + difat_sectors;
    const std::uint32_t need_fat = (total + kIdsPerSector - 1) / kIdsPerSector;
    // A DIFAT sector lists 127 FAT sectors, since its last slot links to the next one. 110 FAT
    // sectors need 1 DIFAT sector, and 237 need 2.
    const std::uint32_t need_difat =
        need_fat > kHeaderDifatSlots
            ? (need_fat - kHeaderDifatSlots + kIdsPerSector - 2) / (kIdsPerSector - 1)
            : 0;
    if (need_fat == fat_sectors && need_difat == difat_sectors) break;
    fat_sectors = need_fat;
    difat_sectors = need_difat;
  }
  const std::uint32_t dir_sector = stream_sectors;
  const std::uint32_t first_fat = dir_sector + 1;
  const std::uint32_t first_difat = first_fat + fat_sectors;

  std::vector<std::uint32_t> fat(static_cast<size_t>(fat_sectors) * kIdsPerSector, kFreeSect);
  // Each stream sector points to the one after it: with 8 sectors, 0 leads to 1 and so on up to 7,
  // which ends the chain. Entries past the last sector of the file stay free.
  for (std::uint32_t i = 0; i < stream_sectors; ++i)
    fat[i] = i + 1 < stream_sectors ? i + 1 : kEndOfChain;
  fat[dir_sector] = kEndOfChain;
  for (std::uint32_t i = 0; i < fat_sectors; ++i) fat[first_fat + i] = kFatSect;
  for (std::uint32_t i = 0; i < difat_sectors; ++i) fat[first_difat + i] = kDifSect;

  std::uint8_t header[kSectorSize];
  std::memset(header, 0, sizeof header);
  static const std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::memcpy(header, kSignature, 8);
  Put16(header + 24, 0x003E);  // minor version
  Put16(header + 26, 0x0003);  // major version 3: 512-byte sectors
  Put16(header + 28, 0xFFFE);  // little-endian
  Put16(header + 30, 9);       // sector shift: 512
  Put16(header + 32, 6);       // mini sector shift: 64
  Put32(header + 44, fat_sectors);
  Put32(header + 48, dir_sector);
  Put32(header + 56, kMiniStreamCutoff);
  Put32(header + 60, kEndOfChain);  // no mini FAT
  Put32(header + 64, 0);
  Put32(header + 68, difat_sectors ? first_difat : kEndOfChain);
  Put32(header + 72, difat_sectors);
  for (std::uint32_t i = 0; i < kHeaderDifatSlots; ++i)
    Put32(header + 76 + 4 * i, i < fat_sectors ? first_fat + i : kFreeSect);

  std::uint8_t dir[kSectorSize];
  // The root's child is entry 1, the stream. The root has no data of its own because there is no
  // mini stream. The two unused entries fill up the sector.
  DirEntry(dir, u"Root Entry", 5, 1, kEndOfChain, 0);
  DirEntry(dir + 128, stream_name, 2, kNoStream, 0, stream_size);
  DirEntry(dir + 256, u"", 0, kNoStream, 0, 0);
  DirEntry(dir + 384, u"", 0, kNoStream, 0, 0);

  std::vector<std::uint8_t> tail(static_cast<size_t>(fat_sectors + difat_sectors) * kSectorSize);
  for (size_t i = 0; i < fat.size(); ++i) Put32(tail.data() + 4 * i, fat[i]);
  std::uint8_t* difat = tail.data() + static_cast<size_t>(fat_sectors) * kSectorSize;
  // The header already lists the first 109 FAT sectors, so the count goes on from there and runs
  // through all DIFAT sectors.
  std::uint32_t next_fat = kHeaderDifatSlots;
  for (std::uint32_t d = 0; d < difat_sectors; ++d) {
    std::uint8_t* s = difat + static_cast<size_t>(d) * kSectorSize;
    for (std::uint32_t k = 0; k < kIdsPerSector - 1; ++k, ++next_fat)
      Put32(s + 4 * k, next_fat < fat_sectors ? first_fat + next_fat : kFreeSect);
    Put32(s + 4 * (kIdsPerSector - 1), d + 1 < difat_sectors ? first_difat + d + 1 : kEndOfChain);
  }

  // The order must match the sector numbers computed above. The first failed write stops the rest.
  return out.Append(reinterpret_cast<const char*>(header), sizeof header) &&
         out.Append(reinterpret_cast<const char*>(data.data()), data.size()) &&
         out.Append(reinterpret_cast<const char*>(dir), sizeof dir) &&
         out.Append(reinterpret_cast<const char*>(tail.data()), tail.size());
}

}  // namespace vorna::gridexport
