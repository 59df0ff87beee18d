#pragma once
// Desktop queries of QtPlatform that stand apart from the platform object, so that tests can
// point them at a private bus or a given locale list.

#include <QDBusConnection>
#include <QStringList>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::ui {

// Asks the file manager on the bus to show the file (org.freedesktop.FileManager1.ShowItems
// with the file's URL); true when it answered within timeout_ms.
bool show_in_file_manager(QDBusConnection bus, const std::filesystem::path& path, int timeout_ms);

// The UI languages as BCP 47 tags in their order, without the "C" and "POSIX" locales and
// without repeats.
std::vector<std::string> language_tags(const QStringList& ui_languages);

}  // namespace platform::ui
