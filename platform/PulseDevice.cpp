// The device as a stream of the user's PulseAudio server (PipeWire answers
// on the same protocol).
//
// The server asks for sound in requests of kRequestMs and holds kQueuedMs
// ahead of the sink, so the stream's thread wakes a couple of dozen times a
// second (requests and timing updates) and rides out a busy machine. At a
// switch of tunes the queue is written over, from where the server reads,
// with the first kQueuedMs of the new sound, so the switch is heard at once
// however long the queue; only what the sink has already taken (its own
// latency, some 20 ms) plays out.
#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/private/SoundDevice.h"

namespace yb {
namespace {

constexpr pa_usec_t kQueuedMs = 200;  // sound the server holds ahead
constexpr pa_usec_t kRequestMs = 80;  // sound asked for at a time
// The server gives the sink (200 - 2 x 80) / 2 = 20 ms of it.
constexpr std::size_t kFrameBytes = SoundOutput::kChannels * sizeof(int16_t);
constexpr std::size_t kQueuedFrames = SoundOutput::kRate * kQueuedMs / 1000;

// While a context or a stream connects, how often the opening thread looks
// whether it is ready, has failed, or has run out of time.
constexpr std::chrono::milliseconds kConnectPoll{5};

// With the loop's lock held, once a context or a stream has begun to
// connect: lets the loop's thread work until the object is ready (true), has
// failed, or `limit` is over (false; `timedOut` tells which).
template <class Object, class State>
bool AwaitReady(pa_threaded_mainloop* loop, const Object* object, State (*stateOf)(const Object*), int (*good)(State),
                State ready, const OpenLimit& limit, bool& timedOut) {
    State state;
    while ((state = stateOf(object)) != ready && good(state)) {
        if (limit.Over()) {
            timedOut = true;
            return false;
        }
        pa_threaded_mainloop_unlock(loop);
        std::this_thread::sleep_for(kConnectPoll);
        pa_threaded_mainloop_lock(loop);
    }
    return state == ready;
}

// What the server and its mixers show: who plays (the disk's name and icon),
// what kind of sound (music) and, where given, the title that plays now.
using Properties = std::unique_ptr<pa_proplist, decltype(&pa_proplist_free)>;
Properties Describe(const char* mediaName = nullptr) {
    Properties props(pa_proplist_new(), pa_proplist_free);
    pa_proplist_sets(props.get(), PA_PROP_APPLICATION_NAME, "Yulebox");
    pa_proplist_sets(props.get(), PA_PROP_APPLICATION_ICON_NAME, "yulebox");
    pa_proplist_sets(props.get(), PA_PROP_MEDIA_ROLE, "music");
    if (mediaName != nullptr) {
        pa_proplist_sets(props.get(), PA_PROP_MEDIA_NAME, mediaName);
    }
    return props;
}

class PulseDevice final : public SoundDevice {
public:
    PulseDevice();
    ~PulseDevice() override;
    // Connects to the server and opens the stream within `limit`; false
    // with the reason.
    bool Open(std::string& why, const OpenLimit& limit, bool& timedOut);

    void Attach(SoundSource& source) override { Swap(&source, nullptr); }
    void Resume(SoundSource& source) override;
    void Detach(SoundSource& source) override { Swap(nullptr, &source); }
    void Restart(SoundSource& source, const std::function<void()>& begin) override;
    bool Lost() const override;
    void SetMediaName(const std::string& name) override;
    void SetVolume(double volume) override;
    uint64_t Stalls() const override { return stalls_.load(std::memory_order_relaxed); }

private:
    // With the loop's lock held.
    bool Connect(std::string& why, const OpenLimit& limit, bool& timedOut);
    bool OpenStream(std::string& why, const OpenLimit& limit, bool& timedOut);
    // Gives the reason for the last failure in `why`; false.
    bool Failed(std::string& why, bool timedOut) const;
    void Swap(SoundSource* to, SoundSource* from);
    void Replace();                                 // with the loop's lock held
    void Fill(int16_t* frames, std::size_t count);  // with the loop's lock held

    // The loop's thread, with its lock held.
    static void Signal(pa_context*, void* self);
    static void SignalStream(pa_stream*, void* self);
    static void Write(pa_stream* stream, size_t bytes, void* self);
    static void Underflow(pa_stream*, void* self);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    SoundSource* source_ = nullptr;  // under the loop's lock
    FadeIn fade_;                    // under the loop's lock
    pa_usec_t lastGiven_ = 0;        // when the server was last given sound; under the loop's lock
    std::vector<int16_t> replacement_ = std::vector<int16_t>(kQueuedFrames * SoundOutput::kChannels);
    std::atomic<uint64_t> stalls_{0};  // counted on the loop's thread
};

PulseDevice::PulseDevice() : loop_(pa_threaded_mainloop_new()) {}

PulseDevice::~PulseDevice() {
    if (loop_ == nullptr) {
        return;
    }
    pa_threaded_mainloop_stop(loop_);
    if (stream_ != nullptr) {
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
    }
    if (context_ != nullptr) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    pa_threaded_mainloop_free(loop_);
}

bool PulseDevice::Open(std::string& why, const OpenLimit& limit, bool& timedOut) {
    if (loop_ == nullptr || pa_threaded_mainloop_start(loop_) < 0) {
        why = "PulseAudio: no main loop";
        return false;
    }
    pa_threaded_mainloop_lock(loop_);
    const bool ok = Connect(why, limit, timedOut) && OpenStream(why, limit, timedOut);
    pa_threaded_mainloop_unlock(loop_);
    return ok;
}

bool PulseDevice::Connect(std::string& why, const OpenLimit& limit, bool& timedOut) {
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "Yulebox", Describe().get());
    if (context_ == nullptr) {
        why = "PulseAudio: no context";
        return false;
    }
    pa_context_set_state_callback(context_, Signal, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0 ||
        !AwaitReady(loop_, context_, pa_context_get_state, PA_CONTEXT_IS_GOOD, PA_CONTEXT_READY, limit, timedOut)) {
        return Failed(why, timedOut);
    }
    return true;
}

bool PulseDevice::OpenStream(std::string& why, const OpenLimit& limit, bool& timedOut) {
    const pa_sample_spec format{PA_SAMPLE_S16NE, SoundOutput::kRate, SoundOutput::kChannels};
    stream_ = pa_stream_new_with_proplist(context_, "Yulebox", &format, nullptr, Describe().get());
    if (stream_ == nullptr) {
        return Failed(why, false);
    }
    pa_stream_set_state_callback(stream_, SignalStream, this);
    pa_stream_set_write_callback(stream_, Write, this);
    pa_stream_set_underflow_callback(stream_, Underflow, this);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(kQueuedMs * PA_USEC_PER_MSEC, &format));
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(pa_usec_to_bytes(kRequestMs * PA_USEC_PER_MSEC, &format));
    attr.fragsize = static_cast<uint32_t>(-1);
    if (pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0 ||
        !AwaitReady(loop_, stream_, pa_stream_get_state, PA_STREAM_IS_GOOD, PA_STREAM_READY, limit, timedOut)) {
        return Failed(why, timedOut);
    }
    return true;
}

bool PulseDevice::Failed(std::string& why, bool timedOut) const {
    why = std::string("PulseAudio: ") +
          (timedOut ? "no answer from the server in time" : pa_strerror(pa_context_errno(context_)));
    return false;
}

bool PulseDevice::Lost() const {
    pa_threaded_mainloop_lock(loop_);
    const bool lost =
        !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) || !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_));
    pa_threaded_mainloop_unlock(loop_);
    return lost;
}

void PulseDevice::SetMediaName(const std::string& name) {
    pa_threaded_mainloop_lock(loop_);
    if (!name.empty() && PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) {
        pa_operation* update =
            pa_stream_proplist_update(stream_, PA_UPDATE_REPLACE, Describe(name.c_str()).get(), nullptr, nullptr);
        if (update != nullptr) {
            pa_operation_unref(update);
        }
    }
    pa_threaded_mainloop_unlock(loop_);
}

// The stream's own volume at the server, on every channel: what the
// server's mixers show as the disk's slider, 100 % at 1.
void PulseDevice::SetVolume(double volume) {
    pa_threaded_mainloop_lock(loop_);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) {
        pa_cvolume channels;
        pa_cvolume_set(&channels, SoundOutput::kChannels,
                       static_cast<pa_volume_t>(std::lround(volume * static_cast<double>(PA_VOLUME_NORM))));
        pa_operation* set =
            pa_context_set_sink_input_volume(context_, pa_stream_get_index(stream_), &channels, nullptr, nullptr);
        if (set != nullptr) {
            pa_operation_unref(set);
        }
    }
    pa_threaded_mainloop_unlock(loop_);
}

// Sets the source to `to` if it is `from`, or whatever it is when `from` is
// null, and replaces the queued sound. The loop's thread holds the lock
// around every pull: once we hold it, no pull runs.
void PulseDevice::Swap(SoundSource* to, SoundSource* from) {
    pa_threaded_mainloop_lock(loop_);
    if (from == nullptr || source_ == from) {
        source_ = to;
        fade_ = FadeIn();
        Replace();
    }
    pa_threaded_mainloop_unlock(loop_);
}

void PulseDevice::Resume(SoundSource& source) {
    pa_threaded_mainloop_lock(loop_);
    source_ = &source;
    fade_.Start();
    Replace();
    pa_threaded_mainloop_unlock(loop_);
}

void PulseDevice::Restart(SoundSource& source, const std::function<void()>& begin) {
    pa_threaded_mainloop_lock(loop_);
    begin();
    if (source_ == &source) {
        fade_ = FadeIn();
        Replace();
    }
    pa_threaded_mainloop_unlock(loop_);
}

// Writes a whole queue of the source's next sound where the server reads
// now, over whatever it held: nothing of it is heard, and nothing of the
// new sound lands behind the reading. A flush instead would leave the
// stream empty until the new sound came, and the server would rewind the
// sink for it.
void PulseDevice::Replace() {
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) {
        lastGiven_ = pa_rtclock_now();
        Fill(replacement_.data(), kQueuedFrames);
        pa_stream_write(stream_, replacement_.data(), kQueuedFrames * kFrameBytes, nullptr, 0,
                        PA_SEEK_RELATIVE_ON_READ);
    }
}

void PulseDevice::Fill(int16_t* frames, std::size_t count) {
    if (source_ != nullptr) {
        source_->FillFrames(frames, count);
        fade_.Apply(frames, count);
    } else {
        std::memset(frames, 0, count * kFrameBytes);
    }
}

void PulseDevice::Signal(pa_context*, void* self) {
    pa_threaded_mainloop_signal(static_cast<PulseDevice*>(self)->loop_, 0);
}

void PulseDevice::SignalStream(pa_stream*, void* self) {
    pa_threaded_mainloop_signal(static_cast<PulseDevice*>(self)->loop_, 0);
}

// The server asks for `bytes` more: the source fills them in the server's
// own memory, or silence while none is attached. Asked after longer than
// the queue lasts since it was last given any, the server has played it
// out, then silence (it was stalled, say, and has caught up), and would
// drop what lands behind where it reads now: a whole queue goes there
// instead, fading in, so that the tune comes back from silence rather than
// breaking in with a click.
void PulseDevice::Write(pa_stream* stream, size_t bytes, void* self) {
    auto* device = static_cast<PulseDevice*>(self);
    const bool playedOut =
        device->lastGiven_ != 0 && pa_rtclock_now() - device->lastGiven_ > kQueuedMs * PA_USEC_PER_MSEC;
    device->lastGiven_ = pa_rtclock_now();
    if (playedOut) {
        device->stalls_.fetch_add(1, std::memory_order_relaxed);
        device->fade_.Start();
        device->Replace();
        return;
    }
    while (bytes >= kFrameBytes) {
        void* data = nullptr;
        size_t chunk = bytes;
        if (pa_stream_begin_write(stream, &data, &chunk) < 0 || data == nullptr) {
            return;
        }
        chunk -= chunk % kFrameBytes;
        if (chunk == 0) {
            pa_stream_cancel_write(stream);
            return;
        }
        device->Fill(static_cast<int16_t*>(data), chunk / kFrameBytes);
        pa_stream_write(stream, data, chunk, nullptr, 0, PA_SEEK_RELATIVE);
        bytes -= chunk;
    }
}

// The server ran out of sound and played silence: it was given none in
// time.
void PulseDevice::Underflow(pa_stream*, void* self) {
    static_cast<PulseDevice*>(self)->stalls_.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

std::unique_ptr<SoundDevice> OpenPulseDevice(std::string& why, const OpenLimit& limit, bool& noAnswer) {
    auto device = std::make_unique<PulseDevice>();
    noAnswer = false;
    if (!device->Open(why, limit, noAnswer)) {
        return nullptr;
    }
    return device;
}

}  // namespace yb
