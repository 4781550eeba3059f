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

QString startPath(const Dialogs::FileRequest& request) {
    if (request.suggestedName.isEmpty()) {
        return request.startFolder;
    }
    return QDir(request.startFolder).filePath(request.suggestedName);
}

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

std::optional<QString> QtDialogs::openFile(const FileRequest& request) {
    const QString path = QFileDialog::getOpenFileName(owner(), request.title, startPath(request), request.filter);
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

std::optional<QString> QtDialogs::saveFile(const FileRequest& request) {
    // The program asks its own overwrite question where it needs one.
    const QString path = QFileDialog::getSaveFileName(owner(), request.title, startPath(request), request.filter,
                                                      nullptr, QFileDialog::DontConfirmOverwrite);
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

std::optional<QString> QtDialogs::chooseFolder(const QString& title, const QString& startFolder) {
    const QString path = QFileDialog::getExistingDirectory(owner(), title, startFolder);
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

std::optional<QString> QtDialogs::prompt(const QString& caption, const QString& label, const QString& initialText) {
    bool ok = false;
    const QString text = QInputDialog::getText(owner(), caption, label, QLineEdit::Normal, initialText, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

} // namespace lb
