#pragma once
// Shared pieces of the save-file tests: a program folder in a temporary folder, small files, a
// minimal dBASE table, and save files written by hand (also broken ones).

#include "platform/scriptedinteraction.h"
#include "safety/savefile.h"
#include "store/environment.h"
#include "testkit/programfolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <initializer_list>
#include <zlib.h>

namespace safetytest {

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Every file directly inside `folder` with its bytes (subfolders left out).
inline QMap<QString, QByteArray> folderContents(const QString& folder) {
    QMap<QString, QByteArray> contents;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        contents.insert(name, readFile(folder + QLatin1Char('/') + name));
    return contents;
}

// The names of the entries read, in file order.
inline QStringList entryNames(const safety::UnpackResult& result) {
    QStringList names;
    for (const auto& e : result.entries)
        names << e.name;
    return names;
}

// A dBASE IV table header with one C(10) field, no records, the production-index flag set.
inline QByteArray tinyTable() {
    QByteArray bytes(32, '\0');
    bytes[0] = 0x03;
    bytes[1] = 126; // 2026-12-20
    bytes[2] = 12;
    bytes[3] = 20;
    bytes[8] = 65;                       // header length: 32 + 32 + 1
    bytes[10] = 11;                      // record length: flag + 10
    bytes[28] = 0x01;                    // production index (.mdx) attached
    bytes[29] = static_cast<char>(0xC8); // code page 1250
    QByteArray field(32, '\0');
    field.replace(0, 4, "NAME");
    field[11] = 'C';
    field[16] = 10;
    return bytes + field + QByteArray(1, '\x0D') + QByteArray(1, '\x1A');
}

inline QByteArray int32(qint32 value) {
    QByteArray out(4, '\0');
    const auto u = static_cast<quint32>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return out;
}

inline QByteArray zlibStream(const QByteArray& data, int level = 9) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray out(static_cast<qsizetype>(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(data.constData()), static_cast<uLong>(data.size()),
              level);
    out.resize(static_cast<qsizetype>(size));
    return out;
}

// One entry as the format lays it out: L, name, S, stream of `data`.
inline QByteArray entry(const QByteArray& name, const QByteArray& data) {
    return int32(static_cast<qint32>(name.size())) + name +
           int32(static_cast<qint32>(data.size())) + zlibStream(data);
}

// The answers the next message boxes get, in order.
inline void answer(platform::ScriptedInteraction& ui,
                   std::initializer_list<platform::Answer> answers) {
    ui.answers.clear();
    for (const platform::Answer a : answers)
        ui.answers.enqueue(a);
}

using testkit::ProgramFolder;
// The save tests' program folder is a folder of its own, so that deleting it (as the work folder
// of a save file is deleted) leaves the save files beside it.
inline const testkit::Layout SaveLayout = testkit::Layout().in(QStringLiteral("Terragest"));

} // namespace safetytest
