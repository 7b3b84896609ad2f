// RowStore: values come back as stored, rows keep their images across edits.
#include "platform/db/row_store.h"

#include <gtest/gtest.h>

namespace vorna::db {
namespace {

using core::Variant;

// Checks the row store in two tests, one per concern. The first packs a row with Encode and
// compares what DecodeAll and single-column Decode give back. The second encodes many small rows
// and one long one, then reads images taken early on, and finally edits the store with Insert and
// Erase.
TEST(RowStore, ValuesOfEveryKindComeBackAsStored) {
  const std::vector<Variant> row = {
      Variant::Null(),
      Variant(std::int64_t{0}),
      Variant(std::int64_t{-1}),
      Variant(std::int64_t{9007199254740993}),
      Variant(std::int64_t{INT64_MIN}),
      Variant(std::int32_t{-42}),
      Variant(2.675),
      Variant(core::DateTime(46000.75)),
      Variant(std::string("Razão Social Ltda")),
      Variant(std::string()),
      Variant(core::Bytes{0, 1, 2, 255}),
      Variant(true),
      Variant(std::string(300, 'x')),
  };
  RowStore store(row.size());
  RowImage img = store.Encode(row);
  std::vector<Variant> back;
  store.DecodeAll(img, back);
  ASSERT_EQ(back.size(), row.size());
  for (std::size_t i = 0; i < row.size(); ++i) {
    EXPECT_EQ(back[i].Type(), row[i].Type()) << i;
    EXPECT_TRUE(back[i] == row[i]) << i;
    EXPECT_TRUE(store.Decode(img, i) == row[i]) << i;
  }
}

TEST(RowStore, ImagesStayValidAsTheStoreGrowsAndLargeRowsFit) {
  RowStore store(2);
  std::vector<RowImage> images;
  for (int i = 0; i < 20000; ++i) {
    std::vector<Variant> row = {Variant(std::int64_t{i}), Variant(std::string(i % 50, 'a'))};
    images.push_back(store.Encode(row));
    store.Append(images.back());
  }
  // Encoded after the 20000 small rows, so the early images are read only once this much longer
  // one exists.
  std::vector<Variant> big = {Variant(std::int64_t{1}), Variant(std::string(200000, 'b'))};
  RowImage large = store.Encode(big);
  // A step of 997 samples 21 rows, from 0 to 19940. Row 997 must hold a text of 997 % 50 = 47
  // characters.
  for (int i = 0; i < 20000; i += 997) {
    EXPECT_EQ(store.Decode(images[static_cast<std::size_t>(i)], 0).AsInt64(), i);
    EXPECT_EQ(store.Decode(store.At(static_cast<std::size_t>(i)), 1).AsString().size(),
              static_cast<std::size_t>(i % 50));
  }
  EXPECT_EQ(store.Decode(large, 1).AsString().size(), 200000u);
  store.Insert(0, large);
  // The insert moved old row 0 to index 1, so this removes it: 20001 rows become 20000, with the
  // large row still in front.
  store.Erase(1);
  EXPECT_EQ(store.Count(), 20000u);
  EXPECT_EQ(store.Decode(store.At(0), 0).AsInt64(), 1);
}

}  // namespace
}  // namespace vorna::db
