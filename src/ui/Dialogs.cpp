#include "ui/Dialogs.h"

#include <QAbstractButton>
#include <QDialog>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include <algorithm>

namespace lb {

namespace {

Dialogs*& installed() {
    static Dialogs* dialogs = nullptr;
    return dialogs;
}

QWidget* owner() { return QApplication::activeWindow(); }

} // namespace

Dialogs& Dialogs::current() {
    static QtDialogs real;
    Dialogs* d = installed();
    return d != nullptr ? *d : real;
}

void Dialogs::setCurrent(Dialogs* dialogs) { installed() = dialogs; }

int Dialogs::showModal(QDialog& dialog) { return dialog.exec(); }

Dialogs::Answer QtDialogs::message(const QString& caption, const QString& text, Icon icon, Buttons buttons) {
    QMessageBox box(owner());
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    }
    if (auto* b = box.button(QMessageBox::Ok)) b->setText(QStringLiteral("确定"));
    if (auto* b = box.button(QMessageBox::Cancel)) b->setText(QStringLiteral("取消"));
    if (auto* b = box.button(QMessageBox::Yes)) b->setText(QStringLiteral("是"));
    if (auto* b = box.button(QMessageBox::No)) b->setText(QStringLiteral("否"));
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

namespace {

// Qt's own file dialog, large enough that its columns (name, size, kind, date) are not cut off.
std::optional<QString> runFileDialog(QFileDialog& dialog) {
    dialog.resize(std::max(dialog.width(), 860), std::max(dialog.height(), 540));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const QString path = dialog.selectedFiles().constFirst();
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

} // namespace

std::optional<QString> QtDialogs::openFile(const FileRequest& request) {
    QFileDialog dialog(owner(), request.title, request.startFolder, request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!request.suggestedName.isEmpty()) {
        dialog.selectFile(request.suggestedName);
    }
    return runFileDialog(dialog);
}

std::optional<QString> QtDialogs::saveFile(const FileRequest& request) {
    QFileDialog dialog(owner(), request.title, request.startFolder, request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The program asks its own overwrite question where it needs one.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.suggestedName.isEmpty()) {
        dialog.selectFile(request.suggestedName);
    }
    return runFileDialog(dialog);
}

std::optional<QString> QtDialogs::chooseFolder(const QString& title, const QString& startFolder) {
    QFileDialog dialog(owner(), title, startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return runFileDialog(dialog);
}

std::optional<QString> QtDialogs::prompt(const QString& caption, const QString& label, const QString& initialText) {
    bool ok = false;
    const QString text = QInputDialog::getText(owner(), caption, label, QLineEdit::Normal, initialText, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

} // namespace lb
