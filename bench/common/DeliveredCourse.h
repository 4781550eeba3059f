#pragma once

// What the benchmarks on the delivered data start from: the program folder given on the command line, its
// installation settings, and the catalogue's first word book. Header only; a benchmark adds this folder to
// its include path.

#include "base/ProgramFolder.h"
#include "storage/Catalogue.h"
#include "storage/DatabaseSet.h"
#include "storage/InstallSettings.h"
#include "storage/Schema.h"

#include <QDir>

#include <cstdio>

namespace benchdata {

struct DeliveredCourse {
    lb::InstallSettings settings;
    QString wordBook;   // the first word book of the catalogue
    QString wordLesson; // the first lesson of its first unit
};

// "NAME PROGRAMFOLDER": points the program folder at the argument and reads what a benchmark needs. The exit
// status for a wrong call (2) or a folder without delivered data (1), the reason printed; 0 when all is read.
inline int openDeliveredCourse(int argc, char** argv, lb::DatabaseSet& set, DeliveredCourse& course) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s PROGRAMFOLDER\n", argv[0]);
        return 2;
    }
    const char* folder = argv[1];
    lb::ProgramFolder::setPath(QDir(QString::fromLocal8Bit(folder)).absolutePath());
    const lb::InstallSettingsResult settings = lb::readInstallSettings();
    if (!settings.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(settings.error));
        return 1;
    }
    course.settings = settings.values;
    lb::Database* menu = set.connect(QString(lb::schema::MenuData));
    if (menu == nullptr) {
        std::fprintf(stderr, "no catalogue in %s\n", folder);
        return 1;
    }
    const auto books = lb::readBooks(*menu, lb::Library::Word);
    if (!books || books->empty()) {
        std::fprintf(stderr, "no word books in %s\n", folder);
        return 1;
    }
    course.wordBook = books->front().book;
    if (const auto units = lb::readUnits(*menu, lb::Library::Word, course.wordBook); units && !units->empty()) {
        const auto lessons = lb::readLessons(*menu, lb::Library::Word, units->front().unit);
        if (lessons && !lessons->empty()) {
            course.wordLesson = lessons->front().lesson;
        }
    }
    return 0;
}

} // namespace benchdata
