#pragma once
// TForm5: the password prompt of the administration step ("Autentificare"). It only collects the
// typed text; AccessControl compares it.

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

namespace ui {

class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);

    // Shows the prompt with an empty field; the typed text when "&Verifica" (or Enter) closed
    // it, nothing when it was closed otherwise.
    std::optional<QString> Execute();

    QLineEdit* field() const { return m_edit; }

private:
    QLineEdit* m_edit = nullptr;     // Edit1
    QPushButton* m_verify = nullptr; // "&Verifica"
};

} // namespace ui
