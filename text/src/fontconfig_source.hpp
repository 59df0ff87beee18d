#pragma once
// The font service: one fontconfig configuration, with what the collection asks of it. Calls
// into the configuration are serialised, so one source serves every thread.

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace text {

// A font that fontconfig lists: its file, face index (named instances folded into their face)
// and family names.
struct ListedFont {
    std::string file;
    int index = 0;
    std::vector<std::string> families;
};

class FontconfigSource {
  public:
    // The user's configuration, or the one in `file`; nothing when fontconfig fails to load it.
    static std::unique_ptr<FontconfigSource> load(const std::optional<std::filesystem::path>& file);
    ~FontconfigSource();
    FontconfigSource(const FontconfigSource&) = delete;
    FontconfigSource& operator=(const FontconfigSource&) = delete;

    // The files of the listed faces, each once, without named instances; nothing when
    // fontconfig gives no list.
    std::optional<std::vector<std::string>> font_files() const;
    // The configured font folders, with the folders fontconfig found below them.
    std::vector<std::filesystem::path> font_folders() const;
    // The family list that the configuration's substitutions make of `family`, the name first.
    std::vector<std::string> substituted_families(const std::string& family) const;
    // Every font in the order fontconfig prefers for a pattern of this language (or of none),
    // fonts that add no characters to those before them left out.
    std::vector<ListedFont> sorted_fonts(const std::optional<std::string>& language) const;
    // False once the configuration or its font folders changed on disk.
    bool up_to_date() const;

  private:
    explicit FontconfigSource(FcConfig* config) : config_(config) {}

    FcConfig* config_;
    mutable std::mutex mutex_;
};

}  // namespace text
