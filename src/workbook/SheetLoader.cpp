/*
 * Loads sheets on one worker thread at a time and keeps the last opened workbook for reuse. load()
 * only records the request when a worker is running; onThreadFinished() then either starts that
 * newer request or publishes the finished one through loaded(). The worker writes m_stamp,
 * m_workbook and m_work without a lock, which holds because the owning thread touches them only
 * when no worker runs.
 */
#include "workbook/SheetLoader.h"

#include <QDateTime>
#include <QFileInfo>
#include <QThread>

namespace lb::workbook {

namespace {
QString stampOf(const QString& path) {
    const QFileInfo info(path);
    return QString::number(info.size()) + u'@' + info.lastModified().toString(Qt::ISODateWithMs);
}
} // namespace

SheetLoader::SheetLoader(QObject* parent) : QObject(parent) {}

SheetLoader::~SheetLoader() {
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void SheetLoader::load(const QString& path, int sheetIndex) {
    // Overwrites a request still waiting, so of several made during one load just the latest is
    // run.
    m_pending = Request{path, sheetIndex};
    if (!m_thread) {
        startNext();
    }
}

void SheetLoader::startNext() {
    if (!m_pending) {
        return;
    }
    m_running = *m_pending;
    m_pending.reset();
    // The open workbook is kept only for the same file.
    std::shared_ptr<Workbook> workbook =
        m_workbook && m_workbook->path() == m_running.path && m_stamp == stampOf(m_running.path) ? m_workbook
                                                                                                 : nullptr;
    const Request request = m_running;
    m_thread = QThread::create([this, workbook, request]() mutable {
        Loaded done;
        done.path = request.path;
        done.sheetIndex = request.sheetIndex;
        if (!workbook) {
            // Taken before the file is opened: if the file changes during reading, the next
            // comparison differs and the file is opened again.
            m_stamp = stampOf(request.path);
            Outcome<std::unique_ptr<Workbook>> opened = openWorkbook(request.path);
            if (!opened) {
                done.problem = opened.problem();
                m_work = std::move(done);
                return;
            }
            workbook = std::move(opened).value();
        }
        done.sheetNames = workbook->sheetNames();
        Outcome<Sheet> sheet = workbook->sheet(request.sheetIndex);
        if (sheet) {
            done.sheet = std::move(sheet).value();
            done.ok = true;
        } else {
            done.problem = sheet.problem();
        }
        m_workbook = workbook; // read by the user-interface thread only after this thread has finished
        m_work = std::move(done);
    });
    connect(m_thread, &QThread::finished, this, &SheetLoader::onThreadFinished, Qt::QueuedConnection);
    m_thread->start();
}

void SheetLoader::onThreadFinished() {
    if (!m_thread) {
        return;
    }
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    // m_stamp already describes the file that failed to open, so an older workbook of the same
    // path would otherwise pass for current. A sheet that fails in an opened workbook still has
    // its names, and the workbook is kept.
    if (m_work.sheetNames.isEmpty() && !m_work.ok) {
        m_workbook.reset(); // the file could not be opened
    }
    if (m_pending) {
        startNext(); // a newer load replaces this one's result
        return;
    }
    m_result = std::move(m_work);
    m_work = {};
    Q_EMIT loaded();
}

} // namespace lb::workbook
