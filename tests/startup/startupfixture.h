/*
 * Runs the program's start-up against folders, dialogs and a splash that a test controls. SetUp
 * lays out a program folder and a Windows folder inside a temporary one. Each call of start() then
 * builds a new sequence over a new environment, interaction and splash, while the files on disk
 * stay, so a second call acts like a later start on the same data. A test calls start(), queues
 * its answers in ui, runs the sequence and reads what the recorders hold.
 */
#pragma once
// A program folder in a temporary folder, a scripted interaction and a recording splash, and a
// start-up sequence pointed at them.

#include "app/startupsequence.h"
#include "platform/scriptedinteraction.h"
#include "store/environment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

struct RecordingSplash : app::StartupObserver {
    QStringList statuses;
    QList<int> maxima;
    // Stays -1 until the sequence reports a position, so a reported 0 can be told apart.
    int position = -1;
    int steps = 0;
    bool hidden = false;
    void setStatusText(const QString& text) override { statuses << text; }
    void setProgressMaximum(int maximum) override { maxima << maximum; }
    void setProgressPosition(int p) override { position = p; }
    void stepProgress() override { ++steps; }
    void hideSplash() override { hidden = true; }
};

struct StartedProgram {
    QString program;
    QStringList arguments;
    QString folder;
};

class StartupFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        programFolder = dir.path() + QStringLiteral("/prog");
        windowsFolder = dir.path() + QStringLiteral("/win");
        QDir().mkpath(programFolder);
        QDir().mkpath(windowsFolder);
        // A portable copy: its folders beside it, never in the user's own data folder.
        QFile(programFolder + QStringLiteral("/Terragest.portable")).open(QIODevice::WriteOnly);
    }

    // A fresh sequence, as at one start of the program.
    app::StartupSequence& start(const QStringList& arguments = {},
                                const QDateTime& now = QDateTime(QDate(2026, 12, 23),
                                                                 QTime(10, 0))) {
        // Answers queued before this call are lost, as ui is replaced. The lists started and
        // registrations are not cleared and add up over several starts.
        env = store::Environment();
        ui = std::make_unique<platform::ScriptedInteraction>();
        splash = RecordingSplash();
        sequence = std::make_unique<app::StartupSequence>(env, *ui, &splash);
        sequence->programFile = programFolder + QStringLiteral("/terragest");
        sequence->arguments = arguments;
        sequence->windowsFolder = windowsFolder;
        sequence->logUser = QStringLiteral("PC-PRIMARIE - ion");
        // Captured by copy: now may refer to the default argument, which is gone once start()
        // returns.
        sequence->clock = [now] { return now; };
        // Only records the request and reports success; no process is launched.
        sequence->startProgram = [this](const QString& p, const QStringList& a, const QString& f) {
            started.push_back({p, a, f});
            return true;
        };
        sequence->registerSaveFileType = [this](const QString& ext, const QString& program,
                                                const QString& icon) {
            registrations << (ext + u'|' + program + u'|' + icon);
            return true;
        };
        return *sequence;
    }
    QString data(const QString& name) const {
        return programFolder + QStringLiteral("/Data/") + name;
    }

    QTemporaryDir dir;
    QString programFolder;
    QString windowsFolder;
    store::Environment env;
    std::unique_ptr<platform::ScriptedInteraction> ui;
    RecordingSplash splash;
    // Declared after env, ui and splash, so it is destroyed before the objects it was given.
    std::unique_ptr<app::StartupSequence> sequence;
    std::vector<StartedProgram> started;
    QStringList registrations;
};
