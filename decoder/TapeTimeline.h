// What a Read found along the tape, for the picture of it: every tape file
// (its name, where it starts and ends in samples of the 44100 Hz stream,
// whether it was read without error) and every record pair in it (where it
// starts, its state, the tape speed measured there by the robust decoder).
// It is filled as a listener of the Read command's events; it holds one
// entry per record read.
#pragma once

#include "TapeEvents.h"

#include <cstdint>
#include <string>
#include <vector>

struct TapeTimeline : TapeListener {
    struct Record {
        int index;
        std::int64_t start;
        RecordState state;
        double speed; // percent of nominal; 0 when not measured
    };
    struct File {
        std::string name;
        std::int64_t start;
        std::int64_t end = 0;
        double leaderSpeed; // percent; 0 when not measured
        bool ok = false;
        std::vector<Record> records;
    };

    std::vector<File> files;
    std::int64_t samples = 0; // the length of the stream read

    void fileFound(const TapeFileFound& e) override { files.push_back({e.name, e.start, e.start, e.speed, false, {}}); }
    void recordRead(const TapeRecordRead& e) override {
        if (!files.empty()) files.back().records.push_back({e.index, e.start, e.state, e.speed});
    }
    void fileDone(const TapeFileDone& e) override {
        if (files.empty()) return;
        files.back().end = e.end;
        files.back().ok = e.complete;
    }
    void ended(const TapeReadEnd& e) override { samples = e.samples; }
};
