// Figures of "MP3制作" on the delivered data (build/bin after scripts/prepare.sh), printed, never pass/fail:
//   window's thread     how long the user-interface thread is held while the maker's run controls render a
//                       delivered word lesson (J 2, C 1, 2-s pauses) on their worker, the item display
//                       following every item as in the frame: a 1-ms timer's longest gap and the thread's own
//                       work (processor time) between two ticks; the same probe for as long with nothing
//                       rendering shows what the machine itself adds
// Usage: bench_tools PROGRAMFOLDER

#include "DeliveredCourse.h"
#include "ThreadProbe.h"

#include "render/RenderItems.h"
#include "storage/SessionCursor.h"
#include "storage/SessionTables.h"
#include "tools/ItemDisplay.h"
#include "tools/RenderControls.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchdata::DeliveredCourse course;
    lb::DatabaseSet set; // the first word lesson of the first book goes into its WordTextTemp, as in the frame
    if (const int failed = benchdata::openDeliveredCourse(argc, argv, set, course)) {
        return failed;
    }
    const QString book = course.wordBook;
    const QString lesson = course.wordLesson;
    if (lesson.isEmpty()) {
        std::fprintf(stderr, "no lessons in %s\n", qPrintable(book));
        return 1;
    }
    auto items = lb::loadLessonItems(set, lb::Library::Word, book, lesson, course.settings, {});
    if (!items) {
        std::fprintf(stderr, "%s\n", qPrintable(items.error()));
        return 1;
    }
    lb::SessionCursor cursor(set.memory());
    cursor.open(lb::sessionTableName(lb::SessionTable::WordTextTemp));

    QWidget window;
    auto* display = new lb::ItemDisplay(35, &window);
    auto* controls = new lb::RenderControls(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(display, 1);
    layout->addWidget(controls);
    window.resize(800, 500);
    window.show();
    // As in the frame, the lesson's first item shows before "开 始" is pressed.
    display->showRow(cursor, false);
    controls->reset(cursor.recordCount());
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QObject::connect(controls, &lb::RenderControls::itemStarted, &window, [&](int row) {
        cursor.moveTo(row);
        display->showRow(cursor, false);
    });

    QTemporaryDir out;
    double renderedSeconds = 0;
    controls->prepare = [&]() -> std::optional<lb::RenderRequest> {
        lb::RenderRequest r;
        r.items = *lb::readRenderItems(set.memory(), lb::Library::Word);
        r.options.japaneseCount = 2;
        r.options.chineseCount = 1;
        r.options.pauseSeconds = 2;
        r.paths = lb::outputPaths(out.path(), lb::Library::Word, book, lesson);
        r.lesson = lesson;
        r.book = book;
        r.homePage = course.settings.homePage;
        lb::resolveSilenceFiles(r);
        return r;
    };

    QEventLoop loop;
    QElapsedTimer wall;
    qint64 renderMs = 0;
    {
        benchprobe::Probe probe;
        QObject::connect(controls, &lb::RenderControls::renderingEnded, &loop,
                         [&](const lb::RenderResult& result) {
                             renderedSeconds = result.lengthMs / 1000.0;
                             loop.quit();
                         });
        wall.start();
        QTimer::singleShot(0, controls, &lb::RenderControls::pressStartStop);
        loop.exec();
        renderMs = wall.elapsed();
        std::printf("%-44s %d words of %s, J2 C1, 2-s pauses: %.1f s of MP3 in %.1f s\n", "lesson",
                    cursor.recordCount(), qPrintable(lesson), renderedSeconds, renderMs / 1000.0);
        benchprobe::print("window's thread while rendering", probe);
    }
    {
        benchprobe::Probe probe;
        QTimer::singleShot(int(renderMs), &loop, &QEventLoop::quit);
        loop.exec();
        benchprobe::print("the same time with nothing rendering", probe);
    }
    return 0;
}
