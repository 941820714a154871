// A sound driver that records what the SID player gives it, with hooks
// that run on the player's thread and a gate that can hold a Write.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "playback/AudioBase.h"

namespace yb::test {

struct CaptureLog {
    // Set before the player runs.
    bool failOpen = false;
    bool failWrites = false;                  // every Write fails at once, keeping its block
    std::function<void()> onOpen;             // player thread, after Open
    std::function<void(int writes)> onWrite;  // player thread, after a Write is recorded
    std::function<void()> onClose;            // player thread, before Close

    std::mutex lock;
    std::condition_variable changed;
    int made = 0;
    int opens = 0;
    int closes = 0;
    int writes = 0;
    int resets = 0;
    int holdAtWrite = 0;  // Write number n (from 1) waits for Release or Interrupt; 0: none
    bool released = false;
    int interrupts = 0;
    std::vector<AudioFormat> formats;  // as Open handed them back
    std::vector<unsigned char> bytes;  // every written block, in order

    // Test thread: waits until `done` holds; a guard against hangs.
    template <class Pred>
    bool Await(Pred done) {
        std::unique_lock<std::mutex> hold(lock);
        return changed.wait_for(hold, std::chrono::minutes(1), done);
    }
    // Any thread, while the player is parked: Write number `write` waits,
    // as on an output that stopped playing.
    void HoldAt(int write) {
        std::lock_guard<std::mutex> hold(lock);
        holdAtWrite = write;
        released = false;
    }
    void Release() {
        std::lock_guard<std::mutex> hold(lock);
        released = true;
        changed.notify_all();
    }
};

class CaptureDriver final : public AudioBase {
public:
    // Bytes a block holds before the player renders into it.
    static constexpr unsigned char kUnrendered = 0xA5;

    explicit CaptureDriver(std::shared_ptr<CaptureLog> log) : log_(std::move(log)) {
        std::lock_guard<std::mutex> hold(log_->lock);
        ++log_->made;
    }

    void* Open(AudioFormat& fmt) override {
        fmt.blockSize = fmt.channels * (fmt.precision / 8) * (fmt.sampleRate / 4);
        fmt.encoding = fmt.precision == 8 ? kEncodingUnsigned : kEncodingSigned;
        format = fmt;
        bool fail = false;
        {
            std::lock_guard<std::mutex> hold(log_->lock);
            ++log_->opens;
            log_->formats.push_back(fmt);
            fail = log_->failOpen;
        }
        if (!fail) {
            for (auto& block : ring_) {
                block.assign(fmt.blockSize, kUnrendered);
            }
            index_ = 0;
            currentBlock = ring_[0].data();
        }
        Call(log_->onOpen);
        return currentBlock;
    }

    void* Write() override {
        int writes = 0;
        bool held = false;
        {
            std::lock_guard<std::mutex> hold(log_->lock);
            if (log_->failWrites) {
                ++log_->writes;
                log_->changed.notify_all();
                return nullptr;
            }
            log_->bytes.insert(log_->bytes.end(), ring_[index_].begin(), ring_[index_].end());
            writes = ++log_->writes;
            held = writes == log_->holdAtWrite;
            log_->changed.notify_all();
        }
        if (log_->onWrite) {
            log_->onWrite(writes);
        }
        if (held) {
            log_->Await([&] { return log_->released; });
        }
        index_ = (index_ + 1) % ring_.size();
        std::fill(ring_[index_].begin(), ring_[index_].end(), kUnrendered);
        currentBlock = ring_[index_].data();
        return currentBlock;
    }

    void Close() override {
        Call(log_->onClose);
        currentBlock = nullptr;
        std::lock_guard<std::mutex> hold(log_->lock);
        ++log_->closes;
        log_->changed.notify_all();
    }

    // The player's stop: a Write held at the gate returns.
    void Interrupt() override {
        std::lock_guard<std::mutex> hold(log_->lock);
        ++log_->interrupts;
        log_->released = true;
        log_->changed.notify_all();
    }

    void* Reset() override {
        {
            std::lock_guard<std::mutex> hold(log_->lock);
            ++log_->resets;
            log_->changed.notify_all();
        }
        index_ = 0;
        currentBlock = ring_[0].data();
        return currentBlock;
    }
    void Hold() override {}

private:
    static void Call(const std::function<void()>& hook) {
        if (hook) {
            hook();
        }
    }

    std::shared_ptr<CaptureLog> log_;
    std::array<std::vector<unsigned char>, 3> ring_;
    std::size_t index_ = 0;
};

}  // namespace yb::test
