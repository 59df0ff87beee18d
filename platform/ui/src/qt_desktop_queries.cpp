/*
 * Sends a "show this file" request over D-Bus and converts text and locale names into the forms
 * the desktop calls need. The functions keep no state between calls; only the file manager request
 * finishes later, through its callback.
 */
#include "qt_desktop_queries.hpp"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QUrl>
#include <algorithm>
#include <memory>

namespace platform::ui {

void show_in_file_manager(QDBusConnection bus, const std::filesystem::path& path,
                          Fn<void(bool shown)> done) {
    if (!bus.isConnected()) return done(false);
    const QString url =
        QUrl::fromLocalFile(QString::fromStdString(path.string())).toString(QUrl::FullyEncoded);
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1",
                                                       "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    call << QStringList{url} << QString();
    // The watcher has no parent, so it must delete itself once the reply or error arrives.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    auto shared = std::make_shared<Fn<void(bool)>>(std::move(done));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [shared](QDBusPendingCallWatcher* finished) {
                         // The watcher is still emitting finished here, so its deletion waits for
                         // the event loop and isError can still be read.
                         finished->deleteLater();
                         (*shared)(!finished->isError());
                     });
}

QUrl url_to_open(std::string_view text) {
    const QString qtext = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Parsed as a plain URL, "/home/logs" would have no scheme.
    if (qtext.startsWith('/')) return QUrl::fromLocalFile(qtext);
    return QUrl(qtext);
}

std::vector<std::string> language_tags(const QStringList& ui_languages) {
    std::vector<std::string> tags;
    for (const QString& language : ui_languages) {
        if (language == "C" || language == "POSIX" || language.isEmpty()) continue;
        std::string tag = QString(language).replace('_', '-').toStdString();
        // Compared after the replacement, so "en_US" and "en-US" give one "en-US", at the place of
        // the first.
        if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(std::move(tag));
    }
    return tags;
}

}  // namespace platform::ui
