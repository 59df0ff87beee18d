#include "qt_file_panels.hpp"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <optional>

#include "platform/ui/qt_file_panels.hpp"

namespace platform::ui {

namespace {

Fn<void(QFileDialog&)>& observer() {
    static Fn<void(QFileDialog&)> cb;
    return cb;
}

std::filesystem::path path_of(const QString& file) {
    return std::filesystem::path(file.toStdString());
}

// The sender answers once: accepting sends the selection, anything else (reject, the dialog
// going away) sends none.
template <class T, class Accept>
void open(QFileDialog* dialog, OneshotSender<T> answer, Accept accept) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Our windows are not widgets, so the panel cannot be their child; it stays above the
    // window the user works in.
    dialog->winId();
    if (QWindow* handle = dialog->windowHandle())
        handle->setTransientParent(QGuiApplication::focusWindow());
    auto pending = std::make_shared<std::optional<OneshotSender<T>>>(std::move(answer));
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog,
                     [pending, accept](const QStringList& files) {
                         if (*pending) std::move(**pending).send(T(accept(files)));
                         pending->reset();
                     });
    QObject::connect(dialog, &QDialog::finished, dialog, [pending] {
        if (*pending) std::move(**pending).send(T(std::nullopt));
        pending->reset();
    });
    // The panel opens on the main loop's next turn, after the update that asked for it: showing
    // a modal window makes Qt tell the window under the pointer at once that the pointer left,
    // and that window's listeners may update the very entity whose update asked.
    QTimer::singleShot(0, dialog, [dialog] {
        dialog->open();
        if (observer()) observer()(*dialog);
    });
}

}  // namespace

void set_file_panel_observer(Fn<void(QFileDialog&)> cb) {
    observer() = std::move(cb);
}

void open_path_panel(const PathPromptOptions& options, OneshotSender<PathsAnswer> answer) {
    auto* dialog = new QFileDialog();
    if (options.directories && !options.files) {
        // Qt's folder mode chooses one folder.
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog->setFileMode(options.multiple ? QFileDialog::ExistingFiles
                                             : QFileDialog::ExistingFile);
    }
    if (options.prompt_label)
        dialog->setLabelText(QFileDialog::Accept, QString::fromStdString(*options.prompt_label));
    open<PathsAnswer>(dialog, std::move(answer), [](const QStringList& files) {
        std::vector<std::filesystem::path> paths;
        for (const QString& file : files) paths.push_back(path_of(file));
        return std::optional(std::move(paths));
    });
}

void open_new_path_panel(const std::filesystem::path& directory, const std::string& suggested_name,
                         OneshotSender<NewPathAnswer> answer) {
    auto* dialog = new QFileDialog();
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDirectory(QString::fromStdString(directory.string()));
    dialog->selectFile(QString::fromStdString(suggested_name));
    open<NewPathAnswer>(dialog, std::move(answer), [](const QStringList& files) {
        return files.isEmpty() ? std::optional<std::filesystem::path>()
                               : std::optional(path_of(files.front()));
    });
}

}  // namespace platform::ui
