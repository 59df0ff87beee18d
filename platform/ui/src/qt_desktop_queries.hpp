#pragma once
// Desktop queries of QtPlatform that stand apart from the platform object, so that tests can
// point them at a private bus or a given locale list.

#include <QDBusConnection>
#include <QStringList>
#include <QUrl>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/fn.hpp"

namespace platform::ui {

// Asks the file manager on the bus to show the file (org.freedesktop.FileManager1.ShowItems
// with the file's URL) without waiting; done(shown) runs on the main thread once it answered
// or failed, at once when the bus is not connected.
void show_in_file_manager(QDBusConnection bus, const std::filesystem::path& path,
                          Fn<void(bool shown)> done);

// What open_url hands to the desktop: an absolute path (a folder such as the logs folder) as a
// local file, so that its folder or document handler opens it rather than the web browser;
// any other text as the URL it is.
QUrl url_to_open(std::string_view text);

// The UI languages as BCP 47 tags in their order, without the "C" and "POSIX" locales and
// without repeats.
std::vector<std::string> language_tags(const QStringList& ui_languages);

}  // namespace platform::ui
