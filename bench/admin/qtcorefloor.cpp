// The floor of any program built on Qt Core: a program of a few lines, linked with Qt Core and
// SQLite alone, that runs the statement of `terragest-admin sql FOLDER STATEMENT` on an
// in-memory database and prints the first column of each row. It loads what every Qt Core
// program loads, so terragest-admin's start-up can come no closer to sqlite3's than this.
#include <QFileInfo>
#include <QString>

#include <sqlite3.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 4 || !QFileInfo(QString::fromLocal8Bit(argv[2])).isDir())
        return 2;
    const QByteArray statement = QString::fromLocal8Bit(argv[3]).toUtf8();
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK ||
        sqlite3_prepare_v2(db, statement.constData(), -1, &query, nullptr) != SQLITE_OK)
        return 1;
    while (sqlite3_step(query) == SQLITE_ROW)
        std::printf("%s\r\n", reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
    sqlite3_finalize(query);
    sqlite3_close(db);
    return 0;
}
