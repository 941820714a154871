// The device as a stream of the user's PulseAudio server (PipeWire answers
// on the same protocol).
//
// The stream asks for what a music player does: a long queue at the server
// (Buffer), refilled in large requests, so that the server's sink and the
// stream's thread wake a few times a second and ride out a busy machine.
// Nothing asks the server for timing as it plays.
//
// At a switch of tunes the queue is replaced by the new sound from where the
// server reads, so the switch is heard at once however long the queue; the
// server plays as soon as a request's worth is there (prebuf). On
// PulseAudio, the sink has already mixed some of the queue ahead (as long as
// its latency, here some 150 ms): the stream asks once how much, then writes
// the new sound that far back from where the server reads, and the server
// rewinds its sink to play it (less a margin for the time the answer takes,
// so that no frame of the new sound lands before the rewound point). PipeWire's graph cannot
// rewind: there the new sound goes where the server reads, behind what the
// graph took (one quantum), and the stream asks for a quantum short enough
// for a switch.
#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "SoundDevice.h"

namespace yb {
namespace {

// What the stream asks of the server, in ms of sound: the server holds
// `queued` ahead and asks for `request` at a time; the sink (PulseAudio) or
// the graph's quantum (PipeWire) gets (queued - 2 x request) / 2 of it.
struct Buffer {
    pa_usec_t queued;
    pa_usec_t request;
};
constexpr Buffer kPulseBuffer{500, 100};  // the sink mixes 150 ms ahead
// 35 ms: PipeWire runs its graph in quanta of 1,024 frames (21 ms at
// 48,000 Hz), the largest under half the 50 ms a switch may take.
constexpr Buffer kPipeWireBuffer{270, 100};
constexpr std::size_t kFrameBytes = SoundOutput::kChannels * sizeof(int16_t);
// At a switch the new sound goes in at once as far as the source has it
// ready (a player decodes some 370 ms as it starts): kWrittenFrames, of
// which, where the sink rewinds, kMaxBackFrames at most before where the
// server reads. The server then asks for the rest of its queue.
constexpr std::size_t kWrittenFrames = SoundOutput::kRate * 7 / 20;  // 350 ms
constexpr std::size_t kMaxBackFrames = SoundOutput::kRate * 3 / 20;  // 150 ms
// Of what the sink had mixed ahead when the server last told, the part not
// rewound at a switch: the time from its answer to the new sound's arrival.
constexpr pa_usec_t kRewindMarginUs = 15 * PA_USEC_PER_MSEC;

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
    bool AskServer(const OpenLimit& limit, bool& timedOut);
    bool OpenStream(std::string& why, const OpenLimit& limit, bool& timedOut);
    // Gives the reason for the last failure in `why`; false.
    bool Failed(std::string& why, bool timedOut) const;
    void Swap(SoundSource* to, SoundSource* from);
    // With the loop's lock held: replaces the queued sound with the
    // source's, at once where the sink cannot rewind, else once the server
    // has told how far ahead its sink has mixed.
    void Replace();
    // With the loop's lock held: writes `frames` of the source's sound
    // `back` bytes behind where the server reads.
    void WriteQueue(std::size_t back, std::size_t frames);
    void Fill(int16_t* frames, std::size_t count);  // with the loop's lock held

    // The loop's thread, with its lock held.
    static void Signal(pa_context*, void* self);
    static void SignalStream(pa_stream*, void* self);
    static void Write(pa_stream* stream, size_t bytes, void* self);
    static void Underflow(pa_stream*, void* self);
    static void ServerInfo(pa_context*, const pa_server_info* info, void* self);
    static void Timed(pa_stream* stream, int success, void* self);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    SoundSource* source_ = nullptr;  // under the loop's lock
    FadeIn fade_;                    // under the loop's lock
    pa_usec_t lastGiven_ = 0;        // when the server was last given sound; under the loop's lock
    bool pipeWire_ = false;          // the server is PipeWire's, whose graph cannot rewind
    bool knowServer_ = false;        // the server has said which it is
    bool replacing_ = false;         // a switch waits on the server's timing; under the loop's lock
    Buffer buffer_ = kPulseBuffer;
    std::vector<int16_t> replacement_ = std::vector<int16_t>(kWrittenFrames * SoundOutput::kChannels);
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
    const bool ok = Connect(why, limit, timedOut) && AskServer(limit, timedOut) && OpenStream(why, limit, timedOut);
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

// Learns whether the server is PipeWire's, which takes its buffer and
// switches its own way.
bool PulseDevice::AskServer(const OpenLimit& limit, bool& timedOut) {
    pa_operation* ask = pa_context_get_server_info(context_, ServerInfo, this);
    if (ask == nullptr) {
        return false;
    }
    while (!knowServer_ && pa_operation_get_state(ask) == PA_OPERATION_RUNNING && !limit.Over()) {
        pa_threaded_mainloop_unlock(loop_);
        std::this_thread::sleep_for(kConnectPoll);
        pa_threaded_mainloop_lock(loop_);
    }
    pa_operation_unref(ask);
    timedOut = !knowServer_;
    buffer_ = pipeWire_ ? kPipeWireBuffer : kPulseBuffer;
    return knowServer_;
}

void PulseDevice::ServerInfo(pa_context*, const pa_server_info* info, void* self) {
    auto* device = static_cast<PulseDevice*>(self);
    device->pipeWire_ =
        info != nullptr && info->server_name != nullptr && std::strstr(info->server_name, "PipeWire") != nullptr;
    device->knowServer_ = info != nullptr;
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
    attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(buffer_.queued * PA_USEC_PER_MSEC, &format));
    // Played once a request's worth is there, so that a switch, which drops
    // the queue, is heard as soon as its sound is written.
    attr.prebuf = static_cast<uint32_t>(pa_usec_to_bytes(buffer_.request * PA_USEC_PER_MSEC, &format));
    attr.minreq = static_cast<uint32_t>(pa_usec_to_bytes(buffer_.request * PA_USEC_PER_MSEC, &format));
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

// The new sound replaces whatever the server held, from where its sink will
// play next: nothing of the old sound is heard after it, and nothing of the
// new lands behind the reading. A switch while one waits on the server's
// answer is served by that answer, filled from the source attached then.
void PulseDevice::Replace() {
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)) || replacing_) {
        return;
    }
    pa_operation* ask = pa_stream_update_timing_info(stream_, Timed, this);
    if (ask == nullptr) {
        WriteQueue(0, kWrittenFrames);
        return;
    }
    pa_operation_unref(ask);
    replacing_ = true;
}

// The server's answer to a switch: how far its sink had mixed ahead, and
// when. What is still ahead now, less a margin, is rewound. A stream the
// sink is not taking sound from (it has not started, or ran dry) has
// nothing mixed ahead: there the server starts afresh from where it reads,
// and sound written behind that would never be heard.
//
// PipeWire's pulse server was seen to let the queue run dry a few hundred
// ms after a switch that wrote past where the stream's writes had ended:
// it asks for more by where the writes end, not by how much is queued. So
// there the switch writes just up to there (at least a request's worth),
// from where the server reads, and the server goes on asking as before.
void PulseDevice::Timed(pa_stream* stream, int success, void* self) {
    auto* device = static_cast<PulseDevice*>(self);
    device->replacing_ = false;
    const pa_timing_info* timing = success ? pa_stream_get_timing_info(stream) : nullptr;
    std::size_t back = 0;
    if (timing != nullptr && timing->playing != 0 && !device->pipeWire_) {
        const pa_usec_t spent = pa_timeval_age(&timing->timestamp) + kRewindMarginUs;
        if (timing->sink_usec > spent) {
            back = pa_usec_to_bytes(timing->sink_usec - spent, pa_stream_get_sample_spec(stream));
        }
    }
    std::size_t frames = kWrittenFrames;
    if (device->pipeWire_ && timing != nullptr && !timing->write_index_corrupt && !timing->read_index_corrupt &&
        timing->write_index > timing->read_index) {
        const std::size_t request = SoundOutput::kRate * device->buffer_.request / 1000;
        frames = std::clamp(static_cast<std::size_t>(timing->write_index - timing->read_index) / kFrameBytes, request,
                            kWrittenFrames);
    }
    device->WriteQueue(back, frames);
}

// Writes `frames` of the source's sound from `back` bytes before
// where the server reads, over whatever it held there. What it held beyond
// is never heard: the server plays no further than the last write ends and
// waits for a request's worth there (prebuf), which the next requests write
// over. No flush: a flush empties the queue at once, and should the sink
// take from the empty queue before the new sound comes, the server treats
// the new sound as the end of a stall and starts from where it reads,
// dropping what was written behind it.
void PulseDevice::WriteQueue(std::size_t back, std::size_t frames) {
    lastGiven_ = pa_rtclock_now();
    Fill(replacement_.data(), frames);
    const std::size_t backFrames = std::min(back / kFrameBytes, kMaxBackFrames);
    pa_stream_write(stream_, replacement_.data(), frames * kFrameBytes, nullptr,
                    -static_cast<int64_t>(backFrames * kFrameBytes), PA_SEEK_RELATIVE_ON_READ);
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
        device->lastGiven_ != 0 && pa_rtclock_now() - device->lastGiven_ > device->buffer_.queued * PA_USEC_PER_MSEC;
    device->lastGiven_ = pa_rtclock_now();
    if (device->replacing_) {
        return;  // the switch's answer writes the queue
    }
    if (playedOut) {
        device->stalls_.fetch_add(1, std::memory_order_relaxed);
        device->fade_.Start();
        device->WriteQueue(0, kWrittenFrames);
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
