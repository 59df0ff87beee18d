// The movie writer's loops against an encoder of the test's own: the pass protocol, the stall
// limits and the progress, on a clock that moves on by itself.

#include "export/writer_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "fixtures.hpp"

namespace media {
namespace {

using base::MediaError;
using base::Time;
using Clock = std::chrono::steady_clock;

// Five seconds later at every reading.
struct SteppingClock {
    Clock::time_point now{};
    // The first reading is 5 s, not 0. A test can look at `now` without moving the time on.
    Clock::time_point read() { return now += std::chrono::seconds(5); }
};

// What the encoder does once its listed passes are done.
enum class AfterPasses { Announce, Silent, HangUp };

// Picture input and pass protocol in one object. Handing over the sender announces the first pass;
// the writer then takes its ranges from current_pass(), appends the frames and calls
// mark_current_pass_finished(), which announces the next.
class FakePicture : public PictureInput, public PassingInput {
  public:
    FakePicture(std::vector<std::vector<PassRange>> passes, AfterPasses after, bool multi)
        : passes_(std::move(passes)), after_(after), multi_(multi) {}

    bool is_ready() override { return ready(); }
    std::expected<void, MediaError> append(const std::uint8_t*, std::uint64_t,
                                           std::int64_t index) override {
        // Without the pass protocol no announcement has opened a list, so the first frame opens
        // the only one.
        if (appended.empty()) appended.emplace_back();
        appended.back().push_back(index);
        return {};
    }
    std::expected<void, MediaError> mark_finished() override {
        finished = true;
        return {};
    }
    PassingInput* multiple_passes() override { return multi_ ? this : nullptr; }

    std::expected<void, MediaError> respond_to_each_pass(PassSender sender) override {
        // announce() posts through sender_, so it has to be stored first. The first signal is sent
        // before this call returns.
        sender_.emplace(std::move(sender));
        announce();
        return {};
    }
    std::expected<std::optional<std::vector<PassRange>>, MediaError> current_pass() override {
        // next_ counts from 1. Beyond the listed passes there is an announcement but no pass,
        // which tells the writer that the encoder wants no more.
        if (next_ == 0 || next_ > passes_.size()) return std::nullopt;
        return passes_[next_ - 1];
    }
    std::expected<void, MediaError> mark_current_pass_finished() override {
        announce();
        return {};
    }

    std::function<bool()> ready = [] { return true; };
    std::vector<std::vector<std::int64_t>> appended;  // the frames of each pass
    bool finished = false;

  private:
    void announce() {
        // Opens a list even when no pass follows, so a run of two passes leaves three lists, the
        // last one empty.
        appended.emplace_back();
        if (next_ < passes_.size() || after_ == AfterPasses::Announce) {
            // Raised before the post, so that whoever answers the signal already gets the new pass
            // from current_pass().
            ++next_;
            sender_->post();
        } else if (after_ == AfterPasses::HangUp) {
            // Destroying the sender is the hang-up. Silent keeps it and posts nothing, which
            // leaves the writer to its time limit.
            sender_.reset();
        }
    }

    std::vector<std::vector<PassRange>> passes_;
    AfterPasses after_;
    bool multi_;
    std::optional<PassSender> sender_;
    std::size_t next_ = 0;  // the pass announced last, from 1
};

class FakeSound : public SoundInput {
  public:
    bool is_ready() override { return ready(); }
    std::expected<void, MediaError> append(std::span<const float> samples) override {
        frames += samples.size() / 2;
        return {};
    }
    std::expected<void, MediaError> mark_finished() override {
        finished = true;
        return {};
    }
    std::function<bool()> ready = [] { return true; };
    std::uint64_t frames = 0;
    bool finished = false;
};

class FakeSession : public EncoderSession {
  public:
    // Keeps plain pointers: both inputs must outlive the session, so the tests declare them before
    // it.
    FakeSession(PictureInput* picture, SoundInput* sound) : picture_(picture), sound_(sound) {}
    PictureInput* picture() override { return picture_; }
    SoundInput* sound() override { return sound_; }
    std::expected<void, MediaError> start() override { return {}; }
    std::expected<void, MediaError> finish() override {
        finished = true;
        return {};
    }
    bool finished = false;

  private:
    PictureInput* picture_;
    SoundInput* sound_;
};

class Black : public FrameSource {
  public:
    std::expected<VideoFrame, MediaError> frame(std::int64_t) override {
        return VideoFrame::from_bgra8(16, 16, std::vector<std::uint8_t>(16 * 16 * 4));
    }
};

class Silence : public SoundSource {
  public:
    std::expected<std::size_t, MediaError> fill(std::uint64_t, std::span<float> out) override {
        // Claims the whole span, counted in stereo frames, and leaves its contents alone, since
        // FakeSound only counts.
        return out.size() / 2;
    }
};

class Sink : public ProgressSink {
  public:
    explicit Sink(std::size_t cancel_after = SIZE_MAX) : cancel_after_(cancel_after) {}
    void report(float f) override { reports.push_back(f); }
    // Cancellation depends on the number of reports, not on time, so a case can place it after the
    // first pass's 50 frames. The default of SIZE_MAX stands for a run that is not cancelled.
    bool is_cancelled() override { return reports.size() >= cancel_after_; }
    std::vector<float> reports;

  private:
    std::size_t cancel_after_;
};

// 2 s at 25 frames a second, 16 x 16, with stereo sound at 48 kHz.
MovieWriterSettings settings(bool multi_pass = true) {
    MovieWriterSettings s;
    s.video = VideoMode::BitRate;
    s.bit_rate = 1000;
    s.width = 16;
    s.height = 16;
    s.frame_rate = {25, 1};
    s.multi_pass = multi_pass;
    s.sound = AacSound{256};
    // 2 s make 50 pictures and 96000 frames of sound, the totals the tests below count on.
    s.duration = Time{2, 1};
    return s;
}

std::vector<std::int64_t> frames(std::int64_t first, std::int64_t end) {
    // `end` itself is left out. The max keeps an end before `first` from turning into a huge
    // unsigned size.
    std::vector<std::int64_t> out(std::size_t(std::max<std::int64_t>(end - first, 0)));
    std::iota(out.begin(), out.end(), first);
    return out;
}

TEST(WriterRun, PassFrames) {
    struct Case {
        PassRange range;
        std::int64_t first, end;
    };
    // Both ends are kept within 0 and 50. The end is reckoned from the start as given, not as
    // clamped: -1 s + 1.1 s is 0.1 s or 2.5 frames, so 3. With the negative duration the end is
    // 0.5 s or 12.5 frames, so 13, which lies before the start at 25 and leaves nothing to append.
    const Case cases[] = {
        {{Time{}, Time{2, 1}}, 0, 50},
        {{std::nullopt, Time{1, 2}}, 0, 13},   // no valid start: from 0; 12.5 rounded up
        {{Time{1, 1}, std::nullopt}, 25, 50},  // no valid duration: to the end
        {{Time{1, 50}, Time{1, 50}}, 0, 1},    // 0.5 rounded down, 1 exactly
        {{Time{-1, 1}, Time{11, 10}}, 0, 3},   // before 0 from 0; 2.5 rounded up
        {{Time{3, 1}, Time{1, 1}}, 50, 50},    // beyond the end: nothing
        {{Time{1, 1}, Time{-1, 2}}, 25, 13},   // a negative duration: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.first << " " << c.end);
        EXPECT_EQ(pass_frames(c.range, {25, 1}, 50), std::make_pair(c.first, c.end));
    }
}

TEST(WriterRun, PassLoop) {
    const std::vector<PassRange> whole{{Time{}, Time{2, 1}}};
    // Frames 25 to 49, then 0 to 4. The second range goes back in time, so sorting or merging the
    // ranges would change the result.
    const std::vector<PassRange> parts{{Time{1, 1}, std::nullopt}, {Time{}, Time{1, 5}}};
    struct Case {
        const char* name;
        std::vector<std::vector<PassRange>> passes;
        AfterPasses after;
        bool multi_input;
        bool multi_pass;
        std::size_t cancel_after;
        std::expected<std::uint32_t, MediaError> result;
        std::vector<std::vector<std::int64_t>> appended;
    };
    const std::vector<std::vector<std::int64_t>> eight(8, frames(0, 50));
    // With no pass listed, the first announcement already finds none, and the run still counts as
    // 1. The cases that fail after one pass keep its 50 frames and the empty list opened when it
    // finished.
    const Case cases[] = {
        {"two passes",
         {whole, whole},
         AfterPasses::Announce,
         true,
         true,
         SIZE_MAX,
         2,
         {frames(0, 50), frames(0, 50), {}}},
        {"ranges of a pass in their order",
         {whole, parts},
         AfterPasses::Announce,
         true,
         true,
         SIZE_MAX,
         2,
         {frames(0, 50),
          [] {
              auto v = frames(25, 50);
              for (std::int64_t i : frames(0, 5)) v.push_back(i);
              return v;
          }(),
          {}}},
        {"at most eight passes", std::vector(9, whole), AfterPasses::Announce, true, true, SIZE_MAX,
         8,
         [&] {
             // Nine passes are listed. Finishing the eighth announces the ninth, whose list stays
             // empty because the writer stops at eight.
             auto v = eight;
             v.emplace_back();
             return v;
         }()},
        {"no pass at all", {}, AfterPasses::Announce, true, true, SIZE_MAX, 1, {{}}},
        {"no next pass",
         {whole},
         AfterPasses::Silent,
         true,
         true,
         SIZE_MAX,
         std::unexpected(MediaError::timeout("the encoder did not start the next pass")),
         {frames(0, 50), {}}},
        {"the encoder hangs up",
         {whole},
         AfterPasses::HangUp,
         true,
         true,
         SIZE_MAX,
         std::unexpected(MediaError::encode("the encoder went away")),
         {frames(0, 50), {}}},
        {"cancelled between passes",
         {whole},
         AfterPasses::Silent,
         true,
         true,
         50,
         std::unexpected(MediaError::cancelled()),
         {frames(0, 50), {}}},
        {"multi-pass off",
         {whole, whole},
         AfterPasses::Announce,
         true,
         false,
         SIZE_MAX,
         1,
         {frames(0, 50)}},
        {"an encoder of one pass",
         {whole, whole},
         AfterPasses::Announce,
         false,
         true,
         SIZE_MAX,
         1,
         {frames(0, 50)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePicture picture(c.passes, c.after, c.multi_input);
        FakeSound sound;
        // waiting for a pass that never comes, the loop adds the sound held back so far
        if (c.after == AfterPasses::Silent)
            sound.ready = [&] { return picture.appended.size() > 1; };
        FakeSession session(&picture, &sound);
        Black source;
        Silence silence;
        Sink sink(c.cancel_after);
        SteppingClock clock;
        auto ran = run_writer(session, settings(c.multi_pass), sink, &source, &silence,
                              [&] { return clock.read(); });
        EXPECT_EQ(ran, c.result);
        EXPECT_EQ(picture.appended, c.appended);
        // Finishing belongs to success alone: after an error or a cancellation neither the picture
        // input nor the session may have been finished.
        EXPECT_EQ(picture.finished, c.result.has_value());
        EXPECT_EQ(session.finished, c.result.has_value());
        // Progress may not fall back when another pass starts, and stays at or below 0.98 even
        // when the run succeeds.
        EXPECT_TRUE(std::is_sorted(sink.reports.begin(), sink.reports.end()));
        EXPECT_TRUE(std::all_of(sink.reports.begin(), sink.reports.end(),
                                [](float f) { return f <= 0.98f; }));
        // The sound was refused during the first pass, so all 2 * 48000 frames must have gone in
        // while the writer waited for the next pass, although the run then times out.
        if (c.after == AfterPasses::Silent && c.cancel_after == SIZE_MAX) {
            EXPECT_EQ(sound.frames, 96000u);
        }
    }
}

TEST(WriterRun, StallLimit) {
    using std::chrono::seconds;
    struct Case {
        const char* name;
        bool pictures_stop;
        std::optional<seconds> sound_pause;  // after the pictures; none: for ever
        std::expected<std::uint32_t, MediaError> result;
    };
    const auto stalled = std::unexpected(MediaError::timeout("the encoder stopped accepting data"));
    // A pause of 40 s is eight readings of the clock. In the last case the sound has no pause of
    // its own, so the pictures alone cause the stall.
    const Case cases[] = {
        {"the remaining sound pauses within the limit", false, seconds(40), 1},
        {"the remaining sound stops", false, std::nullopt, stalled},
        {"the pictures stop", true, seconds(0), stalled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SteppingClock clock;
        FakePicture picture({}, AfterPasses::Announce, false);
        if (c.pictures_stop)
            picture.ready = [&] {
                // The empty check comes first, since appended[0] exists only after the first
                // frame. Ten frames go in, then the input stays unready.
                return picture.appended.empty() || picture.appended[0].size() < 10;
            };
        // a second of the sound goes in with the pictures, the rest after them
        FakeSound sound;
        std::optional<Clock::time_point> refused_since;
        sound.ready = [&] {
            // Holding the sound back at 48000 frames leaves a remainder to feed once the pictures
            // are finished, which is the part these cases pause or stop.
            if (!picture.finished) return sound.frames < 48000;
            // The pause runs from the first question after the pictures are finished. clock.now is
            // used instead of read(), so that asking does not itself use up 5 s.
            if (!refused_since) refused_since = clock.now;
            // An empty sound_pause makes this false at every call, and the test before && also
            // guards the dereference.
            return c.sound_pause && clock.now - *refused_since >= *c.sound_pause;
        };
        FakeSession session(&picture, &sound);
        Black source;
        Silence silence;
        Sink sink;
        auto ran = run_writer(session, settings(false), sink, &source, &silence,
                              [&] { return clock.read(); });
        EXPECT_EQ(ran, c.result);
        EXPECT_EQ(sound.finished, c.result.has_value());
    }
}

}  // namespace
}  // namespace media
