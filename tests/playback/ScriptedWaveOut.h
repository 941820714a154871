// A wave-out device that the test drives. It plays a block only when told
// to (PlayNext, or on its own inside WaitDone when autoPlay is set), can
// fail any operation on request, and keeps a log of what it was asked.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <vector>

#include "platform/WaveOut.h"

namespace yb::test {

// What the device was asked and what it played; shared with the test so
// that it outlives the driver that owns the device.
struct WaveScript {
    // Knobs, set before the driver runs.
    bool failOpen = false;
    int failAllocation = -1;  // 0-based count of the Allocate call that fails
    int failLock = -1;        // likewise for Lock
    bool failPrepare = false;
    bool failWrite = false;
    bool failUnprepare = false;
    bool failReset = false;
    bool autoPlay = false;  // WaitDone plays the oldest queued block itself

    // Log.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<WaveFormat> opened;
    int closes = 0;
    int resets = 0;
    int waits = 0;  // WaitDone calls
    int ticks = 0;  // PlayNext and Lose calls
    int allocations = 0;
    int locks = 0;
    std::set<void*> live;  // allocated and not yet freed
    std::vector<unsigned char> played;
    std::deque<WaveHeader*> queue;
    bool isOpen = false;
    bool interrupted = false;  // since the last Open
};

class ScriptedWaveOut final : public WaveOut {
public:
    explicit ScriptedWaveOut(std::shared_ptr<WaveScript> script) : s_(std::move(script)) {}

    bool Open(const WaveFormat& format) override {
        std::lock_guard<std::mutex> hold(s_->lock);
        s_->opened.push_back(format);
        s_->isOpen = !s_->failOpen;
        s_->interrupted = false;
        return s_->isOpen;
    }
    void Close() override {
        std::lock_guard<std::mutex> hold(s_->lock);
        ReleaseAll();
        s_->isOpen = false;
        ++s_->closes;
    }
    bool Prepare(WaveHeader& header) override {
        if (s_->failPrepare) {
            return false;
        }
        header.flags.fetch_or(kWavePrepared);
        return true;
    }
    bool Unprepare(WaveHeader& header) override {
        if (s_->failUnprepare || (header.flags.load() & kWaveInQueue) != 0) {
            return false;
        }
        header.flags.fetch_and(~kWavePrepared);
        return true;
    }
    bool Write(WaveHeader& header) override {
        std::lock_guard<std::mutex> hold(s_->lock);
        if (s_->failWrite || (header.flags.load() & kWavePrepared) == 0) {
            return false;
        }
        if (s_->interrupted) {
            header.flags.store(kWavePrepared | kWaveDone);
            return true;
        }
        header.flags.store(kWavePrepared | kWaveInQueue);
        s_->queue.push_back(&header);
        return true;
    }
    bool Reset() override {
        std::lock_guard<std::mutex> hold(s_->lock);
        ++s_->resets;
        if (s_->failReset) {
            return false;
        }
        ReleaseAll();
        return true;
    }
    // Waits for the test to play a block or lose the device; never on time.
    bool WaitDone(const WaveHeader& header, std::chrono::milliseconds) override {
        std::unique_lock<std::mutex> hold(s_->lock);
        ++s_->waits;
        s_->changed.notify_all();
        if (s_->autoPlay) {
            PlayOldest();
        } else {
            const int seen = s_->ticks;
            s_->changed.wait(hold, [&] { return s_->ticks != seen || Done(header); });
        }
        return Done(header);
    }
    void Interrupt() override {
        {
            std::lock_guard<std::mutex> hold(s_->lock);
            s_->interrupted = true;
        }
        Lose(*s_);
    }

    WaveMemory Allocate(std::size_t bytes) override {
        std::lock_guard<std::mutex> hold(s_->lock);
        if (s_->allocations++ == s_->failAllocation) {
            return nullptr;
        }
        void* memory = ::operator new(bytes);
        s_->live.insert(memory);
        return memory;
    }
    void* Lock(WaveMemory memory) override {
        std::lock_guard<std::mutex> hold(s_->lock);
        return s_->locks++ == s_->failLock ? nullptr : memory;
    }
    void Unlock(WaveMemory) override {}
    void Free(WaveMemory memory) override {
        std::lock_guard<std::mutex> hold(s_->lock);
        s_->live.erase(memory);
        ::operator delete(memory);
    }
    uint64_t Underruns() const override { return 0; }

    // Test thread: plays the oldest queued block; false when none is queued.
    static bool PlayNext(WaveScript& script) {
        std::lock_guard<std::mutex> hold(script.lock);
        const bool any = !script.queue.empty();
        PlayOldest(script);
        ++script.ticks;
        script.changed.notify_all();
        return any;
    }
    // Test thread: the device is gone; every queued block is done.
    static void Lose(WaveScript& script) {
        std::lock_guard<std::mutex> hold(script.lock);
        ReleaseAll(script);
        ++script.ticks;
        script.changed.notify_all();
    }

private:
    static bool Done(const WaveHeader& header) { return (header.flags.load() & kWaveDone) != 0; }
    static void Finish(WaveHeader& header) { header.flags.store((header.flags.load() & ~kWaveInQueue) | kWaveDone); }
    static void PlayOldest(WaveScript& script) {
        if (script.queue.empty()) {
            return;
        }
        WaveHeader& header = *script.queue.front();
        script.queue.pop_front();
        script.played.insert(script.played.end(), header.data, header.data + header.bufferLength);
        Finish(header);
    }
    static void ReleaseAll(WaveScript& script) {
        for (WaveHeader* header : script.queue) {
            Finish(*header);
        }
        script.queue.clear();
    }
    void PlayOldest() { PlayOldest(*s_); }
    void ReleaseAll() { ReleaseAll(*s_); }

    std::shared_ptr<WaveScript> s_;
};

}  // namespace yb::test
