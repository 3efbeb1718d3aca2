#pragma once
// TFiltrare: "Rapoarte Diverse - Alegere conditii", the conditions of the filtered lists. Its
// controls are laid out from the table of conditions (reports/filterconditions.h): a pick list per
// value condition, "Indiferent" / "In intervalul" and two edits per range; the parcel conditions
// (panel SuprPan) show only for "SUPRAFETE". It gathers the choices and hands the buttons' work
// to the report functions; the chosen conditions stay for the whole run.

#include "reports/filterconditions.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QFrame;
class QRadioButton;
class QWidget;

namespace platform {
class Interaction;
}
namespace store {
class Database;
struct Environment;
struct AdminSettings;
} // namespace store

class TFiltrare : public QDialog {
    Q_OBJECT
public:
    TFiltrare(const store::Environment& env, const store::AdminSettings& admin,
              platform::Interaction& ui, QWidget* parent = nullptr);

    // Refills every list (each on its first item) under the progress window, then shows the
    // dialog modally.
    void ShowFilterDialog(store::Database& db);
    // Only refills the lists (what ShowFilterDialog does before showing).
    void fillLists(store::Database& db);

    reports::FilterChoices choices() const;
    reports::ListKind kind() const;

    // "Dupa Modelul m": the list made and opened.
    void CreazaRaport(int model);

private:
    struct Range {
        QRadioButton* indifferent = nullptr;
        QRadioButton* interval = nullptr;
        QWidget* from = nullptr;
        QWidget* to = nullptr;
    };
    QWidget* conditionRow(const reports::FilterCondition& c, QWidget* parent);
    QVariant rangeValue(const reports::FilterCondition& c, QWidget* edit) const;

    const store::Environment& m_env;
    const store::AdminSettings& m_admin;
    platform::Interaction& m_ui;
    store::Database* m_db = nullptr;
    QComboBox* m_baza = nullptr;
    QFrame* m_suprPan = nullptr;
    QHash<QString, QComboBox*> m_lists; // by field
    QHash<QString, Range> m_ranges;     // by field
};
