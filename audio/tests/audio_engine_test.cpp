// The real-time engine: commands and their refusals, graphs coming back, the transport and loop,
// device layouts, silenced non-finite samples, the tap, and no allocation while rendering.

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "audio/engine/audio_engine.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "allocation_counter.hpp"
#include "audio/session/build_audio_session.hpp"
#include "audio_fixtures.hpp"

namespace audio {
namespace {

constexpr std::uint32_t rate = 48000;

// One stereo track playing a ramp whose sample at frame x is x / 1e6, from 0 for `frames`.
std::unique_ptr<MixGraph> ramp_graph(std::uint64_t frames, std::vector<SessionEffect> effects = {},
                                     float value_scale = 1e-6f) {
    std::vector<float> x(frames);
    for (std::uint64_t i = 0; i < frames; ++i) x[i] = float(i) * value_scale;
    AudioSession s = AudioSession::make(rate);
    s.add_media({.id = 1});
    s.add_track({.id = 1, .channels = 2, .effects = std::move(effects)});
    s.add_clip(0, {.id = 2, .media = 1, .length = frames});
    SourceTable table{.sounds = {{1, std::make_shared<const media::AudioBuffer>(
                                         *media::AudioBuffer::create({x, x}, rate))}}};
    auto g = build_audio_session(s, table, rate, 1024);
    EXPECT_TRUE(g);
    return std::make_unique<MixGraph>(std::move(*g));
}

TEST(SpscRing, EveryStatedSlotIsUsable) {
    SpscRing<int> ring(64);
    for (int i = 0; i < 64; ++i) EXPECT_TRUE(ring.push(i));
    EXPECT_FALSE(ring.push(64));
    int v = -1;
    ASSERT_TRUE(ring.pop(v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(ring.push(64));
    // A wrapped stretch reads in two pieces.
    SpscRing<float> tap(8);
    const float six[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(tap.push_all(six));
    tap.release(tap.peek().size());
    const float five[5] = {7, 8, 9, 10, 11};
    ASSERT_TRUE(tap.push_all(five));
    EXPECT_FALSE(tap.push_all(six));
    const auto pieces = tap.peek();
    EXPECT_EQ(std::vector(pieces.first.begin(), pieces.first.end()), (std::vector<float>{7, 8}));
    EXPECT_EQ(std::vector(pieces.second.begin(), pieces.second.end()),
              (std::vector<float>{9, 10, 11}));
}

TEST(AudioEngine, CountedAndUncountedSendsAndTheirRefusals) {
    auto [engine, core] = AudioEngine::create(rate, 1024);
    // The first graph displaces nothing and is sent uncounted.
    ASSERT_TRUE(engine.send(EngineCommand::set_graph(ramp_graph(10)), false));
    EXPECT_EQ(engine.outstanding(), 0u);
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(engine.send(EngineCommand::set_graph(ramp_graph(10)), true)) << i;
    const std::uint64_t before = testing::allocations();
    const auto refused = engine.send(EngineCommand::set_graph(ramp_graph(10)), true);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(), "audio device: the audio thread is not running; try again");
    EXPECT_GT(testing::allocations(), before);
    EXPECT_EQ(engine.outstanding(), 64u);
    // The core installs each in turn and hands 64 back; all fit the return ring.
    std::vector<float> out(2 * 16);
    audio_render_callback(core, out, 2);
    EXPECT_EQ(engine.status().freed_on_render_thread.load(), 0u);
    engine.reclaim_returned_objects();
    EXPECT_EQ(engine.outstanding(), 0u);
    engine.reclaim_returned_objects();
    EXPECT_EQ(engine.outstanding(), 0u);

    auto [idle, idle_core] = AudioEngine::create(rate, 1024);
    for (int i = 0; i < 256; ++i) ASSERT_TRUE(idle.send(EngineCommand::play(), false)) << i;
    const auto full = idle.send(EngineCommand::stop(), false);
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error().text(), "audio device: the audio thread is not keeping up");
    const auto full_graph = idle.send(EngineCommand::set_graph(ramp_graph(10)), false);
    EXPECT_FALSE(full_graph);
}

TEST(AudioEngine, GraphsTheRenderThreadFreesSettleTheirSends) {
    auto [engine, core] = AudioEngine::create(rate, 1024);
    // 70 uncounted graphs then 50 counted ones: 119 displaced, 64 fit the ring.
    for (int i = 0; i < 70; ++i)
        ASSERT_TRUE(engine.send(EngineCommand::set_graph(ramp_graph(4)), false));
    std::vector<float> out(2 * 16);
    audio_render_callback(core, out, 2);
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(engine.send(EngineCommand::set_graph(ramp_graph(4)), true));
    // reclaim ran at each send: the ring is empty again before the 50 arrive.
    audio_render_callback(core, out, 2);
    engine.reclaim_returned_objects();
    EXPECT_EQ(engine.outstanding(), 0u);
    EXPECT_EQ(engine.status().freed_on_render_thread.load(), 5u);
}

TEST(AudioEngine, TransportLoopAndChunks) {
    auto [engine, core] = AudioEngine::create(rate, 1024);
    ASSERT_TRUE(engine.send(EngineCommand::set_graph(ramp_graph(100000)), false));
    ASSERT_TRUE(engine.send(EngineCommand::seek(1000), false));
    ASSERT_TRUE(engine.send(EngineCommand::play(), false));
    std::vector<float> out(2 * 2049);
    audio_render_callback(core, out, 2);
    EXPECT_EQ(engine.status().position.load(), 1000u + 2049);
    EXPECT_TRUE(engine.status().playing.load());
    for (std::size_t f : {0u, 1023u, 1024u, 2047u, 2048u}) {
        EXPECT_NEAR(out[2 * f], (1000 + f) * 1e-6, 1e-9) << f;
        EXPECT_EQ(out[2 * f + 1], out[2 * f]);
    }
    // The tap took every played frame.
    EXPECT_EQ(engine.tap().peek().size(), 2u * 2049);

    // The loop [5000, 6000) entered at 5990: 10 frames, then from 5000.
    ASSERT_TRUE(engine.send(EngineCommand::set_loop(true, std::pair{5000, 6000}), false));
    ASSERT_TRUE(engine.send(EngineCommand::seek(5990), false));
    std::vector<float> chunk(2 * 100);
    audio_render_callback(core, chunk, 2);
    EXPECT_NEAR(chunk[2 * 9], 5999e-6, 1e-9);
    EXPECT_NEAR(chunk[2 * 10], 5000e-6, 1e-9);
    EXPECT_EQ(engine.status().position.load(), 5090u);
    // Before the range, playback runs through to its end before wrapping.
    ASSERT_TRUE(engine.send(EngineCommand::seek(4950), false));
    audio_render_callback(core, chunk, 2);
    EXPECT_EQ(engine.status().position.load(), 5050u);
    // An empty range is none: no wrap.
    ASSERT_TRUE(engine.send(EngineCommand::set_loop(true, std::pair{7000, 7000}), false));
    ASSERT_TRUE(engine.send(EngineCommand::seek(6990), false));
    audio_render_callback(core, chunk, 2);
    EXPECT_EQ(engine.status().position.load(), 7090u);

    ASSERT_TRUE(engine.send(EngineCommand::stop(), false));
    audio_render_callback(core, chunk, 2);
    EXPECT_FALSE(engine.status().playing.load());
    EXPECT_EQ(engine.status().position.load(), 7090u);
    EXPECT_EQ(chunk[0], 0.0f);
}

// A device buffer longer than the graph's block plays every frame: sox's sine comes out whole
// through 1024-frame graph blocks in 4096-frame callbacks of an engine whose block is 4096.
TEST(AudioEngine, DeviceBuffersLongerThanTheGraphBlockPlayWhole) {
    const std::string bytes =
        testing::run("sox -n -t f32 -r 48000 -c 1 - synth 1 sine 440 vol 0.5");
    std::vector<float> sine(bytes.size() / sizeof(float));
    std::memcpy(sine.data(), bytes.data(), sine.size() * sizeof(float));
    ASSERT_EQ(sine.size(), 48000u);
    AudioSession s = AudioSession::make(rate);
    s.add_media({.id = 1});
    s.add_track({.id = 1, .channels = 2});
    s.add_clip(0, {.id = 2, .media = 1, .length = sine.size()});
    SourceTable table{.sounds = {{1, std::make_shared<const media::AudioBuffer>(
                                         *media::AudioBuffer::create({sine, sine}, rate))}}};
    auto graph = build_audio_session(s, table, rate, 1024);
    ASSERT_TRUE(graph);
    auto [engine, core] = AudioEngine::create(rate, 4096);
    ASSERT_EQ(core.block_frames(), 4096u);
    ASSERT_TRUE(engine.send(EngineCommand::set_graph(std::make_unique<MixGraph>(std::move(*graph))),
                            false));
    ASSERT_TRUE(engine.send(EngineCommand::play(), false));
    std::vector<float> played;
    std::vector<float> out(2 * 4096);
    while (played.size() < sine.size()) {
        audio_render_callback(core, out, 2);
        for (std::size_t f = 0; f < 4096; ++f) played.push_back(out[2 * f]);
    }
    for (std::size_t i = 0; i < sine.size(); ++i)
        ASSERT_NEAR(played[i], sine[i], 1e-6) << "frame " << i;
}

TEST(AudioEngine, DeviceLayoutsClampAndSilence) {
    auto [engine, core] = AudioEngine::create(rate, 64);
    EXPECT_EQ(core.block_frames(), 64u);
    // Values of 2 x 1e-6 ... clamp at 1 from frame 500000 on; use a scale that crosses 1 at 100.
    ASSERT_TRUE(engine.send(EngineCommand::set_graph(ramp_graph(1000, {}, 0.01f)), false));
    ASSERT_TRUE(engine.send(EngineCommand::play(), false));
    std::vector<float> mono(200, 9.0f);
    audio_render_callback(core, std::span(mono).first(150), 1);
    EXPECT_NEAR(mono[50], 0.5, 1e-6);
    EXPECT_EQ(mono[149], 1.0f);
    EXPECT_EQ(mono[150], 9.0f);  // past the buffer given
    std::vector<float> six(6 * 10 + 3, 9.0f);
    audio_render_callback(core, six, 6);
    EXPECT_EQ(six[0], 1.0f);
    EXPECT_EQ(six[1], 1.0f);
    for (int c = 2; c < 6; ++c) EXPECT_EQ(six[c], 0.0f);
    EXPECT_EQ(six[60], 9.0f);
    // Fewer samples than channels: commands apply, nothing renders.
    ASSERT_TRUE(engine.send(EngineCommand::seek(3), false));
    std::vector<float> tiny(3, 9.0f);
    audio_render_callback(core, tiny, 6);
    EXPECT_EQ(tiny[0], 9.0f);
    EXPECT_EQ(engine.status().position.load(), 3u);
    EXPECT_EQ(core.block_frames(), 64u);
    EXPECT_EQ(AudioEngine::create(rate, 1).second.block_frames(), 16u);
    EXPECT_EQ(AudioEngine::create(rate, 100000).second.block_frames(), 8192u);
}

TEST(AudioEngine, NonFiniteSamplesComeOutSilent) {
    auto [engine, core] = AudioEngine::create(rate, 256);
    auto g = ramp_graph(1000);
    std::vector<float> bad(1000, std::nanf(""));
    g->tracks[0].clips[0].sound =
        std::make_shared<const media::AudioBuffer>(*media::AudioBuffer::create({bad, bad}, rate));
    ASSERT_TRUE(engine.send(EngineCommand::set_graph(std::move(g)), false));
    ASSERT_TRUE(engine.send(EngineCommand::play(), false));
    std::vector<float> out(2 * 300, 5.0f);
    audio_render_callback(core, out, 2);
    for (const float v : out) ASSERT_EQ(v, 0.0f);
}

TEST(AudioEngine, RenderingAllocatesNothing) {
    const std::vector<SessionEffect> heavy = {
        {.settings = document::PitchShift{.semitones = 5}},
        {.settings = document::Limiter{}},
        {.settings = document::Reverb{}},
        {.settings = document::Compressor{}},
        {.settings = document::Phaser{}},
    };
    auto [engine, core] = AudioEngine::create(rate, 256);
    std::vector<float> out(2 * 300);
    ASSERT_TRUE(engine.send(EngineCommand::set_graph(ramp_graph(rate * 2, heavy)), false));
    ASSERT_TRUE(engine.send(EngineCommand::play(), false));
    audio_render_callback(core, out, 2);
    for (int round = 0; round < 5; ++round) {
        auto next = ramp_graph(rate * 2, heavy);
        ASSERT_TRUE(engine.send(EngineCommand::set_graph(std::move(next)), true));
        ASSERT_TRUE(engine.send(EngineCommand::set_loop(true, std::pair{100, 20000}), false));
        ASSERT_TRUE(engine.send(EngineCommand::seek(19000), false));
        ASSERT_TRUE(engine.send(EngineCommand::play(), false));
        // This thread's: the pitch shifter readies its next state on a thread of its own.
        const std::uint64_t before = testing::thread_allocations();
        for (int i = 0; i < 20; ++i) audio_render_callback(core, out, 2);
        // A seek after playing resets the processors that have sound in them.
        ASSERT_TRUE(engine.send(EngineCommand::seek(5000), false));
        for (int i = 0; i < 5; ++i) audio_render_callback(core, out, 2);
        EXPECT_EQ(testing::thread_allocations(), before) << round;
        engine.tap().release(engine.tap().peek().size());
    }
    engine.reclaim_returned_objects();
    EXPECT_EQ(engine.outstanding(), 0u);
}

}  // namespace
}  // namespace audio
