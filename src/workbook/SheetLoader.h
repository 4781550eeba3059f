#pragma once

#include "storage/Outcome.h"
#include "workbook/Sheet.h"
#include "workbook/Workbook.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QThread;

namespace lb::workbook {

// Opens a workbook and reads one of its sheets on a worker thread, for the import dialogs: reading a sheet of
// thousands of rows takes longer than the user-interface thread may be held. The workbook stays open
// between loads, so choosing another sheet of the same file does not read the file's shared parts again
// (unless the file changed since).
//
// A load asked for while another runs replaces it: only the last one asked for is reported.
class SheetLoader : public QObject {
    Q_OBJECT
public:
    struct Loaded {
        QString path;
        int sheetIndex = 0;
        QStringList sheetNames; // empty when the file could not be opened
        Sheet sheet;
        bool ok = false;
        Problem problem; // when not ok: the learner's message and the detail
    };

    explicit SheetLoader(QObject* parent = nullptr);
    // Waits for a running load.
    ~SheetLoader() override;

    void load(const QString& path, int sheetIndex = 0);
    bool isLoading() const { return m_thread != nullptr; }
    // The last load reported; valid in and after loaded().
    const Loaded& result() const { return m_result; }

Q_SIGNALS:
    void loaded();

private:
    void startNext();
    void onThreadFinished();

    struct Request {
        QString path;
        int sheetIndex = 0;
    };
    std::optional<Request> m_pending;
    Request m_running;
    std::shared_ptr<Workbook> m_workbook; // used by one worker at a time
    QString m_stamp;                      // its file's size and time when it was opened
    Loaded m_work;                        // written by the worker
    Loaded m_result;
    QThread* m_thread = nullptr;
};

} // namespace lb::workbook
