#pragma once

#include "storage/TextCipher.h"
#include "workbook/ImportEngine.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

namespace lb::import {

// An import on a worker thread, for the import dialogs: the user-interface thread stays free to move the
// progress bar and to take "取 消". The worker opens its own connection to the user file and runs
// importSheet() in one transaction; cancel() makes it stop and roll back.
//
//     auto* job = new ImportJob(userFile, cipher, sheet, request, dialog);
//     connect(job, &ImportJob::progress, bar, ...);
//     connect(job, &ImportJob::finished, dialog, [job] { ... job->result() ... });
//     job->start();
class ImportJob : public QObject {
    Q_OBJECT
public:
    ImportJob(QString userFile, TextCipher cipher, workbook::Sheet sheet, ImportRequest request,
              QObject* parent = nullptr);
    // Cancels a running import and waits for the worker.
    ~ImportJob() override;

    void start();
    void cancel();
    bool isRunning() const { return m_thread != nullptr; }
    // Valid after finished().
    const ImportResult& result() const { return m_result; }

    // How long the worker waits for another connection's lock on the user file before it gives up.
    static constexpr int kBusyTimeoutMs = 10000;

Q_SIGNALS:
    // From the worker, delivered queued: rows done of all rows. Sent when the percentage changes.
    void progress(int done, int total);
    void finished();

private:
    void run();
    void onThreadFinished();

    QString m_userFile;
    TextCipher m_cipher;
    workbook::Sheet m_sheet;
    ImportRequest m_request;
    std::atomic_bool m_cancel{false};
    ImportResult m_result;
    QThread* m_thread = nullptr;
};

} // namespace lb::import
