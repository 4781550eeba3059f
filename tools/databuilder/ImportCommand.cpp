// lingobird-data import: a workbook's sheet into the learner's word or sentence library of a program folder,
// the same import the library frames' dialogs run, for a teacher who prepares a class's library.
#include "Command.h"

#include "base/ProgramFolder.h"
#include "storage/Database.h"
#include "storage/InstallSettings.h"
#include "storage/Schema.h"
#include "storage/UserLibrary.h"
#include "workbook/ImportEngine.h"
#include "workbook/SheetModel.h"
#include "workbook/Workbook.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace lb::databuilder {

namespace {

const char* const kUsage =
    "Usage: lingobird-data import PROGRAMFOLDER (--words | --sentences) --unit UNIT\n"
    "                            [--group GROUP | --per-group N] [--skip-first-row]\n"
    "                            --map FIELD=COLUMN[,FIELD=COLUMN...] FILE [--sheet NAME] [--settings FILE]\n"
    "Imports a sheet of a workbook (.xls, .xlsx, .ods, .fods, .csv, .tsv) into the learner's library in\n"
    "PROGRAMFOLDER/data/u_Data.dat, enciphered with the keys of PROGRAMFOLDER/data/Lingobird.ini, all rows "
    "or none.\n"
    "  --words, --sentences  the word library (用户词库) or the sentence library (用户句子)\n"
    "  --unit UNIT           the unit; it is created (with its group UNIT第1组) when the library has none of "
    "that name\n"
    "  --group GROUP         import every row into this group of the unit (its own name or its full name)\n"
    "  --per-group N         or fill the groups UNIT第1组, UNIT第2组, ... N rows each (at least 15; the "
    "default),\n"
    "                        creating those that do not exist and adding to those that do\n"
    "  --skip-first-row      the first row is a header (去掉首行)\n"
    "  --map                 which sheet column fills which field; columns are A1, A2, ... from the left.\n"
    "                        Words: 汉字, 假名, 词意 (required), 罗马音, 词性; sentences: 句子, 句意 "
    "(required)\n"
    "  --sheet NAME          the sheet (default: the first)\n"
    "  --settings FILE       the installation settings (default: PROGRAMFOLDER/data/Lingobird.ini)\n"
    "Example: lingobird-data import build/bin --words --unit 动物 --skip-first-row \\\n"
    "             --map 汉字=A1,假名=A2,罗马音=A3,词意=A5 animals.xlsx\n";

int fail(CommandIo& io, const Problem& problem) {
    io.err << "lingobird-data: " << problem.message << '\n';
    if (!problem.detail.isEmpty()) {
        io.err << "  (" << problem.detail << ")\n";
    }
    return Failure;
}

int usage(CommandIo& io, const QString& why) {
    io.err << "lingobird-data: " << why << "\n\n" << QString::fromUtf8(kUsage);
    return UsageError;
}

// "汉字=A1,假名=A2" -> the column of each field of the library; an empty text when it is fine, else why not.
QString parseMap(const QString& text, const import::ImportLayout& layout, std::vector<int>& columns) {
    columns.assign(layout.fields.size(), -1);
    const QStringList pairs = text.split(u',', Qt::SkipEmptyParts);
    if (pairs.isEmpty()) {
        return QStringLiteral("--map names no field");
    }
    for (const QString& pair : pairs) {
        const QString field = pair.section(u'=', 0, 0).trimmed();
        const QString column = pair.section(u'=', 1).trimmed();
        int f = -1;
        QStringList names;
        for (size_t i = 0; i < layout.fields.size(); ++i) {
            const QString name = layout.fields[i].comboLabel.chopped(1); // "汉字:" -> "汉字"
            names << name;
            f = name == field ? int(i) : f;
        }
        if (f < 0) {
            return QStringLiteral("no field \"%1\" (the fields are %2)")
                .arg(field, names.join(QStringLiteral(", ")));
        }
        if (columns[size_t(f)] >= 0) {
            return QStringLiteral("the field %1 is mapped twice").arg(field);
        }
        const int index = workbook::stagingColumnIndex(column);
        if (index < 0) {
            return QStringLiteral("\"%1\" is not a column (A1, A2, ... from the left)").arg(column);
        }
        columns[size_t(f)] = index;
    }
    return {};
}

int runImport(const QStringList& arguments, CommandIo& io) {
    QCommandLineParser parser;
    const QCommandLineOption words(QStringLiteral("words"));
    const QCommandLineOption sentences(QStringLiteral("sentences"));
    const QCommandLineOption unit(QStringLiteral("unit"), QString(), QStringLiteral("UNIT"));
    const QCommandLineOption group(QStringLiteral("group"), QString(), QStringLiteral("GROUP"));
    const QCommandLineOption perGroup(QStringLiteral("per-group"), QString(), QStringLiteral("N"));
    const QCommandLineOption skipFirst(QStringLiteral("skip-first-row"));
    const QCommandLineOption map(QStringLiteral("map"), QString(), QStringLiteral("MAP"));
    const QCommandLineOption sheetName(QStringLiteral("sheet"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption settings(QStringLiteral("settings"), QString(), QStringLiteral("FILE"));
    parser.addOptions({words, sentences, unit, group, perGroup, skipFirst, map, sheetName, settings});
    if (!parser.parse(QStringList{QStringLiteral("lingobird-data")} + arguments)) {
        return usage(io, parser.errorText());
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2) {
        return usage(io, QStringLiteral("give the program folder and the workbook"));
    }
    if (parser.isSet(words) == parser.isSet(sentences)) {
        return usage(io, QStringLiteral("give one of --words and --sentences"));
    }
    if (!parser.isSet(unit) || parser.value(unit).trimmed().isEmpty()) {
        return usage(io, QStringLiteral("give the unit (--unit)"));
    }
    if (parser.isSet(group) && parser.isSet(perGroup)) {
        return usage(io, QStringLiteral("give --group or --per-group, not both"));
    }
    if (!parser.isSet(map)) {
        return usage(io, QStringLiteral("give the columns of the fields (--map)"));
    }
    const Library library = parser.isSet(words) ? Library::Word : Library::Sentence;
    const import::ImportLayout& layout = import::importLayout(library);

    import::ImportRequest request;
    request.library = library;
    request.unit = parser.value(unit).trimmed();
    request.skipFirstRow = parser.isSet(skipFirst);
    if (parser.isSet(perGroup)) {
        bool ok = false;
        request.perGroup = parser.value(perGroup).toInt(&ok);
        if (!ok || request.perGroup < import::kMinPerGroup) {
            return usage(io,
                         QStringLiteral("--per-group is a number of at least %1").arg(import::kMinPerGroup));
        }
    }
    if (const QString why = parseMap(parser.value(map), layout, request.columns); !why.isEmpty()) {
        return usage(io, why);
    }

    // The program folder and its files.
    const QString folder = QDir(positional.at(0)).absolutePath();
    const QString file = positional.at(1);
    if (!QFileInfo(folder).isDir()) {
        return fail(io,
                    {QStringLiteral("找不到程序文件夹。"), QStringLiteral("%1 is not a folder").arg(folder)});
    }
    const QString settingsPath = parser.isSet(settings)
                                     ? parser.value(settings)
                                     : ProgramFolder::resolveIn(folder, QString(schema::InstallSettingsFile));
    const InstallSettingsResult install = readInstallSettings(settingsPath);
    const QString& keyText = library == Library::Word ? install.values.wordKey : install.values.sentenceKey;
    if (keyText.isEmpty()) {
        return fail(io, {QStringLiteral("读不到文字密钥，无法导入。"), install.error});
    }
    const TextCipher cipher(keyText.toLatin1());

    // The workbook and its sheet.
    Outcome<std::unique_ptr<workbook::Workbook>> opened = workbook::openWorkbook(file);
    if (!opened) {
        return fail(io, opened.problem());
    }
    const workbook::Workbook& book = **opened;
    int sheetIndex = 0;
    if (parser.isSet(sheetName)) {
        sheetIndex = int(book.sheetNames().indexOf(parser.value(sheetName)));
        if (sheetIndex < 0) {
            return fail(
                io, {QStringLiteral("工作簿中没有工作表“%1”。").arg(parser.value(sheetName)),
                     QStringLiteral("the sheets are: %1").arg(book.sheetNames().join(QStringLiteral(", ")))});
        }
    }
    if (book.sheetCount() == 0) {
        return fail(io, {layout.noRows, QStringLiteral("the workbook has no sheet")});
    }
    Outcome<workbook::Sheet> sheet = book.sheet(sheetIndex);
    if (!sheet) {
        return fail(io, sheet.problem());
    }
    // The learner's file, the unit and the group.
    Database user(QString(schema::UserData));
    if (Status s =
            user.open(ProgramFolder::resolveIn(folder, QString(schema::UserFile)), OpenMode::ReadWrite);
        !s) {
        return fail(io, {QStringLiteral("无法打开用户库，没有导入任何数据。"), s.error()});
    }
    const UserLibrary lib(user, userLibraryLayout(library), cipher);
    const int rows = std::max(0, sheet->rowCount() - (request.skipFirstRow ? 1 : 0));
    const import::ImportTarget target =
        parser.isSet(group) ? import::ImportTarget::Group : import::ImportTarget::Unit;
    if (const import::ImportCheckResult check =
            import::checkImport(layout, target, file, rows, request.columns);
        !check.passed()) {
        return fail(io, {check.message, QStringLiteral("sheet \"%1\" of %2").arg(sheet->name(), file)});
    }
    for (size_t f = 0; f < request.columns.size(); ++f) {
        if (request.columns[f] >= sheet->columnCount()) {
            return usage(io, QStringLiteral("the sheet \"%1\" has %2 columns, A1 to A%2; there is no %3")
                                 .arg(sheet->name())
                                 .arg(sheet->columnCount())
                                 .arg(workbook::stagingColumnName(request.columns[f])));
        }
    }

    // A unit made for the import goes again when the import fails: the outer transaction holds both.
    Transaction all(user);
    if (!all.isActive()) {
        return fail(io, {QStringLiteral("无法写入用户库，没有导入任何数据。"), all.status().error()});
    }
    Outcome<QStringList> units = lib.units();
    if (!units) {
        return fail(io, units.problem());
    }
    bool createdUnit = false;
    if (!units->contains(request.unit)) {
        Outcome<NameChange> added = lib.addUnit(request.unit);
        if (!added) {
            return fail(io, added.problem());
        }
        if (!added->done()) {
            return fail(io, {added->message, QStringLiteral("cannot create the unit")});
        }
        createdUnit = true;
    }
    if (target == import::ImportTarget::Group) {
        const QString given = parser.value(group).trimmed();
        Outcome<QStringList> groups = lib.groups(request.unit);
        if (!groups) {
            return fail(io, groups.problem());
        }
        request.group = groups->contains(given) ? given : request.unit + given;
        if (!groups->contains(request.group)) {
            return fail(
                io,
                {QStringLiteral("单元“%1”中没有分组“%2”，没有导入任何数据。").arg(request.unit, given),
                 QStringLiteral("the groups of the unit are: %1").arg(groups->join(QStringLiteral(", ")))});
        }
    }

    const import::ImportResult result = import::importSheet(user, cipher, *sheet, request);
    if (result.status != import::ImportStatus::Done) {
        return fail(io, result.problem);
    }
    if (Status committed = all.commit(); !committed) {
        return fail(io, {QStringLiteral("写入用户库时出错，没有导入任何数据。"), committed.error()});
    }
    const QString noun = library == Library::Word ? QStringLiteral("words") : QStringLiteral("sentences");
    io.out << "imported " << result.report.added << ' ' << noun << " from sheet \"" << sheet->name()
           << "\" of " << QFileInfo(file).fileName() << " into unit \"" << request.unit << '"'
           << (createdUnit ? " (a new unit)" : "") << ":\n";
    for (const import::GroupCount& g : result.report.groups) {
        io.out << "  " << g.group << ": " << g.added << (g.created ? " (a new group)" : "") << '\n';
    }
    if (result.report.blankRowsSkipped > 0) {
        io.out << "  " << result.report.blankRowsSkipped << " empty rows left out\n";
    }
    return Success;
}

} // namespace

Command importCommand() {
    return {QStringLiteral("import"),
            QStringLiteral("import a workbook into the learner's word or sentence library"),
            QString::fromUtf8(kUsage), runImport};
}

} // namespace lb::databuilder
