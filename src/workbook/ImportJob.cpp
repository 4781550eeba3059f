/*
 * Runs importSheet() on a worker thread with the job's own cipher, sheet and request, and reports
 * back to the thread the job lives in. start() creates the worker, run() fills m_result there, and
 * the queued onThreadFinished() joins the thread before it emits finished(). Until then m_result
 * belongs to the worker; cancel() reaches it only through the atomic m_cancel.
 */
#include "workbook/ImportJob.h"

#include "storage/Database.h"

#include <QThread>

namespace lb::import {

ImportJob::ImportJob(QString userFile, TextCipher cipher, workbook::Sheet sheet, ImportRequest request,
                     QObject* parent)
    : QObject(parent), m_userFile(std::move(userFile)), m_cipher(std::move(cipher)),
      m_sheet(std::move(sheet)), m_request(std::move(request)) {}

ImportJob::~ImportJob() {
    // The worker uses this object's members, so it must have ended before they are destroyed.
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

void ImportJob::start() {
    if (m_thread) {
        return;
    }
    m_result = {};
    m_thread = QThread::create([this] { run(); });
    connect(m_thread, &QThread::finished, this, &ImportJob::onThreadFinished, Qt::QueuedConnection);
    m_thread->start();
}

void ImportJob::cancel() {
    m_cancel = true;
}

// On the worker thread.
void ImportJob::run() {
    Database user(QStringLiteral("User_Data (import)"));
    if (Status opened = user.open(m_userFile, OpenMode::ReadWrite, kBusyTimeoutMs); !opened) {
        m_result.status = ImportStatus::Failed;
        m_result.problem = {QStringLiteral("无法打开用户库，没有导入任何数据。"), opened.error()};
        return;
    }
    int lastPercent = -1;
    m_result = importSheet(
        user, m_cipher, m_sheet, m_request,
        [&](int done, int total) {
            // With 3000 rows, rows 1 to 29 give 0 and row 30 gives 1, so 101 signals are queued
            // instead of 3000.
            const int percent = total > 0 ? int(qint64(done) * 100 / total) : 100;
            if (percent != lastPercent) {
                lastPercent = percent;
                Q_EMIT progress(done, total);
            }
        },
        &m_cancel);
}

void ImportJob::onThreadFinished() {
    if (!m_thread) {
        return;
    }
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    Q_EMIT finished();
}

} // namespace lb::import
