#pragma once
// ImportQuestions: what the editors' checks ask, answered for an import, which cannot stop at
// every row: a parcel without a number is stored as the editor lets the clerk store it, the same
// parties in an overlapping period pass when a code is missing (every contract without codes
// would match), and the same title deed or a parcel leased twice refuse the row with the text
// of the question. Nothing is shown; progress goes to the program's progress window.

#include "platform/interaction.h"

namespace contracts {

class ImportQuestions : public platform::Interaction {
public:
    explicit ImportQuestions(platform::Interaction* progress = nullptr)
        : m_progress(progress) {}

    // The heading the contract checks are given: the same-parties question comes with it.
    static inline const QString Heading = QStringLiteral("Import contracte");

    // Set before each contract: whether both of its codes are filled.
    void setBothCodes(bool both) { m_bothCodes = both; }
    // The last question declined (its text without the closing "Continuati asa?").
    QString declined() const { return m_declined; }

    platform::Answer message(const QString& heading, const QString& text, platform::Buttons,
                             platform::MessageKind) override;
    void problemHint(const QString&, QObject*) override {}
    void showProgress(const QString& caption, int maximum) override {
        if (m_progress)
            m_progress->showProgress(caption, maximum);
    }
    void stepProgress(int by) override {
        if (m_progress)
            m_progress->stepProgress(by);
    }
    void hideProgress() override {
        if (m_progress)
            m_progress->hideProgress();
    }
    void processEvents() override {
        if (m_progress)
            m_progress->processEvents();
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString folderName(const QString&, const QString&) override { return {}; }
    bool openDocument(const QString&) override { return false; }
    void beep() override {}

private:
    platform::Interaction* m_progress;
    bool m_bothCodes = false;
    QString m_declined;
};

} // namespace contracts
