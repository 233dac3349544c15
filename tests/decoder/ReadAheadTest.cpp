// The read-ahead of a converted stream gives the bytes of its source in
// order, in reads of any size, and an error of the source after the bytes
// before it.
#include "ReadAhead.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// A source of length bytes, byte i being i % 251, that raises after failAt bytes (if below length).
ReadAhead::Source Counting(std::size_t length, std::size_t failAt = SIZE_MAX) {
    auto at = std::make_shared<std::size_t>(0);
    return [=](std::uint8_t* into, std::size_t count) {
        std::size_t n = 0;
        for (; n < count && *at < length; ++n, ++*at) {
            if (*at == failAt) throw std::runtime_error("read failed");
            into[n] = std::uint8_t(*at % 251);
        }
        return n;
    };
}

TEST(ReadAhead, GivesTheSourceInOrderInReadsOfAnySize) {
    for (const std::size_t length : {std::size_t(0), std::size_t(1000), 3 * ReadAhead::BufferBytes + 17}) {
        for (const std::size_t piece : {std::size_t(1), std::size_t(4097), ReadAhead::BufferBytes + 3}) {
            SCOPED_TRACE(std::to_string(length) + " bytes in reads of " + std::to_string(piece));
            ReadAhead ahead(Counting(length));
            std::vector<std::uint8_t> got, buffer(piece);
            for (std::size_t n; (n = ahead.read(buffer.data(), piece)) > 0;) got.insert(got.end(), buffer.begin(), buffer.begin() + n);
            ASSERT_EQ(got.size(), length);
            for (std::size_t i = 0; i < length; ++i) ASSERT_EQ(got[i], i % 251) << i;
            EXPECT_EQ(ahead.read(buffer.data(), piece), 0u) << "the end stays the end";
        }
    }
}

TEST(ReadAhead, AnErrorComesAfterTheBuffersBeforeIt) {
    const std::size_t failAt = 2 * ReadAhead::BufferBytes + 5;
    ReadAhead ahead(Counting(4 * ReadAhead::BufferBytes, failAt));
    std::vector<std::uint8_t> buffer(ReadAhead::BufferBytes);
    EXPECT_EQ(ahead.read(buffer.data(), buffer.size()), buffer.size());
    EXPECT_EQ(ahead.read(buffer.data(), buffer.size()), buffer.size());
    EXPECT_THROW(ahead.read(buffer.data(), buffer.size()), std::runtime_error);
}

} // namespace
