#pragma once
// The self-test mode: proves that the confinement lets the allowed file be read and stops the
// reading of another file and a network connection.

#include <string_view>

#include "drovel/sandbox.hpp"

namespace drovel {

// Before confining itself, checks that the check could fail: the other file must be a readable
// regular file (opened without blocking, its first block read) and a TCP listener must open on
// 127.0.0.1 at a port the kernel picks. Then: 3 when `confine(allowed)` fails; else it reads
// the allowed file whole, the other file whole and connects to the listener, all three always
// in this order, and returns 0 when only the allowed file was read and neither preparation
// failed, else 1. Writes nothing to any stream.
int sandbox_self_test(std::string_view allowed, std::string_view other, const Confinement& confine);

}  // namespace drovel
