#pragma once
// TSugestii: the suggestion window "Trimitere sugestie": name, locality, telephone, e-mail and the
// suggestion for the maker of the program. It mirrors the fields of app::SuggestionSender, which
// checks, sends and reports.

#include "app/suggestionsender.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

namespace ui {

class TSugestii : public QDialog {
    Q_OBJECT
public:
    TSugestii(app::SuggestionSender& sender, QWidget* parent = nullptr);

    // Opens modally with the remembered fields; reports the outcome after it closes.
    void Execute();

private:
    void sendClick();

    app::SuggestionSender& m_sender;
    QLineEdit* m_nume = nullptr;
    QLineEdit* m_comuna = nullptr;
    QLineEdit* m_telefon = nullptr;
    QLineEdit* m_mail = nullptr;
    QPlainTextEdit* m_produs = nullptr;
};

} // namespace ui
