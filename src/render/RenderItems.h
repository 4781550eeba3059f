#pragma once

#include "storage/CourseSchema.h"
#include "storage/Database.h"
#include "storage/DatabaseSet.h"
#include "storage/InstallSettings.h"
#include "storage/Result.h"
#include "storage/SessionLoader.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace lb {

// One word or sentence as the MP3 maker writes it: the Japanese text of its lyric line and its two clips.
struct RenderItem {
    QString japaneseText;    // word: kanji 『kana』, or the kana alone; sentence: `JuZi`
    QByteArray japaneseClip; // `Sound_Lb`
    QByteArray chineseClip;  // `Sound_Chi`
};

// The rows of the session table WordTextTemp in its order (the study order), as the frame loaded them.
Result<std::vector<RenderItem>> readRenderItems(const Database& memory, Library library);

// A lesson of a book, loaded the way the frame loads it (the book's file found through the catalogue,
// the rows put into WordTextTemp of the set's "MEMORY" with their texts deciphered) and then read back.
// For the command line, which has no frame.
Result<std::vector<RenderItem>> loadLessonItems(DatabaseSet& databases, Library library, const QString& book,
                                                const QString& lesson, const InstallSettings& settings,
                                                const StudyOrderOption& order);

} // namespace lb
