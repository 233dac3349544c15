// Replacing an output file only when it is complete: the new content arrives
// whole, the old file survives every failure byte for byte, no temporary file
// stays behind, and the error names the target and the cause.
#include "ByteFiles.h"
#include "IoError.h"
#include "ReplacementFile.h"
#include "SmallDisk.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

using Names = std::vector<std::string>;

std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const IoError& e) {
        return e.what();
    }
    return "no error";
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(ReplacementFileTest, CommitPutsTheWholeNewContentInPlace) {
    TempFolder dir;
    const std::string target = dir / "keep.dsk";
    WriteAll(target, {1, 2, 3});
    ::chmod(target.c_str(), 0640);
    ReplacementFile out(target);
    out.file().write("abcdef", 6);
    out.file().seek(1);
    out.file().write("B", 1);
    EXPECT_EQ(ReadAll(target), (Bytes{1, 2, 3})); // untouched until the commit
    EXPECT_EQ(dir.names(), Names{"keep.dsk"});      // the new content has no name yet
    out.commit();
    EXPECT_EQ(ReadAll(target), (Bytes{'a', 'B', 'c', 'd', 'e', 'f'}));
    EXPECT_EQ(dir.names(), Names{"keep.dsk"});
    EXPECT_EQ(ModeOf(target), 0640u);

    const mode_t mask = ::umask(022);
    ReplaceWholeFile(dir / "new.wav", "x", 1);
    ::umask(mask);
    EXPECT_EQ(ModeOf(dir / "new.wav"), 0644u);
    EXPECT_EQ(dir.names(), (Names{"keep.dsk", "new.wav"}));
}

TEST(ReplacementFileTest, DiscardOrDestructionLeavesTheOldFile) {
    TempFolder dir;
    const std::string target = dir / "TiProg1";
    WriteAll(target, {9, 8, 7});
    {
        ReplacementFile out(target);
        out.file().write("new", 3);
    }
    ReplacementFile out(target);
    out.file().write("new", 3);
    out.discard();
    EXPECT_EQ(ReadAll(target), (Bytes{9, 8, 7}));
    EXPECT_EQ(dir.names(), Names{"TiProg1"});
}

TEST(ReplacementFileTest, ALinkStaysAndTheFileItPointsToIsReplaced) {
    TempFolder dir;
    std::filesystem::create_directory(dir / "real");
    WriteAll(dir / "real/lorvenix.ini", {1});
    std::filesystem::create_symlink(dir / "real/lorvenix.ini", dir / "lorvenix.ini");
    ReplaceWholeFile(dir / "lorvenix.ini", "new", 3);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "lorvenix.ini"));
    EXPECT_EQ(ReadAll(dir / "real/lorvenix.ini"), (Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(TempFolder::Names(dir.path() + "/real"), Names{"lorvenix.ini"});
}

// Without replacing: a file of the target's name, there at the start or made
// by someone else while the output is written, is kept byte for byte, the
// refusal says so, and nothing else is left in the folder.
TEST(ReplacementFileTest, KeepNeverReplacesAFileThatIsThereOrAppears) {
    TempFolder dir;
    const std::string target = dir / "S1";
    WriteAll(target, {4, 5});
    EXPECT_EQ(ErrorOf([&] { ReplacementFile out(target, ReplacementFile::Existing::Keep); }),
              "I/O error: cannot write '" + target + "': a file of that name exists, and is kept as it is");
    std::filesystem::remove(target);

    ReplacementFile out(target, ReplacementFile::Existing::Keep);
    out.file().write("mine", 4);
    WriteAll(target, {7, 7, 7}); // another process, the same name
    try {
        out.commit();
        ADD_FAILURE() << "the file that appeared was replaced";
    } catch (const OutputTaken& taken) {
        EXPECT_EQ(std::string(taken.what()), "I/O error: cannot write '" + target +
                                                 "': a file of that name appeared while this one was made; that "
                                                 "file is kept as it is, and this one was not written");
    }
    EXPECT_EQ(ReadAll(target), (Bytes{7, 7, 7}));
    EXPECT_EQ(dir.names(), Names{"S1"});

    // With nothing there it is put in place as any output; replacing, the other file goes.
    ReplacementFile fresh(dir / "S2", ReplacementFile::Existing::Keep);
    fresh.file().write("new", 3);
    fresh.commit();
    EXPECT_EQ(ReadAll(dir / "S2"), (Bytes{'n', 'e', 'w'}));
    ReplacementFile forced(target);
    forced.file().write("forced", 6);
    WriteAll(target, {8});
    forced.commit();
    EXPECT_EQ(ReadAll(target), (Bytes{'f', 'o', 'r', 'c', 'e', 'd'}));
    EXPECT_EQ(dir.names(), (Names{"S1", "S2"}));
}

TEST(ReplacementFileTest, FailuresNameTheTargetAndTheCause) {
    TempFolder dir;
    EXPECT_EQ(ErrorOf([&] { ReplacementFile out(dir / "no-such-folder/test.dsk"); }),
              "I/O error: cannot create '" + (dir / "no-such-folder/test.dsk") + "': No such file or directory");
    EXPECT_EQ(ErrorOf([&] { ReplacementFile out(dir.path()); }),
              "I/O error: cannot create '" + dir.path() + "': Is a directory");
    EXPECT_TRUE(dir.names().empty());
}

TEST(ReplacementFileTest, AFullDiskKeepsTheOldFileByteForByte) {
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const std::string target = disk / "keep.dsk";
    const Bytes old(5000, 0x5A);
    WriteAll(target, old);
    disk.fill();
    for (const std::size_t size : {std::size_t(1), std::size_t(100000)}) {
        SCOPED_TRACE(size);
        const Bytes content(size, 0x11);
        EXPECT_EQ(ErrorOf([&] { ReplaceWholeFile(target, content.data(), content.size()); }),
                  "I/O error: cannot write '" + target + "': No space left on device");
        EXPECT_EQ(ReadAll(target), old);
        EXPECT_EQ(disk.folder().names(), (Names{"filler", "keep.dsk"}));
    }
}

} // namespace
