#include "qt_desktop_queries.hpp"

#include <QDBusMessage>
#include <QUrl>
#include <algorithm>

namespace platform::ui {

bool show_in_file_manager(QDBusConnection bus, const std::filesystem::path& path, int timeout_ms) {
    if (!bus.isConnected()) return false;
    const QString url =
        QUrl::fromLocalFile(QString::fromStdString(path.string())).toString(QUrl::FullyEncoded);
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1",
                                                       "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    call << QStringList{url} << QString();
    return bus.call(call, QDBus::Block, timeout_ms).type() == QDBusMessage::ReplyMessage;
}

std::vector<std::string> language_tags(const QStringList& ui_languages) {
    std::vector<std::string> tags;
    for (const QString& language : ui_languages) {
        if (language == "C" || language == "POSIX" || language.isEmpty()) continue;
        std::string tag = QString(language).replace('_', '-').toStdString();
        if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(std::move(tag));
    }
    return tags;
}

}  // namespace platform::ui
