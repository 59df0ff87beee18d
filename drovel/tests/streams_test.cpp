/*
 * Checks the buffered reader and writer over in-memory streams, then the descriptor streams over
 * real pipes. The in-memory source and sink can limit each transfer to a chunk and fail at a
 * chosen offset, which forces the short counts and errors that a pipe gives only by chance. The
 * pipe tests cover what needs the kernel: an interrupted read and a write without a reader.
 */
#include "drovel/streams.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include "memory_streams.hpp"

namespace drovel {
namespace {

using test::bytes_of;
using test::MemorySink;
using test::MemorySource;

// Reads exactly count bytes, or gives the error as text, so that one string comparison covers
// both. On a failure the bytes already read are dropped.
std::string read_text(BufferedReader& reader, std::size_t count) {
    std::string text(count, '\0');
    auto read = reader.read_exact(std::as_writable_bytes(std::span(text)));
    if (!read) return "error: " + read.error().text();
    return text;
}

TEST(BufferedReader, FillsEachRequestAcrossShortReadsAndItsBuffer) {
    std::string input;
    // The letters repeat every 26 bytes, and 8192 is not a multiple of that (315 * 26 = 8190), so
    // a piece of that size lost or read twice shifts the text and shows.
    for (int i = 0; i < 30000; ++i) input += static_cast<char>('a' + i % 26);
    for (const std::size_t chunk :
         {std::size_t{1}, std::size_t{7}, std::size_t{8192}, std::size_t{SIZE_MAX}}) {
        MemorySource source(input, chunk);
        BufferedReader reader(source);
        std::string got = read_text(reader, 16);
        got += read_text(reader, 20000);  // larger than the buffer
        got += read_text(reader, 1);
        got += read_text(reader, input.size() - got.size());
        EXPECT_EQ(got, input) << chunk;
    }
}

TEST(BufferedReader, ReadsAheadAtMostOneBufferInto) {
    MemorySource source(std::string(100000, 'x'));
    BufferedReader reader(source);
    // Only the position matters here: asking for 16 bytes makes the reader fill its whole buffer.
    read_text(reader, 16);
    EXPECT_EQ(source.position(), stream_buffer_size);
}

TEST(BufferedReader, TheEndOfInputOrAFailureIsAnIoError) {
    MemorySource ended("abc");
    BufferedReader from_ended(ended);
    // Three bytes are there and four are wanted: a partial read counts as a failure, not as a
    // shorter result.
    EXPECT_EQ(read_text(from_ended, 4), "error: the input ended early");
    MemorySource empty("");
    BufferedReader from_empty(empty);
    EXPECT_EQ(read_text(from_empty, 1), "error: the input ended early");
    MemorySource failing("abcdef");
    failing.fail_at(2, EIO);
    BufferedReader from_failing(failing);
    // The two bytes before the failure are still delivered; the error appears once a read needs
    // more than those.
    EXPECT_EQ(read_text(from_failing, 2), "ab");
    EXPECT_EQ(read_text(from_failing, 1), "error: Input/output error (os error 5)");
}

TEST(BufferedWriter, KeepsSmallWritesUntilFlushedAndTakesShortCounts) {
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{5}, std::size_t{SIZE_MAX}}) {
        MemorySink sink(chunk);
        BufferedWriter writer(sink);
        ASSERT_TRUE(writer.write(bytes_of("CDX1")));
        ASSERT_TRUE(writer.write(bytes_of("{}")));
        // The sink stays empty because six bytes fit in the buffer. On the flush, a sink that
        // takes five at a time needs two writes, 5 and then 1.
        EXPECT_EQ(sink.bytes(), "");
        ASSERT_TRUE(writer.flush());
        EXPECT_EQ(sink.bytes(), "CDX1{}") << chunk;
        EXPECT_EQ(sink.flushes(), 1);
        const std::string large(20000, 'z');
        // This byte is still buffered when the large text arrives, and it must reach the sink
        // first.
        ASSERT_TRUE(writer.write(bytes_of("<")));
        ASSERT_TRUE(writer.write(bytes_of(large)));
        ASSERT_TRUE(writer.flush());
        EXPECT_EQ(sink.bytes(), "CDX1{}<" + large) << chunk;
    }
}

TEST(BufferedWriter, FailuresAreIoErrors) {
    struct Case {
        std::size_t offset;
        int error;
        std::string text;
    };
    const Case cases[] = {
        {0, EPIPE, "Broken pipe (os error 32)"},
        {3, ENOSPC, "No space left on device (os error 28)"},
        {2, 0, "the output took no bytes"},
    };
    for (const auto& c : cases) {
        MemorySink sink;
        sink.fail_at(c.offset, c.error);
        BufferedWriter writer(sink);
        // The write itself succeeds, as it only fills the buffer. The sink's failure comes out at
        // the flush, also when the sink has already taken some bytes.
        ASSERT_TRUE(writer.write(bytes_of("hello")));
        const auto flushed = writer.flush();
        ASSERT_FALSE(flushed);
        EXPECT_EQ(flushed.error().text(), c.text);
    }
    MemorySink sink;
    // Here the sink takes the bytes and fails in its own flush, which the writer must pass on.
    sink.fail_flush(EIO);
    BufferedWriter writer(sink);
    ASSERT_TRUE(writer.write(bytes_of("x")));
    EXPECT_EQ(writer.flush().error().text(), "Input/output error (os error 5)");
}

// The state letter of a thread of this process, from /proc.
char thread_state(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The name in parentheses may itself hold spaces or parentheses, so the last closing one is
    // sought. The state follows it after one space.
    const auto close = line.rfind(')');
    // A file that could not be read gives an empty line and so '?', which the waiting loop below
    // takes as not yet asleep.
    return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

// Does nothing, but has to be installed: by default SIGUSR1 ends the process, and an ignored
// signal would not interrupt the read.
void count_signal(int) {}

TEST(FdStreams, ReadsAndWritesRestartAfterAnInterruption) {
    // A handler without SA_RESTART makes a blocked read return EINTR.
    struct sigaction action {};
    action.sa_handler = count_signal;
    struct sigaction previous;
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Stays 0 until the thread has stored its id, which tells the main thread when it can look the
    // state up.
    std::atomic<pid_t> reader_tid = 0;
    std::string got;
    std::thread reader([&] {
        reader_tid = static_cast<pid_t>(::syscall(SYS_gettid));
        FdSource source(fds[0]);
        BufferedReader buffered(source);
        got = read_text(buffered, 5);
    });
    while (reader_tid == 0) std::this_thread::yield();
    // Interrupt the read once it sleeps in it.
    while (thread_state(reader_tid) != 'S') std::this_thread::yield();
    // Sent to that one thread, since a signal to the process could be handled by another and leave
    // the read asleep.
    ASSERT_EQ(::pthread_kill(reader.native_handle(), SIGUSR1), 0);
    FdSink sink(fds[1]);
    // The bytes are written only after the signal, so the text arrives only if the interrupted
    // read was started again.
    ASSERT_TRUE(write_all(sink, bytes_of("hello")));
    reader.join();
    EXPECT_EQ(got, "hello");
    ::close(fds[0]);
    ::close(fds[1]);
    ::sigaction(SIGUSR1, &previous, nullptr);
}

TEST(FdStreams, AClosedReaderFailsTheWriteWithEpipe) {
    ::signal(SIGPIPE, SIG_IGN);
    // SIGPIPE is ignored by now; its default action would end the process before the write could
    // return EPIPE.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    FdSink sink(fds[1]);
    const auto written = write_all(sink, bytes_of("x"));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().os_code(), EPIPE);
    ::close(fds[1]);
}

}  // namespace
}  // namespace drovel
