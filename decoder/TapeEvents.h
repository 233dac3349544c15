// What the decoder tells a listener as it reads: a tape file found (its
// header, the bit cell and speed of its leader), each record read (good,
// recovered, repaired, taken as it is, or lost), the tape file finished (its
// FIAD file, whether complete, its row), the samples taken so far, and the
// end of the reading. Each event is a value; a listener keeps what it needs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum class RecordState {
    Good,      // both copies good
    Recovered, // one copy good
    Repaired,  // rebuilt from two bad copies (robust decoder)
    Unchecked, // two bad copies of equal sums, the first taken as it is (exact decoder)
    Lost,      // nothing written for it
};

struct TapeFileFound {
    int number = 0;           // as the log's "Reading File N" counts
    std::string name;         // the host name its FIAD file takes
    std::int64_t start = 0;   // samples of the stream before its header
    std::uint16_t records = 0; // announced by the header
    std::array<std::uint8_t, 2> counts{}; // the two count bytes as read
    bool countsAgree = true;  // they agree and are not 0
    double cell = 0;          // samples, measured on the leader; 0 when not measured
    double speed = 0;         // percent of nominal; 0 when not measured
};

struct TapeRecordRead {
    int index = 0;            // 0 for the first record of the file
    std::int64_t start = 0;   // samples of the stream before the record pair
    RecordState state = RecordState::Lost;
    double speed = 0;         // percent of nominal; 0 when not measured
    std::string source;       // the reading it was taken from, when not the file's own
};

struct TapeFileDone {
    int number = 0;
    std::string name;         // the FIAD file written; empty when none was
    std::int64_t end = 0;     // samples of the stream at its end
    bool complete = false;    // every record read and written
    bool listed = false;      // it has a row in the file list
    std::uint16_t records = 0;
    std::uint16_t dataSize = 0; // bytes, in whole sectors
    std::string status;       // the status its row shows, or why it was not written
};

struct TapeReadEnd {
    std::int64_t samples = 0; // the length of the stream read
    int filesFound = 0;
    int filesWithError = 0;
    bool cancelled = false;   // Stop or a cancel ended it
    bool fileListFull = false;
};

// A tape file that got no FIAD file, and why: its counts disagree, or the file list is full.
inline TapeFileDone UnwrittenFile(int number, std::int64_t end, const std::string& why) {
    TapeFileDone done;
    done.number = number;
    done.end = end;
    done.status = why;
    return done;
}

// "incomplete: record 3 lost" for a file whose status is "Incomplete: record 3
// lost", "incomplete: Checksum error at RECORD 3" for one whose status is that.
inline std::string IncompleteText(const TapeFileDone& done) {
    static const std::string Incomplete = "Incomplete: ";
    const bool said = done.status.compare(0, Incomplete.size(), Incomplete) == 0;
    return "incomplete: " + done.status.substr(said ? Incomplete.size() : 0);
}

// The exact decoder's mark of a file it wrote from a copy it could not check.
inline bool MayContainErrors(const TapeFileDone& done) {
    return done.status.find("may contain errors") != std::string::npos;
}

class TapeListener {
  public:
    virtual ~TapeListener() = default;
    virtual void fileFound(const TapeFileFound&) {}
    virtual void recordRead(const TapeRecordRead&) {}
    virtual void fileDone(const TapeFileDone&) {}
    virtual void progress(std::int64_t /*samplesTaken*/) {}
    virtual void ended(const TapeReadEnd&) {}
};

// Every event to each of several listeners, in the order given.
class TapeListeners : public TapeListener {
  public:
    explicit TapeListeners(std::vector<TapeListener*> to) : to_(std::move(to)) {}
    void fileFound(const TapeFileFound& e) override { for (auto* l : to_) l->fileFound(e); }
    void recordRead(const TapeRecordRead& e) override { for (auto* l : to_) l->recordRead(e); }
    void fileDone(const TapeFileDone& e) override { for (auto* l : to_) l->fileDone(e); }
    void progress(std::int64_t taken) override { for (auto* l : to_) l->progress(taken); }
    void ended(const TapeReadEnd& e) override { for (auto* l : to_) l->ended(e); }

  private:
    std::vector<TapeListener*> to_;
};
