// The session-table restore: a saved unfinished session ("data\TempDB.dat", a file the learner's machine
// keeps) copied back into the in-memory WordTemp. Input: the bytes of the database file.
#include "storage/Database.h"
#include "storage/SessionStore.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lb::Database unfinished(QStringLiteral("UnFinishedDB"));
    lb::Database memory(QStringLiteral("MEMORY"));
    if (!unfinished.openMemory() || !memory.openMemory()) {
        return 0;
    }
    auto* image = static_cast<unsigned char*>(sqlite3_malloc64(size ? size : 1));
    if (image == nullptr) {
        return 0;
    }
    std::memcpy(image, data, size);
    if (sqlite3_deserialize(unfinished.handle(), "main", image, sqlite3_int64(size), sqlite3_int64(size),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) != SQLITE_OK) {
        return 0;
    }
    for (const char* table : {"UnFinishedWord1", "UnFinishedWord2"}) {
        (void)lb::restoreWordSession(unfinished, QLatin1String(table), memory);
    }
    // What a frame reads afterwards.
    lb::Statement rows = memory.prepare(QStringLiteral("SELECT * FROM WordTemp ORDER BY ID"));
    while (rows.next()) {
    }
    return 0;
}
