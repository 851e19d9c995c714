#include <gtest/gtest.h>

#include <string>
#include <zlib.h>

#include "base/Png.h"

// The browser build has no zlib and stores its PNG data uncompressed; whatever it
// writes must still inflate to the same bytes, across the 64 KB block limit.
TEST(Png, StoredZlibStreamInflatesToTheSameBytes) {
  for (const size_t size : {size_t(0), size_t(1), size_t(65535), size_t(65536), size_t(2 * 65535 + 7)}) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) data[i] = char((i * 131 + i / 251) & 0xFF);
    const std::string z = ZlibStored(data);
    std::string back(size + 1, '\0');
    uLongf len = uLongf(back.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(&back[0]), &len, reinterpret_cast<const Bytef*>(z.data()),
                         uLong(z.size())),
              Z_OK)
        << "size " << size;
    back.resize(len);
    EXPECT_EQ(back, data) << "size " << size;
  }
}
