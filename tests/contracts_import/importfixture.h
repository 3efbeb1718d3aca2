#pragma once
// A data folder with the four tables for the import tests, valid personal codes, files written
// in a scratch folder, and a fingerprint of the tables to prove that nothing was written.

#include "contracts/contractimport.h"
#include "contracts/importvalues.h"
#include "datagen/cnp.h"
#include "sql/database.h"
#include "store/tables.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

struct ImportFixture : ::testing::Test {
    QTemporaryDir root;
    store::Environment env;
    std::unique_ptr<store::Database> db;
    std::unique_ptr<store::Settings> settings;
    const QDate today{2025, 6, 15};

    static QString cnp(int serial) {
        return QString::fromStdString(datagen::makeCnp(1960 + serial % 30, 1 + serial % 12,
                                                       1 + serial % 28, serial % 2, 22, serial));
    }

    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        env.programFolder = root.filePath(QStringLiteral("Program"));
        env.dataFolder = env.localDataFolder = root.filePath(QStringLiteral("Data"));
        env.tempFolder = root.filePath(QStringLiteral("Temp"));
        env.windowsFolder = root.filePath(QStringLiteral("Win"));
        env.logUser = QStringLiteral("TEST - import");
        for (const QString& f : {env.programFolder, env.dataFolder, env.tempFolder,
                                 env.windowsFolder, root.filePath(QStringLiteral("Files"))})
            QDir().mkpath(f);
        db = std::make_unique<store::Database>(env.dataFolder);
        store::CreateMissingTables(*db);
        settings = std::make_unique<store::Settings>(env);
    }

    QString writeFile(const QString& name, const QByteArray& bytes) const {
        const QString path = root.filePath(QStringLiteral("Files/") + name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }

    // The bytes of every table file of the data folder, hashed (the settings file is left out:
    // the id counters move on even when nothing is written).
    QByteArray tablesFingerprint() const {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        const QDir dir(env.dataFolder);
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            if (!name.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive))
                continue;
            QFile f(dir.filePath(name));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            hash.addData(name.toUtf8());
            hash.addData(f.readAll());
        }
        return hash.result();
    }

    // The verdicts of `path` as "line:accepted" or "line:reason".
    QStringList verdicts(const QString& path, const QStringList& maps = {}) {
        const contracts::ImportTable table = contracts::readImportFile(path);
        contracts::ImportMapping mapping = contracts::guessMapping(table);
        for (const QString& m : maps)
            contracts::applyMapOption(mapping, table, m);
        contracts::ContractImport i(*db, *settings, env);
        i.today = [this] { return today; };
        QStringList out;
        for (const contracts::ImportVerdict& v : i.preview(table, mapping))
            out << QString::number(v.line) + u':' + (v.accepted ? QStringLiteral("ok") : v.reason);
        return out;
    }
};
