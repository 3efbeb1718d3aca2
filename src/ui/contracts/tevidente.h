#pragma once
// TEvidente: the contracts register window: the contract list with its search panel and
// actions above, the parcels of the current contract with theirs below, and the lessor's
// details beside them. It shows contracts::ContractRegister's models and forwards the user's
// actions to it; the editors are TAddCon and TAddParc.

#include "contracts/contractregister.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableView;
class TAddCon;
class TAddParc;

class TEvidente : public QWidget {
    Q_OBJECT
public:
    TEvidente(contracts::ContractRegister& reg, TAddCon& contractEditor, TAddParc& parcelEditor,
              platform::Interaction& ui, QWidget* parent = nullptr);
    ~TEvidente() override;

    // Actions that other windows carry out; a button stays disabled while its action is unset.
    std::function<void()> onListContract;  // "Listeaza Contract"
    std::function<void()> onSaleOffer;     // "Cerere si oferta pentru vanzare"
    std::function<void()> onPayments;      // "Plati"
    std::function<void()> onDuplicate;     // "Fa o dublura"
    std::function<void()> onNominalTable;  // "Tabel Nominal"
    std::function<void()> onExport;        // "Export in Excel"
    std::function<void()> onExportParcels; // "Export parcele in Excel"
    std::function<void()> onShowAttachment, onLinkAttachment, onUnlinkAttachment;
    std::function<void()> onClosed; // the main window is enabled again

    void ShowRegister();
    void RefreshRegister();
    void ReloadFilterLists();
    void Filtru();

    contracts::ContractRegister& controller() { return m_reg; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildContractsHalf();
    QWidget* buildDetailsHalf();
    void buildSearchPanel(QWidget* panel);
    void connectLists();
    void connectButtons();
    void showCurrentContract();
    void showCurrentParcel();
    void updateButtons();
    void run(const std::function<void()>& handler);
    QPushButton* button(const char* name, const QString& caption, QWidget* parent,
                        const QString& hint = {});

    contracts::ContractRegister& m_reg;
    TAddCon& m_contractEditor;
    TAddParc& m_parcelEditor;
    platform::Interaction& m_ui;
    int m_filterRuns = 0;
    contracts::FilterLists m_shownLists; // the items of the search lists, as last filled

    QTableView* m_contracts = nullptr;
    QTableView* m_parcels = nullptr;
    QComboBox* m_nume1 = nullptr;
    QComboBox* m_nume2 = nullptr;
    QComboBox* m_tipCon = nullptr;
    QLineEdit* m_nrCon = nullptr;
    QLineEdit* m_nrCPer = nullptr;
    QLineEdit* m_nrInreg = nullptr;
    QLineEdit* m_nrIPer = nullptr;
    QCheckBox* m_doarActive = nullptr;
    QLabel* m_totalC = nullptr;
    QLabel* m_fisAt = nullptr;
    QList<QPair<QString, QLabel*>> m_details;
    QHash<QString, QPushButton*> m_buttons;
};
