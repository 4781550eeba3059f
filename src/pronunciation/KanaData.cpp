/*
 * Reads the kana tables through prepared statements and turns their rows into plain structs. The
 * two readers of Voice share one column list and rowOf, so a row has the same shape whether it was
 * looked up by code or by content. The list readers return a failed statement as a failure, so an
 * empty list means that there were no rows.
 */
#include "pronunciation/KanaData.h"

#include "storage/Database.h"

namespace lb::kana {

namespace {

// rowOf reads these columns by position, so the order here, the indexes there and the fields of
// KanaRow have to change together.
const QString kVoiceColumns = QStringLiteral("ChaXunBZ, Type, PingJia, PianJia, LuoMa, FaYin, Sound");

KanaRow rowOf(const Statement& q) {
    return {q.text(0), q.text(1), q.text(2), q.text(3), q.text(4), q.text(5), q.blob(6)};
}

} // namespace

std::optional<KanaRow> readKana(const Database& voice, const QString& code, QString* error) {
    Statement q = voice.prepare(
        QStringLiteral("SELECT %1 FROM Voice WHERE ChaXunBZ=:code ORDER BY ID").arg(kVoiceColumns));
    q.bind(":code", code);
    if (q.next()) {
        KanaRow row = rowOf(q);
        q.reset();
        return row;
    }
    // With no row and no failure the error is set to an empty string, which lets the caller tell
    // an unknown code from a failed read.
    if (error != nullptr) {
        *error = q.failed() ? q.error() : QString();
    }
    return std::nullopt;
}

Result<QList<Example>> readExamples(const Database& voice, const QString& code) {
    Statement q = voice.prepare(QStringLiteral(
        "SELECT Japanese_HanZhi, Japanese_JiaMing, Chinese FROM Word WHERE ChaXunBZ=:code ORDER BY ID"));
    q.bind(":code", code);
    QList<Example> out;
    while (q.next()) {
        out.append({q.text(0), q.text(1), q.text(2)});
    }
    // The loop also ends when the statement fails, so rows gathered before the failure are dropped
    // here.
    if (q.failed()) {
        return Result<QList<Example>>::failure(q.error());
    }
    return out;
}

QString typeOf(Content content) {
    switch (content) {
    case Content::Seion:
        return QStringLiteral("QingYing");
    case Content::Dakuon:
        return QStringLiteral("ZhuoYing");
    case Content::Youon:
        return QStringLiteral("AoYing");
    case Content::All:
        break;
    }
    return {};
}

Result<QList<KanaRow>> readContent(const Database& voice, Content content) {
    const QString type = typeOf(content);
    Statement q = voice.prepare(
        type.isEmpty()
            ? QStringLiteral("SELECT %1 FROM Voice ORDER BY ID").arg(kVoiceColumns)
            : QStringLiteral("SELECT %1 FROM Voice WHERE Type=:type ORDER BY ID").arg(kVoiceColumns));
    // The statement has a :type placeholder only when a type was given.
    if (!type.isEmpty()) {
        q.bind(":type", type);
    }
    QList<KanaRow> out;
    while (q.next()) {
        out.append(rowOf(q));
    }
    if (q.failed()) {
        return Result<QList<KanaRow>>::failure(q.error());
    }
    return out;
}

} // namespace lb::kana
