#pragma once
// A running output stream. Dropping it stops the device and joins its threads, releasing the
// engine core its callback owns.

namespace audio {

class OutputStream {
  public:
    virtual ~OutputStream() = default;
    // Main-thread health poll: marks the status lost when the stream has stopped by itself.
    virtual void check_running() {}
};

}  // namespace audio
