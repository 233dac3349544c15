// A TI disk image built in code for tests: takes files as a name, the flags
// byte and clusters (first sector and count); gives a 360-sector image with
// the volume block ("LORVENIX"; its allocation bitmap marks the volume block,
// the index, every descriptor and cluster added, and the sectors the disk does
// not have), the descriptors from sector 2 on, listed in the index in the
// order added (so not sorted), each with its sector count and cluster chain. Data sector k holds the byte k
// until put() places other data there.
#pragma once

#include "ByteFiles.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

struct ImageBuilder {
    static constexpr int S = 256;
    Bytes image = Bytes(360 * S, 0);
    int nextDescriptor = 2;
    int files = 0;

    ImageBuilder() {
        for (int s = 2; s < 360; ++s)
            std::fill_n(image.begin() + s * S, S, std::uint8_t(s));
        const std::string vib = "LORVENIX  ";
        std::copy(vib.begin(), vib.end(), image.begin());
        image[10] = 360 >> 8;
        image[11] = 360 & 0xFF;
        image[12] = 9;
        std::copy_n("DSK", 3, image.begin() + 13);
        image[16] = ' ';
        image[17] = 40;
        image[18] = 1;
        image[19] = 1;
        for (int s : {0, 1}) markUsed(s);
        for (int s = 360; s < 1600; ++s) markUsed(s);
    }
    void markUsed(int sector) { image[56 + sector / 8] |= std::uint8_t(1 << sector % 8); }
    void markFree(int sector) { image[56 + sector / 8] &= std::uint8_t(~(1 << sector % 8)); }
    std::uint8_t* descriptor(int file) { return &image[std::size_t(2 + file) * S]; }
    void add(const std::string& name, std::uint8_t flags,
             const std::vector<std::pair<int, int>>& clusters) {
        std::uint8_t* d = &image[std::size_t(nextDescriptor) * S];
        std::fill_n(d, S, 0);
        std::fill_n(d, 10, ' ');
        std::copy(name.begin(), name.end(), d);
        d[12] = flags;
        int offset = -1;
        markUsed(nextDescriptor);
        for (std::size_t k = 0; k < clusters.size(); ++k) {
            for (int s = clusters[k].first; s < clusters[k].first + clusters[k].second; ++s) markUsed(s);
            offset += clusters[k].second;
            d[28 + 3 * k] = std::uint8_t(clusters[k].first);
            d[29 + 3 * k] = std::uint8_t((offset & 0x0F) << 4 | clusters[k].first >> 8);
            d[30 + 3 * k] = std::uint8_t(offset >> 4);
        }
        d[14] = std::uint8_t((offset + 1) >> 8);
        d[15] = std::uint8_t(offset + 1);
        image[S + 2 * files] = std::uint8_t(nextDescriptor >> 8);
        image[S + 2 * files + 1] = std::uint8_t(nextDescriptor);
        ++files;
        ++nextDescriptor;
    }
    // Puts data into the image from sector on.
    void put(int sector, const Bytes& data) {
        std::copy(data.begin(), data.end(), image.begin() + sector * S);
    }
};
