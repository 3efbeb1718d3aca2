#pragma once
// TListaSuprafete: the surfaces list window "Lista Suprafete", beside the register: the parcels
// of every contract in force, filtered by tarla, parcel, block and agency number, with the
// number of rows and their total surface. It shows contracts::SurfacesList's model.

#include "contracts/surfaceslist.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TAddParc;

class TListaSuprafete : public QWidget {
    Q_OBJECT
public:
    TListaSuprafete(contracts::SurfacesList& list, TAddParc& parcelEditor,
                    platform::Interaction& ui, QWidget* parent = nullptr);

    void ListaSupClick();       // shows the window when it is hidden
    void RefreshSurfacesList(); // rebuilds the list while the window is shown
    void Filtru();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void showTotals();
    void run(const std::function<void()>& handler);

    contracts::SurfacesList& m_list;
    TAddParc& m_parcelEditor;
    platform::Interaction& m_ui;
    int m_totalsRuns = 0;
    QTableView* m_grid = nullptr;
    QComboBox* m_tarlaNr = nullptr;
    QLineEdit* m_parcNr = nullptr;
    QLineEdit* m_parcDet = nullptr;
    QLineEdit* m_blocF = nullptr;
    QLineEdit* m_aparcNr = nullptr;
    QLabel* m_nrLinii = nullptr;
    QLabel* m_totSup = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
};
