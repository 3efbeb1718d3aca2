#pragma once
// TAddPret: the price dialog "Cerere si Oferta de vanzare" of the sale offer. It only asks for
// the price (up to 8 digits and 2 decimals) and checks that one was given; the register makes the
// document. Created once and reused, so the field keeps the last price typed during the run.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace platform {
class Interaction;
}

class TAddPret : public QDialog {
    Q_OBJECT
public:
    explicit TAddPret(platform::Interaction& ui, QWidget* parent = nullptr);

    // Shows the dialog modally with the focus on the price; true after "&Continuare" with a
    // price of at least 1, false after "&Renunt" or Esc.
    bool openModal();
    // The price as typed ("1500.5").
    QString price() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MemoButClick();

    platform::Interaction& m_ui;
    QLineEdit* m_pret = nullptr;
    QPushButton* m_memoBut = nullptr;
    QPushButton* m_closeBut = nullptr;
};
