#pragma once
// LUMORA_TEST_ADDRESS_SANITIZER is 1 when the test binary is built with the address sanitizer,
// which reserves terabytes of address space of its own: g++ says so through
// __SANITIZE_ADDRESS__, clang through __has_feature(address_sanitizer).

#if defined(__SANITIZE_ADDRESS__)
#define LUMORA_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMORA_TEST_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef LUMORA_TEST_ADDRESS_SANITIZER
#define LUMORA_TEST_ADDRESS_SANITIZER 0
#endif
