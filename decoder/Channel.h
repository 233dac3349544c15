// A bounded queue of items from one thread to one other, for the stages of a
// finder that run on threads of their own. The producer fills slots and
// publishes them, the consumer reads them in order and releases them; each
// publishes its count a batch at a time, since every publishing moves a
// cache line from one core to the other. Either side can wait for the other
// (a short spin, then a sleep) until the other publishes or releases, or
// either is woken; the bell is rung only for a side that says it waits.
// Used by one thread alone, it is a plain ring.
#pragma once

#include "SpinWait.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

template <typename T>
class Channel {
  public:
    // capacity: a power of two.
    explicit Channel(std::size_t capacity)
        : items_(capacity), mask_(std::int64_t(capacity) - 1), releaseEvery_(std::int64_t(capacity) / 4) {}

    // The producer's side.
    // Whether n more slots are free, as far as the releases published show.
    bool hasRoom(std::int64_t n) {
        if (head_ + n - releasedSeen_ <= mask_ + 1) return true;
        releasedSeen_ = Widen(released_.load(std::memory_order_acquire), releasedSeen_);
        return head_ + n - releasedSeen_ <= mask_ + 1;
    }
    // The next slot to fill; hasRoom(1) must have said so. Its number, for
    // data kept beside the channel.
    T& slot() { return items_[std::size_t(head_ & mask_)]; }
    std::size_t slotNumber() const { return std::size_t(head_ & mask_); }
    // The slot is filled; it is published with the next publish().
    void push() {
        ++head_;
        // The slot some way ahead was read last by the consumer: asked back
        // now for writing, its line is here by the time it is filled.
        Fetch<true>(&items_[std::size_t((head_ + Ahead) & mask_)]);
    }
    void publish() {
        if (head_ != publishedTo_) {
            publishedTo_ = head_;
            published_.store(std::uint32_t(head_), std::memory_order_seq_cst);
        }
        if (consumerWaits_.load(std::memory_order_seq_cst)) ring();
    }
    // Waits, after bell() gave was, until n slots are free or either side is woken.
    void awaitRoom(std::int64_t n, std::uint32_t was) {
        producerWaits_.store(true, std::memory_order_seq_cst);
        if (head_ + n - Widen(released_.load(std::memory_order_seq_cst), releasedSeen_) > mask_ + 1) await(was);
        producerWaits_.store(false, std::memory_order_relaxed);
    }

    // The consumer's side.
    // The next item published, or nullptr when none is.
    const T* front() {
        if (tail_ == publishedSeen_) {
            publishedSeen_ = Widen(published_.load(std::memory_order_acquire), publishedSeen_);
            if (tail_ == publishedSeen_) return nullptr;
        }
        if (tail_ + Ahead < publishedSeen_) Fetch<false>(&items_[std::size_t((tail_ + Ahead) & mask_)]);
        return &items_[std::size_t(tail_ & mask_)];
    }
    std::size_t frontNumber() const { return std::size_t(tail_ & mask_); }
    // Done with the front item; the slots are released a quarter of them at a time.
    void pop() {
        if (++tail_ - releasedTo_ == releaseEvery_) release();
    }
    void release() {
        if (tail_ != releasedTo_) {
            releasedTo_ = tail_;
            released_.store(std::uint32_t(tail_), std::memory_order_seq_cst);
        }
        if (producerWaits_.load(std::memory_order_seq_cst)) ring();
    }
    // Waits, after bell() gave was, until an item is published or either side is woken.
    void awaitItem(std::uint32_t was) {
        consumerWaits_.store(true, std::memory_order_seq_cst);
        if (Widen(published_.load(std::memory_order_seq_cst), publishedSeen_) == tail_) await(was);
        consumerWaits_.store(false, std::memory_order_relaxed);
    }

    // Both sides: the value to wait on, read before looking whether there is anything to do.
    std::uint32_t bell() const { return bell_.load(std::memory_order_acquire); }
    // Wakes both sides, to look at what else has changed.
    void wake() { ring(); }

  private:
    // Waits until the bell rings after was: a side rings it when it publishes
    // or releases while the other says it waits, so most go without.
    void await(std::uint32_t was) const { AwaitChange(bell_, was); }

    // The slots fetched ahead of the one in use: lines that come from the
    // other core's cache take a while, and are asked for early (for writing,
    // on the producer's side).
    static constexpr std::int64_t Ahead = 32;
    template <bool Write>
    static void Fetch(const T* item) {
        const char* at = reinterpret_cast<const char*>(item);
        for (std::size_t line = 0; line < sizeof(T); line += 64) {
#if defined(__x86_64__)
            if constexpr (Write)
                asm volatile("prefetchw %0" : : "m"(at[line]));
            else
                __builtin_prefetch(at + line);
#else
            __builtin_prefetch(at + line, Write);
#endif
        }
    }
    // The counts are shared modulo 2^32 (futex waits take 32 bits); the two
    // never differ by more than the capacity, so the low bits tell them apart.
    static std::int64_t Widen(std::uint32_t low, std::int64_t near) {
        return near + std::int64_t(std::int32_t(low - std::uint32_t(near)));
    }
    void ring() {
        bell_.fetch_add(1, std::memory_order_release);
        bell_.notify_all();
    }

    std::vector<T> items_;
    std::int64_t mask_;
    std::int64_t releaseEvery_;
    // The producer's own.
    alignas(64) std::int64_t head_ = 0;
    std::int64_t publishedTo_ = 0;
    std::int64_t releasedSeen_ = 0;
    // The consumer's own.
    alignas(64) std::int64_t tail_ = 0;
    std::int64_t releasedTo_ = 0;
    std::int64_t publishedSeen_ = 0;
    // Shared.
    alignas(64) std::atomic<std::uint32_t> published_{0};
    alignas(64) std::atomic<std::uint32_t> released_{0};
    alignas(64) mutable std::atomic<std::uint32_t> bell_{0};
    alignas(64) std::atomic<bool> producerWaits_{false};
    std::atomic<bool> consumerWaits_{false};
};
