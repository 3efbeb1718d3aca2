#pragma once
// TEditPassF: the small new-password prompt ("Schimbare parola") of the remote backup account.
// It collects and cleans one text; the caller decides what to do with it.

#include <QDialog>

#include <optional>

class QLineEdit;

namespace ui {

class TEditPassF : public QDialog {
    Q_OBJECT
public:
    explicit TEditPassF(QWidget* parent = nullptr);

    // Shows with an empty, focused field; the cleaned text when "&Memoreaza" closed it.
    std::optional<QString> Execute();

    QLineEdit* field() const { return m_edit; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void memorize();

    QLineEdit* m_edit = nullptr; // PassN
};

} // namespace ui
