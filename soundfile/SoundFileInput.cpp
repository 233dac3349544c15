// Opening a sound file with libsndfile, the checks that give NotSoundFile, and
// the block pipeline: frames as float (8- and 16-bit PCM as shorts, s / 32768
// the same floats), one channel, libsoxr to 44100 per second when needed, then
// 128 + 128 x rounded and kept within 0 to 255. An 8-bit unsigned source at
// 44100 so comes back with its own byte values.
#include "SoundFileInput.h"

#include "BinaryFile.h"
#include "IoError.h"
#include "Resampler.h"
#include "UsableCores.h"
#include "WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sndfile.h>
#include <atomic>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t BlockFrames = 8192;

std::string FormatName(int format) {
    SF_FORMAT_INFO info{};
    info.format = format;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || !info.name)
        return "unknown";
    return info.name;
}

// What to do with a sound file that cannot be read as it is.
constexpr const char* RepairAdvice =
    "convert it to WAV with a sound editor or a tool such as sox, which keeps what can be read, and read that";

// What to do with a header that lies.
constexpr const char* HeaderAdvice = "import it in a sound editor as raw samples at the rate it was recorded with "
                                     "(often 44100 per second, 8 bits, mono) and save it as WAV again";

// The sample stream counts in 32 bits.
constexpr double MostTapeSamples = 2.0e9;
// More frames than any coding packs into one byte, even of silence.
constexpr double MostFramesPerByte = 4096;

std::int64_t FileBytes(const std::string& path) {
    BinaryFile file(path, BinaryFile::Mode::Read);
    return file.size();
}

// For a RIFF WAVE header that libsndfile refused: the field no recording has
// ("0 samples per second", "0 channels"), or empty.
std::string DamagedWavField(const std::uint8_t* head, std::size_t count) {
    if (count < 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return {};
    const auto f = wav::ParsePlayFormat(head, count);
    if (!f || !f->formatChunk) return {};
    if (f->rate == 0) return "0 samples per second";
    if (f->channels == 0) return "0 channels";
    if (f->formatTag == 1 && f->bits == 0) return "0 bits per sample";
    return {};
}

bool HasSoundFileMagic(const std::uint8_t* bytes, std::size_t count) {
    static const char* const Tags[] = {"RIFF", "RIFX", "RF64", "FORM", "fLaC", "OggS"};
    if (count < 4) return false;
    for (const char* tag : Tags)
        if (std::memcmp(bytes, tag, 4) == 0) return true;
    return false;
}

// Full scale -1 to 1 onto 0 to 255 around 128; a value that is no number rests on the zero line.
std::uint8_t TapeSample(float x) {
    const float v = std::nearbyint(128.0f + 128.0f * x);
    if (v >= 255.0f) return 255;
    if (v >= 0.0f) return std::uint8_t(v);
    return v < 0.0f ? 0 : wav::ZeroLine;
}

// TapeSample of x[0..n) into out; four at a time with SSE2: rounding within
// 0 to 255 (in the rounding mode nearbyint takes too) gives what rounding and
// then clamping does, and a lane that is no number takes the zero line.
void TapeSamples(const float* x, std::size_t n, std::uint8_t* out) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128 scale = _mm_set1_ps(128.0f), low = _mm_setzero_ps(), high = _mm_set1_ps(255.0f);
    const __m128i zeroLine = _mm_set1_epi32(wav::ZeroLine);
    const auto four = [&](const float* at) {
        const __m128 v = _mm_add_ps(scale, _mm_mul_ps(scale, _mm_loadu_ps(at)));
        const __m128i number = _mm_castps_si128(_mm_cmpord_ps(v, v));
        const __m128i rounded = _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(v, low), high));
        return _mm_or_si128(_mm_and_si128(number, rounded), _mm_andnot_si128(number, zeroLine));
    };
    for (; i + 16 <= n; i += 16) {
        const __m128i low8 = _mm_packs_epi32(four(x + i), four(x + i + 4));
        const __m128i high8 = _mm_packs_epi32(four(x + i + 8), four(x + i + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low8, high8));
    }
#endif
    for (; i < n; ++i) out[i] = TapeSample(x[i]);
}

// Up to count frames of the file, as floats or as shorts; 0 at its end or on an error.
std::size_t ReadFrames(SNDFILE* file, float* frames, std::size_t count) {
    return std::size_t(std::max<sf_count_t>(0, sf_readf_float(file, frames, sf_count_t(count))));
}
std::size_t ReadFrames(SNDFILE* file, std::int16_t* frames, std::size_t count) {
    return std::size_t(std::max<sf_count_t>(0, sf_readf_short(file, frames, sf_count_t(count))));
}

// Tallies the next frames of the file, up to count of them; returns how many it read.
template <class Sample>
sf_count_t TallyFrames(ChannelTallies& tallies, SNDFILE* file, sf_count_t count) {
    sf_count_t read = 0;
    tallies.add(std::function<std::size_t(Sample*, std::size_t)>([&](Sample* frames, std::size_t n) {
        const std::size_t got = ReadFrames(file, frames, std::size_t(std::min<sf_count_t>(count - read, sf_count_t(n))));
        read += sf_count_t(got);
        return got;
    }));
    return read;
}

// The channel plan of the whole file. Shorts, whose tallies add up exactly
// in any order, are tallied in parts of PartFrames by up to four threads at
// once, each through a handle of its own, taking every fourth part (the
// first through the open handle); floats, and a file whose parts cannot all
// be read so, in one pass through the open handle.
template <class Sample>
ChannelPlan PlanFile(const std::string& path, SNDFILE* file, sf_count_t frames, ChannelChoice choice, int channels) {
    const auto onePass = [&] {
        ChannelTallies tallies(choice, channels);
        if (sf_seek(file, 0, SEEK_SET) == 0) TallyFrames<Sample>(tallies, file, frames);
        return tallies.plan();
    };
    constexpr sf_count_t PartFrames = sf_count_t(8 * ChannelTallies::BlockFrames);
    const sf_count_t parts = (frames + PartFrames - 1) / PartFrames;
    const sf_count_t workers = std::clamp<sf_count_t>(sf_count_t(UsableCores()), 1, std::min<sf_count_t>(parts, 4));
    if (!std::is_same_v<Sample, std::int16_t> || workers < 2) return onePass();
    std::vector<ChannelTallies> tallies;
    for (sf_count_t worker = 0; worker < workers; ++worker) tallies.emplace_back(choice, channels);
    std::atomic<bool> whole{true};
    const auto work = [&](sf_count_t worker) {
        SF_INFO info{};
        SNDFILE* own = worker == 0 ? file : sf_open(path.c_str(), SFM_READ, &info);
        if (!own) {
            whole = false;
            return;
        }
        for (sf_count_t part = worker; part < parts && whole; part += workers) {
            const sf_count_t count = std::min(PartFrames, frames - part * PartFrames);
            if (sf_seek(own, part * PartFrames, SEEK_SET) != part * PartFrames ||
                TallyFrames<Sample>(tallies[std::size_t(worker)], own, count) != count)
                whole = false;
        }
        if (own != file) sf_close(own);
    };
    // A thread that fails (no memory for its blocks) leaves the plan to the one pass.
    const auto guarded = [&](sf_count_t worker) {
        try {
            work(worker);
        } catch (...) {
            whole = false;
        }
    };
    std::vector<std::thread> threads;
    try {
        for (sf_count_t worker = 1; worker < workers; ++worker) threads.emplace_back(guarded, worker);
    } catch (const std::system_error&) {
        whole = false; // a part no thread takes
    }
    guarded(0);
    for (std::thread& thread : threads) thread.join();
    if (!whole) return onePass();
    for (sf_count_t worker = 1; worker < workers; ++worker) tallies[0] += tallies[std::size_t(worker)];
    return tallies[0].plan();
}

} // namespace

struct SoundFileInput::Library {
    SNDFILE* file = nullptr;
    std::unique_ptr<Resampler> resampler;
    ~Library() {
        if (file) sf_close(file);
    }
};

SoundFileInput::SoundFileInput(const std::string& path, ChannelChoice choice)
    : lib_(std::make_unique<Library>()), path_(path) {
    std::uint8_t head[wav::PlayHeaderBytes] = {};
    std::size_t headBytes = 0;
    {
        BinaryFile probe(path, BinaryFile::Mode::Read);
        headBytes = probe.readSome(head, sizeof head);
    }
    if (headBytes == 0) throw NotSoundFile(path + ": empty file, not a sound file");
    SF_INFO info{};
    lib_->file = sf_open(path.c_str(), SFM_READ, &info);
    if (!lib_->file) {
        const std::string reason = sf_strerror(nullptr);
        const std::string field = DamagedWavField(head, headBytes);
        if (!field.empty())
            throw NotSoundFile(path + ": a WAV file whose header is damaged: it gives " + field +
                               ", which no recording has; " + HeaderAdvice);
        throw NotSoundFile(path +
                           (HasSoundFileMagic(head, headBytes)
                                ? ": unsupported sample format or damaged header (" + reason + "); " + RepairAdvice
                                : ": not a sound file (" + reason + "); give a recording (WAV, FLAC, AIFF, Ogg, ...)"));
    }
    channels_ = info.channels;
    rate_ = info.samplerate;
    description_ = FormatName(info.format & SF_FORMAT_TYPEMASK) + " (" +
                   FormatName(info.format & SF_FORMAT_SUBMASK) + "), " + std::to_string(channels_) +
                   (channels_ == 1 ? " channel, " : " channels, ") + std::to_string(rate_) + " Hz";
    if (rate_ < LowestRate || rate_ > HighestRate)
        throw NotSoundFile(path + ": unsupported sample rate " + std::to_string(rate_) + " Hz (" +
                           std::to_string(LowestRate) + " to " + std::to_string(HighestRate) +
                           " Hz are read)");
    if (channels_ < 1) throw NotSoundFile(path + ": no channels");
    if (double(info.frames) * TapeRate / rate_ > MostTapeSamples) {
        // No coding packs this many samples into so few bytes: the length read from the file is wrong.
        if (double(info.frames) > double(FileBytes(path)) * MostFramesPerByte)
            throw NotSoundFile(path + ": the file is cut short or damaged: the length it gives cannot be right "
                               "for a file of " + std::to_string(FileBytes(path)) +
                               " bytes; copy it again from where it came from, or " + RepairAdvice);
        throw NotSoundFile(path + ": the recording lasts " + std::to_string(info.frames / rate_ / 3600) +
                           " hours or more, longer than a reading takes (" +
                           std::to_string(std::int64_t(MostTapeSamples)) + " samples at " + std::to_string(TapeRate) +
                           " Hz, about 12 hours); cut it into parts and read each");
    }
    tapeSamples_ = std::int64_t(double(info.frames) * TapeRate / rate_ + 0.5);

    const auto play = wav::ParsePlayFormat(head, headBytes);
    tapeLayout_ = info.format == (SF_FORMAT_WAV | SF_FORMAT_PCM_U8) && channels_ == 1 &&
                  rate_ == TapeRate && play && play->dataOffset == wav::HeaderSize;
    // sf_readf_float keeps floats in -1 to 1.
    sf_command(lib_->file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    // Where libsndfile's float of an 8- or 16-bit PCM sample is its short / 32768.
    const int container = info.format & SF_FORMAT_TYPEMASK;
    const int encoding = info.format & SF_FORMAT_SUBMASK;
    shortSamples_ = (encoding == SF_FORMAT_PCM_16 || encoding == SF_FORMAT_PCM_S8 ||
                     encoding == SF_FORMAT_PCM_U8) &&
                    (container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX ||
                     container == SF_FORMAT_RF64 || container == SF_FORMAT_W64 ||
                     container == SF_FORMAT_AIFF || container == SF_FORMAT_FLAC);
    if (shortSamples_)
        shorts_.resize(BlockFrames * std::size_t(channels_));
    else
        frames_.resize(BlockFrames * std::size_t(channels_));
    mono_.resize(BlockFrames);
    // The plain tape layout comes through read() as its own bytes: its one
    // channel, no gain, no resampling, and no pass over the whole file.
    if (tapeLayout_) return;

    // Whole-file pass for the channel and the gain.
    const ChannelPlan plan = shortSamples_ ? PlanFile<std::int16_t>(path, lib_->file, info.frames, choice, channels_)
                                           : PlanFile<float>(path, lib_->file, info.frames, choice, channels_);
    if (sf_seek(lib_->file, 0, SEEK_SET) != 0) {
        // A damaged stream may not seek back: opened anew, it is read from its start all the same.
        sf_close(std::exchange(lib_->file, nullptr));
        SF_INFO again{};
        lib_->file = sf_open(path.c_str(), SFM_READ, &again);
        if (!lib_->file)
            throw IoError("I/O error: '" + path + "' is damaged: it could be read through once, but not opened " +
                          "again (" + sf_strerror(nullptr) + "); " + RepairAdvice);
        sf_command(lib_->file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    }
    channel_ = std::min(plan.channel, channels_ - 1);
    gain_ = plan.gain;
    if (rate_ != TapeRate) lib_->resampler = std::make_unique<Resampler>(rate_, TapeRate);
    // The Read command's decoding takes three cores of its own; a fourth converts.
    if (UsableCores() >= 4) {
        try {
            ahead_ = std::make_unique<ReadAhead>([this](std::uint8_t* out, std::size_t count) { return convert(out, count); });
        } catch (const std::system_error&) {
            // No thread to be had: read() converts as it goes.
        }
    }
}

SoundFileInput::~SoundFileInput() = default;

std::size_t SoundFileInput::read(std::uint8_t* out, std::size_t count) {
    return ahead_ ? ahead_->read(out, count) : convert(out, count);
}

std::size_t SoundFileInput::convert(std::uint8_t* out, std::size_t count) {
    std::size_t given = 0;
    while (given < count) {
        if (pendingAt_ == pending_.size()) {
            refill();
            if (pending_.empty()) break;
        }
        const std::size_t n = std::min(count - given, pending_.size() - pendingAt_);
        std::memcpy(out + given, pending_.data() + pendingAt_, n);
        pendingAt_ += n;
        given += n;
    }
    return given;
}

void SoundFileInput::refill() {
    pending_.clear();
    pendingAt_ = 0;
    if (ended_) return;
    const std::size_t got = shortSamples_ ? ReadFrames(lib_->file, shorts_.data(), BlockFrames)
                                          : ReadFrames(lib_->file, frames_.data(), BlockFrames);
    if (got == 0 && sf_error(lib_->file) != SF_ERR_NO_ERROR)
        throw IoError("I/O error: '" + path_ + "' is damaged: " + sf_strerror(lib_->file) + "; " + RepairAdvice);
    if (shortSamples_)
        TakeChannel(shorts_.data(), got, channels_, channel_, gain_, mono_.data());
    else
        TakeChannel(frames_.data(), got, channels_, channel_, gain_, mono_.data());
    const std::vector<float>* samples = &mono_;
    std::size_t length = got;
    if (lib_->resampler) {
        resampled_.clear();
        lib_->resampler->process(mono_.data(), got, resampled_);
        samples = &resampled_;
        length = resampled_.size();
    }
    if (got == 0) ended_ = true;
    pending_.resize(length);
    TapeSamples(samples->data(), length, pending_.data());
    // A block that resamples to nothing is not the end: read on.
    if (length == 0 && !ended_) refill();
}
