#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QWidget>

#include <memory>

class FunForm_cls;
class PanelBanner;
class QComboBox;
class QGroupBox;
class QLabel;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTimer;
class QTreeWidget;
class SysButtons;
class TField;

namespace xtp {
class CommandBar;
class CommandBars;
}

// The staff list: the rows of the ledger "UseEmployee" as pictures in a list (each row's photo
// from its field "zp"), read through the signed-in user's rights, with view and arrangement
// commands on a popup and a side panel that a click on the banner slides away or back.
class Frm_PicTable : public QWidget
{
    Q_OBJECT

public:
    // The list's views and arrangements, in the numbering of the list control.
    enum View { LargeIcons = 0, SmallIcons = 1, List = 2, Report = 3 };
    enum Arrange { ArrangeNone = 0, ArrangeLeft = 1, ArrangeTop = 2 };

    // The role of the item column that holds an item's key.
    static constexpr int ItemKeyRole = Qt::UserRole + 1;

    explicit Frm_PicTable(QWidget *parent = nullptr);
    ~Frm_PicTable() override;

    // Reads the rows again and rebuilds the columns, the items and the pictures. The text is not
    // used; the answer is always 0. Reads nothing while the ledger's photo field is not known.
    Q_INVOKABLE qint16 ReadData(const QString &unused = QString());

    // The command of the popup with that id (the views, arrangements, refresh and person window).
    void RunCommand(int id);
    // The first read, once, when Timer1 runs out.
    void Timer1_Timer();
    // Slides the side panel away, or back to its remembered width.
    void pic_Banner_Click();
    // The side panel's width in twips; setting it places the controls again.
    int panelWidth() const { return m_panelWidth; }
    void setPanelWidth(int twips);

    View view() const { return m_view; }
    Arrange arrangement() const { return m_arrange; }
    int PanelSavedWidth() const { return m_panelSavedWidth; }
    QString BannerText() const;
    FunForm_cls *PicTableFunForm() const { return m_funForm.get(); }
    bool hasPhotoField() const { return bool(m_photoField); }
    QStandardItemModel *listModel() const { return m_model; }
    // The model column of the list's items (key text and picture); the field columns come first.
    int itemColumn() const;
    // What a row without a readable picture shows.
    QIcon defaultIcon() const { return m_defaultIcon; }

    // The controls, named as designed.
    QWidget *pic_Panel = nullptr;
    QGroupBox *Fr2 = nullptr;
    QComboBox *Cmb_SelSort = nullptr;
    QTreeWidget *TV_List = nullptr;
    PanelBanner *pic_Banner = nullptr;
    QWidget *pic_Slider = nullptr;
    QWidget *Pic_right = nullptr;
    QGroupBox *Fr1 = nullptr;
    QListView *LV = nullptr;
    QTableView *LV_Report = nullptr; // the list's report view, over the same items
    QWidget *P1 = nullptr;
    QGroupBox *F2 = nullptr;
    QWidget *Pic_Out = nullptr;
    QWidget *Pic_Sel = nullptr;
    QWidget *Pic_Input = nullptr;
    QList<QLabel *> Lab_Op;
    QPlainTextEdit *Lab_Msg = nullptr;
    QWidget *BarHost = nullptr; // the strip that holds the bars at the window's foot
    xtp::CommandBars *CommandBars = nullptr;
    xtp::CommandBar *PicTablePopup = nullptr;
    QTimer *Timer1 = nullptr;
    QPushButton *Command1 = nullptr;
    QWidget *Pic_Temp = nullptr;
    QList<QIcon> ImageList1;       // the side panel's pictures (none yet)
    QHash<QString, QPixmap> iList; // the rows' pictures by key value
    std::unique_ptr<SysButtons> OptionButtons;

signals:
    // The side panel took a new width (twips): each step of its sliding, or a width set.
    void PanelWidthChanged(int twips);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildPanel();
    void buildRightSide();
    void buildCommandBars();
    void applyView();
    void relayout();
    void layoutPanel();
    void layoutRight();
    void openPersonWindow(int id);
    QPixmap rowPicture(const QVariant &value) const;

    QStandardItemModel *m_model = nullptr;
    QIcon m_defaultIcon;
    std::unique_ptr<FunForm_cls> m_funForm;
    std::shared_ptr<TField> m_photoField;
    View m_view = LargeIcons;
    Arrange m_arrange = ArrangeNone;
    int m_panelWidth = 2535;
    int m_panelSavedWidth = 0;
    int m_listWidth = 0; // LV's width in twips as last placed
    QList<int> m_columnWidths; // the report view's columns, twips
};
