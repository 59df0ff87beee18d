#include "ml/people/ort_runtime.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>

#include <mutex>

#include "base/io_error.hpp"
#include "base/unique_fd.hpp"
#include "ml/models/model_store.hpp"
#include "ort_api.hpp"

namespace ml::people {

namespace {

using models::ModelError;

constexpr std::string_view kNotLoaded = "the ONNX Runtime library could not be loaded: ";

struct Runtime {
    std::mutex mutex;
    const OrtApi* api = nullptr;  // set once a library is loaded
    OrtEnv* env = nullptr;        // set once the environment is made; kept until the end
};

Runtime& runtime() {
    static Runtime r;
    return r;
}

ModelError not_loaded(std::string_view why) {
    return {ModelError::Kind::Unavailable, std::string(kNotLoaded) + std::string(why)};
}

std::string loader_error() {
    const char* text = ::dlerror();
    return text ? text : "unknown error";
}

std::string descriptor_path(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// Whether the loaded object behind `handle` is the file open on `fd`.
bool loaded_from(void* handle, int fd) {
    link_map* map = nullptr;
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return false;
    struct stat loaded {};
    struct stat opened {};
    return ::stat(map->l_name, &loaded) == 0 && ::fstat(fd, &opened) == 0 &&
           loaded.st_dev == opened.st_dev && loaded.st_ino == opened.st_ino;
}

// Loads the file open on `fd` through its descriptor path. The loader keeps every name an object
// was ever opened under, so a descriptor number whose path once opened another library that
// stays loaded gives that library again: such an answer is put back and a higher number tried.
std::expected<void*, std::string> load_descriptor(int fd) {
    int from = 0;
    for (int tries = 0; tries < 64; ++tries) {
        const base::UniqueFd copy(::fcntl(fd, F_DUPFD_CLOEXEC, from));
        if (!copy) return std::unexpected(base::IoError::last().text());
        void* handle = ::dlopen(descriptor_path(copy.get()).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) return std::unexpected(loader_error());
        // The mapping keeps the file; the descriptors may close once it is loaded.
        if (loaded_from(handle, copy.get())) return handle;
        ::dlclose(handle);
        from = copy.get() + 1;
    }
    return std::unexpected("no free descriptor to load it through");
}

std::expected<const OrtApi*, ModelError> load_api(const RuntimeLibrary& library) {
    const base::UniqueFd fd(::open(library.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd) return std::unexpected(not_loaded(base::IoError::last().text()));
    if (library.sha256) {
        auto digest = models::descriptor_sha256(fd.get());
        if (!digest) return std::unexpected(not_loaded(digest.error().text()));
        if (*digest != *library.sha256)
            return std::unexpected(
                ModelError(ModelError::Kind::Damaged, library.path.filename().string()));
    }
    const auto loaded = load_descriptor(fd.get());
    if (!loaded) return std::unexpected(not_loaded(loaded.error()));
    void* handle = *loaded;
    using GetApiBase = const OrtApiBase* (*)();
    const auto get_base = reinterpret_cast<GetApiBase>(::dlsym(handle, "OrtGetApiBase"));
    const OrtApiBase* base = get_base ? get_base() : nullptr;
    const OrtApi* api = base ? base->GetApi(ORT_API_VERSION) : nullptr;
    if (!api) {
        ::dlclose(handle);
        return std::unexpected(
            not_loaded("it offers no API version " + std::to_string(ORT_API_VERSION)));
    }
    return api;
}

}  // namespace

std::expected<void, ModelError> set_up_onnx_runtime(const std::optional<RuntimeLibrary>& library) {
    Runtime& r = runtime();
    const std::lock_guard lock(r.mutex);
    if (r.env) return {};
    if (!r.api) {
        if (!library)
            return std::unexpected(ModelError(ModelError::Kind::Unavailable,
                                              "the ONNX Runtime library is not loaded"));
        auto api = load_api(*library);
        if (!api) return std::unexpected(std::move(api.error()));
        r.api = *api;
    }
    OrtEnv* env = nullptr;
    if (auto why = ort::failure(r.api->CreateEnv(ORT_LOGGING_LEVEL_WARNING, "lumora", &env)))
        return std::unexpected(ModelError(ModelError::Kind::Unavailable, "ONNX Runtime: " + *why));
    (void)ort::failure(r.api->DisableTelemetryEvents(env));
    r.env = env;
    return {};
}

namespace ort {

const OrtApi& api() {
    return *runtime().api;
}
OrtEnv* env() {
    return runtime().env;
}

std::optional<std::string> failure(OrtStatus* status) {
    if (!status) return std::nullopt;
    std::string text = runtime().api->GetErrorMessage(status);
    runtime().api->ReleaseStatus(status);
    return text;
}

}  // namespace ort

}  // namespace ml::people
