#pragma once
// ONNX Runtime's C API as the people model uses it: the process's API table and environment,
// owners that release each object, and status texts.

#include <onnxruntime_c_api.h>

#include <memory>
#include <optional>
#include <string>

namespace ml::people::ort {

// The API table and environment; valid once `set_up_onnx_runtime` succeeded.
const OrtApi& api();
OrtEnv* env();

// The status's message, releasing it; none for success.
std::optional<std::string> failure(OrtStatus* status);

struct Release {
    void operator()(OrtSession* p) const { api().ReleaseSession(p); }
    void operator()(OrtSessionOptions* p) const { api().ReleaseSessionOptions(p); }
    void operator()(OrtValue* p) const { api().ReleaseValue(p); }
    void operator()(OrtMemoryInfo* p) const { api().ReleaseMemoryInfo(p); }
    void operator()(OrtTensorTypeAndShapeInfo* p) const { api().ReleaseTensorTypeAndShapeInfo(p); }
};

template <class T>
using Owned = std::unique_ptr<T, Release>;

}  // namespace ml::people::ort
