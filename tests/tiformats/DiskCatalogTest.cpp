// The disk image reader on images built here: a file in two clusters, an
// index in no order and an empty file are read; an image that is no disk image
// is refused with its reason; every damage and inconsistency a disk manager
// finds is a problem with its reason, the other files still listed; and
// neither "disk --extract" nor "write IMAGE:NAME" writes a damaged file.
#include "DiskCatalog.h"

#include "DiskImageBuilder.h"
#include "FiadFixture.h"
#include "ShellRun.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

constexpr int S = 256;

Bytes SectorsOf(std::initializer_list<int> sectors) {
    Bytes data;
    for (int s : sectors)
        data.insert(data.end(), S, std::uint8_t(s));
    return data;
}

TEST(DiskCatalogTest, ReadsClustersInFileOrderAndTheIndexAsItStands) {
    ImageBuilder b;
    b.add("ZEBRA", 0x01, {{200, 2}, {100, 1}, {150, 2}}); // three clusters, none in disk order
    b.add("ALPHA", 0x80, {{20, 1}}); // listed after ZEBRA: the index is not sorted
    b.add("EMPTY", 0x00, {});

    const disk::Catalog c = disk::ReadCatalog(b.image, "x.dsk");
    EXPECT_EQ(c.volumeName, "LORVENIX");
    EXPECT_EQ(c.totalSectors, 360);
    // The bitmap: the volume block, the index, three descriptors and the data sectors are used.
    EXPECT_EQ(c.freeSectors, 360 - 11);
    EXPECT_EQ(c.problems, std::vector<std::string>{});
    ASSERT_EQ(c.files.size(), 3u);
    EXPECT_EQ(c.files[0].name, "ZEBRA");
    EXPECT_EQ(c.files[1].name, "ALPHA");
    EXPECT_EQ(c.files[2].header.sectors, 0);
    EXPECT_EQ(disk::FileData(b.image, c.files[0]), SectorsOf({200, 201, 100, 150, 151}));
    EXPECT_EQ(disk::FileData(b.image, c.files[2]), Bytes{});
    EXPECT_EQ(tifiles::TypeName(c.files[1].header), "DIS/VAR 256");
    ASSERT_NE(disk::FindFile(c, "ALPHA"), nullptr);
    EXPECT_EQ(disk::FindFile(c, "alpha"), nullptr);

    const Bytes fiadFile = disk::AsFiad(b.image, c.files[0]);
    ASSERT_EQ(fiadFile.size(), 128u + 5 * S);
    EXPECT_EQ(Bytes(fiadFile.begin() + 128, fiadFile.end()), SectorsOf({200, 201, 100, 150, 151}));
    EXPECT_EQ(std::string(fiadFile.begin(), fiadFile.begin() + 10), "ZEBRA     ");
    const Bytes tifilesFile = disk::AsTifiles(b.image, c.files[0]);
    const tifiles::Header h = tifiles::ReadHeader(tifilesFile, tifilesFile.size(), "t");
    EXPECT_EQ(h.sectors, 5);
    EXPECT_EQ(std::string(h.name.begin(), h.name.end()), "ZEBRA     ");
}

struct Damage {
    const char* what;
    void (*apply)(ImageBuilder&);
    const char* reason;
};

// Faults that make the image no disk image: nothing is listed.
const Damage NoImage[] = {
    {"a size that is no sector dump", [](ImageBuilder& b) { b.image.push_back(0); },
     "is no TI disk image: it has 92161 bytes, and a disk image holds 360 to 2880 sectors of 256 "
     "bytes"},
    {"too small", [](ImageBuilder& b) { b.image.resize(359 * S); }, "it has 91904 bytes"},
    {"no mark", [](ImageBuilder& b) { b.image[13] = 'X'; },
     "is no TI disk image: its first sector does not carry the mark \"DSK\""},
    {"more sectors than the file",
     [](ImageBuilder& b) { b.image[10] = 720 >> 8, b.image[11] = 720 & 0xFF; },
     "is damaged: its volume block gives 720 sectors, the file holds 360"},
};

// Damage to PROG (descriptor in sector 2, data in sectors 20 and 21) or to the
// index, and inconsistencies: DATA (descriptor 3, data 30) is still listed whole.
const Damage Problems[] = {
    {"an index past the end",
     [](ImageBuilder& b) { b.image[S] = 400 >> 8, b.image[S + 1] = 400 & 0xFF; },
     "is damaged: entry 1 of its file index points to sector 400, outside its file sectors (2 to "
     "359)"},
    {"an index on the volume block", [](ImageBuilder& b) { b.image[S + 1] = 1; },
     "entry 1 of its file index points to sector 1, outside"},
    {"a cluster past the end",
     [](ImageBuilder& b) { b.descriptor(0)[28] = 359 & 0xFF, b.descriptor(0)[29] |= 359 >> 8; },
     "is damaged: file 'PROG' in sector 2: its cluster 1 (sectors 359 to 360) lies outside the image's file "
     "sectors (2 to 359)"},
    {"a cluster on sector 0",
     [](ImageBuilder& b) {
         b.descriptor(0)[28] = 0;
         b.descriptor(0)[29] |= 0x10;
     },
     "its cluster 1 (sectors 0 to 1) lies outside"},
    {"a chain cut", [](ImageBuilder& b) { b.descriptor(0)[15] = 3; },
     "file 'PROG' in sector 2: its descriptor gives 3 sectors, its cluster chain holds 2"},
    {"a chain that runs backwards",
     [](ImageBuilder& b) {
         std::uint8_t* d = b.descriptor(0);
         d[15] = 3;
         d[31] = 50, d[32] = 0x00, d[33] = 0x00; // cluster 2 ends at offset 0, before offset 2
     },
     "its cluster chain is out of order: cluster 2 ends at sector offset 0, before sector offset "
     "2"},
    {"76 clusters short of the file",
     [](ImageBuilder& b) {
         std::uint8_t* d = b.descriptor(0);
         d[14] = 0, d[15] = 200;
         for (int k = 0; k < 76; ++k)
             d[28 + 3 * k] = std::uint8_t(10 + k), d[29 + 3 * k] = std::uint8_t((k & 0x0F) << 4),
                        d[30 + 3 * k] = std::uint8_t(k >> 4);
     },
     "its descriptor gives 200 sectors, its 76 clusters hold 76"},
    {"a used sector marked free", [](ImageBuilder& b) { b.markFree(21); },
     "is inconsistent: its allocation bitmap marks free what files use (a new file would overwrite it): "
     "sector 21"},
    {"free sectors marked used", [](ImageBuilder& b) { for (int s : {100, 101, 102, 200}) b.markUsed(s); },
     "is inconsistent: its allocation bitmap marks used what no file uses: sectors 100 to 102, 200"},
    {"a sector of two files", [](ImageBuilder& b) { b.descriptor(1)[28] = 21; },
     "is inconsistent: file 'PROG' and file 'DATA' both use sector 21"},
    {"a file's data in another's descriptor", [](ImageBuilder& b) { b.descriptor(1)[28] = 2; },
     "is inconsistent: file 'PROG' and file 'DATA' both use sector 2"},
    {"a chain into its own descriptor", [](ImageBuilder& b) { b.descriptor(0)[28] = 2; },
     "is inconsistent: file 'PROG': its cluster chain points into its own descriptor (sector 2)"},
    {"clusters of one file that overlap",
     [](ImageBuilder& b) {
         std::uint8_t* d = b.descriptor(0);
         d[15] = 3;
         d[31] = 21, d[32] = 2 << 4, d[33] = 0; // cluster 2: sector 21 again, as offset 2
     },
     "is inconsistent: file 'PROG': its clusters overlap, two of them holding sector 21"},
    {"two index entries for one descriptor", [](ImageBuilder& b) { b.image[S + 5] = 2; },
     "is inconsistent: its file index lists the descriptor of file 'PROG' (sector 2) more than once"},
    {"an EOF offset past no data",
     [](ImageBuilder& b) {
         b.add("EMPTY", 0x01, {});
         b.descriptor(2)[16] = 10;
     },
     "is inconsistent: file 'EMPTY' has no data sectors, yet its EOF offset is 10"},
    {"more records than the sectors hold",
     [](ImageBuilder& b) {
         b.descriptor(1)[13] = 3;
         b.descriptor(1)[18] = 4;
     },
     "is inconsistent: file 'DATA' gives 4 records, more than its sectors hold (1 of 3 records)"},
};

ImageBuilder GoodImage() {
    ImageBuilder b;
    b.add("PROG", 0x01, {{20, 2}});
    b.add("DATA", 0x00, {{30, 1}});
    return b;
}

TEST(DiskCatalogTest, RefusesWhatIsNoDiskImageWithItsReason) {
    for (const Damage& d : NoImage) {
        SCOPED_TRACE(d.what);
        ImageBuilder b = GoodImage();
        d.apply(b);
        try {
            disk::ReadCatalog(b.image, "x.dsk");
            ADD_FAILURE() << "accepted";
        } catch (const disk::BadImage& e) {
            EXPECT_NE(std::string(e.what()).find(d.reason), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind("Disk image 'x.dsk' ", 0), 0u) << e.what();
        }
    }
}

TEST(DiskCatalogTest, NamesEveryDamageAndInconsistencyAndStillListsTheOtherFiles) {
    EXPECT_EQ(disk::ReadCatalog(GoodImage().image, "x.dsk").problems, std::vector<std::string>{});
    for (const Damage& d : Problems) {
        SCOPED_TRACE(d.what);
        ImageBuilder b = GoodImage();
        d.apply(b);
        const disk::Catalog c = disk::ReadCatalog(b.image, "x.dsk");
        ASSERT_FALSE(c.problems.empty());
        std::string all;
        for (const std::string& p : c.problems) {
            EXPECT_EQ(p.rfind("Disk image 'x.dsk' ", 0), 0u) << p;
            all += p + "\n";
        }
        EXPECT_NE(all.find(d.reason), std::string::npos) << all;
        const disk::File* data = disk::FindFile(c, "DATA");
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(disk::FileData(b.image, *data).size(), std::size_t(S));
        const disk::File* prog = disk::FindFile(c, "PROG");
        if (prog && !prog->damage.empty()) {
            EXPECT_NE(all.find(prog->damage), std::string::npos);
            EXPECT_THROW(disk::FileData(b.image, *prog), disk::BadImage);
        }
    }
}

TEST(DiskCatalogTest, CliWritesNothingFromADamagedImage) {
    TempFolder w;
    ImageBuilder b = GoodImage();
    b.descriptor(0)[15] = 3;
    WriteAll(w / "bad.dsk", b.image);
    WriteAll(w / "good.dsk", GoodImage().image);
    const std::string reason = "Disk image '" + (w / "bad.dsk") +
                               "' is damaged: file 'PROG' in sector 2: its "
                               "descriptor gives 3 sectors, its cluster chain holds 2\n";
    // Listed with the problem (exit 1); the damaged file is not extracted.
    const ShellRun list = RunCli(w, "disk '" + (w / "bad.dsk") + "'");
    EXPECT_EQ(list.status, 1);
    EXPECT_NE(list.out.find("PROG       PROGRAM            3"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("DATA       DIS/FIX 256        1"), std::string::npos) << list.out;
    EXPECT_EQ(list.err, "lorvenix-cli disk: " + reason);
    const ShellRun run = RunCli(w, "disk '" + (w / "bad.dsk") + "' --extract PROG '" + (w / "out") + "'");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "lorvenix-cli disk: " + reason);
    const ShellRun all = RunCli(w, "disk '" + (w / "bad.dsk") + "' --extract-all '" + (w / "all") + "'");
    EXPECT_EQ(all.status, 1);
    EXPECT_EQ(all.err, "lorvenix-cli disk: PROG is not written: its cluster chain is damaged\nlorvenix-cli disk: " + reason);
    EXPECT_EQ(ReadAll(w / "all/DATA").size(), 128u + S);
    std::filesystem::remove_all(w / "all");
    const ShellRun write =
        RunCli(w, "write '" + (w / "bad.dsk") + ":PROG' '" + (w / "out.wav") + "'");
    EXPECT_EQ(write.status, 2);
    EXPECT_EQ(write.err, "lorvenix-cli write: " + reason);
    const ShellRun none =
        RunCli(w, "write '" + (w / "good.dsk") + ":NOPE' '" + (w / "out.wav") + "'");
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, "lorvenix-cli write: Disk image '" + (w / "good.dsk") +
                            "' holds no file named 'NOPE'\n");
    const ShellRun extract = RunCli(w, "disk '" + (w / "good.dsk") + "' --extract NOPE");
    EXPECT_EQ(extract.status, 2);
    EXPECT_EQ(extract.err, "lorvenix-cli disk: Disk image '" + (w / "good.dsk") +
                               "' holds no file named 'NOPE'\n");
    const ShellRun missing =
        RunCli(w, "write '" + (w / "none.dsk") + ":PROG' '" + (w / "out.wav") + "'");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("does not exists!"), std::string::npos) << missing.err;
    EXPECT_EQ(w.names(),
              (std::vector<std::string>{"bad.dsk", "good.dsk", "stderr.txt", "stdout.txt"}));
}

} // namespace
