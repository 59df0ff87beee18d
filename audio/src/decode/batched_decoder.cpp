// FLAC's packets decoded in batches on threads of their own, each thread with a one-thread FFmpeg
// decoder: a thread wakes for a batch rather than for each packet, and the batches come back to
// the caller's thread in their order, whose frames it appends there.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/samplefmt.h>
}

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "decode/decoder_error.hpp"
#include "decode/frame_checksum.hpp"
#include "decode/library_codec.hpp"

namespace audio {
namespace {

using base::AudioError;
using media::ffmpeg::FramePtr;
using media::ffmpeg::PacketPtr;

// Packets a thread takes at once at the most (32 of FLAC's frames of 4096 samples: 2.7 seconds
// at 48 kHz), and batches given out ahead of the one the caller waits for, per thread.
constexpr std::size_t most_batch_packets = 32;
constexpr std::size_t batches_ahead_per_thread = 2;
// The decoded bytes a batch holds: batches are made as many packets long as that holds, judging
// by the last one, and a thread leaves the rest of a batch that holds them already to the
// checking decoder, so that long frames of many channels keep no more waiting than short ones.
constexpr std::size_t batch_bytes = std::size_t{1} << 20;

// What decoding one packet gave.
struct PacketOutcome {
    bool to_checking = false;  // its checksum fails or its batch was full: not decoded
    bool damaged = false;
    std::optional<AudioError> failure;
    std::vector<FramePtr> frames;
};

struct Batch {
    std::vector<PacketPtr> packets;
    std::vector<PacketOutcome> outcomes;
    std::size_t decoded_packets = 0;
    std::size_t decoded_bytes = 0;  // of the frames kept
    bool done = false;              // under the decoder's lock
};

// Keeps each frame's data, for the caller's thread to append, counting its bytes.
class KeptFrames final : public FrameSink {
  public:
    KeptFrames(std::vector<FramePtr>& frames, std::size_t& bytes) : frames_(frames), bytes_(bytes) {}
    std::expected<void, AudioError> take(AVFrame& frame) override {
        FramePtr kept(av_frame_alloc());
        if (!kept) return std::unexpected(map_decoder_error(AVERROR(ENOMEM)));
        bytes_ += std::size_t(std::max(frame.nb_samples, 0)) *
                  std::size_t(std::max(frame.ch_layout.nb_channels, 0)) *
                  std::size_t(std::max(av_get_bytes_per_sample(AVSampleFormat(frame.format)), 0));
        av_frame_move_ref(kept.get(), &frame);
        frames_.push_back(std::move(kept));
        return {};
    }

  private:
    std::vector<FramePtr>& frames_;
    std::size_t& bytes_;
};

// Decodes in their order the packets of `batch` whose checksum holds, until the batch holds
// batch_bytes; the decoder is settled at the end, so that nothing of this batch comes out with
// the next one it takes.
void decode_batch(LibraryDecoder& decoder, Batch& batch) {
    batch.outcomes.resize(batch.packets.size());
    PacketOutcome* last_decoded = nullptr;
    for (std::size_t i = 0; i < batch.packets.size(); ++i) {
        const AVPacket& packet = *batch.packets[i];
        PacketOutcome& outcome = batch.outcomes[i];
        if (batch.decoded_bytes >= batch_bytes ||
            !frame_checksum_holds(std::span(packet.data, std::size_t(std::max(packet.size, 0))))) {
            outcome.to_checking = true;
            continue;
        }
        ++batch.decoded_packets;
        KeptFrames sink(outcome.frames, batch.decoded_bytes);
        if (auto damaged = decoder.decode_into(packet, sink); damaged)
            outcome.damaged = *damaged;
        else
            outcome.failure = damaged.error();
        last_decoded = &outcome;
    }
    if (last_decoded == nullptr) return;
    KeptFrames sink(last_decoded->frames, batch.decoded_bytes);
    if (auto damaged = decoder.settle(sink); !damaged)
        last_decoded->failure = damaged.error();
    else if (*damaged)
        last_decoded->damaged = true;
}

// The threads to decode on: those the process may run on, less two for the reading and the
// appending, within [2, 8].
std::size_t decoding_threads() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int cpus = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 4;
    return std::size_t(std::clamp(cpus - 2, 2, 8));
}

class BatchedDecoder final : public PacketDecoder {
  public:
    BatchedDecoder(std::vector<std::unique_ptr<LibraryDecoder>> decoders,
                   std::unique_ptr<LibraryDecoder> checking)
        : decoders_(std::move(decoders)),
          checking_(std::move(checking)),
          most_ahead_(decoders_.size() * batches_ahead_per_thread) {
        for (auto& decoder : decoders_)
            threads_.emplace_back([this, &decoder] { decode_given(*decoder); });
    }

    ~BatchedDecoder() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        given_.notify_all();
        for (std::jthread& thread : threads_) thread.join();
    }

    std::expected<void, AudioError> decode(const AVPacket& packet, DecodeOutput& out) override {
        PacketPtr kept(av_packet_clone(&packet));
        if (!kept) return std::unexpected(map_decoder_error(AVERROR(ENOMEM)));
        filling_.packets.push_back(std::move(kept));
        if (filling_.packets.size() < batch_packets_) return {};
        give_filling();
        return take_finished(out, in_flight_.size() >= most_ahead_);
    }

    std::expected<void, AudioError> catch_up(DecodeOutput& out) override {
        give_filling();
        while (!in_flight_.empty())
            if (auto taken = take_finished(out, true); !taken) return taken;
        return {};
    }

    std::expected<void, AudioError> drain(DecodeOutput& out) override {
        if (auto caught_up = catch_up(out); !caught_up) return caught_up;
        return checking_->drain(out);
    }

  private:
    void give_filling() {
        if (filling_.packets.empty()) return;
        in_flight_.push_back(std::make_unique<Batch>(std::move(filling_)));
        filling_ = Batch{};
        {
            std::lock_guard lock(mutex_);
            given_batches_.push_back(in_flight_.back().get());
        }
        given_.notify_one();
    }

    // Appends the batches at the front that are done, after waiting for the first when `wait`.
    std::expected<void, AudioError> take_finished(DecodeOutput& out, bool wait) {
        while (!in_flight_.empty()) {
            Batch& front = *in_flight_.front();
            {
                std::unique_lock lock(mutex_);
                if (wait)
                    finished_.wait(lock, [&] { return front.done; });
                else if (!front.done)
                    return {};
            }
            wait = false;
            auto appended = append_batch(front, out);
            in_flight_.pop_front();
            if (!appended) return appended;
        }
        return {};
    }

    std::expected<void, AudioError> append_batch(const Batch& batch, DecodeOutput& out) {
        if (batch.decoded_bytes > 0)
            batch_packets_ = std::clamp<std::size_t>(
                batch_bytes * batch.decoded_packets / batch.decoded_bytes, 1, most_batch_packets);
        for (std::size_t i = 0; i < batch.packets.size(); ++i) {
            const PacketOutcome& outcome = batch.outcomes[i];
            if (outcome.to_checking) {
                if (auto decoded = checking_->decode(*batch.packets[i], out); !decoded)
                    return decoded;
                continue;
            }
            for (const FramePtr& frame : outcome.frames)
                if (auto appended = append_decoded_frame(*frame, out); !appended) return appended;
            if (outcome.failure) return std::unexpected(*outcome.failure);
            if (outcome.damaged) {
                if (auto counted = out.count_damaged_packet(); !counted) return counted;
            } else {
                out.count_good_packet();
            }
        }
        return {};
    }

    void decode_given(LibraryDecoder& decoder) {
        for (;;) {
            Batch* batch = nullptr;
            {
                std::unique_lock lock(mutex_);
                given_.wait(lock, [&] { return stopping_ || !given_batches_.empty(); });
                if (stopping_) return;
                batch = given_batches_.front();
                given_batches_.pop_front();
            }
            decode_batch(decoder, *batch);
            {
                std::lock_guard lock(mutex_);
                batch->done = true;
            }
            finished_.notify_one();
        }
    }

    std::vector<std::unique_ptr<LibraryDecoder>> decoders_;
    std::unique_ptr<LibraryDecoder> checking_;
    const std::size_t most_ahead_;
    std::size_t batch_packets_ = 1;  // until a batch shows how long its frames decode
    Batch filling_;
    std::deque<std::unique_ptr<Batch>> in_flight_;  // given out, in their order

    std::mutex mutex_;
    std::condition_variable given_;
    std::condition_variable finished_;
    std::deque<Batch*> given_batches_;  // not yet taken by a thread
    bool stopping_ = false;
    std::vector<std::jthread> threads_;
};

}  // namespace

std::expected<std::unique_ptr<PacketDecoder>, AudioError> open_batched_decoder(
    const AVStream& stream, std::unique_ptr<LibraryDecoder> checking) {
    std::vector<std::unique_ptr<LibraryDecoder>> decoders;
    for (std::size_t i = decoding_threads(); i > 0; --i) {
        auto decoder = open_codec(stream, false, 1);
        if (!decoder) return std::unexpected(decoder.error());
        decoders.push_back(std::move(*decoder));
    }
    return std::make_unique<BatchedDecoder>(std::move(decoders), std::move(checking));
}

}  // namespace audio
