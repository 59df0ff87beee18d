#include "drovel/process_setup.hpp"

#include <fcntl.h>
#include <signal.h>

#include <cerrno>

namespace drovel {

void prepare_process() {
    for (int fd = 0; fd <= 2; ++fd) {
        // The lowest free descriptor is the closed one.
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) ::open("/dev/null", O_RDWR);
    }
    ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace drovel
