#pragma once

#include "storage/CourseSchema.h"

#include <QString>

namespace lb {

// Where the MP3 maker and the reading frame write their files.
//
// The root is the "OutPath" setting of section "VoiceOut". It may have been written on Windows: "\" is
// read as a folder separator. A root that is empty, or names a drive ("C:\灵鸟日语MP3", the old
// default), gives the learner's music folder + "灵鸟日语MP3" on this system.
QString defaultOutputRoot();
QString outputRootFromSetting(const QString& stored);

// A name that came from a lesson or a book, made safe as one file or folder name: separators and the
// characters Windows forbids become "_", and a name of dots only cannot climb out of its folder.
QString safeFileName(const QString& name);

// Two parts joined with exactly one "/" whatever either brings at the join.
QString joinPath(const QString& folder, const QString& name);

struct OutputPaths {
    QString folder; // root + book + "-单词" or "-句子"
    QString audio;  // folder + lesson + ".mp3"
    QString lyrics; // folder + lesson + ".lrc"
};
OutputPaths outputPaths(const QString& root, Library library, const QString& book, const QString& lesson);

} // namespace lb
